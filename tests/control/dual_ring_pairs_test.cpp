// The end-of-green decisions of the dual-ring node of dual_ring_fixture.h,
// one pass at a time: the rings stand at the given phases with clocks 90
// (ring 1) and 95 (ring 2), the interval ends at 150, and both current
// phases started at 60 with the given green ends (their amber ends written
// 9 s later, so that a rewritten one shows). Phase k has maximum green
// 20 + k; ambers are 2 in ring 1 and 3 in ring 2. A call comes with a
// queue of one vehicle, so that the recomputed calls keep it.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "control/dual_ring_fixture.h"

namespace mervalton::testing {
namespace {

using dual_ring::Call;

// One expected row of the signal table. The table of cases fills it by position, as in {6, 113,
// 139, 142}, so the order phase, start, green end, phase end is part of its contract; swapping two
// of the fields would still compile and silently change what the cases expect.
struct Timers {
  int k;
  // Whole clock seconds, in the 4-byte range of the node's timers. A phase end is the green end
  // plus the phase's amber: 139 + 3 = 142 for phase 6.
  int32_t start, green_end, phase_end;
};

// The cases name these fields in designated initializers, which C++ accepts only in declaration
// order. A new field therefore has to stand where the existing cases can still skip it, with a
// default if leaving it out is to mean something.
struct PairCase {
  const char* name;
  // p1 belongs to ring 1 (phases 1 to 4) and p2 to ring 2 (5 to 8). The pairs used keep both on
  // the same side of the barrier: 1 or 2 runs with 5 or 6, and 3 or 4 with 7 or 8.
  int p1, p2;
  // Fractions are allowed here although the timers hold whole seconds: an aligned end of 112.7 is
  // expected as green end 112, while the steps keep the fraction, 22.7 and 17.7.
  float e1, e2;              // end times of the two greens in the pass
  // How these lie against the end times can decide the branch. The (3,7) cases B7 and B8 differ
  // only in ge2: with 105 phase 7 closes at 100 and 8 follows at 103, with 120 it is extended over
  // phase 8 to 120 + 28 + 3 = 151.
  int32_t ge1, ge2;          // green ends of the two current phases
  // Which phase is called changes greens as well as the choice of phase. From (2,6) with both ends
  // at 110, a call on 1 gives phase 8 its own green, 113 + 28 = 141, but a call on 8 gives the
  // long start, 113 + 28 + 27 + 3 = 171.
  const char* calls;         // by phase, "" = none
  // A rest flag on a current phase can keep it green past its green end. Cases C7 and C8 of (1,5)
  // differ only in this flag on phase 1: with it the green waits for ring 2 and ends at 112,
  // without it the green ends at 100 and phase 2 follows.
  const char* rest;          // STAY_IN_GREEN by phase
  const char* entry;         // DUAL_ENTRY by phase
  // Measured from each ring's own clock, so two greens that end together leave different steps: a
  // common end at 112.5 gives 22.5 from clock 90 and 17.5 from clock 95.
  float step1, step2;        // the steps the pass leaves
  // Phases left out are expected to have all three timers at zero, so the two current phases,
  // which start at 60, have to be listed. A following phase is worked out along the chain: phase 1
  // ends green at 100, its amber of 2 ends at 102, phase 2 starts there, and 102 + 22 = 124 and
  // 124 + 2 = 126 complete its row.
  std::vector<Timers> rows;  // every row with a timer set afterwards
  // Expected DUAL_ENTRY_ACT by phase, eight digits or empty for all zeros. It is not simply a copy
  // of the entry flags: in the (4,8) case with calls on 1 and 2 the flags stand on 1, 5 and 6, yet
  // only phase 1 is expected to be activated.
  const char* activated = "";
};

// Runs one case and compares the outcome. It is a plain struct and not a test fixture class, so
// that a test can build a new one for each case inside a loop. The order is construct, optionally
// change timings, run, then check, which reads the steps and tables that run left behind.
struct PassFixture : DualRingJunction {
  PassFixture() {
    // The maximum greens differ from phase to phase, so a green timed with another phase's value
    // gives a wrong sum: phase 7 started at 113 must end at 113 + 27 = 140, where phase 8 would
    // give 141. The ambers differ by ring for the same effect on phase ends.
    for (int k = 1; k <= 8; ++k) timing(k, 20 + k, 5, k <= 4 ? 2 : 3);
  }
  void digits(FArray<int32_t, 1>& a, const char* s) {
    // An empty string holds no digits to spread over the phases, so it is widened to eight zeros
    // first. That lets a case write "" for no flags.
    flags(a, *s ? std::string(s) : std::string(8, '0'));
  }
  // Sets the case up and runs the decision.
  void run(const PairCase& c, float clock1, float clock2, float end) {
    // The calls have to be in place before the loop below, which derives the queues from them.
    digits(m.CALL_FOR_SERVICE, c.calls);
    digits(m.STAY_IN_GREEN, c.rest);
    digits(m.DUAL_ENTRY, c.entry);
    for (int k = 1; k <= 8; ++k) {
      // Reads back the flag just set: a called phase gets a queue of 1, an uncalled one 0.
      m.CMA(k) = static_cast<float>(m.CALL_FOR_SERVICE(k));
      m.CMALINK(k) = 1;
      // Clears all eight rows, the current phases included, so this has to come before their
      // timers are written. Any nonzero timer found later on another phase was then put there by
      // the pass.
      timers(k, 0, 0, 0);
    }
    timers(c.p1, 60, c.ge1, c.ge1 + 9);
    // The gap of 9 is neither ring's amber, which separates an untouched row from one rewritten to
    // the same green end. With green end 150, phase 5 left alone keeps 159, while a rewrite would
    // give 150 + 3 = 153.
    timers(c.p2, 60, c.ge2, c.ge2 + 9);
    Call d(m, kNode);
    // A ring that rests is expected to step up to this time, 150 - 90 = 60 and 150 - 95 = 55. A
    // green end already beyond it may stay, as 160 does for phase 2 in (2,5) B5, or be lowered to
    // 150, as for phase 6 in (1,6) B5.
    d.INTERVAL_END = end;
    // Node 5's rows are 1..8, so a phase is its row.
    d.ring[1] = {clock1, c.p1, c.e1 - clock1, 1.0f};
    // The third value is the time from the ring's clock to the end of its green. Because the
    // clocks differ, equal end times do not mean equal values: 110 gives 20 in ring 1 and 15 in
    // ring 2.
    d.ring[2] = {clock2, c.p2, c.e2 - clock2, 1.0f};
    // The decision has no return value to test; its results are the steps in d and the timers and
    // flags in m.
    dual_ring::end_green(d);
    // d ends with this function, so the steps are copied out for check. The signal rows need no
    // copy, since they live in m.
    steps = {d.ring[1].STEP, d.ring[2].STEP};
  }
  void check(const PairCase& c) {
    // Adds the case name to each failure reported below, which is needed because many cases share
    // these same lines.
    SCOPED_TRACE(c.name);
    // The float comparison allows a few units in the last place, enough for the rounding in
    // differences such as 112.7 - 90. The timers below are integers and must match exactly.
    EXPECT_FLOAT_EQ(steps[0], c.step1) << "ring 1 step";
    EXPECT_FLOAT_EQ(steps[1], c.step2) << "ring 2 step";
    // Goes through all eight phases and not just the listed rows, so a phase that the pass started
    // by mistake fails too.
    for (int k = 1; k <= 8; ++k) {
      // The default for a phase without a row. The search below does not stop at a match, so if a
      // case listed a phase twice, the last row would count.
      Timers want{k, 0, 0, 0};
      for (const Timers& t : c.rows)
        if (t.k == k) want = t;
      // Columns 12, 13 and 14 hold start, green end and phase end. The expectations do not abort,
      // so one run shows all the wrong timers of a case.
      EXPECT_EQ(m.NSIGN(k, 12), want.start) << "phase " << k << " start";
      EXPECT_EQ(m.NSIGN(k, 13), want.green_end) << "phase " << k << " green end";
      EXPECT_EQ(m.NSIGN(k, 14), want.phase_end) << "phase " << k << " phase end";
      // The next line reads a digit for each of the eight phases, so an empty string has to be
      // replaced before it is indexed, and a nonempty one must have eight digits.
      const char* a = *c.activated ? c.activated : "00000000";
      EXPECT_EQ(m.DUAL_ENTRY_ACT(k), a[k - 1] - '0') << "phase " << k << " activation";
    }
  }
  // Ring 1 at index 0 and ring 2 at index 1, unlike the rings of the call, which are addressed as
  // 1 and 2. Zero until run has been called.
  std::array<float, 2> steps{};
};

// clang-format off
const PairCase kCases[] = {
  // Phases 1 and 5.
  {.name = "(1,5) B1 both rest; calls on the current phases count as none", .p1 = 1, .p2 = 5,
   .e1 = 100, .e2 = 110, .ge1 = 120, .ge2 = 150, .calls = "10001000", .rest = "10001000",
   .entry = "", .step1 = 60, .step2 = 55, .rows = {{1, 60, 150, 152}, {5, 60, 150, 159}}},
  {.name = "(1,5) B2 ring 1 rests, ring 2 moves to the uncalled 6", .p1 = 1, .p2 = 5, .e1 = 100,
   .e2 = 110, .ge1 = 120, .ge2 = 120, .calls = "", .rest = "10000100", .entry = "", .step1 = 60,
   .step2 = 15, .rows = {{1, 60, 150, 152}, {5, 60, 110, 113}, {6, 113, 139, 142}}},
  {.name = "(1,5) B5 both advance", .p1 = 1, .p2 = 5, .e1 = 100, .e2 = 110, .ge1 = 105, .ge2 = 120,
   .calls = "", .rest = "", .entry = "", .step1 = 10, .step2 = 15,
   .rows = {{1, 60, 100, 102}, {2, 102, 124, 126}, {5, 60, 110, 113}, {6, 113, 139, 142}}},
  {.name = "(1,5) B6 equal end times: ring 1 counts as first, both into 4 and 8", .p1 = 1, .p2 = 5,
   .e1 = 110, .e2 = 110, .ge1 = 120, .ge2 = 120, .calls = "", .rest = "", .entry = "", .step1 = 20,
   .step2 = 15,
   .rows = {{1, 60, 110, 112}, {4, 112, 136, 138}, {5, 60, 110, 113}, {8, 112, 140, 143}}},
  {.name = "(1,5) B8 both cross at phase 5's amber end", .p1 = 1, .p2 = 5, .e1 = 110, .e2 = 100,
   .ge1 = 120, .ge2 = 120, .calls = "", .rest = "00100000", .entry = "", .step1 = 20, .step2 = 15,
   .rows = {{1, 60, 110, 112}, {3, 113, 136, 138}, {5, 60, 110, 113}, {8, 113, 141, 144}}},
  {.name = "(1,5) C9 worked case", .p1 = 1, .p2 = 5, .e1 = 100, .e2 = 112.5f, .ge1 = 120,
   .ge2 = 130, .calls = "00100010", .rest = "", .entry = "", .step1 = 22.5f, .step2 = 17.5f,
   .rows = {{1, 60, 112, 114}, {3, 114, 137, 139}, {5, 60, 112, 115}, {7, 115, 142, 145}}},
  {.name = "(1,5) C6 equal end times: ring 2 held", .p1 = 1, .p2 = 5, .e1 = 110, .e2 = 110,
   .ge1 = 120, .ge2 = 120, .calls = "00010001", .rest = "", .entry = "", .step1 = 20, .step2 = 15,
   .rows = {{1, 60, 110, 112}, {4, 112, 136, 138}, {5, 60, 110, 113}, {8, 113, 141, 144}}},
  {.name = "(1,5) C2 call on 2 only: phase 6 timed without a call", .p1 = 1, .p2 = 5, .e1 = 100,
   .e2 = 110, .ge1 = 120, .ge2 = 120, .calls = "01000000", .rest = "", .entry = "", .step1 = 10,
   .step2 = 15,
   .rows = {{1, 60, 100, 102}, {2, 102, 124, 126}, {5, 60, 110, 113}, {6, 113, 139, 142}}},
  {.name = "(1,5) C7 resting phase 1 held past its green end", .p1 = 1, .p2 = 5, .e1 = 100,
   .e2 = 112, .ge1 = 105, .ge2 = 120, .calls = "00000010", .rest = "10000000", .entry = "",
   .step1 = 22, .step2 = 17,
   .rows = {{1, 60, 112, 114}, {4, 114, 138, 140}, {5, 60, 112, 115}, {7, 115, 142, 145}}},
  {.name = "(1,5) C8 both advance", .p1 = 1, .p2 = 5, .e1 = 100, .e2 = 112, .ge1 = 105, .ge2 = 120,
   .calls = "00000010", .rest = "", .entry = "", .step1 = 10, .step2 = 17,
   .rows = {{1, 60, 100, 102}, {2, 102, 124, 126}, {5, 60, 112, 115}, {6, 115, 141, 144}}},
  {.name = "(1,5) C9 ring 1's dual entry calls phase 7 before ring 2 selects", .p1 = 1, .p2 = 5,
   .e1 = 100, .e2 = 112.5f, .ge1 = 120, .ge2 = 130, .calls = "00100000", .rest = "",
   .entry = "00100010", .step1 = 22.5f, .step2 = 17.5f,
   .rows = {{1, 60, 112, 114}, {3, 114, 137, 139}, {5, 60, 112, 115}, {7, 115, 142, 145}},
   .activated = "00100010"},
  // Phases 1 and 6.
  {.name = "(1,6) B1 ring 1 rests up to the end, ring 2 only before it", .p1 = 1, .p2 = 6,
   .e1 = 100, .e2 = 110, .ge1 = 150, .ge2 = 150, .calls = "", .rest = "10000000", .entry = "",
   .step1 = 60, .step2 = 55, .rows = {{1, 60, 150, 152}, {6, 60, 150, 159}}},
  {.name = "(1,6) B2 ring 1 to its rest phase 2", .p1 = 1, .p2 = 6, .e1 = 100, .e2 = 110,
   .ge1 = 120, .ge2 = 140, .calls = "", .rest = "01000000", .entry = "", .step1 = 10, .step2 = 55,
   .rows = {{1, 60, 100, 102}, {2, 102, 124, 126}, {6, 60, 150, 153}}},
  {.name = "(1,6) B3 equal end times", .p1 = 1, .p2 = 6, .e1 = 110, .e2 = 110, .ge1 = 120,
   .ge2 = 120, .calls = "", .rest = "", .entry = "", .step1 = 20, .step2 = 15,
   .rows = {{1, 60, 110, 112}, {4, 112, 136, 138}, {6, 60, 110, 113}, {8, 113, 141, 144}}},
  {.name = "(1,6) B5 phase 6's later green end is lowered", .p1 = 1, .p2 = 6, .e1 = 100, .e2 = 110,
   .ge1 = 105, .ge2 = 160, .calls = "", .rest = "", .entry = "", .step1 = 10, .step2 = 55,
   .rows = {{1, 60, 100, 102}, {2, 102, 124, 126}, {6, 60, 150, 153}}},
  {.name = "(1,6) C2 needs ring 1 strictly later: C3 on equal end times", .p1 = 1, .p2 = 6,
   .e1 = 110, .e2 = 110, .ge1 = 120, .ge2 = 120, .calls = "00110011", .rest = "", .entry = "",
   .step1 = 20, .step2 = 15,
   .rows = {{1, 60, 110, 112}, {3, 112, 135, 137}, {4, 112, 136, 138}, {6, 60, 110, 113},
            {7, 113, 140, 143}}},
  {.name = "(1,6) C2", .p1 = 1, .p2 = 6, .e1 = 110, .e2 = 100, .ge1 = 120, .ge2 = 120,
   .calls = "00000010", .rest = "", .entry = "", .step1 = 20, .step2 = 15,
   .rows = {{1, 60, 110, 112}, {4, 112, 136, 138}, {6, 60, 110, 113}, {7, 113, 140, 143}}},
  {.name = "(1,6) C4 call on 5 alone: ring 1 to the uncalled 2", .p1 = 1, .p2 = 6, .e1 = 100,
   .e2 = 110, .ge1 = 105, .ge2 = 150, .calls = "00001000", .rest = "", .entry = "", .step1 = 10,
   .step2 = 55, .rows = {{1, 60, 100, 102}, {2, 102, 124, 126}, {6, 60, 150, 159}}},
  {.name = "(1,6) C3 resting phase 1 stretched past its green end", .p1 = 1, .p2 = 6, .e1 = 100,
   .e2 = 110, .ge1 = 105, .ge2 = 150, .calls = "00001000", .rest = "10000000", .entry = "",
   .step1 = 20, .step2 = 15,
   .rows = {{1, 60, 110, 112}, {4, 112, 136, 138}, {6, 60, 110, 113}, {8, 113, 141, 144}}},
  {.name = "(1,6) C1", .p1 = 1, .p2 = 6, .e1 = 100, .e2 = 110, .ge1 = 120, .ge2 = 140,
   .calls = "01000000", .rest = "", .entry = "", .step1 = 10, .step2 = 55,
   .rows = {{1, 60, 100, 102}, {2, 102, 124, 126}, {6, 60, 150, 153}}},
  // Phases 2 and 5.
  {.name = "(2,5) B1 ring 1 rests up to the end, ring 2 only before it", .p1 = 2, .p2 = 5,
   .e1 = 110, .e2 = 100, .ge1 = 150, .ge2 = 150, .calls = "", .rest = "00001000", .entry = "",
   .step1 = 60, .step2 = 55, .rows = {{2, 60, 150, 152}, {5, 60, 150, 159}}},
  {.name = "(2,5) B5 phase 5 runs to its green end; phase 2 keeps a later one", .p1 = 2, .p2 = 5,
   .e1 = 110, .e2 = 100, .ge1 = 160, .ge2 = 105, .calls = "", .rest = "", .entry = "", .step1 = 60,
   .step2 = 10, .rows = {{2, 60, 160, 169}, {5, 60, 105, 108}, {6, 108, 134, 137}}},
  {.name = "(2,5) C2 takes equal end times", .p1 = 2, .p2 = 5, .e1 = 110, .e2 = 110, .ge1 = 120,
   .ge2 = 120, .calls = "00100000", .rest = "", .entry = "", .step1 = 20, .step2 = 15,
   .rows = {{2, 60, 110, 112}, {3, 112, 135, 137}, {5, 60, 110, 113}, {8, 113, 141, 144}}},
  {.name = "(2,5) C4 ring 1 rests only before the end", .p1 = 2, .p2 = 5, .e1 = 110, .e2 = 100,
   .ge1 = 150, .ge2 = 105, .calls = "10000000", .rest = "", .entry = "", .step1 = 60, .step2 = 5,
   .rows = {{2, 60, 150, 159}, {5, 60, 100, 103}, {6, 103, 129, 132}}},
  // Phases 2 and 6.
  {.name = "(2,6) A both rest; calls on 2 and 6 count as none", .p1 = 2, .p2 = 6, .e1 = 100,
   .e2 = 110, .ge1 = 150, .ge2 = 140, .calls = "01000100", .rest = "", .entry = "", .step1 = 60,
   .step2 = 55, .rows = {{2, 60, 150, 152}, {6, 60, 150, 153}}},
  {.name = "(2,6) B worked end times 100.4 and 112.7, rest on 7", .p1 = 2, .p2 = 6, .e1 = 100.4f,
   .e2 = 112.7f, .ge1 = 120, .ge2 = 120, .calls = "", .rest = "00000010", .entry = "",
   .step1 = 112.7f - 90.0f, .step2 = 112.7f - 95.0f,
   .rows = {{2, 60, 112, 114}, {4, 114, 163, 165}, {6, 60, 112, 115}, {7, 115, 142, 145}}},
  {.name = "(2,6) C1c/C2a calls on 4 and 7: phase 4 gets its own green only", .p1 = 2, .p2 = 6,
   .e1 = 110, .e2 = 110, .ge1 = 120, .ge2 = 120, .calls = "00010010", .rest = "", .entry = "",
   .step1 = 20, .step2 = 15,
   .rows = {{2, 60, 110, 112}, {4, 112, 136, 138}, {6, 60, 110, 113}, {7, 113, 140, 143}}},
  {.name = "(2,6) C1f/C2f call on 1 only: long start of 4, own start of 8", .p1 = 2, .p2 = 6,
   .e1 = 110, .e2 = 110, .ge1 = 120, .ge2 = 120, .calls = "10000000", .rest = "", .entry = "",
   .step1 = 20, .step2 = 15,
   .rows = {{2, 60, 110, 112}, {4, 112, 161, 163}, {6, 60, 110, 113}, {8, 113, 141, 144}}},
  {.name = "(2,6) C2b call on 8 only: long start of 8", .p1 = 2, .p2 = 6, .e1 = 110, .e2 = 110,
   .ge1 = 120, .ge2 = 120, .calls = "00000001", .rest = "", .entry = "", .step1 = 20, .step2 = 15,
   .rows = {{2, 60, 110, 112}, {4, 112, 161, 163}, {6, 60, 110, 113}, {8, 113, 171, 174}}},
  {.name = "(2,6) C ring 1's dual entry calls phase 7 before ring 2 selects", .p1 = 2, .p2 = 6,
   .e1 = 110, .e2 = 110, .ge1 = 120, .ge2 = 120, .calls = "00100000", .rest = "",
   .entry = "00100010", .step1 = 20, .step2 = 15,
   .rows = {{2, 60, 110, 112}, {3, 112, 135, 137}, {6, 60, 110, 113}, {7, 113, 140, 143}},
   .activated = "00100010"},
  // Phases 3 and 7.
  {.name = "(3,7) B6 phase 3 extended over 4, phase 7 takes its timers", .p1 = 3, .p2 = 7,
   .e1 = 100, .e2 = 110, .ge1 = 120, .ge2 = 120, .calls = "", .rest = "", .entry = "", .step1 = 10,
   .step2 = 15,
   .rows = {{2, 148, 170, 172}, {3, 60, 146, 148}, {6, 148, 174, 177}, {7, 60, 146, 148}}},
  {.name = "(3,7) B7 ring 1 closed at its own end time", .p1 = 3, .p2 = 7, .e1 = 110, .e2 = 100,
   .ge1 = 120, .ge2 = 105, .calls = "", .rest = "", .entry = "", .step1 = 20, .step2 = 5,
   .rows = {{3, 60, 110, 112}, {4, 112, 136, 138}, {7, 60, 100, 103}, {8, 103, 131, 134}}},
  {.name = "(3,7) B8 phase 7 extended over 8, ring 1 waits for it", .p1 = 3, .p2 = 7, .e1 = 110,
   .e2 = 100, .ge1 = 120, .ge2 = 120, .calls = "", .rest = "", .entry = "", .step1 = 20, .step2 = 5,
   .rows = {{2, 154, 176, 178}, {3, 60, 110, 112}, {6, 154, 180, 183}, {7, 60, 151, 154}}},
  {.name = "(3,7) C2 call on 4: ring 2 still to 8", .p1 = 3, .p2 = 7, .e1 = 100, .e2 = 110,
   .ge1 = 120, .ge2 = 120, .calls = "00010000", .rest = "", .entry = "", .step1 = 10, .step2 = 15,
   .rows = {{3, 60, 100, 102}, {4, 102, 126, 128}, {7, 60, 110, 113}, {8, 113, 141, 144}}},
  {.name = "(3,7) C6 both cross back", .p1 = 3, .p2 = 7, .e1 = 110, .e2 = 110, .ge1 = 120,
   .ge2 = 120, .calls = "10001000", .rest = "", .entry = "", .step1 = 20, .step2 = 15,
   .rows = {{1, 112, 133, 135}, {3, 60, 110, 112}, {5, 113, 138, 141}, {7, 60, 110, 113}}},
  // Phases 3 and 8.
  {.name = "(3,8) B2 phase 4 next, phase 8 rests", .p1 = 3, .p2 = 8, .e1 = 100, .e2 = 110,
   .ge1 = 120, .ge2 = 140, .calls = "", .rest = "00010000", .entry = "", .step1 = 10, .step2 = 55,
   .rows = {{3, 60, 100, 102}, {4, 102, 126, 128}, {8, 60, 150, 153}}},
  {.name = "(3,8) C2 ring 1 starts every called phase, ring 2 the first", .p1 = 3, .p2 = 8,
   .e1 = 110, .e2 = 100, .ge1 = 120, .ge2 = 120, .calls = "11001100", .rest = "", .entry = "",
   .step1 = 20, .step2 = 15,
   .rows = {{1, 112, 133, 135}, {2, 112, 134, 136}, {3, 60, 110, 112}, {5, 113, 138, 141},
            {8, 60, 110, 113}}},
  {.name = "(3,8) C3 on equal end times", .p1 = 3, .p2 = 8, .e1 = 110, .e2 = 110, .ge1 = 120,
   .ge2 = 120, .calls = "01000000", .rest = "", .entry = "", .step1 = 20, .step2 = 15,
   .rows = {{2, 112, 134, 136}, {3, 60, 110, 112}, {6, 113, 139, 142}, {8, 60, 110, 113}}},
  // Phases 4 and 7.
  {.name = "(4,7) C2 takes equal end times", .p1 = 4, .p2 = 7, .e1 = 110, .e2 = 110, .ge1 = 120,
   .ge2 = 120, .calls = "10000000", .rest = "", .entry = "", .step1 = 20, .step2 = 15,
   .rows = {{1, 112, 133, 135}, {4, 60, 110, 112}, {6, 113, 139, 142}, {7, 60, 110, 113}}},
  {.name = "(4,7) B5 phase 7 runs to its green end", .p1 = 4, .p2 = 7, .e1 = 110, .e2 = 100,
   .ge1 = 150, .ge2 = 105, .calls = "", .rest = "", .entry = "", .step1 = 60, .step2 = 10,
   .rows = {{4, 60, 150, 152}, {7, 60, 105, 108}, {8, 108, 136, 139}}},
  {.name = "(4,7) C4 phase 4 rests only before the end", .p1 = 4, .p2 = 7, .e1 = 110, .e2 = 100,
   .ge1 = 150, .ge2 = 105, .calls = "00100000", .rest = "", .entry = "", .step1 = 60, .step2 = 5,
   .rows = {{4, 60, 150, 159}, {7, 60, 100, 103}, {8, 103, 131, 134}}},
  // Phases 4 and 8.
  {.name = "(4,8) A both rest", .p1 = 4, .p2 = 8, .e1 = 100, .e2 = 110, .ge1 = 140, .ge2 = 160,
   .calls = "", .rest = "", .entry = "", .step1 = 60, .step2 = 55,
   .rows = {{4, 60, 150, 152}, {8, 60, 160, 169}}},
  {.name = "(4,8) B rest on 5 only", .p1 = 4, .p2 = 8, .e1 = 110, .e2 = 110, .ge1 = 120, .ge2 = 120,
   .calls = "", .rest = "00001000", .entry = "", .step1 = 20, .step2 = 15,
   .rows = {{2, 112, 134, 136}, {4, 60, 110, 112}, {5, 113, 138, 141}, {8, 60, 110, 113}}},
  {.name = "(4,8) C calls on 1 and 2 start both; the dual entry is phase 2's", .p1 = 4, .p2 = 8,
   .e1 = 110, .e2 = 110, .ge1 = 120, .ge2 = 120, .calls = "11000000", .rest = "",
   .entry = "10001100", .step1 = 20, .step2 = 15,
   .rows = {{1, 112, 133, 135}, {2, 112, 134, 136}, {4, 60, 110, 112}, {6, 113, 139, 142},
            {8, 60, 110, 113}},
   .activated = "10000000"},
  {.name = "(4,8) C call behind the ending phases still crosses", .p1 = 4, .p2 = 8, .e1 = 110,
   .e2 = 110, .ge1 = 120, .ge2 = 120, .calls = "00100000", .rest = "", .entry = "", .step1 = 20,
   .step2 = 15,
   .rows = {{2, 112, 134, 136}, {4, 60, 110, 112}, {6, 113, 139, 142}, {8, 60, 110, 113}}},
};
// clang-format on

TEST(DualRingPairs, EveryCaseOfTheTable) {
  for (const PairCase& c : kCases) {
    // A new junction for each case, because run resets the calls, flags and timers but does not
    // write DUAL_ENTRY_ACT; with a shared one, activations could carry over from the case before.
    PassFixture f;
    f.run(c, 90.0f, 95.0f, 150.0f);
    f.check(c);
  }
}

// Both greens end at the later end time, each phase's amber is its own.
TEST(DualRingPairs, AlignAtTheLastBarrierWorkedCase) {
  PassFixture f;
  // Ring 1 has the later end, 230.6, so ring 2's step grows from 16.2 to 25.6. Both greens are
  // written as 230; phase 4 clears at 232 and phase 1 runs to 232 + 21 = 253, while phase 8 clears
  // at 233 and phase 6 runs to 233 + 26 = 259.
  const PairCase c{
      .name = "(4,8) C 230.6 and 221.2",
      .p1 = 4,
      .p2 = 8,
      .e1 = 230.6f,
      .e2 = 221.2f,
      .ge1 = 240,
      .ge2 = 240,
      .calls = "10000000",
      .rest = "",
      .entry = "",
      .step1 = 230.6f - 200.0f,
      .step2 = 230.6f - 205.0f,
      .rows = {{1, 232, 253, 255}, {4, 60, 230, 232}, {6, 233, 259, 262}, {8, 60, 230, 233}}};
  // The clocks and interval end are moved along with the case, since its end times lie far beyond
  // the 150 used for the table.
  f.run(c, 200.0f, 205.0f, 250.0f);
  f.check(c);
}

// Two rows of the table again with maximum greens too long for the timers
// (4-byte clock seconds, at most 2147483647 = top). A green end or phase end
// past top stays at top, and so does every start taken from it:
// - long start of 4 with phase 3's maximum green top - 20 and phase 4's top:
//   112 + top + (top - 20) + 2 is past top; phase 8's long start keeps
//   113 + 28 + 27 + 3 = 171;
// - phase 3 extended over phase 4 with phase 4's maximum green top: 120 +
//   top + 2 is past top; phase 7 takes those timers, and phases 2 and 6
//   start at that phase end.
TEST(DualRingPairs, GreensPastTheTimerRange) {
  constexpr int32_t top = std::numeric_limits<int32_t>::max();
  struct Case {
    // Pairs of phase and maximum green that replace the constructor's values. Phases not named
    // keep 20 + k, which is why phase 8's long start in the first case still comes to 171.
    std::vector<std::pair<int, int32_t>> max_greens;
    // Only the timers reach the limit here. The steps stay those of the ordinary table rows, 20
    // and 15 in the first case and 10 and 15 in the second.
    PairCase pair;
  } cases[] = {
      {{{3, top - 20}, {4, top}},
       {.name = "(2,6) C2b long start of 4",
        .p1 = 2,
        .p2 = 6,
        .e1 = 110,
        .e2 = 110,
        .ge1 = 120,
        .ge2 = 120,
        .calls = "00000001",
        .rest = "",
        .entry = "",
        .step1 = 20,
        .step2 = 15,
        .rows = {{2, 60, 110, 112}, {4, 112, top, top}, {6, 60, 110, 113}, {8, 113, 171, 174}}}},
      {{{4, top}},
       {.name = "(3,7) B6 phase 3 extended over 4",
        .p1 = 3,
        .p2 = 7,
        .e1 = 100,
        .e2 = 110,
        .ge1 = 120,
        .ge2 = 120,
        .calls = "",
        .rest = "",
        .entry = "",
        .step1 = 10,
        .step2 = 15,
        .rows = {{2, top, top, top}, {3, 60, top, top}, {6, top, top, top}, {7, 60, top, top}}}},
  };
  for (const Case& c : cases) {
    PassFixture f;
    // Has to come after the constructor, which sets all eight phases, and before run, which makes
    // the decision. The amber is given again with the constructor's rule, so that only the maximum
    // green changes.
    for (const auto& [k, g] : c.max_greens) f.timing(k, g, 5, k <= 4 ? 2 : 3);
    f.run(c.pair, 90.0f, 95.0f, 150.0f);
    // A sum that wrapped around instead of stopping would show up as a value other than top, and
    // in the second case also in the starts of phases 2 and 6.
    f.check(c.pair);
  }
}

}  // namespace
}  // namespace mervalton::testing
