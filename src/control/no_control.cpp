// An uncontrolled node lets every movement discharge for the whole
// interval; only the capacity rules and the downstream room hold traffic.
#include "control/control.h"
#include "control/signal_green.h"

namespace mervalton {

void NO_CONTROL(Model& m, int32_t n) {
  grant_whole_interval(m, n, whole_interval_seconds(m));
}

}  // namespace mervalton
