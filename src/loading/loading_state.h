// Counters of vehicle loading that the run driver reads: vehicles loaded
// per user class over the program, target vehicles in the network and the
// buses created; and the work paths of the policy path copies.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/fixed_table.h"

namespace mervalton {

struct LoadingState {
  // Vehicles loaded per user class 1..5 (never cleared between runs).
  FArray<int32_t, 1> MUC_VEH = fixed_table<int32_t>(5, "MUC_VEH");
  int32_t NOOFTARGETS = 0;  // target vehicles (departing in the statistics window) in the network
  int32_t NOOFBUSGENERATED = 0;  // buses created so far in the program (never reset)
  // The path last copied from a policy pool by each class's copy, by
  // vehicle path position (at least 1000 positions), handed to the impact
  // marking.
  FArray<int32_t, 1> PATHTMP_UELOV;
  FArray<int32_t, 1> PATHTMP_UEHOV;
  FArray<int32_t, 1> PATHTMP_SOLOV;
  FArray<int32_t, 1> PATHTMP_SOHOV;
};

}  // namespace mervalton
