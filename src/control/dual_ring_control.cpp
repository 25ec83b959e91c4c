// The eight-phase dual-ring actuated signal: two rings of four phases, each
// ring timing its own phases by queue demand (gap-out between the minimum
// and the maximum green), both crossing the barrier between phases 1, 2,
// 5, 6 and phases 3, 4, 7, 8 together. Each interval it times both rings
// from the interval start to its end and credits each movement the green
// seconds its phases gave it.
#include <algorithm>
#include <array>

#include "control/control.h"
#include "control/dual_ring.h"
#include "core/fortran_math.h"
#include "linkmodel/linkmodel.h"
#include "model/call_trace.h"

namespace mervalton {

namespace {

using dual_ring::bound_step;
using dual_ring::Call;
using dual_ring::credit_green;
using dual_ring::fall_back;
using dual_ring::find_current;
using dual_ring::lay_out_at_plan_start;

// The queued vehicles of every link by the movement of their next turn.
// Vehicles not queued are not counted, but their next link is settled from
// their path as for the queued ones; a queued vehicle whose next link does
// not leave its link's end has no movement to count under.
void recount_queued_turns(Model& m) {
  m.TURNVEH.fill(0.0f);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    for (int32_t node = m.LINKVEHLIST(l); m.LISTNODE(node).NEXT != 0;
         node = m.LISTNODE(node).NEXT) {
      const int32_t v = m.LISTNODE(node).VHCID;
      if (v < 1) continue;
      const int32_t next = resolve_next_link(m, v, l);
      if (!m.QFLAG(v) || enters_destination(m, v, next)) continue;
      const int32_t k = successor_slot(m, l, next);
      if (k == 0) continue;
      m.TURNVEH(l, movement_class(m.MOVE(l, k))) += 1.0f;
    }
  }
}

}  // namespace

namespace dual_ring {

namespace {

// Phase k starts at clock second s with its maximum green.
void start_laid_out(Call& d, int k, int32_t s) {
  d.timer(k, PHASESTART) = s;
  d.timer(k, GREENEND) = seconds_sum(s, d.max_green(k));
  d.timer(k, PHASEEND) = seconds_sum(d.timer(k, GREENEND), d.amber(k));
}

// Phases 1 and 5 begin a cycle together at the plan start, moved back by the
// node's offset within the cycle; with an offset each ring's later phases
// follow at their maximum greens, so that the ring loop finds where each
// ring stands. A first phase with dual entry activates its partners.
void lay_out_plan(Call& d, float plan_start) {
  Model& m = d.m;
  const int32_t offset = m.DUAL_OFFSET(d.row[1]);
  int32_t first_start = INT(plan_start);
  if (offset != 0) {
    // The plan reader refuses an offset at a node whose cycle is under a
    // second, so the division below always has a cycle to divide by.
    const float o = static_cast<float>(offset);
    const float cycle = static_cast<float>(m.NODE(d.node, 4));
    const int32_t k = INT(o / cycle + 1.0f);
    const int32_t shift = INT(o - static_cast<float>(k) * cycle);
    first_start = INT(static_cast<float>(shift) + plan_start);
  }
  for (int ring_first : {1, 5}) {
    start_laid_out(d, ring_first, first_start);
    if (m.DUAL_ENTRY(d.row[ring_first]) == 1) {
      const int partner = ring_first == 1 ? 5 : 1;
      CHECKDUALENTRYACTIVATION(m, d.row[partner], d.row[partner + 1]);
    }
    if (offset != 0)
      for (int k = ring_first + 1; k <= ring_first + 3; ++k)
        start_laid_out(d, k, d.timer(k - 1, PHASEEND));
  }
}

}  // namespace

// The plan is laid out in the interval that begins at its start, or in the
// first one past it when the step does not divide the start.
void lay_out_at_plan_start(Call& d, float interval_start) {
  Model& m = d.m;
  const float plan_start = m.STRTSIG(m.CURSIGPLAN) * 60.0f;
  const size_t n = static_cast<size_t>(d.node);
  const bool pending = n < m.offset_pending.size() && m.offset_pending[n] != 0;
  if (interval_start == plan_start || (pending && interval_start >= plan_start)) {
    lay_out_plan(d, plan_start);
    if (pending) m.offset_pending[n] = 0;
  }
}

// The phase now timing in ring i (phases first..first+3): one in green, else
// one whose start lies within its amber of the clock (the clock then jumps
// over that clearance, uncredited), else one whose green ended right at the
// clock (a phase resting at the end of the previous interval).
void find_current(Call& d, int i) {
  auto& g = d.ring[i];
  const int first = i == 1 ? 1 : 5;
  const float k = g.CLOCK;
  for (int p = first; p <= first + 3; ++p)
    if (d.at(p, PHASESTART) <= k && k < d.at(p, GREENEND)) {
      g.ROW = d.row[p];
      return;
    }
  for (int p = first; p <= first + 3; ++p) {
    const float cleared = k + static_cast<float>(d.amber(p));
    if (d.at(p, PHASESTART) <= cleared && k < d.at(p, GREENEND)) {
      g.ROW = d.row[p];
      g.CLOCK = cleared >= d.INTERVAL_END ? d.INTERVAL_END : cleared;
      return;
    }
  }
  for (int p = first; p <= first + 3; ++p)
    if (d.at(p, GREENEND) == k) {
      g.ROW = d.row[p];
      return;
    }
}

// A ring without a phase takes one on the other ring's side of the barrier:
// the earlier of the two when only it rests in green, else the later.
void fall_back(Call& d, int i) {
  const int other = d.current(3 - i);
  const bool far_side = other == 3 || other == 4 || other == 7 || other == 8;
  const int a = (i == 1 ? 1 : 5) + (far_side ? 2 : 0);
  d.ring[i].ROW = d.row[d.rests(a) && !d.rests(a + 1) ? a : a + 1];
}

// Green of ring i in this pass: until its queue has discharged, but not
// before the end of its minimum green nor past its green end or the end of
// the interval. A phase timed past its green end (a fallback phase, or an
// amber jump over a short green) gets no green rather than a clock that
// runs back.
void bound_step(Call& d, int i) {
  Model& m = d.m;
  auto& g = d.ring[i];
  const int32_t r = g.ROW;
  const float k = g.CLOCK;
  const float rest = d.INTERVAL_END - k;
  const float start = static_cast<float>(m.NSIGN(r, PHASESTART));
  const float green_end = static_cast<float>(m.NSIGN(r, GREENEND));
  float s = g.STEP;
  if (s <= rest) {
    if (static_cast<float>(m.NSIGN(r, 3)) > k + s - start) {
      s = static_cast<float>(seconds_sum(m.NSIGN(r, PHASESTART), m.NSIGN(r, 3))) - k;
      if (s >= rest)
        s = rest;
      else
        g.ENDING = 1.0f;
    } else {
      if (k + s > green_end) s = green_end - k;
      g.ENDING = 1.0f;
    }
  } else {
    s = rest;
    if (k + s >= green_end) {
      s = green_end - k;
      g.ENDING = 1.0f;
    }
  }
  g.STEP = std::max(s, 0.0f);
}

// The green seconds of the pass, rounded to whole seconds, on the movements
// of ring i's phase. A movement's green in one interval stops at the most
// its one-byte store holds.
void credit_green(Call& d, int i) {
  Model& m = d.m;
  const auto& g = d.ring[i];
  if (g.ROW == 0 || !(g.STEP > 0.0f)) return;
  const int32_t secs = NINT(g.STEP);
  const int32_t p = d.phase_at(g.ROW);
  for (int32_t a = 1; a <= m.NSIGN(g.ROW, 5); ++a) {
    const int32_t l = m.NSIGN(g.ROW, 5 + a);
    for (int32_t s = 1; s <= m.LLINK(l, TURN_COUNT); ++s) {
      const int32_t sum = m.GREEN(l, s) + m.MOVEMENT(l, p, s) * secs;
      m.GREEN(l, s) = static_cast<int8_t>(std::min(sum, 127));
    }
  }
}

}  // namespace dual_ring

namespace {

// The movement index of the first movement phase p serves on link l, one
// past the successors when it serves none.
int32_t first_served(const Model& m, int32_t l, int32_t p) {
  const int32_t count = m.LLINK(l, TURN_COUNT);
  for (int32_t s = 1; s <= count; ++s)
    if (m.MOVEMENT(l, p, s) == 1) return s;
  return count + 1;
}

// Each phase's demand: the longest queue over its approaches, counted by
// the kind of movement the phase serves there (left turners for a left
// turn, through and right turners together, or the whole queue). Equal
// queues go to the later approach.
void phase_demand(Call& d) {
  Model& m = d.m;
  for (int k = 1; k <= 8; ++k) {
    const int32_t r = d.row[k];
    const int32_t p = m.NSIGN(r, 1);
    m.CURPHASE = p;
    m.CMA(p) = 0.0f;
    for (int32_t a = 1; a <= m.NSIGN(r, 5); ++a) {
      const int32_t l = m.NSIGN(r, 5 + a);
      const int32_t c = movement_class(m.MOVE(l, first_served(m, l, p)));
      int32_t q = m.VEHICLE_QUEUE(l);
      if (c == 2 || c == 3) q = INT(m.TURNVEH(l, 2) + m.TURNVEH(l, 3));
      if (c == 1) q = INT(m.TURNVEH(l, 1));
      if (static_cast<float>(q) >= m.CMA(p)) {
        m.CMA(p) = static_cast<float>(q);
        m.CMALINK(p) = l;
      }
    }
  }
}

// Start of a pass: discharge times from the demand, and calls that the
// demand or an activated dual entry raise. A call raised earlier in the
// call of the controller stays.
void refresh_calls(Call& d) {
  Model& m = d.m;
  for (int k = 1; k <= 8; ++k) {
    const int32_t r = d.row[k];
    const int32_t p = m.NSIGN(r, 1);
    m.CURPHASE = p;
    if (m.CMA(p) > 0.0f) {
      m.CMA_TIME(p) = discharge_seconds(m, p);
      m.CALL_FOR_SERVICE(p) = 1;
    } else {
      m.CMA_TIME(p) = 0.0f;
      if (m.DUAL_ENTRY_ACT(r) == 1 || m.CALL_FOR_SERVICE(p) == 1)
        m.CALL_FOR_SERVICE(p) = 1;
      else
        m.CALL_FOR_SERVICE(p) = 0;
    }
  }
  for (int i = 1; i <= 2; ++i) {
    d.ring[i].ROW = 0;
    d.ring[i].ENDING = 0.0f;
  }
}

// Everything a pass reads besides the demand: when a pass leaves all of it
// as it found it, every later pass would do the same again.
struct PassState {
  std::array<float, 2> clock{};
  std::array<int32_t, 24> timers{};
  std::array<int32_t, 8> calls{};
  std::array<int32_t, 8> activations{};
  bool operator==(const PassState&) const = default;
};

PassState pass_state(const Call& d) {
  PassState s;
  s.clock = {d.ring[1].CLOCK, d.ring[2].CLOCK};
  for (int k = 1; k <= 8; ++k) {
    for (int c = 0; c < 3; ++c)
      s.timers[static_cast<size_t>(3 * (k - 1) + c)] = d.m.NSIGN(d.row[k], PHASESTART + c);
    s.calls[static_cast<size_t>(k - 1)] = d.m.CALL_FOR_SERVICE(k);
    s.activations[static_cast<size_t>(k - 1)] = d.m.DUAL_ENTRY_ACT(d.row[k]);
  }
  return s;
}

bool both_at_end(const Call& d) {
  return d.ring[1].CLOCK == d.INTERVAL_END && d.ring[2].CLOCK == d.INTERVAL_END;
}

// One pass of the ring loop after the call refresh; false when the call
// ends.
bool pass(Call& d) {
  Model& m = d.m;
  if (both_at_end(d)) return false;
  find_current(d, 1);
  find_current(d, 2);
  if (d.ring[1].ROW != 0 && d.ring[2].ROW == 0) fall_back(d, 2);
  if (d.ring[1].ROW == 0 && d.ring[2].ROW != 0) fall_back(d, 1);
  for (int k = 1; k <= 8; ++k) {
    if (d.row[k] == d.ring[1].ROW || d.row[k] == d.ring[2].ROW) continue;
    for (int c : {PHASESTART, GREENEND, PHASEEND}) d.timer(k, c) = 0;
  }
  if (both_at_end(d)) return false;
  if (d.ring[1].ROW == 0 && d.ring[2].ROW == 0) return false;

  for (int i = 1; i <= 2; ++i) {
    auto& g = d.ring[i];
    if (g.ROW != 0) g.STEP = m.CMA_TIME(m.NSIGN(g.ROW, 1));
  }
  for (int i = 1; i <= 2; ++i)
    if (d.ring[i].ROW != 0) bound_step(d, i);
  const int32_t p1 = d.current(1), p2 = d.current(2);
  dual_ring::end_green(d);
  // For the tests: both rings' phases and the green each has after the
  // decision.
  note_call(m, "DUAL_RING_PASS", p1, p2, d.timer(p1, PHASESTART), d.timer(p1, GREENEND),
            d.timer(p2, PHASESTART), d.timer(p2, GREENEND));

  for (int i = 1; i <= 2; ++i) {
    auto& g = d.ring[i];
    g.STEP = std::max(g.STEP, 0.0f);
    g.CLOCK = g.CLOCK + g.STEP;
  }
  credit_green(d, 1);
  credit_green(d, 2);
  return true;
}

}  // namespace

void DUAL_RING_CONTROL(Model& m, int32_t n, int32_t interval) {
  note_call(m, "DUAL_RING_CONTROL", n, interval);
  for (int32_t p = 1; p <= 8; ++p) m.CALL_FOR_SERVICE(p) = 0;

  Call d(m, n);
  const float interval_start = m.SIMCLOCK - m.SIMINTERVAL * 60.0f;
  for (int i = 1; i <= 2; ++i) {
    d.ring[i].CLOCK = interval_start;
    d.ring[i].STEP = 0.0f;
  }
  d.INTERVAL_END = m.SIMCLOCK;

  recount_queued_turns(m);
  lay_out_at_plan_start(d, interval_start);
  phase_demand(d);

  for (;;) {
    const PassState before = pass_state(d);
    refresh_calls(d);
    if (!pass(d)) return;
    // A pass that moved no clock and changed no timer, call or activation
    // would repeat without end (a next phase with a shorter amber than the
    // one before it is missed at the whole second its predecessor ends).
    if (pass_state(d) == before) return;
  }
}

}  // namespace mervalton
