// Counters of demand and vehicle generation that the run driver reads and
// resets: how many vehicles exist, how many the vehicle file gave, and the
// demand slice in force.
#pragma once

#include <cstdint>
#include <limits>

#include "core/farray.h"
#include "core/fixed_table.h"

namespace mervalton {

// The second O-D pattern is a feature behind a switch that no input sets.
constexpr bool kOdpFlag = false;
constexpr int32_t kOdpPeriod = 0;

// One vehicle of "vehicle.dat" as it is being read: the 13 values of its
// vehicle record and its stop records. The copy persists between reads, so
// an empty value in the file keeps the value of the record before.
struct VehicleFileRecord {
  int32_t num = 0;      // `#`: the vehicle's number in the file, 0 ends the list
  int32_t usec = 0;     // external upstream node of the generation link
  int32_t dsec = 0;     // external downstream node of the generation link
  float stime = 0.0f;   // start time, minutes
  int32_t usrcls = 0;   // user class 1..5
  int32_t vehtype = 0;  // vehicle type 1..6
  int32_t ioc = 0;      // occupancy class 1..2
  int32_t onode = 0;    // `#ONode`: path positions, destination included; 1 = computed
  int32_t intde = 0;    // `#IntDe`: stop records that follow
  int32_t info = 0;     // 1 = en-route information
  float ribf = 0.0f;    // relative indifference band
  float comp = 0.0f;    // compliance
  int32_t oz = 0;       // origin zone
  FArray<int32_t, 1> JDEST_TMP = fixed_table<int32_t>(100, "JDEST_TMP");  // stop zones
  FArray<float, 1> WAIT_TMP = fixed_table<float>(10, "WAIT_TMP");         // dwell times, minutes
};

struct DemandState {
  int32_t NOOFGENERATED = 0;  // highest vehicle number in use
  int32_t NOOFVEHREAD = 0;    // vehicles read from the vehicle file in this run
  int32_t CURDEMINT = 0;      // demand slice in force
  // Vehicles generated per vehicle type (1..7) and user class (1..6), over
  // the whole program.
  FArray<int32_t, 1> NUMOF_VEH_TYPE = fixed_table<int32_t>(7, "NUMOF_VEH_TYPE");
  FArray<int32_t, 1> NUMOF_VEH_CLASS = fixed_table<int32_t>(6, "NUMOF_VEH_CLASS");

  // Demand slices of the truck and high-occupancy tables, and the start
  // (minutes) of the slice each of the three tables reads next, which is
  // the end of the slice in force. They live for the whole program.
  int32_t CURDEMINT_TRUCK = 0;
  int32_t CURDEMINT_HOV = 0;
  float NEXTBEGINT = 0.0f;
  float NEXTBEGINTT = 0.0f;
  float NEXTBEGINTH = 0.0f;
  // Changes whenever the demand step may have changed which zone pairs
  // carry demand (a new run, a slice read or cleared); vehicle generation
  // tests its generation links against the destinations again only then.
  uint64_t demand_tables_stamp = 0;
  // The stamp at which each pass (car, truck, HOV) last found every
  // generation link connected to every destination it has demand for.
  uint64_t connected_at_stamp[3] = {std::numeric_limits<uint64_t>::max(),
                                    std::numeric_limits<uint64_t>::max(),
                                    std::numeric_limits<uint64_t>::max()};

  // The second O-D pattern: in force while ODPFLAG is on, rebuilt every
  // ODPPERIOD simulation intervals over the window ODPSTART..ODPEND
  // (minutes). Its tables hold the working tables as the window's first
  // call built them, and serve every call of the window.
  bool ODPFLAG = kOdpFlag;
  int32_t ODPPERIOD = kOdpPeriod;
  float ODPSTART = 0.0f;
  float ODPEND = 0.0f;
  FArray<float, 1> EXPGENZ_ODP;
  FArray<float, 1> EXPGENZT_ODP;
  FArray<float, 1> ZTDEMGEN_ODP;
  FArray<float, 1> ZTDEMGENT_ODP;
  FArray<float, 2> ZDEM_ODP;
  FArray<float, 2> ZDEMT_ODP;
  FArray<float, 2> ZFDEM_ODP;

  // Vehicle file: the loader's and the pre-scan's record being read, the
  // loader's path of the current vehicle in external and internal node
  // numbers, and the vehicles of this run loaded later than their start
  // time.
  VehicleFileRecord VEHREC_LOAD;
  VehicleFileRecord VEHREC_SCAN;
  FArray<int32_t, 1> JPATH_TMP = fixed_table<int32_t>(1000, "JPATH_TMP");
  FArray<int32_t, 1> JPATH_TMPINT = fixed_table<int32_t>(1000, "JPATH_TMPINT");
  int32_t NOOFLATEVEH = 0;
};

}  // namespace mervalton
