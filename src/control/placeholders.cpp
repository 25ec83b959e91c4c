// Stands in for intersection control until that subsystem is built: every
// node of "network.dat" is uncontrolled and its inbound movements get the
// whole interval as green.
#include "control/control.h"
#include "core/fortran_math.h"
#include "driver/call_trace.h"

namespace mervalton {

void READ_SIGNALS(Model& m) {
  note_call(m, "READ_SIGNALS");
  for (int32_t i = 1; i <= m.NOOFNODES_FILE; ++i) m.NODE(i, 2) = 1;
}

void INTERSECTION_CONTROL(Model& m, int32_t i) {
  note_call(m, "INTERSECTION_CONTROL", i);
  m.GREEN.fill(0);
  // The interval in whole seconds.
  const auto w = static_cast<int8_t>(INT(m.SIMINTERVAL * 60.0f));
  for (int32_t n = 1; n <= m.NOOFNODES_FILE; ++n) {
    if (m.NODE(n, 2) != 1) continue;
    for (int32_t p = m.BACKPOINTR(n); p <= m.BACKPOINTR(n + 1) - 1; ++p) {
      const int32_t l = m.BACKTOFORLINK(p);
      for (int32_t k = 1; k <= m.LLINK(l, 12); ++k) m.GREEN(l, k) = w;
    }
  }
}

void RAMP_METERING(Model& m, float t0) { note_call(m, "RAMP_METERING", t0); }

// The dual-ring controller: records its call and grants no green.
void DUAL_RING_CONTROL(Model& m, int32_t n, int32_t interval) {
  note_call(m, "DUAL_RING_CONTROL", n, interval);
}

}  // namespace mervalton
