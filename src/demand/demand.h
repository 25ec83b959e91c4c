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
// Marks on vehicle v's impact record the incidents and work zones whose
// links lie on path (internal nodes) after position s + 1.
void CHECKIMPACT(Model& m, const FArray<int32_t, 1>& path, int32_t v, int32_t s);

}  // namespace mervalton
