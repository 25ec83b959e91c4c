// Green seconds as the controllers hand them to the capacity update: the
// whole interval for nodes without a signal, and for a signal phase the
// part of its green that falls in an accounting window, written movement by
// movement onto its approach links. Private to the control folder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/fortran_math.h"
#include "core/seconds_sum.h"
#include "model/model.h"

namespace mervalton {

// Timing columns of a phase row, clock seconds: green start, green end,
// amber end (the next phase starts there).
constexpr int PHASESTART = 12;
constexpr int GREENEND = 13;
constexpr int PHASEEND = 14;

// The interval length in whole seconds, from the interval in minutes in
// single precision (63 s gives 62: the product falls just below 63).
inline int32_t whole_interval_seconds(const Model& m) {
  return INT(m.SIMINTERVAL * 60.0f);
}

// Every movement of every link entering node n may discharge for w seconds.
inline void grant_whole_interval(Model& m, int32_t n, int32_t w) {
  const int8_t g = static_cast<int8_t>(w);
  for (int32_t p = m.BACKPOINTR(n); p < m.BACKPOINTR(n + 1); ++p) {
    const int32_t l = m.BACKTOFORLINK(p);
    const int32_t count = m.LLINK(l, TURN_COUNT);
    for (int32_t s = 1; s <= count; ++s) m.GREEN(l, s) = g;
  }
}

// Seconds of a phase's green [ps, ge] credited in the window [w0, w1]. A
// green that ends inside the window counts from the window start, even when
// it also began inside it.
inline float green_in_window(float ps, float ge, float w0, float w1) {
  if (ps <= w0 && w1 <= ge) return w1 - w0;
  if (w0 <= ge && ge < w1) return ge - w0;
  if (w0 < ps && ps <= w1) return w1 - ps;
  return 0.0f;
}

// Writes g seconds to every movement of phase row `row` on its approach
// links. The node's first row always writes, zero included; a later row
// writes only where no earlier row gave positive green, so a movement of
// several phases keeps the earliest positive value, not the sum.
inline void write_phase_green(Model& m, int32_t row, bool first_row, int32_t g) {
  const int32_t phase = m.NSIGN(row, 1);
  const int32_t approaches = m.NSIGN(row, 5);
  for (int32_t a = 1; a <= approaches; ++a) {
    const int32_t l = m.NSIGN(row, 5 + a);
    const int32_t count = m.LLINK(l, TURN_COUNT);
    for (int32_t s = 1; s <= count; ++s) {
      if (!first_row && m.GREEN(l, s) > 0) continue;
      // Kept to its low byte, as the table holds it.
      m.GREEN(l, s) = static_cast<int8_t>(m.MOVEMENT(l, phase, s) * g);
    }
  }
}

// A new cycle laid out end to end from clock second t, every phase at its
// stored green and amber.
inline void roll_cycle(Model& m, int32_t first, int32_t last, int32_t t) {
  for (int32_t r = first; r <= last; ++r) {
    m.NSIGN(r, PHASESTART) = t;
    m.NSIGN(r, GREENEND) = seconds_sum(t, m.NSIGN(r, 3));
    m.NSIGN(r, PHASEEND) = seconds_sum(m.NSIGN(r, GREENEND), m.NSIGN(r, 4));
    t = m.NSIGN(r, PHASEEND);
  }
}

}  // namespace mervalton
