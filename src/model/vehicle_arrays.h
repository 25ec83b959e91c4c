// Vehicle and bus storage. What a vehicle is (identity, class, trip chain,
// path position) lives across the assignment's runs; its movement state and
// per-run statistics are made afresh in every run.
#pragma once

#include <cstdint>

#include "core/farray.h"

namespace mervalton {

// A vehicle's incident and work-zone marks; each field is allocated on its
// own, only when incidents (work zones) exist.
struct IMPACTREC {
  // element i: mark for incident i (0 none, 1 met en route, 2 on the given
  // path); the last element: the number of marks
  FArray<int32_t, 1> INCIMODE;
  FArray<int32_t, 1> WZMODE;  // the same for the work zones
};

// First run only: the vehicles live across the assignment's runs.
struct VehicleIdentityArrays {
  FArray<float, 1> ATIME;  // arrival time at the final destination, minutes
  // statistics tag: 0 none, 1 departs inside the statistics window, 2 such a vehicle after its
  // arrival
  FArray<int8_t, 1> ITAG;
  FArray<int32_t, 1> ISEC;     // generation link: the link on which the vehicle enters the network
  FArray<float, 1> STIME;      // departure time, minutes
  FArray<int32_t, 1> JDEST;    // zone the vehicle heads to now, its current trip-chain destination
  FArray<int32_t, 1> JORIGIN;  // origin zone
};

// NOTIN, TLEFT, TQWAIT, QFLAG, NEXLINK, TOCROSS every run; the rest first run only.
struct VehicleMovementArrays {
  FArray<int8_t, 1> NOTIN;  // 1 once the vehicle has left the network at its destination
  // time left in the step after the vehicle reached the end of its link, minutes
  FArray<float, 1> TLEFT;
  // time the vehicle has waited at the end of its link to cross the node, minutes
  FArray<float, 1> TQWAIT;
  FArray<bool, 1> QFLAG;       // the vehicle is queued at the end of its link
  FArray<int32_t, 1> NEXLINK;  // next link chosen at the end of the current link
  // time needed in the current step to reach the end of the link, minutes
  FArray<float, 1> TOCROSS;
  // records in use in the vehicle's path list, which is the position of its destination node
  FArray<int32_t, 1> NNPATH;
  FArray<int8_t, 1> IUSERPATH;  // rank of the k-shortest path chosen for the vehicle at loading
  FArray<int8_t, 1> LT;         // toll option chosen at loading
  FArray<float, 1> XPAR;  // remaining distance to the downstream end of the current link, miles
  // position in the vehicle's path list of the downstream node of its current link (1 on the
  // generation link)
  FArray<int32_t, 1> ICURRNT;
  // index of the path drawn for the vehicle from the path set of its cell, in the routing-policy
  // form of the assignment
  FArray<int32_t, 1> JIPICK;
};

// MTNUM every run; the rest first run only.
struct VehicleClassArrays {
  FArray<float, 1> MTNUM;  // passenger-car equivalents of the vehicle
  FArray<int8_t, 1> IOC;   // occupancy class: 1 low, 2 high
  // 1 = the vehicle receives en-route information and may switch path at link ends
  FArray<int8_t, 1> INFO;
  FArray<float, 1> RIBF;         // relative indifference band of en-route switching
  FArray<float, 1> COMPLIANCE;   // probability that the vehicle considers a switch at a link end
  FArray<int32_t, 1> VEHCLASS;   // user class 1 to 5
  FArray<int32_t, 1> VEHCLASS2;  // vehicle type 1 to 7
};

// REMAINDWELL and DESTVISIT every run; the rest first run only.
struct TripChainArrays {
  // dwell time still to spend at the current trip-chain stop, minutes
  FArray<float, 1> REMAINDWELL;
  FArray<int8_t, 1> DESTVISIT;  // index of the trip-chain destination the vehicle heads to
  // number of trip-chain destinations, the last being the final destination
  FArray<int8_t, 1> NOOFINTDST;
  FArray<int32_t, 2> INTDESTZONE;  // zone of trip-chain destination k
  FArray<int32_t, 2> INTDESTPATH;  // path position at which destination k was reached
  FArray<float, 2> INTDESTDWELL;   // dwell time at destination k, minutes
};

// Every run.
struct VehicleStatisticsArrays {
  // the vehicle has entered a high-occupancy-vehicle link (link types 8 and 10)
  FArray<bool, 1> HOVFLAG;
  // the vehicle has entered a high-occupancy-toll link (link types 6 and 9)
  FArray<bool, 1> HOTFLAG;
  FArray<int32_t, 1> DECISION;  // en-route decisions that gave the vehicle a new path
  // number of route switches plus 1, negated while a new switch is pending
  FArray<int32_t, 1> SWITCH;
  FArray<float, 1> TTSTOP;   // stopped time so far (queue waits and bus dwells), minutes
  FArray<float, 1> TTILNOW;  // travel time so far, queue waits included, minutes
  FArray<float, 1> DISTANS;  // distance travelled so far, miles
};

// First run only; released at the end of the run with ITERATION = MAXITERATIONS.
struct ImpactRecordArrays {
  FArray<IMPACTREC, 1> IMPACTTYPE;  // the vehicle's incident and work-zone marks
};

// First run only; one element when there is no bus.
struct BusArrays {
  FArray<int32_t, 1> NOBUSNODE;  // route nodes of the bus as listed in "bus.dat"
  FArray<int32_t, 1> BUSID;      // vehicle index the bus receives when it is generated
  FArray<int32_t, 1> BUSLINK;    // starting link of the bus
  FArray<int8_t, 1> NGENBUS;     // 1 once the bus has been generated
  FArray<float, 1> BUSTIME;      // dwell clock of the bus at its current stop, minutes
  FArray<float, 1> BUSSTART;     // start time of the bus, minutes
  FArray<float, 1> BUSDWELL;     // dwell time of the bus at each of its stops, minutes
};

struct VehicleStorage : VehicleIdentityArrays,
                        VehicleMovementArrays,
                        VehicleClassArrays,
                        TripChainArrays,
                        VehicleStatisticsArrays,
                        ImpactRecordArrays,
                        BusArrays {};

}  // namespace mervalton
