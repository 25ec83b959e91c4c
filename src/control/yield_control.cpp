// A yield sign grants the whole interval; giving way to the major flow is
// a matter of the capacity the yield table allows the minor approaches.
#include "control/control.h"
#include "control/signal_green.h"

namespace mervalton {

void YIELD_CONTROL(Model& m, int32_t n) {
  grant_whole_interval(m, n, whole_interval_seconds(m));
}

}  // namespace mervalton
