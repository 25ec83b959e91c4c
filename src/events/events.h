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

}  // namespace mervalton
