// What a dual-ring node does when a phase ends its green. A ring whose
// phase ends alone moves on within its side of the barrier or rests in
// green; when both rings end in the same pass, the pair of ending phases
// decides whether they rest, move on within the side, or cross the barrier
// together, the ring that ends first kept green until the other ends.
//
// The eight pairs come in three shapes: both rings before their last phase
// on the side ((1,5), (3,7)), one ring at the barrier ((1,6), (2,5), (3,8),
// (4,7)) and both at the barrier ((2,6), (4,8)). One routine per shape
// decides; the table below holds each pair's phases and every point where
// the pairs of a shape differ.
#include "control/control.h"
#include "control/dual_ring.h"
#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/run_stop.h"

namespace mervalton::dual_ring {

namespace {

enum class Shape : uint8_t { BothBefore, OneAtBarrier, BothAtBarrier };

// A resting phase's green end is raised to the interval end when it is not
// later than it (UpTo) or only when it is earlier (Before).
enum class Rest : uint8_t { UpTo, Before };

constexpr Rest LE = Rest::UpTo;
constexpr Rest LT = Rest::Before;

struct PairRule {
  int8_t cur[3] = {};  // ending phase of ring 1 and ring 2
  Shape shape = Shape::BothBefore;
  int8_t next[3] = {};          // next phase on the same side, 0 for a ring at the barrier
  int8_t far[3][2] = {};        // each ring's two phases beyond the barrier, in order
  Rest rest[3] = {LE, LE, LT};  // each ring's rest
  int8_t cross_first = 1;       // the ring whose crossing (and dual entry) comes first
  bool every_called[3] = {};    // a ring's crossing starts every called phase, else the first
  // Both before the last phase: with nothing called, the ring that ends
  // first extends its green over its next phase instead of stretching to
  // the other ring's end.
  bool extend_over_next = false;
  // One ring at the barrier:
  int8_t at_barrier = 0;  // that ring
  // Nothing called and the other ring cannot be kept green that long: it
  // runs to its green end and the barrier ring rests; else it ends at once
  // and the barrier ring's green end is set to the interval end.
  bool run_to_green_end = false;
  // Equal end times take the crossing that keeps the barrier ring green.
  bool tie_crosses_early = false;
  // The barrier ring's rest when the other ring moves on although nothing
  // calls its next phase.
  Rest barrier_rest_c4 = LT;
  // Both at the barrier: a phase entered past its skipped partner may also
  // use the partner's maximum green and amber; and, with nothing called or
  // resting beyond, whether each ring's second far phase gets that start.
  bool long_start = false;
  bool default_long[3] = {};
};

constexpr PairRule kPairs[] = {
    // (1,5): both rings before their last phase on the left side.
    {.cur = {0, 1, 5}, .shape = Shape::BothBefore, .next = {0, 2, 6}, .far = {{}, {3, 4}, {7, 8}}},
    // (1,6): ring 2 at the barrier.
    {.cur = {0, 1, 6},
     .shape = Shape::OneAtBarrier,
     .next = {0, 2, 0},
     .far = {{}, {3, 4}, {7, 8}},
     .cross_first = 1,
     .every_called = {false, true, false},
     .at_barrier = 2},
    // (2,5): ring 1 at the barrier.
    {.cur = {0, 2, 5},
     .shape = Shape::OneAtBarrier,
     .next = {0, 0, 6},
     .far = {{}, {3, 4}, {7, 8}},
     .cross_first = 2,
     .every_called = {false, false, true},
     .at_barrier = 1,
     .run_to_green_end = true,
     .tie_crosses_early = true},
    // (2,6): both at the barrier, crossing to the right side.
    {.cur = {0, 2, 6},
     .shape = Shape::BothAtBarrier,
     .far = {{}, {3, 4}, {7, 8}},
     .rest = {LE, LE, LE},
     .long_start = true,
     .default_long = {false, true, false}},
    // (3,7): both rings before their last phase on the right side.
    {.cur = {0, 3, 7},
     .shape = Shape::BothBefore,
     .next = {0, 4, 8},
     .far = {{}, {1, 2}, {5, 6}},
     .extend_over_next = true},
    // (3,8): ring 2 at the barrier.
    {.cur = {0, 3, 8},
     .shape = Shape::OneAtBarrier,
     .next = {0, 4, 0},
     .far = {{}, {1, 2}, {5, 6}},
     .cross_first = 1,
     .every_called = {false, true, false},
     .at_barrier = 2},
    // (4,7): ring 1 at the barrier.
    {.cur = {0, 4, 7},
     .shape = Shape::OneAtBarrier,
     .next = {0, 0, 8},
     .far = {{}, {1, 2}, {5, 6}},
     .cross_first = 2,
     .every_called = {false, false, true},
     .at_barrier = 1,
     .run_to_green_end = true,
     .tie_crosses_early = true},
    // (4,8): both at the barrier, back to the start of the cycle.
    {.cur = {0, 4, 8},
     .shape = Shape::BothAtBarrier,
     .far = {{}, {1, 2}, {5, 6}},
     .rest = {LE, LE, LE},
     .every_called = {false, true, true}},
};

// The timer operations of the transitions, on the rings of one call.
struct Ops {
  Call& d;
  const PairRule* rule = nullptr;

  int cur(int i) const { return d.current(i); }
  float clock(int i) const { return d.ring[i].CLOCK; }

  // The other ring's two phases on phase k's side of the barrier.
  void dual_entry_partners(int k, int& a, int& b) const {
    const bool right = k == 3 || k == 4 || k == 7 || k == 8;
    a = (k <= 4 ? 5 : 1) + (right ? 2 : 0);
    b = a + 1;
  }
  // Starting phase k activates its partners' dual entry; the calls are
  // recomputed at once (or left to the next pass when `recompute` is off).
  void dual_entry(int k, bool recompute = true) {
    if (d.m.DUAL_ENTRY(d.row[k]) != 1) return;
    int a = 0, b = 0;
    dual_entry_partners(k, a, b);
    CHECKDUALENTRYACTIVATION(d.m, d.row[a], d.row[b]);
    if (recompute) CHECK_CALL_FOR_SERVICE(d.m, d.node);
  }

  void set_timers(int k, int32_t s, int64_t green) {
    d.timer(k, PHASESTART) = s;
    d.timer(k, GREENEND) = seconds_sum(s, green);
    d.timer(k, PHASEEND) = seconds_sum(d.timer(k, GREENEND), d.amber(k));
  }
  void set_timers(int k, int32_t s) { set_timers(k, s, d.max_green(k)); }
  void start(int k, int32_t s) {
    set_timers(k, s);
    dual_entry(k);
  }
  // Phase k entered at once past phase k - 1, with room for both greens.
  void long_start(int k, int32_t s) {
    set_timers(k, s, int64_t{d.max_green(k)} + d.max_green(k - 1) + d.amber(k - 1));
  }

  int32_t phase_end(int i) const { return d.timer(cur(i), PHASEEND); }
  float green_end(int i) const { return d.at(cur(i), GREENEND); }

  void close(int i, float t) {
    const int k = cur(i);
    d.timer(k, GREENEND) = INT(t);
    d.timer(k, PHASEEND) = seconds_sum(d.timer(k, GREENEND), d.amber(k));
  }
  void rest(int i, Rest form) {
    d.ring[i].STEP = d.INTERVAL_END - clock(i);
    const float ge = green_end(i);
    if (form == Rest::UpTo ? ge <= d.INTERVAL_END : ge < d.INTERVAL_END) close(i, d.INTERVAL_END);
  }
  void rest(int i) { rest(i, rule->rest[i]); }
  void advance(int i, float e) {
    close(i, e);
    start(rule->next[i], phase_end(i));
  }
  // Keeps ring i green up to t; the phase ends at t.
  void hold(int i, float t) {
    d.ring[i].STEP = t - clock(i);
    close(i, t);
  }
  // The same, ending where the new step takes the clock.
  void stretch(int i, float t) {
    d.ring[i].STEP = t - clock(i);
    close(i, d.end_time(i));
  }
  void extend_over_next(int i) {
    const int k = cur(i);
    const int n = rule->next[i];
    d.timer(k, GREENEND) = seconds_sum(d.timer(k, GREENEND), d.max_green(n), d.amber(n));
    d.timer(k, PHASEEND) = seconds_sum(d.timer(k, GREENEND), d.amber(k));
  }
  // Both rings' greens end at the later of the two end times.
  void align() {
    if (d.end_time(2) <= d.end_time(1))
      d.ring[2].STEP = d.end_time(1) - clock(2);
    else
      d.ring[1].STEP = d.end_time(2) - clock(1);
  }

  // With nothing called: into the first far phase when it rests in green,
  // else into the second.
  void simple_crossing(int i, int32_t s, bool long_second = false) {
    const int a = rule->far[i][0], b = rule->far[i][1];
    if (d.rests(a)) {
      start(a, s);
    } else {
      if (long_second)
        long_start(b, s);
      else
        set_timers(b, s);
      dual_entry(b);
    }
  }
  // Into the called far phases (the first called, or every called one),
  // else into those that rest in green, else into the second; the dual
  // entry is that of the first called phase, or else of the second.
  void full_crossing(int i, int32_t s) {
    const int a = rule->far[i][0], b = rule->far[i][1];
    int selected = b;
    if (d.call(a) == 1 || d.call(b) == 1) {
      if (rule->every_called[i]) {
        for (int k : {a, b})
          if (d.call(k) == 1) set_timers(k, s);
      } else {
        selected = d.call(a) == 1 ? a : b;
        set_timers(selected, s);
      }
    } else {
      bool found = false;
      for (int k : {a, b})
        if (d.rests(k)) {
          set_timers(k, s);
          found = true;
        }
      if (!found) set_timers(b, s);
    }
    dual_entry(selected);
  }
  // Both rings at the barrier, a call somewhere: the called far phase, the
  // second one with the long start unless the other ring's first far phase
  // is called too.
  void select_crossing(int i, int32_t s) {
    const int a = rule->far[i][0], b = rule->far[i][1];
    const int other_first = rule->far[3 - i][0];
    int started = b;
    if (d.call(a) == 1) {
      started = a;
      set_timers(a, s);
    } else if (d.call(b) == 1) {
      if (d.call(other_first) == 1)
        set_timers(b, s);
      else
        long_start(b, s);
    } else if (d.rests(a)) {
      started = a;
      set_timers(a, s);
    } else if (d.rests(b) || rule->default_long[i]) {
      long_start(b, s);
    } else {
      set_timers(b, s);
    }
    dual_entry(started);
  }

  // A call off the two ending phases, of any non-zero value.
  bool any_other_call() const {
    for (int k = 1; k <= 8; ++k)
      if (k != rule->cur[1] && k != rule->cur[2] && d.call(k) != 0) return true;
    return false;
  }
};

void both_before(Ops& o) {
  Call& d = o.d;
  const PairRule& r = *o.rule;
  const int c1 = r.cur[1], c2 = r.cur[2], n1 = r.next[1], n2 = r.next[2];
  const float e1 = d.end_time(1), e2 = d.end_time(2);
  if (!o.any_other_call()) {
    if (d.rests(c1) && d.rests(c2)) {
      o.rest(1);
      o.rest(2);
    } else if (d.rests(c1) && d.rests(n2)) {
      o.rest(1);
      o.advance(2, e2);
    } else if (d.rests(n1) && d.rests(c2)) {
      o.advance(1, e1);
      o.rest(2);
    } else if (d.rests(n1) && d.rests(n2)) {
      o.advance(1, e1);
      o.advance(2, e2);
    } else if (!(e2 < e1)) {
      if (o.green_end(1) < e2) {
        o.advance(1, e1);
        o.advance(2, e2);
      } else if (r.extend_over_next) {
        o.extend_over_next(1);
        o.simple_crossing(1, o.phase_end(1));
        d.timer(c2, GREENEND) = d.timer(c1, GREENEND);
        d.timer(c2, PHASEEND) = d.timer(c1, PHASEEND);
        o.simple_crossing(2, o.phase_end(1));
      } else {
        o.stretch(1, e2);
        o.simple_crossing(1, o.phase_end(1));
        o.close(2, e2);
        o.simple_crossing(2, o.phase_end(1));
      }
    } else if (o.green_end(2) < e1) {
      o.advance(2, e2);
      o.advance(1, e1);
    } else {
      if (r.extend_over_next)
        o.extend_over_next(2);
      else
        o.stretch(2, e1);
      o.simple_crossing(2, o.phase_end(2));
      o.close(1, e1);
      o.simple_crossing(1, o.phase_end(2));
    }
    return;
  }

  const int32_t call_n1 = d.call(n1), call_n2 = d.call(n2);
  if (call_n1 == 1 && call_n2 == 1) {
    o.advance(1, e1);
    o.advance(2, e2);
  } else if (call_n1 == 1 && call_n2 == 0) {
    o.advance(1, e1);
    if (d.rests(c2))
      o.rest(2);
    else
      o.advance(2, e2);
  } else if (call_n1 == 0 && call_n2 == 1) {
    o.advance(2, e2);
    if (d.rests(c1))
      o.rest(1);
    else
      o.advance(1, e1);
  } else if (!(e1 < e2)) {
    if (e1 <= o.green_end(2) || d.rests(c2)) {
      o.hold(2, e1);
      o.close(1, e1);
      o.full_crossing(1, o.phase_end(1));
      o.full_crossing(2, o.phase_end(2));
    } else {
      o.advance(1, e1);
      o.advance(2, e2);
    }
  } else if (e2 <= o.green_end(1) || d.rests(c1)) {
    o.hold(1, e2);
    o.close(2, e2);
    o.full_crossing(1, o.phase_end(1));
    o.full_crossing(2, o.phase_end(2));
  } else {
    o.advance(1, e1);
    o.advance(2, e2);
  }
}

// Ring a still has a phase before the barrier; ring b stands at it.
void one_at_barrier(Ops& o) {
  Call& d = o.d;
  const PairRule& r = *o.rule;
  const int b = r.at_barrier, a = 3 - b;
  const int ca = r.cur[a], na = r.next[a];
  const float ea = d.end_time(a), eb = d.end_time(b);
  // Both rings cross at one moment: ring `closed` ends its green at t, the
  // other is kept green up to t; the ring that crosses first may raise dual
  // entry calls before the other selects.
  auto cross = [&](int closed, float t) {
    const int first = r.cross_first, second = 3 - first;
    for (int i : {first, second}) {
      if (i == closed)
        o.close(i, t);
      else
        o.stretch(i, t);
      o.full_crossing(i, o.phase_end(i));
    }
  };

  if (!o.any_other_call()) {
    if (d.rests(ca)) {
      o.rest(a);
      o.rest(b);
    } else if (d.rests(na)) {
      o.advance(a, ea);
      o.rest(b);
    } else if (eb <= ea) {
      o.stretch(b, ea);
      o.simple_crossing(b, o.phase_end(b));
      o.close(a, ea);
      o.simple_crossing(a, o.phase_end(a));
    } else if (eb <= o.green_end(a)) {
      o.stretch(a, eb);
      o.simple_crossing(a, o.phase_end(a));
      o.close(b, eb);
      o.simple_crossing(b, o.phase_end(b));
    } else if (r.run_to_green_end) {
      d.ring[a].STEP = o.green_end(a) - o.clock(a);
      d.timer(ca, PHASEEND) = seconds_sum(d.timer(ca, GREENEND), d.amber(ca));
      o.start(na, o.phase_end(a));
      o.rest(b);
    } else {
      o.advance(a, ea);
      o.close(b, d.INTERVAL_END);
      d.ring[b].STEP = d.INTERVAL_END - o.clock(b);
    }
    return;
  }

  if (d.call(na) == 1) {
    o.advance(a, ea);
    o.rest(b);
  } else if (r.tie_crosses_early ? eb <= ea : eb < ea) {
    cross(a, ea);
  } else if (eb <= o.green_end(a) || d.rests(ca)) {
    cross(b, eb);
  } else {
    o.advance(a, ea);
    o.rest(b, r.barrier_rest_c4);
  }
}

void both_at_barrier(Ops& o) {
  const PairRule& r = *o.rule;
  if (!o.any_other_call()) {
    bool any_rest = false;
    for (int i = 1; i <= 2; ++i)
      for (int k : r.far[i]) any_rest = any_rest || o.d.rests(k);
    if (!any_rest) {
      o.rest(1);
      o.rest(2);
      return;
    }
    o.align();
    for (int i = 1; i <= 2; ++i) {
      o.close(i, o.d.end_time(i));
      o.simple_crossing(i, o.phase_end(i), r.long_start);
    }
    return;
  }
  o.align();
  o.close(1, o.d.end_time(1));
  o.close(2, o.d.end_time(2));
  for (int i = 1; i <= 2; ++i) {
    if (r.long_start)
      o.select_crossing(i, o.phase_end(i));
    else
      o.full_crossing(i, o.phase_end(i));
  }
}

// Ring i's phase ends while the other ring's goes on: a first phase of a
// side moves on when a later phase of its ring calls or when it may not
// rest; a last phase before the barrier always rests. The activated dual
// entries call from the next pass on.
void one_ring(Call& d, int i) {
  const int k = d.current(i);
  if (k == 0) return;
  const int base = i == 1 ? 0 : 4;
  const int local = k - base;
  const Rest form = k == 7 ? Rest::Before : Rest::UpTo;
  Ops o{d, nullptr};
  if (local == 2 || local == 4) {
    o.rest(i, form);
    return;
  }
  const int later[3] = {k + 1, base + (local == 1 ? 3 : 1), base + (local == 1 ? 4 : 2)};
  bool called = false;
  for (int p : later) called = called || d.call(p) == 1;
  if (!called && d.rests(k)) {
    o.rest(i, form);
    return;
  }
  o.close(i, d.end_time(i));
  o.set_timers(k + 1, o.phase_end(i));
  o.dual_entry(k + 1, false);
}

}  // namespace

void end_green(Call& d) {
  const bool end1 = d.ring[1].ENDING == 1.0f, end2 = d.ring[2].ENDING == 1.0f;
  if (!(end1 && end2)) {
    if (end1) one_ring(d, 1);
    if (end2) one_ring(d, 2);
    return;
  }
  const int p1 = d.current(1), p2 = d.current(2);
  for (const PairRule& r : kPairs) {
    if (r.cur[1] != p1 || r.cur[2] != p2) continue;
    Ops o{d, &r};
    switch (r.shape) {
      case Shape::BothBefore:
        both_before(o);
        break;
      case Shape::OneAtBarrier:
        one_at_barrier(o);
        break;
      case Shape::BothAtBarrier:
        both_at_barrier(o);
        break;
    }
    return;
  }
  STOP_RUN(d.m, free_line("dual ring contol logic error"));
}

}  // namespace mervalton::dual_ring
