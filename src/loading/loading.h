// Vehicle loading and path draws, as the rest of the program calls it.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

void VEHICLE_LOADING(Model& m, float t0);
void VEHICLE_LOADING_SEQ(Model& m, float t0);
// Routing-policy form only: draw vehicle v's path from its cell's policy and
// give its generation link.
void GET_GENELINK_FROM_UEPATH_LOV(Model& m, int32_t v, int32_t& link);
void GET_GENELINK_FROM_SOPATH_LOV(Model& m, int32_t v, int32_t& link);
void GET_GENELINK_FROM_UEPATH_HOV(Model& m, int32_t v, int32_t& link);
void GET_GENELINK_FROM_SOPATH_HOV(Model& m, int32_t v, int32_t& link);

}  // namespace mervalton
