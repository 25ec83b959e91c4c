// Stands in for the dual-ring controller until it is built.
#include "control/control.h"
#include "driver/call_trace.h"

namespace mervalton {

// Records its call and grants no green.
void DUAL_RING_CONTROL(Model& m, int32_t n, int32_t interval) {
  note_call(m, "DUAL_RING_CONTROL", n, interval);
}

}  // namespace mervalton
