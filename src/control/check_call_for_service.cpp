// Calls for service of a dual-ring node: a phase calls when vehicles queue
// for it, or when dual entry has been activated for it by the start of a
// partner phase in the other ring on the same side of the barrier.
#include <limits>

#include "control/control.h"

namespace mervalton {

float discharge_seconds(const Model& m, int32_t p) {
  const float rate = m.MAXFLOWRATE(m.CMALINK(p));
  // A link that discharges nothing never clears its queue: the phase's
  // green counts as running past any interval end.
  if (rate == 0.0f) return std::numeric_limits<float>::infinity();
  return m.CMA(p) / rate;
}

void CHECK_CALL_FOR_SERVICE(Model& m, int32_t node) {
  const int32_t first = m.KGPOINT(node);
  const int32_t last = m.KGPOINT(node + 1) - 1;
  for (int32_t r = first; r <= last; ++r) {
    const int32_t p = m.NSIGN(r, 1);
    if (m.CMA(p) > 0.0f) {
      m.CMA_TIME(p) = discharge_seconds(m, p);
      m.CALL_FOR_SERVICE(p) = 1;
    } else {
      m.CALL_FOR_SERVICE(p) = m.DUAL_ENTRY_ACT(r) == 1 ? 1 : 0;
    }
  }
}

void CHECKDUALENTRYACTIVATION(Model& m, int32_t first, int32_t last) {
  for (int32_t r = first; r <= last; ++r)
    if (m.DUAL_ENTRY(r) == 1) m.DUAL_ENTRY_ACT(r) = 1;
}

void RESET_DUAL_ENTRY_ACT(Model& m, int32_t node) {
  for (int32_t r = m.KGPOINT(node); r <= m.KGPOINT(node + 1) - 1; ++r) m.DUAL_ENTRY_ACT(r) = 0;
}

}  // namespace mervalton
