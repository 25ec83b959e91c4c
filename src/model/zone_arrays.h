// Zone, demand and look-up table storage: generation links and destination
// nodes of zones, the demand of the current interval, interval start times,
// route-decision histograms and the truck equivalents table.
#pragma once

#include <cstdint>

#include "core/farray.h"

namespace mervalton {

// NOOFGENLINKSPERZONE and LINKNOINZONE first run only; TOTALLINKLENPERZONE every run.
struct ZoneGenLinkArrays {
  FArray<int32_t, 1> NOOFGENLINKSPERZONE;  // number of generation links of the zone ("origin.dat")
  // sum over the zone's generation links of their loading weights (LOADWEIGHT), or of their usable
  // lane-miles (XL) when the zone gives no weights
  FArray<float, 1> TOTALLINKLENPERZONE;
  FArray<int32_t, 2> LINKNOINZONE;  // link number of the k-th generation link of the zone
};

// DESTINATION, ORIGIN, MASTERDEST first run only; the rest every run.
struct ZoneDestinationArrays {
  // internal node number of the virtual destination node of each destination
  FArray<int32_t, 1> DESTINATION;
  // internal node number of the virtual origin node of the zone (filled only when system-optimal or
  // user-equilibrium classes are present)
  FArray<int32_t, 1> ORIGIN;
  // destination index of the zone: the zone itself, or its super zone when super-zone aggregation
  // is on
  FArray<int32_t, 1> MASTERDEST;
  // number of destination nodes of the zone ("destination.dat")
  FArray<int32_t, 1> NOOFCONSPERZONE;
  FArray<int32_t, 2> CONNOINZONE;  // external node number of the k-th destination node of the zone
};

// Every run.
struct DemandArrays {
  // demand in vehicles from origin to destination in the current interval of "demand.dat", times
  // that file's demand factor
  FArray<float, 2> ZDEM;
  // cumulative destination shares of the origin: element (o, d) is the sum of ZDEM(o, k) /
  // ZTDEMGEN(o) over k up to d
  FArray<float, 2> ZFDEM;
  // the cumulative destination shares for trucks: those of ZDEMT, or a copy of ZFDEM when trucks
  // take their demand from "demand.dat"
  FArray<float, 2> ZFDEMT;
  FArray<float, 2> ZFDEMH;  // the same for high-occupancy vehicles (ZDEMH, or a copy of ZFDEM)
  // total demand of the origin zone in the current interval of "demand.dat" (row sum of ZDEM)
  FArray<float, 1> ZTDEMGEN;
  FArray<float, 1> ZTDEMGENT;  // row sum of ZDEMT
  // expected number of trucks to generate from the zone per simulation interval in the current
  // demand interval
  FArray<float, 1> EXPGENZT;
  // demand in vehicles from origin to destination in the current interval of "demand_truck.dat",
  // times that file's demand factor
  FArray<float, 2> ZDEMT;
  FArray<float, 1> ZTDEMGENH;  // row sum of ZDEMH
  // expected number of high-occupancy vehicles to generate from the zone per simulation interval in
  // the current demand interval
  FArray<float, 1> EXPGENZH;
  // demand in vehicles from origin to destination in the current interval of "demand_HOV.dat",
  // times that file's demand factor
  FArray<float, 2> ZDEMH;
  // expected number of cars to generate from the zone per simulation interval in the current demand
  // interval
  FArray<float, 1> EXPGENZ;
};

// Every run.
struct IntervalStartArrays {
  FArray<float, 1> BEGINT;   // start time in minutes of each demand interval of "demand.dat"
  FArray<float, 1> BEGINTT;  // the same for "demand_truck.dat"
  FArray<float, 1> BEGINTH;  // the same for "demand_HOV.dat"
  FArray<float, 1> STRTSIG;  // start time in minutes of each signal plan
};

// Every run.
struct DecisionHistogramArrays {
  // histogram of vehicles over their en-route decision count DECISION: element k counts the
  // vehicles whose count is k - 1
  FArray<int32_t, 1> DECISIONNUM;
  FArray<int32_t, 1> SWITCHNUM;  // the same histogram over the route-switch counter SWITCH
};

// Every run.
struct TruckPceTableArrays {
  FArray<int32_t, 1> GRADEBPNT;  // grade breakpoint of each grade class, in percent
  FArray<float, 2> LENGTHBPNT;   // length breakpoint in miles of each length class, per grade class
  FArray<int32_t, 1> TRUCKBPNT;  // truck-share breakpoint of each truck-share class, in percent
  // passenger-car equivalent of a truck by grade class, length class and truck-share class
  FArray<float, 3> PCE;
};

struct ZoneStorage : ZoneGenLinkArrays,
                     ZoneDestinationArrays,
                     DemandArrays,
                     IntervalStartArrays,
                     DecisionHistogramArrays,
                     TruckPceTableArrays {};

}  // namespace mervalton
