// Intersection control and ramp metering, as the rest of the program calls it.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

void READ_SIGNALS(Model& m);
void INTERSECTION_CONTROL(Model& m, int32_t i);
void RAMP_METERING(Model& m, float t0);

}  // namespace mervalton
