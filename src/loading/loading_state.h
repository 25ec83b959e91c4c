// Counters of vehicle loading that the run driver reads: vehicles loaded
// per user class over the program, and target vehicles in the network.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/fixed_table.h"

namespace mervalton {

struct LoadingState {
  // Vehicles loaded per user class 1..5 (never cleared between runs).
  FArray<int32_t, 1> MUC_VEH = fixed_table<int32_t>(5, "MUC_VEH");
  int32_t NOOFTARGETS = 0;  // target vehicles (departing in the statistics window) in the network
};

}  // namespace mervalton
