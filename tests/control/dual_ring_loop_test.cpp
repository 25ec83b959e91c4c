// The ring loop of the dual-ring node of dual_ring_fixture.h: the step of a
// pass, the search for each ring's phase, the green credit, the layout at a
// plan start, the queue recount, the one-ring rule, and whole intervals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "control/dual_ring_fixture.h"
#include "core/run_stop.h"
#include "model/constants.h"
#include "model/linklist.h"
#include "model/record_lists.h"

namespace mervalton::testing {
namespace {

using dual_ring::Call;

// The numbers of every pass the controller noted since `from`: six per
// pass (both phases, then each one's start and green end).
std::vector<int32_t> passes(const Model& m, size_t from = 0) {
  std::vector<int32_t> out;
  const std::string head = "DUAL_RING_PASS(";
  for (size_t i = from; i < m.call_trace.size(); ++i) {
    const std::string& s = m.call_trace[i];
    if (s.rfind(head, 0) != 0) continue;
    std::string rest = s.substr(head.size());
    for (char& ch : rest)
      if (ch == ',' || ch == ')') ch = ' ';
    std::istringstream in(rest);
    for (int32_t v; in >> v;) out.push_back(v);
  }
  return out;
}

// A green step from the discharge time: gap-out, minimum green, max-out,
// the interval end; a phase timed past its green end gets none.
TEST(DualRingLoop, GreenStepOfAPass) {
  struct Case {
    const char* what;
    float discharge, clock;
    int32_t start, min_green, green_end;
    float end, step;
    bool ending;
  } cases[] = {
      {"queue outlasts the interval", 40, 0, 0, 5, 60, 6, 6, false},
      {"minimum green", 2, 0, 0, 5, 60, 10, 5, true},
      {"minimum green runs past the interval", 0, 0, 0, 12, 60, 6, 6, false},
      {"minimum green served: ends at once", 0, 8, 0, 5, 60, 20, 0, true},
      {"gap-out", 3, 10, 0, 5, 60, 30, 3, true},
      {"max-out", 20, 0, 0, 5, 15, 30, 15, true},
      {"green end before the interval end", 40, 10, 0, 5, 14, 16, 4, true},
      {"a link that discharges nothing", INFINITY, 0, 0, 5, 60, 6, 6, false},
      {"fallback on a cleared row", 3, 100, 0, 5, 0, 106, 0, true},
      {"clock jumped past a short green", 0, 52, 40, 5, 51, 60, 0, true},
  };
  for (const Case& c : cases) {
    DualRingJunction j;
    j.timing(2, 60, c.min_green, 2);
    j.timers(2, c.start, c.green_end, c.green_end + 2);
    Call d(j.m, DualRingJunction::kNode);
    d.INTERVAL_END = c.end;
    d.ring[1] = {c.clock, 2, c.discharge, 0.0f};
    dual_ring::bound_step(d, 1);
    EXPECT_EQ(d.ring[1].STEP, c.step) << c.what;
    EXPECT_EQ(d.ring[1].ENDING, c.ending ? 1.0f : 0.0f) << c.what;
  }
}

// The phase of ring 1 at clock 20: in green, else in its amber lead-in
// (the clock jumps over it, at most to the interval end), else one whose
// green ended at the clock; the lowest row wins within a search.
TEST(DualRingLoop, CurrentPhaseOfARing) {
  struct Case {
    const char* what;
    int32_t t[4][2];  // start and green end of phases 1..4
    float end;
    int row;
    float clock;
  } cases[] = {
      {"green", {{0, 0}, {10, 30}, {0, 0}, {0, 0}}, 30, 2, 20},
      {"amber lead-in", {{0, 0}, {21, 40}, {0, 0}, {0, 0}}, 30, 2, 22},
      {"amber lead-in cut at the interval end", {{0, 0}, {21, 40}, {0, 0}, {0, 0}}, 21, 2, 21},
      {"green just ended", {{0, 20}, {0, 0}, {0, 0}, {0, 0}}, 30, 1, 20},
      {"green before an earlier row's lead-in", {{21, 40}, {0, 0}, {10, 30}, {0, 0}}, 30, 3, 20},
      {"two rows with one start: the first", {{10, 30}, {10, 30}, {0, 0}, {0, 0}}, 30, 1, 20},
      {"nothing", {{0, 10}, {0, 0}, {25, 40}, {0, 0}}, 30, 0, 20},
  };
  for (const Case& c : cases) {
    DualRingJunction j;
    for (int k = 1; k <= 4; ++k) {
      j.timing(k, 30, 5, 2);
      j.timers(k, c.t[k - 1][0], c.t[k - 1][1], c.t[k - 1][1] + 2);
    }
    Call d(j.m, DualRingJunction::kNode);
    d.INTERVAL_END = c.end;
    d.ring[1].CLOCK = 20.0f;
    dual_ring::find_current(d, 1);
    EXPECT_EQ(d.ring[1].ROW, c.row) << c.what;
    EXPECT_EQ(d.ring[1].CLOCK, c.clock) << c.what;
  }
}

// Ring 2 without a phase takes one on ring 1's side: the first candidate
// only when it alone rests in green.
TEST(DualRingLoop, FallbackPhase) {
  struct Case {
    int ring1;
    const char* rest;
    int chosen;
  } cases[] = {{3, "00000010", 7}, {3, "00000011", 8}, {4, "00000000", 8},
               {2, "00001000", 5}, {1, "00000100", 6}, {2, "00000000", 6}};
  for (const Case& c : cases) {
    DualRingJunction j;
    j.flags(j.m.STAY_IN_GREEN, c.rest);
    Call d(j.m, DualRingJunction::kNode);
    d.ring[1].ROW = c.ring1;
    dual_ring::fall_back(d, 2);
    EXPECT_EQ(d.ring[2].ROW, c.chosen) << c.ring1 << " " << c.rest;
  }
  DualRingJunction j;
  j.flags(j.m.STAY_IN_GREEN, "00100000");
  Call d(j.m, DualRingJunction::kNode);
  d.ring[2].ROW = 7;
  dual_ring::fall_back(d, 1);
  EXPECT_EQ(d.ring[1].ROW, 3);
}

// Steps are credited in whole seconds, halves away from zero, summed over
// passes, and held at the most a movement's green can store.
TEST(DualRingLoop, GreenCredit) {
  struct Case {
    std::vector<float> steps;
    int8_t before, green;
  } cases[] = {
      {{0.4f}, 0, 0}, {{0.5f}, 0, 1},  {{2.5f}, 0, 3},      {{4.6f, 1.2f}, 0, 6},
      {{0.0f}, 0, 0}, {{-3.0f}, 0, 0}, {{10.0f}, 120, 127}, {{60.0f, 60.0f, 60.0f}, 0, 127}};
  for (const Case& c : cases) {
    DualRingJunction j;
    j.serve(2, 4, 2);
    j.serve(2, 2, 4);
    j.m.GREEN(4, 2) = c.before;
    Call d(j.m, DualRingJunction::kNode);
    d.ring[1].ROW = 2;
    for (float s : c.steps) {
      d.ring[1].STEP = s;
      dual_ring::credit_green(d, 1);
    }
    EXPECT_EQ(j.m.GREEN(4, 2), c.green) << c.steps[0];
    EXPECT_EQ(j.m.GREEN(4, 1), 0);  // a movement the phase does not serve
  }
}

// The first interval of a plan that starts at minute 60: phases 1 and 5
// begin together, moved back by the offset within the 90-second cycle, and
// with an offset each ring's later phases follow at their maximum greens.
// Phase k has maximum green 20 + k; ambers are 2 and 3. Without an offset
// the cycle length is not used, so a cycle of 0 lays out as one of 90.
TEST(DualRingLoop, LayoutAtThePlanStart) {
  struct Case {
    int32_t offset;
    int32_t rows[8][3];
  } cases[] = {
      {0,
       {{3600, 3621, 3623},
        {3600, 3600, 3600},
        {3600, 3600, 3600},
        {3600, 3600, 3600},
        {3600, 3625, 3628},
        {3600, 3600, 3600},
        {3600, 3600, 3600},
        {3600, 3600, 3600}}},
      {30,
       {{3540, 3561, 3563},
        {3563, 3585, 3587},
        {3587, 3610, 3612},
        {3612, 3636, 3638},
        {3540, 3565, 3568},
        {3568, 3594, 3597},
        {3597, 3624, 3627},
        {3627, 3655, 3658}}},
      {90,
       {{3510, 3531, 3533},
        {3533, 3555, 3557},
        {3557, 3580, 3582},
        {3582, 3606, 3608},
        {3510, 3535, 3538},
        {3538, 3564, 3567},
        {3567, 3594, 3597},
        {3597, 3625, 3628}}},
      {120,
       {{3540, 3561, 3563},
        {3563, 3585, 3587},
        {3587, 3610, 3612},
        {3612, 3636, 3638},
        {3540, 3565, 3568},
        {3568, 3594, 3597},
        {3597, 3624, 3627},
        {3627, 3655, 3658}}},
  };
  for (const Case& c : cases) {
    for (int32_t cycle : {90, 0}) {
      if (cycle == 0 && c.offset != 0) continue;
      DualRingJunction j;
      for (int k = 1; k <= 8; ++k) {
        j.timing(k, 20 + k, 5, k <= 4 ? 2 : 3);
        j.timers(k, 3600, 3600, 3600);
      }
      j.m.STRTSIG(1) = 60.0f;
      j.m.NODE(DualRingJunction::kNode, 4) = cycle;
      j.m.DUAL_OFFSET(1) = c.offset;
      // Dual entry on phase 1 activates the dual-entry rows among 5 and 6.
      j.flags(j.m.DUAL_ENTRY, "10000100");
      Call d(j.m, DualRingJunction::kNode);
      dual_ring::lay_out_at_plan_start(d, 3600.0f);
      for (int k = 1; k <= 8; ++k)
        for (int col = 0; col < 3; ++col)
          EXPECT_EQ(j.m.NSIGN(k, 12 + col), c.rows[k - 1][col])
              << "offset " << c.offset << " cycle " << cycle << " phase " << k;
      for (int k = 1; k <= 8; ++k) EXPECT_EQ(j.m.DUAL_ENTRY_ACT(k), k == 6 ? 1 : 0) << k;
    }
  }
}

// Greens of the plan too long for the timers (4-byte clock seconds): the
// layout of the offset-30 case above with phase 2's maximum green
// 2147483547 and phase 5's 2147483647. Phase 1 keeps 3540/3561/3563;
// 3563 + 2147483547 and 3540 + 2147483647 lie past the largest second
// 2147483647, so those greens, and every phase after them in their ring,
// end there: past any clock a run reaches, never wrapped round to the past.
TEST(DualRingLoop, LayoutOfGreensPastTheTimerRange) {
  constexpr int32_t top = std::numeric_limits<int32_t>::max();
  DualRingJunction j;
  for (int k = 1; k <= 8; ++k) {
    j.timing(k, 20 + k, 5, k <= 4 ? 2 : 3);
    j.timers(k, 3600, 3600, 3600);
  }
  j.timing(2, top - 100, 5, 2);
  j.timing(5, top, 5, 3);
  j.m.STRTSIG(1) = 60.0f;
  j.m.DUAL_OFFSET(1) = 30;
  Call d(j.m, DualRingJunction::kNode);
  dual_ring::lay_out_at_plan_start(d, 3600.0f);
  const int32_t rows[8][3] = {{3540, 3561, 3563}, {3563, top, top}, {top, top, top},
                              {top, top, top},    {3540, top, top}, {top, top, top},
                              {top, top, top},    {top, top, top}};
  for (int k = 1; k <= 8; ++k)
    for (int col = 0; col < 3; ++col)
      EXPECT_EQ(j.m.NSIGN(k, 12 + col), rows[k - 1][col]) << "phase " << k << " col " << col;
}

// A plan starting at minute 60.25 (second 3615) with 6-second steps: no
// interval starts there. The plan reader marks the node, and the first
// interval that reaches the start lays the plan out, once; without the mark
// only an interval starting exactly at the start would.
TEST(DualRingLoop, LayoutOffAnIntervalBoundary) {
  for (bool marked : {true, false}) {
    DualRingJunction j;
    for (int k = 1; k <= 8; ++k) {
      j.timing(k, 20 + k, 5, 2);
      j.timers(k, 3615, 3615, 3615);
    }
    j.m.STRTSIG(1) = 60.25f;
    if (marked) {
      j.m.offset_pending.assign(6, 0);
      j.m.offset_pending[5] = 1;
    }
    Call d(j.m, DualRingJunction::kNode);
    dual_ring::lay_out_at_plan_start(d, 3612.0f);
    EXPECT_EQ(j.m.NSIGN(1, 13), 3615);
    dual_ring::lay_out_at_plan_start(d, 3618.0f);
    EXPECT_EQ(j.m.NSIGN(1, 13), marked ? 3615 + 21 : 3615) << marked;
    EXPECT_EQ(j.m.NSIGN(5, 13), marked ? 3615 + 25 : 3615) << marked;
    j.timers(1, 0, 0, 0);
    dual_ring::lay_out_at_plan_start(d, 3624.0f);
    EXPECT_EQ(j.m.NSIGN(1, 13), 0) << "laid out twice";
  }
}

// Queued vehicles by their next turn, and each phase's demand from them.
TEST(DualRingLoop, QueueRecountAndPhaseDemand) {
  DualRingJunction j;
  Model& m = j.m;
  for (int k = 1; k <= 8; ++k) j.timing(k, 30, 5, 2);
  // v: link, queued, next link (0 = from the path), next path node.
  struct Veh {
    int32_t link;
    bool queued;
    int32_t next, node;
  } vehicles[] = {
      {4, true, 6, 2},   // from the west, through
      {4, true, 0, 3},   // from the west, right: next link 7 from its path
      {4, false, 0, 1},  // not queued: only its next link is settled (5)
      {4, true, 5, 1},   // into its destination node 1: not counted
      {2, true, 6, 2},   // from the east, U-turn: counts as a left
      {2, true, 4, 4},   // names a link that does not leave node 5: not counted
      {1, true, 6, 2},   // from the north, left
  };
  for (int32_t v = 1; v <= 7; ++v) {
    const Veh& x = vehicles[v - 1];
    VHCATT_INSERT(m, v, 1, 1, 5.0f);
    VHCATT_INSERT(m, v, 2, 1, static_cast<float>(x.node));
    m.ICURRNT(v) = 1;
    m.JDEST(v) = 1;
    MTXJ_INSERT(m, x.link, v);
    m.QFLAG(v) = x.queued;
    m.NEXLINK(v) = x.next;
  }
  // Phase 2: the east through (nothing queued) and the west through (two).
  j.serve(2, 2, 4);
  j.serve(2, 4, 2);
  // Phase 6: the north left and the east U-turn, one each: the later wins.
  j.serve(6, 1, 2);
  j.serve(6, 2, 2);
  m.MAXFLOWRATE(2) = 0.25f;
  // Phase 4: the north approach, no movement served there: its left queue.
  m.NSIGN(4, 5) = 1;
  m.NSIGN(4, 6) = 1;
  // Phase 8: a movement of code 4 counts the whole queue of the south link.
  m.MOVE(3, 1) = 4;
  m.VEHICLE_QUEUE(3) = 7;
  j.serve(8, 3, 1);

  j.interval_to(6.0f);

  float want[4][3] = {{1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 1}};
  for (int32_t l = 1; l <= 4; ++l)
    for (int32_t c = 1; c <= 3; ++c)
      EXPECT_EQ(m.TURNVEH(l, c), want[l - 1][c - 1]) << l << "," << c;
  EXPECT_EQ(m.NEXLINK(2), 7);
  EXPECT_EQ(m.NEXLINK(3), 5);
  EXPECT_EQ(m.CMA(2), 2.0f);
  EXPECT_EQ(m.CMALINK(2), 4);
  EXPECT_EQ(m.CMA(6), 1.0f);
  EXPECT_EQ(m.CMALINK(6), 2);
  EXPECT_EQ(m.CMA_TIME(6), 4.0f);
  EXPECT_EQ(m.CMA(4), 1.0f);
  EXPECT_EQ(m.CMALINK(4), 1);
  EXPECT_EQ(m.CMA(8), 7.0f);
  for (int32_t p : {1, 3, 5, 7}) EXPECT_EQ(m.CALL_FOR_SERVICE(p), 0) << p;
  for (int32_t p : {2, 4, 6, 8}) EXPECT_EQ(m.CALL_FOR_SERVICE(p), 1) << p;
}

// One ring's phase ends while the other's goes on (clocks 90 and 95, the
// interval ends at 150; phase k has maximum green 20 + k, ambers 2 and 3;
// the current phase started at 60, its amber end written 9 s after its
// green end).
TEST(DualRingLoop, OneRingEndsAlone) {
  struct Row {
    int k;
    int32_t start, green_end, phase_end;
  };
  struct Case {
    const char* what;
    int ring, phase;
    float end;
    int32_t green_end;
    const char* calls;
    const char* rest;
    const char* entry;
    float step;
    std::vector<Row> rows;
    const char* activated;
  } cases[] = {
      // clang-format off
      {.what = "1 ends, only 4 calls: on to 2",
       .ring = 1, .phase = 1, .end = 100, .green_end = 120,
       .calls = "00010000", .rest = "", .entry = "",
       .step = 10, .rows = {{1, 60, 100, 102}, {2, 102, 124, 126}}, .activated = ""},
      {.what = "1 ends without calls or rest: on to 2",
       .ring = 1, .phase = 1, .end = 100, .green_end = 120,
       .calls = "", .rest = "", .entry = "",
       .step = 10, .rows = {{1, 60, 100, 102}, {2, 102, 124, 126}}, .activated = ""},
      {.what = "1 rests",
       .ring = 1, .phase = 1, .end = 100, .green_end = 120,
       .calls = "", .rest = "10000000", .entry = "",
       .step = 60, .rows = {{1, 60, 150, 152}}, .activated = ""},
      {.what = "2 rests whatever calls",
       .ring = 1, .phase = 2, .end = 100, .green_end = 140,
       .calls = "10110000", .rest = "", .entry = "",
       .step = 60, .rows = {{2, 60, 150, 152}}, .activated = ""},
      {.what = "3 rests up to the interval end",
       .ring = 1, .phase = 3, .end = 100, .green_end = 150,
       .calls = "", .rest = "00100000", .entry = "",
       .step = 60, .rows = {{3, 60, 150, 152}}, .activated = ""},
      {.what = "3 on to 4 with dual entry: 7 and 8 activated, calls left",
       .ring = 1, .phase = 3, .end = 100, .green_end = 120,
       .calls = "01000000", .rest = "", .entry = "00010011",
       .step = 10, .rows = {{3, 60, 100, 102}, {4, 102, 126, 128}}, .activated = "00000011"},
      {.what = "4 keeps a later green end",
       .ring = 1, .phase = 4, .end = 100, .green_end = 160,
       .calls = "", .rest = "", .entry = "",
       .step = 60, .rows = {{4, 60, 160, 169}}, .activated = ""},
      {.what = "5 without calls or rest: on to 6",
       .ring = 2, .phase = 5, .end = 100, .green_end = 120,
       .calls = "", .rest = "", .entry = "",
       .step = 5, .rows = {{5, 60, 100, 103}, {6, 103, 129, 132}}, .activated = ""},
      {.what = "5 ends, 7 calls: on to 6 only",
       .ring = 2, .phase = 5, .end = 100, .green_end = 120,
       .calls = "00000010", .rest = "", .entry = "",
       .step = 5, .rows = {{5, 60, 100, 103}, {6, 103, 129, 132}}, .activated = ""},
      {.what = "7 ends at 107.6, 8 calls",
       .ring = 2, .phase = 7, .end = 107.6f, .green_end = 120,
       .calls = "00000001", .rest = "", .entry = "",
       .step = 107.6f - 95.0f, .rows = {{7, 60, 107, 110}, {8, 110, 138, 141}}, .activated = ""},
      {.what = "7 rests only before the interval end",
       .ring = 2, .phase = 7, .end = 100, .green_end = 150,
       .calls = "", .rest = "00000010", .entry = "",
       .step = 55, .rows = {{7, 60, 150, 159}}, .activated = ""},
      {.what = "8 rests whatever calls",
       .ring = 2, .phase = 8, .end = 100, .green_end = 150,
       .calls = "11111110", .rest = "", .entry = "",
       .step = 55, .rows = {{8, 60, 150, 153}}, .activated = ""},
      {.what = "6 rests",
       .ring = 2, .phase = 6, .end = 100, .green_end = 140,
       .calls = "", .rest = "", .entry = "",
       .step = 55, .rows = {{6, 60, 150, 153}}, .activated = ""},
      {.what = "neither ends: nothing",
       .ring = 0, .phase = 1, .end = 100, .green_end = 120,
       .calls = "", .rest = "", .entry = "",
       .step = 10, .rows = {{1, 60, 120, 129}}, .activated = ""},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DualRingJunction j;
    Model& m = j.m;
    for (int k = 1; k <= 8; ++k) j.timing(k, 20 + k, 5, k <= 4 ? 2 : 3);
    auto digits = [&](FArray<int32_t, 1>& a, const char* s) {
      j.flags(a, *s ? std::string(s) : std::string(8, '0'));
    };
    digits(m.CALL_FOR_SERVICE, c.calls);
    digits(m.STAY_IN_GREEN, c.rest);
    digits(m.DUAL_ENTRY, c.entry);
    j.timers(c.phase, 60, c.green_end, c.green_end + 9);
    Call d(m, DualRingJunction::kNode);
    d.INTERVAL_END = 150.0f;
    const int i = c.ring == 0 ? 1 : c.ring;
    const float clock = i == 1 ? 90.0f : 95.0f;
    d.ring[i] = {clock, c.phase, c.end - clock, c.ring == 0 ? 0.0f : 1.0f};
    // The other ring goes on in a phase of its own.
    d.ring[3 - i] = {clock, 3 - i == 1 ? 1 : 5, 1.0f, 0.0f};
    dual_ring::end_green(d);
    EXPECT_FLOAT_EQ(d.ring[i].STEP, c.step);
    EXPECT_EQ(d.ring[3 - i].STEP, 1.0f);
    for (int k = 1; k <= 8; ++k) {
      Row want{k, 0, 0, 0};
      for (const Row& r : c.rows)
        if (r.k == k) want = r;
      EXPECT_EQ(m.NSIGN(k, 12), want.start) << k;
      EXPECT_EQ(m.NSIGN(k, 13), want.green_end) << k;
      EXPECT_EQ(m.NSIGN(k, 14), want.phase_end) << k;
      const char* a = *c.activated ? c.activated : "00000000";
      EXPECT_EQ(m.DUAL_ENTRY_ACT(k), a[k - 1] - '0') << k;
      const char* calls = *c.calls ? c.calls : "00000000";
      EXPECT_EQ(m.CALL_FOR_SERVICE(k), calls[k - 1] - '0') << k;
    }
  }
}

// Both rings end with ring 1 in phase 1 and ring 2 in phase 7: no pair
// covers it.
TEST(DualRingLoop, RingsOnOppositeSidesStopTheRun) {
  DualRingJunction j;
  Call d(j.m, DualRingJunction::kNode);
  d.INTERVAL_END = 150.0f;
  d.ring[1] = {90.0f, 1, 10.0f, 1.0f};
  d.ring[2] = {95.0f, 7, 5.0f, 1.0f};
  EXPECT_THROW(dual_ring::end_green(d), RunStopped);
  EXPECT_EQ(j.error_log(), std::vector<std::string>{" dual ring contol logic error"});
}

// Ring 1's phase 1 ended at the clock (100) and its next phase has a
// shorter amber (1 s against 3): phase 2, started at 103, is neither in
// green nor within its amber of the clock, so phase 1 is taken again and
// advances again, while ring 2 waits at the interval end. The call ends
// there; phase 2 takes over in the next interval.
TEST(DualRingLoop, APassThatChangesNothingEndsTheCall) {
  DualRingJunction j;
  Model& m = j.m;
  for (int k = 1; k <= 8; ++k) j.timing(k, 20, 5, 2);
  j.timing(1, 20, 5, 3);
  j.timing(2, 20, 5, 1);
  j.timers(1, 50, 100, 103);
  j.timers(5, 50, 200, 203);
  m.MOVE(2, 4) = 4;  // phase 5 counts the east link's whole queue
  m.VEHICLE_QUEUE(2) = 100;
  j.serve(5, 2, 4);
  j.serve(2, 4, 2);
  j.interval_to(106.0f);
  EXPECT_EQ(m.NSIGN(2, 12), 103);
  EXPECT_EQ(m.NSIGN(2, 13), 123);
  EXPECT_EQ(m.NSIGN(1, 13), 100);
  EXPECT_EQ(m.GREEN(2, 4), 6);
  EXPECT_EQ(m.GREEN(4, 2), 0);
  j.interval_to(112.0f, 2);
  EXPECT_EQ(m.GREEN(4, 2), 6);  // 106..112 within phase 2's green
  EXPECT_EQ(m.GREEN(2, 4), 6);
}

// The movements of the junction's eight phases: the through movements on
// 2 (east-bound), 6 (west-bound), 4 (south-bound), 8 (north-bound) and the
// left turns on 1, 5, 3, 7.
struct Movement {
  int32_t link, slot;
};
constexpr Movement kServed[9] = {{0, 0}, {2, 3}, {4, 2}, {3, 4}, {1, 3},
                                 {4, 1}, {2, 4}, {1, 2}, {3, 1}};

// Without demand, rest flags or dual entry, with equal minimum greens and
// ambers, the rings leave phases 1 and 5 at their minimum green, cross
// together into 4 and 8 and rest there: after the amber of the crossing
// those movements are green the whole interval, all others never.
TEST(DualRingLoop, NoDemandRestsInPhasesFourAndEight) {
  DualRingJunction j;
  Model& m = j.m;
  for (int k = 1; k <= 8; ++k) {
    j.timing(k, 30, 5, 2);
    j.serve(k, kServed[k].link, kServed[k].slot);
  }
  m.trace_calls = true;
  for (int32_t i = 1; i <= 20; ++i) {
    j.interval_to(6.0f * static_cast<float>(i), i);
    for (int k = 1; k <= 8; ++k) {
      int want = 0;
      if (i == 1 && (k == 1 || k == 5)) want = 5;  // minimum green 0..5
      if (i == 2 && (k == 4 || k == 8)) want = 4;  // green 7.., clock jumps 6 -> 8
      if (i >= 3 && (k == 4 || k == 8)) want = 6;
      EXPECT_EQ(m.GREEN(kServed[k].link, kServed[k].slot), want)
          << "interval " << i << " phase " << k;
    }
  }
  const std::vector<int32_t> trace = passes(m);
  ASSERT_GE(trace.size(), 12u);
  EXPECT_EQ(trace[0], 1);
  EXPECT_EQ(trace[1], 5);
  EXPECT_EQ(trace[trace.size() - 6], 4);
  EXPECT_EQ(trace[trace.size() - 5], 8);
}

int side(int p) {
  return (p - 1) % 4 < 2 ? 0 : 1;
}

// 200 intervals of heavy east-west and light north-south traffic, the
// queues discharged at green times the discharge rate (the served
// movements carry code 4, so that each phase counts its link's whole
// queue). The left-turn phases have no approach and run their minimum.
TEST(DualRingLoop, FourLegNodeOverTwoHundredIntervals) {
  DualRingJunction j;
  Model& m = j.m;
  for (int k = 1; k <= 8; ++k) {
    const bool through = k % 2 == 0;
    j.timing(k, through ? 40 : 20, through ? 8 : 4, 2);
    if (!through) continue;
    j.serve(k, kServed[k].link, kServed[k].slot);
    m.MOVE(kServed[k].link, kServed[k].slot) = 4;
  }
  const float arrivals[5] = {0, 0.06f, 0.35f, 0.06f, 0.35f};  // veh/s by approach link
  float queue[5] = {};
  m.trace_calls = true;
  std::vector<int32_t> trace;
  int64_t green_total[5] = {};
  for (int32_t i = 1; i <= 200; ++i) {
    for (int32_t l = 1; l <= 4; ++l) {
      queue[l] += 6.0f * arrivals[l];
      m.VEHICLE_QUEUE(l) = static_cast<int32_t>(queue[l]);
    }
    m.call_trace.clear();
    j.interval_to(6.0f * static_cast<float>(i), i);
    const std::vector<int32_t> noted = passes(m);
    trace.insert(trace.end(), noted.begin(), noted.end());
    const int n = static_cast<int>(noted.size() / 6);
    // Each ring's movements share the interval: their credits add up to no
    // more than its length and the rounding of each pass.
    const int ring1 = m.GREEN(4, 2) + m.GREEN(1, 3), ring2 = m.GREEN(2, 4) + m.GREEN(3, 1);
    EXPECT_LE(2 * ring1, 12 + n) << "interval " << i;
    EXPECT_LE(2 * ring2, 12 + n) << "interval " << i;
    for (int k : {2, 4, 6, 8}) {
      const Movement& s = kServed[k];
      const float green = static_cast<float>(m.GREEN(s.link, s.slot));
      EXPECT_GE(green, 0.0f);
      green_total[s.link] += m.GREEN(s.link, s.slot);
      queue[s.link] = std::max(0.0f, queue[s.link] - green * m.MAXFLOWRATE(s.link));
    }
  }
  // Heavy approaches get longer greens.
  EXPECT_GT(green_total[2], 2 * green_total[1]);
  EXPECT_GT(green_total[4], 2 * green_total[3]);

  // In every pass both rings time phases on one side of the barrier; they
  // change sides only together; each completed green lasts at least its
  // minimum and, for the phases before the barrier, at most its maximum.
  int crossings = 0;
  int greens = 0;
  for (size_t t = 0; t + 6 <= trace.size(); t += 6) {
    const int p1 = trace[t], p2 = trace[t + 1];
    ASSERT_EQ(side(p1), side(p2)) << "pass " << t / 6;
    if (t + 12 > trace.size()) break;
    const int q1 = trace[t + 6], q2 = trace[t + 7];
    if (side(q1) != side(p1)) {
      EXPECT_NE(side(q2), side(p2)) << "pass " << t / 6;
      ++crossings;
    }
    for (int r = 0; r < 2; ++r) {
      const int p = r == 0 ? p1 : p2, q = r == 0 ? q1 : q2;
      if (p == q) continue;
      const int32_t green =
          trace[t + 3 + 2 * static_cast<size_t>(r)] - trace[t + 2 + 2 * static_cast<size_t>(r)];
      EXPECT_GE(green, m.NSIGN(p, 3)) << "phase " << p << " pass " << t / 6;
      if (p % 2 == 1) {
        EXPECT_LE(green, m.NSIGN(p, 2)) << "phase " << p << " pass " << t / 6;
      }
      ++greens;
    }
  }
  EXPECT_GT(crossings, 10);
  EXPECT_GT(greens, 40);
}

}  // namespace
}  // namespace mervalton::testing
