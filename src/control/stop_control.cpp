// Four-way and two-way stops grant the whole interval. A four-way stop's
// capacity falls with the number of other approaches that have traffic
// waiting, so each inbound link keeps that count for the capacity update.
#include "control/control.h"
#include "control/signal_green.h"

namespace mervalton {

void STOP_CONTROL(Model& m, int32_t n) {
  const int32_t first = m.BACKPOINTR(n);
  const int32_t end = m.BACKPOINTR(n + 1);
  int32_t queued = 0;
  for (int32_t p = first; p < end; ++p)
    if (m.VEHICLE_QUEUE(m.BACKTOFORLINK(p)) > 0) ++queued;
  // A link's own queue never counts.
  for (int32_t p = first; p < end; ++p) {
    const int32_t l = m.BACKTOFORLINK(p);
    m.TOTAL_COUNT(l) = static_cast<int8_t>(queued - (m.VEHICLE_QUEUE(l) > 0 ? 1 : 0));
  }
  grant_whole_interval(m, n, whole_interval_seconds(m));
}

}  // namespace mervalton
