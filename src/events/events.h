// Traffic events, information and pricing, as the rest of the program
// calls it.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

void LINK_PRICING(Model& m);
void LINK_RISK(Model& m);
void INCI_CHECK(Model& m, float t);
void WZ_CHECK(Model& m, float t);
void SNOWACCU_CHECK(Model& m, float t);
void VMS_MAIN(Model& m, float t0);
void REVERSIBLE_LANE(Model& m, int32_t i);
// The congestion-warning response of vehicle v at the end of link l, at
// sign s: one draw of the second generator decides whether the vehicle
// takes a new path from the end of l.
void VMS_DIVERT(Model& m, int32_t l, int32_t v, int32_t s);

}  // namespace mervalton
