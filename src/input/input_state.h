// Run values that the input reader derives and that no storage table owns:
// scenario parameters, class and type fractions, network-wide link counts
// and the output switches. Every run overwrites them from the input files.
#pragma once

#include <cstdint>

#include "core/farray.h"

namespace mervalton {

struct InputState {
  InputState() {
    VEH_TYPE.allocate_dims({ext(3)}, "VEH_TYPE");
    DEM_MODE.allocate_dims({ext(3)}, "DEM_MODE");
    DEM_FRAC.allocate_dims({ext(3)}, "DEM_FRAC");
    MUC_MODE.allocate_dims({ext(3)}, "MUC_MODE");
    MUC_FRAC.allocate_dims({ext(3), ext(5)}, "MUC_FRAC");
    MUC_FRAC_TMP.allocate_dims({ext(5)}, "MUC_FRAC_TMP");
    OUTSWITCH.allocate_dims({ext(11)}, "OUTSWITCH");
    OUTPERIOD.allocate_dims({ext(11)}, "OUTPERIOD");
  }

  // "network.dat" record 1: shortest paths sought per destination and the
  // super-zone flag.
  int32_t NOOFKPATHS = 0;
  int8_t SUPERZONEFLAG = 0;
  // High-occupancy toll lanes (types 6, 9) and high-occupancy vehicle lanes
  // (types 8, 10) in the network.
  int32_t NOOFHOTLINKS = 0;
  int32_t NOOFHOVLINKS = 0;
  // Minutes between two updates of the ramp meters ("ramp.dat" record 1).
  int32_t RAMPUPDATEMIN = 0;

  // Demand factors of the three tables.
  float DEMFACTOR = 0.0f;
  float DEMFACTOR_TRUCK = 0.0f;
  float DEMFACTOR_HOV = 0.0f;

  // "scenario.dat".
  float RIBF_DEFAULT = 0.0f;  // relative indifference band of en-route switches
  float IB_BOUND = 0.0f;      // absolute saving an en-route switch must exceed, minutes
  int32_t PATHINDEXMODE = 0;  // 1 best path, 0 random path
  int32_t VMSPREEMPTMODE = 0;
  float COM_FRAC = 0.0f;     // compliance of informed vehicles
  float SIMINTERVAL = 0.0f;  // simulation step, minutes
  int32_t KSPINTERVAL = 0;   // steps between full path searches
  int32_t KSPUPDATEINTERVAL = 0;
  float STATSTART = 0.0f;  // window of departures tagged for statistics, minutes
  float STATEND = 0.0f;
  int32_t NOOFVEHTYPES = 0;
  // Per vehicle type 1..3 (car, truck, high-occupancy vehicle).
  FArray<int32_t, 1> VEH_TYPE;  // 1: the type takes part
  FArray<int32_t, 1> DEM_MODE;  // 1: own demand table, 0: share of "demand.dat"
  FArray<float, 1> DEM_FRAC;
  FArray<int32_t, 1> MUC_MODE;  // 1: own class fractions, 0: those of cars
  // Cumulative user-class fractions (type 1..3, class 1..5).
  FArray<float, 2> MUC_FRAC;
  FArray<float, 1> MUC_FRAC_TMP;  // class 1..5 of the record being read
  int32_t ENROUTEFLAG = 0;

  // Length of one path-search interval, minutes.
  float PATHINTMINUTES = 0.0f;

  // "output_option.dat": per link time series k = 1..11.
  FArray<int32_t, 1> OUTSWITCH;
  FArray<int32_t, 1> OUTPERIOD;
  int32_t REPORTPERIOD = 0;
  int32_t TRAJFLAG = 0;
  int32_t VEHLOCFLAG = 0;
  int32_t VEHLOCPERIOD = 0;
};

}  // namespace mervalton
