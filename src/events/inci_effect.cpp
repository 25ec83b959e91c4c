// An active incident takes lane space and discharge from its link, by the
// severity of the strongest incident active there.
#include <cstdint>

#include "events/capacity_events.h"
#include "events/events.h"

namespace mervalton {

namespace {

// A link is never given zero lane-miles or zero discharge.
constexpr float kSeverityCap = 0.999f;

}  // namespace

void INCI_EFFECT(Model& m, int32_t p) {
  const int32_t l = m.INCIL(p);
  float s = m.INCI(p, 3);
  for (int32_t k = 1; k <= m.NOOFINCIDENTS; ++k)
    if (k != p && m.INCIL(k) == l && m.INCISTARTFLAG(k) && m.INCI(k, 3) > s) s = m.INCI(k, 3);
  m.INCI(p, 4) = m.INPUT_FLOW_RATE_ORIG(l);
  // A work zone in effect governs the link; it gives the incidents back
  // their effect when it ends.
  if (work_zone_in_effect(m, l) != 0) return;
  if (s > kSeverityCap) s = kSeverityCap;
  keep_rate_before_events(m, l, m.INCI(p, 4));
  m.XL(l) = static_cast<float>(m.NLANES(l)) * m.S(l) * (1.0f - s);
  m.MAXFLOWRATEORIG(l) = m.INPUT_FLOW_RATE_ORIG(l) * (1.0f - s);
  mark_link_changed(m, l);
}

}  // namespace mervalton
