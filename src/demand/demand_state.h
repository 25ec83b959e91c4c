// Counters of demand and vehicle generation that the run driver reads and
// resets: how many vehicles exist, how many the vehicle file gave, and the
// demand slice in force.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/fixed_table.h"

namespace mervalton {

struct DemandState {
  int32_t NOOFGENERATED = 0;  // highest vehicle number in use
  int32_t NOOFVEHREAD = 0;    // vehicles read from the vehicle file in this run
  int32_t CURDEMINT = 0;      // demand slice in force
  // Vehicles generated per vehicle type (1..7) and user class (1..6), over
  // the whole program.
  FArray<int32_t, 1> NUMOF_VEH_TYPE = fixed_table<int32_t>(7, "NUMOF_VEH_TYPE");
  FArray<int32_t, 1> NUMOF_VEH_CLASS = fixed_table<int32_t>(6, "NUMOF_VEH_CLASS");
};

}  // namespace mervalton
