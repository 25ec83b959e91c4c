// Once per interval: incidents whose window has come start, those whose
// window is over end, and their links get the capacity of the incidents
// still active there.
#include <cstdint>

#include "events/events.h"
#include "model/call_trace.h"

namespace mervalton {

namespace {

// An incident of this severity or less no longer governs a link when a
// stronger one ends.
constexpr float kGoverningSeverity = 0.01f;

}  // namespace

void INCI_CHECK(Model& m, float t) {
  note_call(m, "INCI_CHECK", t);
  // Starts come first; an incident starting now cannot also end now, as
  // the two tests on its end exclude each other.
  const int32_t n = m.NOOFINCIDENTS;
  for (int32_t i = 1; i <= n; ++i) {
    if (m.INCI(i, 1) <= t && t < m.INCI(i, 2) && !m.INCISTARTFLAG(i)) {
      INCI_ADD(m, i);
      m.INCISTARTFLAG(i) = true;
      INCI_EFFECT(m, i);
    }
  }
  for (int32_t i = 1; i <= n; ++i) {
    if (!(m.INCI(i, 2) <= t && m.INCISTARTFLAG(i))) continue;
    m.INCISTARTFLAG(i) = false;
    float s = 0.0f;
    int32_t j = 0;
    INCI_REMOVE(m, i, s, j);
    if (s > kGoverningSeverity)
      INCI_EFFECT(m, j);
    else
      INCI_RESTORE(m, m.INCIL(i), m.INCI(i, 3), i);
  }
}

}  // namespace mervalton
