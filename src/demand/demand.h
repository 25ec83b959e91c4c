// Demand and vehicle generation, as the rest of the program calls it.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

void PRESCAN_VEHICLE_FILE(Model& m);
void DEMAND_GENERATION(Model& m, int32_t i);
void DEMAND_GENERATION_FROM_ODP(Model& m, int32_t i);
void VEHICLE_ATT_GENERATION(Model& m);
void READ_VEHICLES(Model& m, float t0);

}  // namespace mervalton
