// Link flow model, capacities and turn penalties, as the rest of the
// program calls it.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

void FLOW_MODEL_UPDATE(Model& m, float t0);
void GET_LINK_CAPACITY(Model& m);
void PENALTY_CALCULATION(Model& m, int32_t i);
void LINK_PERFORMANCE(Model& m, int32_t i, float t0, float t1);

}  // namespace mervalton
