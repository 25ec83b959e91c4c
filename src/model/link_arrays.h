// Link-indexed storage: identity, movements, entry queues, traffic state,
// discharge rates, capacity, flow models, statistics and the topology that
// lives across runs. Movement index m is the column of the successor in LLINK.
#pragma once

#include <cstdint>

#include "core/farray.h"

namespace mervalton {

// One traffic-flow model (five 4-byte words in this order).
struct MGREENS_REC {
  int32_t MG_BREAKDENSITY = 0;    // breakpoint density
  int32_t MG_SPEEDINTERCEPT = 0;  // speed intercept, mph
  int32_t MG_MINSPEED = 0;        // minimum speed, mph
  int32_t MG_JAMDENSITY = 0;      // jam density, copied to CMAX of the model's links
  float MG_ALPHA = 0.0f;          // exponent of the speed-density curve
};

// Per link and simulation interval.
struct INTOO_REC {
  int32_t NTRAN = 0;  // vehicles waiting to cross into the link (records used in its transfer list)
  int32_t NREACH = 0;  // vehicles of the link that reached its downstream end
};

// First run only; never released.
struct LinkIdentityArrays {
  // reachability of each path-search destination slot from the link: 1 reachable
  FArray<int8_t, 2> CONNECTIVITY;
  // link type code: 1 to 10 from "network.dat", 99 destination connector, 100 origin connector
  FArray<int32_t, 1> LINK_IDEN;
  // link number at each position of the backward star (the inbound links of node 1, then of node 2,
  // and so on)
  FArray<int32_t, 1> BACKTOFORLINK;
  // Raised by every writer of the link types, the link end nodes and the
  // backward star (all of them in the input): the path-search cost tables
  // built from these know by it that they are out of date.
  uint64_t network_version = 0;
};

// Every run.
struct LinkGeometryArrays {
  FArray<int8_t, 1> BAY;       // number of left-turn bay lanes
  FArray<int8_t, 1> BAYR;      // number of right-turn bay lanes
  FArray<int8_t, 1> OPP_LANE;  // number of lanes of the opposing approach OPP_LINKP
  // opposing approach: the reverse of the link's through successor, found by the input reader
  FArray<int32_t, 1> OPP_LINKP;
  // opposing link used for the permitted left-turn capacity, chosen by the movement-capacity
  // routine GET_LINK_CAPACITY
  FArray<int32_t, 1> OPP_LINKS;
  FArray<int8_t, 1> LGRADE;  // grade of the link in percent
  // metered ramp whose freeway detector lies on the link, 0 = none
  FArray<int32_t, 1> LINK_DETECTOR;
};

// Every run.
struct SignalMovementArrays {
  // 1 when phase p (1 to 8) of the node's current signal plan serves movement m of the inbound link
  FArray<int8_t, 3> MOVEMENT;
  // green-to-cycle ratio of an inbound link of a signal: the green (fixed-time) or maximum green
  // (actuated) of the phases that serve it, divided by the cycle length
  FArray<float, 1> GCRATIO;
  // at a stop-controlled node: number of the node's other inbound approaches that have a queue
  FArray<int8_t, 1> TOTAL_COUNT;
  // green seconds available to movement m in the current simulation interval
  FArray<int8_t, 2> GREEN;
};

// SIGNALPREVENTFOR and GEOPREVENTFOR first run only; the rest every run.
struct TurnPreventionArrays {
  // current turn penalty in minutes of the link's m-th downstream movement
  FArray<float, 2> OPENALTY;
  // the flags of SIGNALPREVENTFOR in backward form: indexed by the backward-star position of the
  // outbound link and the approach number of the inbound link
  FArray<int8_t, 2> SIGNALPREVENTBACK;
  // 1 when movement m of the link is served by no phase of the current signal plan (prevented)
  FArray<int8_t, 2> SIGNALPREVENTFOR;
  FArray<int8_t, 2> GEOPREVENTFOR;  // 1 when movement m of the link is not allowed by the geometry
  // the flags of GEOPREVENTFOR in backward form (backward-star position of the outbound link,
  // approach number of the inbound link)
  FArray<int8_t, 2> GEOPREVENTBACK;
};

// Every run.
struct EntryQueueArrays {
  // mean wait in minutes in the entry queue of the vehicles that entered the link in this interval
  FArray<float, 1> LINK_ENTRY_TIME;
  // vehicles that entered the link from its entry queue in each of the last 10 intervals, a ring
  // indexed by INENTRY
  FArray<float, 2> ENTRY_SERVICE;
  // mean of the 10 ENTRY_SERVICE slots: vehicles entering from the entry queue per interval
  FArray<float, 1> ENTRYRATE;
  FArray<int8_t, 1> INENTRY;  // current slot of the ENTRY_SERVICE ring, 1 to 10
  // loading weight of a generation link within its zone, from "origin.dat"
  FArray<float, 1> LOADWEIGHT;
  // per zone: true when "origin.dat" gives the loading weights of the zone's generation links
  FArray<bool, 1> LOADWEIGHTID;
};

// Every run.
struct LinkTrafficStateArrays {
  // vehicles on the link, counted up and down by loading, movement and transfer
  FArray<int32_t, 1> VOLUME;
  FArray<int32_t, 1> VEHICLE_QUEUE;    // number of queued vehicles on the link
  FArray<float, 1> VEHICLE_QUEUE_PCE;  // passenger-car equivalents of the queued vehicles
  FArray<float, 1> TRUCKPCT;           // truck share NTRUCK / NPAR of a real link with vehicles
  FArray<int32_t, 1> NOUT;             // set to 0 for the link by the vehicle loaders in every step
  FArray<int32_t, 1> NPAR;     // number of vehicles on the link, the base of the truck share
  FArray<int32_t, 1> NTRUCK;   // vehicles of types 2, 5 and 7 (trucks and buses) on the link
  FArray<int32_t, 1> NPAROLD;  // copy of NPAR taken by the node transfer at the end of each step
  // vehicles of the link by the class (1 to 11) of the movement of their next
  // turn: the signal control counts the queued ones; the penalty calculation
  // counts every one, keeps the counts in TURNVEHSO, then replaces them by the
  // turn delays (column 1 the left turns', the other columns the rest's)
  FArray<float, 2> TURNVEH;
  FArray<float, 2> TURNVEHSO;  // copy of TURNVEH kept for the system-optimal marginal cost
  FArray<float, 1> C;          // density of the whole link
  FArray<float, 1> V;          // current link speed in miles per minute
  FArray<float, 1> CTMP;       // density of the moving (not queued) portion of the link
  // speed in miles per minute of the moving portion, from the link's flow model
  FArray<float, 1> VTMP;
};

// Every run.
struct DischargeRateArrays {
  // right-turn capacity: vehicles per second, then the vehicles that may still turn right in this
  // interval
  FArray<float, 1> RIGHT_CAPACITY;
  // left-turn capacity: vehicles per second, then the vehicles that may still turn left in this
  // interval
  FArray<float, 1> LEFT_CAPACITY;
  // effective discharge rate of the link in vehicles per second, after the truck and weather
  // factors
  FArray<float, 1> MAXFLOWRATE;
  FArray<float, 1> MAXFLOWRATEORIG;  // discharge rate before the truck and weather factors
  // maximum service flow of the link as read, in vehicles per second
  FArray<float, 1> INPUT_FLOW_RATE_ORIG;
  FArray<float, 1> SATFLOWRATE;  // saturation flow of the link in vehicles per second
};

// Every run.
struct OutflowArrays {
  // vehicles that left the link across its downstream node in this interval
  FArray<int32_t, 1> OUTFLOW;
  FArray<int32_t, 1> OUTLEFT;  // of those, the vehicles that turned left (movement code 1)
  // discharge rate in vehicles per second of each of the last 10 intervals, a ring
  FArray<float, 2> DELAYSTEP;
  // outflow in vehicles per second of each of the last 10 intervals, a ring
  FArray<float, 2> OUTFLOW2;
  // left-turn discharge rate in vehicles per second of each of the last 10 intervals, a ring
  FArray<float, 2> DELAYLEFT;
  FArray<float, 1> AVEOUTFLOW;  // mean of the 10 DELAYSTEP slots
  FArray<float, 1> AVEOUTLEFT;  // mean of the 10 DELAYLEFT slots
  // vehicles that passed the middle of the link inside the statistics window, cumulative over the
  // run
  FArray<int32_t, 1> ACCUVOL;
  // vehicles that passed the middle of the link inside the statistics window since the last record
  // of "LinkVolume.dat"
  FArray<int32_t, 1> LINKVOLUME;
};

// Every run.
struct StopYieldTableArrays {
  // four-way-stop capacity per lane: row = queued other approaches + 1, at most 4
  FArray<int32_t, 2> STOPCAP4W;
  FArray<int32_t, 2> STOPCAP2W;  // two-way-stop capacity table
  // key of each row of STOPCAP2W (the first value of each row of the file)
  FArray<int32_t, 1> STOPCAP2WIND;
  FArray<int32_t, 2> YIELDCAP;  // yield-sign capacity table
  // key of each row of YIELDCAP (the first value of each row of the file)
  FArray<int32_t, 1> YIELDCAPIND;
};

// Every run.
struct LinkCapacityArrays {
  // vehicles that the link's movement with movement index m (1 to 11) may still discharge in the
  // current interval
  FArray<float, 2> CAPACITY;
  // vehicles that the link may still discharge in the current interval over all its movements
  FArray<float, 1> CAPTOT;
  FArray<int8_t, 1> NLANES;  // number of lanes
  // usable lane-miles: lanes times length, reduced by incidents, work zones, bus stops and snow
  FArray<float, 1> XL;
  FArray<float, 1> ORIGINAL_XL;  // lane-miles before those reductions
  // the zone that lists the link as a generation link (the last such zone read), 0 for none
  FArray<int32_t, 1> LGENERATIONFLAG;
  FArray<int32_t, 1> MAXDEN_L;  // maximum density of the link
  FArray<float, 1> CMAX;        // jam density of the link, taken from its flow model
};

// Every run.
struct FlowModelArrays {
  FArray<MGREENS_REC, 1> MGREENS;   // parameters of each traffic-flow model
  FArray<int8_t, 1> FLOWMODELNUM;   // flow model of the link
  FArray<int8_t, 1> FLOWMODELTYPE;  // type of each flow model: 1 two-regime, 2 single-regime
  FArray<int32_t, 1> VFADJUST;      // free-flow speed adjustment in mph, added to the speed limit
  FArray<int32_t, 1> SPEEDLIMIT;    // current speed limit in mph
  // speed limit in mph as read, from which SPEEDLIMIT is restored
  FArray<int32_t, 1> SPEEDLIMIT_ORG;
  FArray<float, 2> LINKWAF;  // the link's 18 weather adjustment factors
};

// Every run.
struct GenerationArrays {
  // vehicles created or read in the current interval that wait to be loaded onto the link as their
  // generation link
  FArray<int32_t, 1> VLG;
  FArray<int32_t, 2> VLG_VHCID;  // ids of the vehicles counted in VLG, in creation order
  FArray<int32_t, 1> NMOV;       // vehicles that left the link in the current simulation interval
  FArray<float, 1> PARTOTAL;     // sum of the passenger-car equivalents of the vehicles on the link
  FArray<int32_t, 1> NTRYQ;      // number of vehicles in the link's entry queue (ENTQUEVEHLIST)
  FArray<float, 1>
      STATMPT;  // travel time in minutes over the moving (unqueued) portion of the link
  // per simulation interval: vehicles waiting to enter the link, and vehicles of the link that
  // reached its downstream end
  FArray<INTOO_REC, 1> INTOO;
  FArray<int32_t, 2> IGENZONE;  // column 1: number of zones that use the link as a generation link
  // cumulative loading shares of the generation links of the zone being generated, indexed by a
  // link's position k in the zone's generation-link list (only positions 1 to that zone's count are
  // used)
  FArray<float, 1> EXPGEN;
};

// Every run.
struct LinkStatisticsArrays {
  FArray<float, 1> TMP30;  // sum of VLG, for "OutLinkGen.dat"
  FArray<float, 1> TMP31;  // sum of VOLUME, for "OutLinkVeh.dat"
  FArray<float, 1> TMP32;  // sum of VEHICLE_QUEUE, for "OutLinkQue.dat"
  FArray<float, 1> TMP33;  // sum of V, for "OutLinkSpeedAll.dat"
  FArray<float, 1> TMP34;  // sum of C, for "OutLinkDent.dat"
  FArray<float, 1> TMP35;  // sum of VTMP, for "OutLinkSpeedFree.dat"
  FArray<float, 1> TMP36;  // sum of CTMP, for "OutLinkDentFree.dat"
  FArray<float, 1> TMP37;  // sum of OUTLEFT, for "OutLeftFlow.dat"
  FArray<float, 1> TMP38;  // sum of GREEN of movement index 2, for "OutGreen.dat"
  FArray<float, 1> TMP39;  // sum of OUTFLOW, for "OutFlow.dat"
};

// First run only; never released: the assignment between runs reads the topology.
struct TopologyArrays {
  // by backward-star position: upstream node of the link at that position
  FArray<int32_t, 1> UNODEOFBACKLINK;
  // by backward-star position: current travel time of the link in minutes, as the path search uses
  // it
  FArray<float, 1> TTIMEOFBACKLINK;
  FArray<int32_t, 1> FORTOBACKLINK;  // backward-star position of the link
  FArray<float, 1> S;                // link length in miles
  FArray<int32_t, 1> IDNOD;          // internal downstream node of the link
  // by backward-star position: current penalty in minutes for entering the link from the
  // predecessor link in approach slot a (1 to 11) of its upstream node
  FArray<float, 2> PENALTY;
  // movement code of the link's incoming movement k, from the predecessor in INLINK column k (1 to
  // 11)
  FArray<int8_t, 2> MOVEIN;
  // movement code of the link's movement with movement index m (1 to 11), towards the successor in
  // LLINK column m
  FArray<int8_t, 2> MOVE;
  FArray<int8_t, 1> UTURNFLAG;  // 1 when a U-turn is allowed at the link's downstream end
  FArray<int32_t, 1> IUNOD;     // internal upstream node of the link
  // predecessor links (links that end at the link's upstream node) in backward-star order in
  // columns 1 to 11, their number in column 12 (MAX_TURNS, TURN_COUNT)
  FArray<int32_t, 2> INLINK;
  // successor links (links that start at the link's downstream node) in ascending link number in
  // columns 1 to 11, their number in column 12 (MAX_TURNS, TURN_COUNT)
  FArray<int32_t, 2> LLINK;
  // number of successor links whose link number is smaller than the link's own
  FArray<int32_t, 1> TOPOCONT;
};

// Every run.
struct FreeStorageArrays {
  // free vehicle storage of the link in the current simulation interval
  FArray<int32_t, 1> LINFREE;
  FArray<int32_t, 1> KGPOINT;  // by node: first row of the node's phases in the phase table NSIGN
};

// Every run.
struct TruckEquivalentArrays {
  FArray<float, 1> DYNPCE;             // passenger-car equivalent of a truck on the link
  FArray<int32_t, 1> GRDIND;           // grade class of the link in the truck-equivalent table PCE
  FArray<int32_t, 1> ORIGINLINKINDEX;  // position of the link in "network.dat" (0 for a connector)
  FArray<int32_t, 1> LENIND;           // length class of the link in the truck-equivalent table PCE
};

struct LinkStorage : LinkIdentityArrays,
                     LinkGeometryArrays,
                     SignalMovementArrays,
                     TurnPreventionArrays,
                     EntryQueueArrays,
                     LinkTrafficStateArrays,
                     DischargeRateArrays,
                     OutflowArrays,
                     StopYieldTableArrays,
                     LinkCapacityArrays,
                     FlowModelArrays,
                     GenerationArrays,
                     LinkStatisticsArrays,
                     TopologyArrays,
                     FreeStorageArrays,
                     TruckEquivalentArrays {};

}  // namespace mervalton
