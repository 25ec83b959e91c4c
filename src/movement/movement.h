// Vehicle movement and node transfer, as the rest of the program calls it.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

void VEHICLE_MOVING(Model& m, float t0);
void VEHICLE_TRANSFER(Model& m, int32_t i, float t0, float t1);
void VEHICLE_LOCATION(Model& m, int32_t i);

}  // namespace mervalton
