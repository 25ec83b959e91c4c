// Once per interval, before the capacities: every movement starts the
// interval without green, and each node's controller grants what its
// control type allows. Each controller writes only the links entering its
// node, so the node order does not change the result.
#include "control/control.h"
#include "driver/call_trace.h"

namespace mervalton {

void INTERSECTION_CONTROL(Model& m, int32_t i) {
  note_call(m, "INTERSECTION_CONTROL", i);
  m.GREEN.fill(0);
  for (int32_t n = 1; n <= m.NOOFNODES_FILE; ++n) {
    switch (m.NODE(n, 2)) {
      case CONTROL_NONE: NO_CONTROL(m, n); break;
      case CONTROL_YIELD: YIELD_CONTROL(m, n); break;
      case CONTROL_4WAYSTOP: STOP_CONTROL(m, n); break;
      case CONTROL_PRETIMED: PRETIMED_CONTROL(m, n); break;
      case CONTROL_ACTUATED: ACTUATED_CONTROL(m, n); break;
      case CONTROL_2WAYSTOP: STOP_CONTROL(m, n); break;
      case CONTROL_DUALRING: DUAL_RING_CONTROL(m, n, i); break;
      default: break;
    }
  }
}

}  // namespace mervalton
