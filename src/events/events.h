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

// Sign s is active in the interval that starts (or, for the vehicles' own
// responses, ends) at t minutes from its window start, inclusive, to its
// end, exclusive; from its end on it has expired.
bool vms_active(const Model& m, int32_t s, float t);
bool vms_expired(const Model& m, int32_t s, float t);
// The handlers of an active speed-advisory and speed-reduction sign: the
// speed of the sign's link for this interval's movement, and the sign's
// speed block in a status interval.
void VMS_SPEED(Model& m, int32_t s);
void VMS_WEATHER_SPEED(Model& m, int32_t s);
// The speed limit of the link of variable-speed-limit sign s from the
// weather on that link at t minutes and the sign's look-up table.
void VSL(Model& m, int32_t s, float t);
// The congestion-warning response of vehicle v at the end of link l, at
// sign s: one draw of the second generator decides whether the vehicle
// takes a new path from the end of l.
void VMS_DIVERT(Model& m, int32_t l, int32_t v, int32_t s);
// Vehicle v at the end of link l takes the stored path that the first
// parameter of sign s names as a path mode, without a draw.
void VMS_PATH(Model& m, int32_t l, int32_t v, int32_t s);

}  // namespace mervalton
