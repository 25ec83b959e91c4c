// Steps the sign handlers share.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

// Appends the link-speed block to "fort.900" when the interval, counted
// from the clock at its end, is a status interval.
void sign_speed_block(Model& m);

// True when a work zone is in effect on link l; limit is then its speed
// limit, the lowest when the input allowed more than one.
bool work_zone_limit(Model& m, int32_t l, int32_t& limit);

}  // namespace mervalton
