// A queue-actuated signal: one ring of phases in row order. Each interval
// the phase in progress keeps its green as long as its longest approach
// queue needs to discharge, within its minimum and maximum green; the later
// phases move with it. The cycle length follows from the stretched greens.
#include "control/control.h"
#include "control/signal_green.h"
#include "core/fortran_math.h"

namespace mervalton {

namespace {

float col(const Model& m, int32_t r, int c) {
  return static_cast<float>(m.NSIGN(r, c));
}

// Moves a timing column by d seconds through single precision, truncated.
void move_col(Model& m, int32_t r, int c, float d) {
  m.NSIGN(r, c) = INT(col(m, r, c) + d);
}

// The longest queue of each phase's approaches and the seconds it needs at
// its link's discharge rate. Equal queues go to the later approach.
void phase_demand(Model& m, int32_t first, int32_t last) {
  for (int32_t p = 1; p <= 8; ++p) m.CMALINK(p) = 1;
  for (int32_t k = first; k <= last; ++k) {
    const int32_t p = m.NSIGN(k, 1);
    m.CURPHASE = p;
    m.CMA(p) = 0.0f;
    for (int32_t a = 1; a <= m.NSIGN(k, 5); ++a) {
      const int32_t l = m.NSIGN(k, 5 + a);
      const float q = static_cast<float>(m.VEHICLE_QUEUE(l));
      if (q >= m.CMA(p)) {
        m.CMA(p) = q;
        m.CMALINK(p) = l;
      }
    }
  }
  // A zero rate gives an endless discharge (or no number when nothing is
  // queued, which then stretches nothing).
  for (int32_t k = first; k <= last; ++k) {
    const int32_t p = m.NSIGN(k, 1);
    m.CURPHASE = p;
    m.CMA_TIME(p) = m.CMA(p) / m.MAXFLOWRATE(m.CMALINK(p));
  }
}

// The phase whose green has not ended before the interval start. When the
// plan's start second fell before the interval in which it was read, no
// phase qualifies: the plan then starts at this interval instead.
int32_t current_phase(Model& m, int32_t first, int32_t last, float s) {
  for (int32_t k = first; k <= last; ++k)
    if (col(m, k, GREENEND) >= s) return k;
  const int32_t start = CEILING(s);
  for (int32_t k = first; k <= last; ++k)
    for (int c : {PHASESTART, GREENEND, PHASEEND}) m.NSIGN(k, c) = start;
  return first;
}

// Less green remains than the queue needs: the green grows by the whole
// discharge time, cut to the maximum and then raised to the minimum.
void stretch(Model& m, int32_t i, int32_t last, float s) {
  const float v = m.CMA_TIME(m.NSIGN(i, 1));
  if (!(col(m, i, GREENEND) <= s + v)) return;
  float d = v;
  if (col(m, i, GREENEND) + d - col(m, i, PHASESTART) > col(m, i, 2))
    d = static_cast<float>(int64_t{m.NSIGN(i, PHASESTART)} + m.NSIGN(i, 2) - m.NSIGN(i, GREENEND));
  if (col(m, i, 3) > col(m, i, GREENEND) + d - col(m, i, PHASESTART))
    d = static_cast<float>(int64_t{m.NSIGN(i, PHASESTART)} + m.NSIGN(i, 3) - m.NSIGN(i, GREENEND));
  move_col(m, i, GREENEND, d);
  move_col(m, i, PHASEEND, d);
  for (int32_t j = i + 1; j <= last; ++j)
    for (int c : {PHASESTART, GREENEND, PHASEEND}) move_col(m, j, c, d);
}

void green_pass(Model& m, int32_t first, int32_t last, float w0, float w1) {
  for (int32_t k = first; k <= last; ++k) {
    const int32_t g = INT(green_in_window(col(m, k, PHASESTART), col(m, k, GREENEND), w0, w1));
    write_phase_green(m, k, k == first, g);
  }
}

}  // namespace

void ACTUATED_CONTROL(Model& m, int32_t n) {
  const int32_t first = m.KGPOINT(n);
  const int32_t last = m.KGPOINT(n + 1) - 1;
  if (last < first) return;

  const float s = m.SIMCLOCK - 60.0f * m.SIMINTERVAL;
  const float e = m.SIMCLOCK;

  phase_demand(m, first, last);
  stretch(m, current_phase(m, first, last, s), last, s);

  // The last green is over: the cycle rolls in this interval, and when its
  // amber is over too, the new cycle already runs in the rest of it.
  const bool rolls = col(m, last, GREENEND) <= e;
  const bool ends_inside = rolls && col(m, last, PHASEEND) <= e;
  const int32_t cycle_end = m.NSIGN(last, PHASEEND);
  green_pass(m, first, last, s, ends_inside ? static_cast<float>(cycle_end) : e);
  if (!rolls) return;
  roll_cycle(m, first, last, cycle_end);
  if (ends_inside) green_pass(m, first, last, static_cast<float>(cycle_end), e);
}

}  // namespace mervalton
