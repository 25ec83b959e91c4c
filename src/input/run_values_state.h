// Run values of the input that the run reset gives their defaults: queue
// length per vehicle, the entry service rate, the run case and the class
// proportions of the demand tables.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/fixed_table.h"

namespace mervalton {

struct InputRunValues {
  float QVEHLENGTH = 0.0f;     // feet of queue taken by one queued vehicle
  float ENTRYFLOWRATE = 0.0f;  // entry service rate, vehicles per hour per lane
  int32_t RUNCASE = 0;         // 0 to 3 by iteration and start time; read by no routine
  FArray<float, 1> CLASSPRO2 = fixed_table<float>(7, "CLASSPRO2");  // class proportions of demand
};

}  // namespace mervalton
