// What the incident and work-zone routines ask of each other about one
// link: a work zone in effect there governs the link, and the incidents
// active under it come back when it ends.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

// The work zone in effect on link l, 0 when none is.
int32_t work_zone_in_effect(Model& m, int32_t l);
// The active incident of highest severity on link l (of equal severities
// the higher number), 0 when none is active there.
int32_t strongest_active_incident(const Model& m, int32_t l);
// Appends the warning block of an event that takes more than 0.99 of a
// link that generates traffic, once per zone listing the link. `check`
// is the line naming the input to check; `free_text` writes the texts as
// free-format records too.
void warn_blocked_generation_link(Model& m, int32_t l, const char* check, bool free_text);
// Where an event lowers link l's rate: `rate` is what the link gets back,
// kept unless an earlier event still holds the link down (its rate from
// before both is the one kept).
void keep_rate_before_events(Model& m, int32_t l, float rate);

}  // namespace mervalton
