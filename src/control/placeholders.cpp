// Stands in for ramp metering and the dual-ring controller until they are
// built.
#include "control/control.h"
#include "driver/call_trace.h"

namespace mervalton {

void RAMP_METERING(Model& m, float t0) { note_call(m, "RAMP_METERING", t0); }

// The dual-ring controller: records its call and grants no green.
void DUAL_RING_CONTROL(Model& m, int32_t n, int32_t interval) {
  note_call(m, "DUAL_RING_CONTROL", n, interval);
}

}  // namespace mervalton
