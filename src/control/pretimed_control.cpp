// A fixed-time signal: its phases run one after another in row order with
// fixed greens and ambers. The node's whole state is the timing columns of
// its phase rows (green start, green end, phase end, in clock seconds); each
// interval credits the green that falls in it and, when the cycle ends
// inside the interval, lays the next cycle out from that end.
#include "control/control.h"
#include "control/signal_green.h"
#include "core/fortran_math.h"

namespace mervalton {

namespace {

// The cycle in force at the plan start began before it, so that the node's
// first phase starts (offset mod cycle) seconds after the plan start.
void rebase_on_offset(Model& m, int32_t n, int32_t first, int32_t last) {
  const float offset = static_cast<float>(m.NSIGN(first, 2));
  const float cycle = static_cast<float>(m.NODE(n, 4));
  const int32_t shift = INT(offset - cycle * AINT(offset / cycle + 1.0f));
  for (int32_t r = first; r <= last; ++r) {
    m.NSIGN(r, PHASESTART) =
        r == first ? seconds_sum(m.NSIGN(r, PHASESTART), shift) : m.NSIGN(r - 1, PHASEEND);
    m.NSIGN(r, GREENEND) = seconds_sum(m.NSIGN(r, PHASESTART), m.NSIGN(r, 3));
    m.NSIGN(r, PHASEEND) = seconds_sum(m.NSIGN(r, GREENEND), m.NSIGN(r, 4));
  }
}

// The whole seconds of green each row gets in the window [s, e], bounded by
// the interval length.
void green_pass(Model& m, int32_t first, int32_t last, float s, float e) {
  const float interval = 60.0f * m.SIMINTERVAL;
  for (int32_t r = first; r <= last; ++r) {
    int32_t g = INT(green_in_window(static_cast<float>(m.NSIGN(r, PHASESTART)),
                                    static_cast<float>(m.NSIGN(r, GREENEND)), s, e));
    if (static_cast<float>(g) > interval) g = INT(interval);
    if (static_cast<float>(g) < 0.05f) g = 0;
    write_phase_green(m, r, r == first, g);
  }
}

}  // namespace

void PRETIMED_CONTROL(Model& m, int32_t n) {
  const int32_t first = m.KGPOINT(n);
  const int32_t last = m.KGPOINT(n + 1) - 1;
  if (last < first) return;

  const float interval = 60.0f * m.SIMINTERVAL;
  const float s = AINT(m.SIMCLOCK - interval);
  float e = m.SIMCLOCK;

  // The plan's cycle is laid out from its offset in the first interval that
  // reaches the plan's start, also when no interval starts exactly there;
  // until then the plan's greens lie in the future.
  const size_t node = static_cast<size_t>(n);
  if (node < m.offset_pending.size() && m.offset_pending[node] != 0) {
    if (s < m.plan_start_clock) return;
    rebase_on_offset(m, n, first, last);
    m.offset_pending[node] = 0;
  }

  // At most one cycle ends per interval; a cycle that ends exactly at the
  // interval end rolls at the start of the next one.
  const int32_t cycle_end = m.NSIGN(last, PHASEEND);
  const bool rolls = m.SIMCLOCK > static_cast<float>(cycle_end);
  if (rolls) e = static_cast<float>(cycle_end);

  green_pass(m, first, last, s, e);
  if (!rolls) return;
  roll_cycle(m, first, last, cycle_end);
  green_pass(m, first, last, static_cast<float>(cycle_end), s + interval);
}

}  // namespace mervalton
