// When the last incident that governs a link ends, the link gets back the
// lane space and discharge of the network input.
#include <cstdint>

#include "events/capacity_events.h"
#include "events/events.h"

namespace mervalton {

void INCI_RESTORE(Model& m, int32_t l, float& s, int32_t i) {
  // The caller passes the ended incident's stored severity, which is
  // capped in place as its effect was.
  if (s > 0.999f) s = 0.999f;
  if (work_zone_in_effect(m, l) != 0) return;
  m.XL(l) = static_cast<float>(m.NLANES(l)) * m.S(l);
  m.MAXFLOWRATEORIG(l) = m.INCI(i, 4);
  mark_link_changed(m, l);
  drop_rate_before_events(m, l);
}

}  // namespace mervalton
