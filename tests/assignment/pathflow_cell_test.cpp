// One cell of the path-flow assignment on labels planted by hand: which
// label is traced, how its path is cleaned and identified, which vehicles
// move onto it and what the averaged flows add to the total violation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "pathflow_fixture.h"

namespace mervalton::testing {
namespace {

// Path B with a detour 3, 2 before 4: nodes 3, 2, 4, 5, node sum 14.
const std::vector<int32_t> kPathLong = {6, 1, 3, 2, 4, 5};

std::vector<int32_t> range(int32_t a, int32_t b) {
  std::vector<int32_t> v;
  for (int32_t i = a; i <= b; ++i) v.push_back(i);
  return v;
}

// The records a vehicle on path A holds after its move (PSize 10).
const std::vector<int32_t> kRecordsA = {2, 4, 5, 0, 0, 0, 0, 0, 0, 0};

TEST(PathFlowCell, MovesADrawnShareOntoTheNewPathAndAveragesTheFlows) {
  struct Case {
    const char* what;
    int cls;
    int32_t iteration;
    float threshold;
    int32_t on_a;  // vehicles 1..on_a start on A, the rest of the 10 on the long path
    std::vector<int32_t> entries;
    std::vector<float> flows;
    float total;  // TOTVIOLATION after the cell, from 1.0 before it
  };
  // Step 1/3: both flows are thirds of 10 rounded once, the changes added
  // to the total in entry order.
  const float two_thirds = static_cast<float>(20.0 / 3.0), third = static_cast<float>(10.0 / 3.0);
  const std::vector<Case> cases = {
      // 10 vehicles on one path, a different new path, step 1/2: 5 and 5.
      {"all on another path", kUELOV, 1, 1.0f, 0, {14, 11}, {5, 5}, 11.0f},
      // 6 on A, 4 on the other, A new: 0.5 x 6 + 0.5 x 10 = 8 and 2.
      {"six and four", kSOLOV, 1, 1.9f, 6, {11, 14}, {8, 2}, 5.0f},
      {"a change equal to the threshold", kSOLOV, 1, 2.0f, 6, {11, 14}, {8, 2}, 1.0f},
      {"second iteration",
       kUELOV,
       2,
       0.0f,
       0,
       {14, 11},
       {two_thirds, third},
       (1.0f + (10.0f - two_thirds)) + third},
      // Step 1/4 in the third iteration: 7.5 stay, 2.5 on A.
      {"third iteration", kSOHOV, 3, 0.0f, 0, {14, 11}, {7.5f, 2.5f}, 6.0f},
      {"all already on the new path", kUEHOV, 1, 0.0f, 10, {11}, {10}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PathFlowNet n(10);
    Model& m = n.mm;
    const AssignmentClass& cls = assignment_class(c.cls);
    m.ITERATION = c.iteration;
    m.MUCTHRESHOLD = c.threshold;
    m.TOTVIOLATION = 1.0f;
    for (int32_t v = 1; v <= 10; ++v) n.give(v, v <= c.on_a ? kPathA : kPathLong);
    n.cells(c.cls, {{{1, 1, 1}, range(1, 10)}});
    n.plant(kPathA, 2, 5.0f, 1, cls.ioc);
    n.plant(kPathB, 1, 7.0f, 1, cls.ioc);
    const int32_t seed = m.*cls.pathflow.seed;
    const std::vector<bool> moves = PathFlowNet::draws(seed, 10, 1.0f / (c.iteration + 1.0f));

    n.step(cls);

    const auto used = static_cast<int32_t>(c.entries.size());
    EXPECT_EQ(m.*cls.cells.list_count, used);
    EXPECT_EQ(n.sums(c.cls, used), c.entries);
    EXPECT_EQ(n.flows(c.cls, used), c.flows);
    EXPECT_EQ(m.TOTVIOLATION, c.total);
    for (int32_t v = 1; v <= 10; ++v) {
      SCOPED_TRACE(v);
      const auto& rec = m.VHCATT_ARRAY(v).P;
      if (moves[static_cast<size_t>(v - 1)] || v <= c.on_a) {
        EXPECT_EQ(n.records(v), kRecordsA);
        EXPECT_EQ(m.NNPATH(v), 3);
        EXPECT_EQ(m.VHCATT_ARRAY(v).NODESUM, 11);
        EXPECT_EQ(m.ISEC(v), 1);  // l1, where the long path entered by l2
        EXPECT_EQ(m.XPAR(v), moves[static_cast<size_t>(v - 1)] ? 0.2f : 0.0f);
        // Times stay until the next run writes them; past the end all is 0.
        EXPECT_EQ(rec[2].ACCUTIME, 30.0f);
        if (v > c.on_a) {
          EXPECT_EQ(rec[3].ACCUTIME, 0.0f);
        }
      } else {
        EXPECT_EQ(n.records(v), (std::vector<int32_t>{3, 2, 4, 5, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(m.NNPATH(v), 4);
        EXPECT_EQ(m.VHCATT_ARRAY(v).NODESUM, 14);
        EXPECT_EQ(m.ISEC(v), 2);
        EXPECT_EQ(rec[3].ACCUTIME, 40.0f);
      }
    }
  }
}

// Random cells against what the averaging must give whatever the split:
// the flows still add up to the cell's vehicles, and the violation is
// 2 (N - n*) / (k + 1) for N vehicles of which n* already drive the new
// path in iteration k; exactly the vehicles whose draw is at most the step
// take the new path, the others keep theirs.
TEST(PathFlowCell, RandomCellsConserveTheirVehiclesAndAddTwiceTheShareMoved) {
  const std::vector<std::vector<int32_t>> paths = {kPathA, kPathB, kPathLong};
  const std::vector<int32_t> sums = {11, 12, 14};
  std::mt19937 gen(2024);
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(trial);
    const auto N = static_cast<int32_t>(1 + gen() % 30);
    const auto k = static_cast<int32_t>(1 + gen() % 6);
    const size_t target = gen() % 3;
    PathFlowNet n(N);
    n.mm.ITERATION = k;
    std::vector<int32_t> own(static_cast<size_t>(N) + 1);
    int32_t on_target = 0;
    for (int32_t v = 1; v <= N; ++v) {
      const size_t p = gen() % 3;
      n.give(v, paths[p]);
      own[static_cast<size_t>(v)] = sums[p];
      on_target += p == target;
    }
    n.cells(kUEHOV, {{{1, 1, 1}, range(1, N)}});
    n.plant(paths[target], 1, 5.0f, 1, 2);
    const float s = 1.0f / static_cast<float>(k + 1);
    const auto moves = PathFlowNet::draws(n.mm.SEED_UEHOV, N, s);
    n.step(assignment_class(kUEHOV));

    double total = 0.0;
    for (float f : n.flows(kUEHOV, n.mm.ODTK_UEHOV_MEM)) total += f;
    EXPECT_NEAR(total, N, 1e-4 * N);
    EXPECT_NEAR(n.mm.TOTVIOLATION, 2.0 * (N - on_target) / (k + 1), 1e-5 * N);
    for (int32_t v = 1; v <= N; ++v)
      EXPECT_EQ(n.mm.VHCATT_ARRAY(v).NODESUM,
                moves[static_cast<size_t>(v - 1)] ? sums[target] : own[static_cast<size_t>(v)]);
  }
}

TEST(PathFlowCell, CheapestLabelTiesGoToTheFirstTollOptionThenTheFirstSlot) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<std::vector<float>> cost;  // [toll option][slot]
    bool found;
    int32_t lt, slot;
  };
  const std::vector<Case> cases = {
      {{{6, 5, 7}, {5, 9, 9}}, true, 1, 2},
      {{{7, 7, 7}, {9, 5, 5}}, true, 2, 2},
      {{{nan, 8, 8}, {8, 8, 8}}, true, 1, 2},
      {{{3000000, 3000000, 3000000}, {3000000, 3000000, 3000000}}, false, 1, 1},
  };
  for (const Case& c : cases) {
    PathFlowNet n(1, 3, 2);
    for (int32_t lt = 1; lt <= 2; ++lt)
      for (int32_t k = 1; k <= 3; ++k)
        n.mm.LABELOUTCOST(lt, 1, 1, 6, 1, k, 1) =
            c.cost[static_cast<size_t>(lt - 1)][static_cast<size_t>(k - 1)];
    const LabelPick p = cheapest_origin_label(n.mm, 1, 6, 1, 1);
    EXPECT_EQ(p.found, c.found);
    EXPECT_EQ(p.lt, c.lt);
    EXPECT_EQ(p.slot, c.slot);
  }

  // The trace follows the toll option of the pick.
  PathFlowNet n(4, 1, 2);
  n.mm.ITERATION = 0;  // step 1: every vehicle moves
  for (int32_t v = 1; v <= 4; ++v) n.give(v, kPathLong);
  n.cells(kSOLOV, {{{1, 1, 1}, range(1, 4)}});
  n.plant(kPathB, 1, 6.0f, 1);
  n.plant(kPathA, 1, 5.0f, 2);
  n.step(assignment_class(kSOLOV));
  for (int32_t v = 1; v <= 4; ++v) EXPECT_EQ(n.mm.VHCATT_ARRAY(v).NODESUM, 11);
}

TEST(PathFlowCell, ALabelAtTheProhibitedPenaltyIsTracedOneAboveIsNot) {
  for (const float cost : {99999.0f, 99999.5f}) {
    SCOPED_TRACE(cost);
    PathFlowNet n(10);
    for (int32_t v = 1; v <= 10; ++v) n.give(v, kPathB);
    n.cells(kSOLOV, {{{1, 1, 1}, range(1, 10)}});
    n.plant(kPathA, 1, cost);
    const auto moves = PathFlowNet::draws(n.mm.SEED_SOLOV, 10, 0.5f);
    n.step(assignment_class(kSOLOV));
    int32_t on_a = 0;
    for (int32_t v = 1; v <= 10; ++v) on_a += n.mm.VHCATT_ARRAY(v).NODESUM == 11;
    if (cost == 99999.0f) {
      EXPECT_EQ(on_a, std::count(moves.begin(), moves.end(), true));
      EXPECT_EQ(n.flows(kSOLOV, 2), (std::vector<float>{5, 5}));
    } else {
      // No new path: nobody moves and the cell's flow shrinks by half.
      EXPECT_EQ(on_a, 0);
      EXPECT_EQ(n.mm.ODTK_SOLOV_MEM, 1);
      EXPECT_EQ(n.flows(kSOLOV, 1), std::vector<float>{5});
    }
    EXPECT_EQ(n.mm.TOTVIOLATION, 10.0f * (cost == 99999.0f) + 5.0f * (cost != 99999.0f));
  }
}

// A trace of len nodes: the origin, then 2 and 3 by turns, the destination
// last; each label one path interval later than the one before.
int32_t trace_of_length(PathFlowNet& n, int32_t len, FArray<int32_t, 1>& path) {
  Model& m = n.mm;
  n.plant_chain(len, [len](int32_t p) { return p == 1 ? 6 : p == len ? 5 : (p % 2 ? 3 : 2); });
  LabelPick pick;
  pick.found = true;
  path.allocate(kWorkPathLength);
  path.fill(-1);
  return trace_label_path(m, pick, 1, 6, 1, 1, 5, path);
}

TEST(PathFlowCell, ATraceHoldsAtMost999Nodes) {
  PathFlowNet n(1, 1, 1, 1000);
  FArray<int32_t, 1> path;
  EXPECT_EQ(trace_of_length(n, 999, path), 999);
  EXPECT_EQ(path(998), 2);
  EXPECT_EQ(path(999), 5);
  EXPECT_EQ(path(1000), 0);

  PathFlowNet n2(1, 1, 1, 1000);
  EXPECT_EQ(trace_of_length(n2, 1000, path), 0);
}

TEST(PathFlowCell, AnUntraceableLabelIsReportedAndTheCellAveragedTowardsZero) {
  struct Case {
    const AssignmentClass* cls;
    bool vehicles;
    std::vector<std::string> warnings;
  };
  const std::vector<std::string> so = {" in SO assignment", "origin   1 destination   1 time   1",
                                       " has no MUC path"};
  const std::vector<Case> cases = {
      {&assignment_class(kSOLOV), true, so},
      {&assignment_class(kSOLOV), false, so},  // an empty cell is traced like any other
      {&assignment_class(kUELOV), true, {" in UE assignment", so[1], so[2]}},
      {&assignment_class(kUELOV), false, {}},  // except for this class
  };
  for (const Case& c : cases) {
    PathFlowNet n(10);
    n.mm.MUCTHRESHOLD = 0.5f;
    for (int32_t v = 1; v <= 10; ++v) n.give(v, kPathB);
    n.cells(c.cls->id, {{{1, 1, 1}, c.vehicles ? range(1, 10) : std::vector<int32_t>{}}});
    n.plant({6, 1}, 1, 5.0f);  // node 1 holds no successor
    n.step(*c.cls);
    EXPECT_EQ(n.warnings(), c.warnings);
    EXPECT_EQ(n.mm.TOTVIOLATION, c.vehicles ? 5.0f : 0.0f);
    for (int32_t v = 1; v <= 10; ++v) EXPECT_EQ(n.mm.VHCATT_ARRAY(v).NODESUM, 12);
  }
}

TEST(PathFlowCell, LoopsAreCutWhereTheJoiningMovementIsAllowed) {
  struct Case {
    const char* what;
    std::vector<int32_t> path, expect;
    int8_t signal = 0, geometry = 0;  // flags of l1's movement into l4 (slot 2)
    bool pause = false;
  };
  const std::vector<Case> cases = {
      {"one loop", {6, 1, 2, 3, 2, 4, 5}, {6, 1, 2, 4, 5}},
      {"prevented by the signal plan", {6, 1, 2, 3, 2, 4, 5}, {6, 1, 2, 3, 2, 4, 5}, 1, 0},
      {"prevented by geometry", {6, 1, 2, 3, 2, 4, 5}, {6, 1, 2, 3, 2, 4, 5}, 0, 1},
      // 2,3,2 goes first (its second visit comes first), then 4,3,4.
      {"two loops", {6, 1, 2, 3, 2, 4, 3, 4, 5}, {6, 1, 2, 4, 5}},
      {"a return to position 2", {6, 1, 2, 1, 3, 4, 5}, {6, 1, 2, 1, 3, 4, 5}},
      // No link 2 -> 5 leaves the second visit: nothing to judge the cut by.
      {"no joining link", {6, 1, 2, 3, 2, 5}, {6, 1, 2, 3, 2, 5}, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PathFlowNet n(1);
    n.mm.SIGNALPREVENTFOR(1, 2) = c.signal;
    n.mm.GEOPREVENTFOR(1, 2) = c.geometry;
    FArray<int32_t, 1> path;
    path.allocate(kWorkPathLength);
    for (size_t p = 0; p < c.path.size(); ++p) path(static_cast<int64_t>(p) + 1) = c.path[p];
    bool cut = false;
    const int32_t L = cut_path_cycles(n.mm, path, static_cast<int32_t>(c.path.size()), &cut);
    std::vector<int32_t> got;
    for (int32_t p = 1; p <= L + 1; ++p) got.push_back(path(p));
    auto want = c.expect;
    want.push_back(0);
    EXPECT_EQ(got, want);
    EXPECT_EQ(cut, c.expect.size() < c.path.size());
    const std::vector<std::string> console =
        c.pause ? std::vector<std::string>{" error in removing cycle!", " Press Enter to continue"}
                : std::vector<std::string>{};
    EXPECT_EQ(n.console->written, console);
  }

  // Vehicles moved onto a path whose loop stays drive the loop.
  PathFlowNet n(2);
  n.mm.ITERATION = 0;
  n.mm.SIGNALPREVENTFOR(1, 2) = 1;
  n.give(1, kPathB), n.give(2, kPathB);
  n.cells(kSOLOV, {{{1, 1, 1}, {1, 2}}});
  n.plant({6, 1, 2, 3, 2, 4, 5}, 1, 5.0f);
  n.step(assignment_class(kSOLOV));
  EXPECT_EQ(n.records(1), (std::vector<int32_t>{2, 3, 2, 4, 5, 0, 0, 0, 0, 0}));
  EXPECT_EQ(n.mm.NNPATH(2), 5);
  EXPECT_EQ(n.mm.VHCATT_ARRAY(2).NODESUM, 16);
}

TEST(PathFlowCell, ANewPathWithTheNodeSumOfAListedOneIsThatPath) {
  // Vehicles on 2, 5, 5: node sum 12, that of path B.
  PathFlowNet n(4);
  n.mm.ITERATION = 0;
  for (int32_t v = 1; v <= 4; ++v) n.give(v, {6, 1, 2, 5, 5});
  n.cells(kSOLOV, {{{1, 1, 1}, range(1, 4)}});
  n.plant(kPathB, 1, 5.0f);
  n.step(assignment_class(kSOLOV));
  EXPECT_EQ(n.mm.ODTK_SOLOV_MEM, 1);
  EXPECT_EQ(n.flows(kSOLOV, 1), std::vector<float>{4});
  EXPECT_EQ(n.mm.TOTVIOLATION, 0.0f);
  for (int32_t v = 1; v <= 4; ++v) {
    EXPECT_EQ(n.records(v), (std::vector<int32_t>{3, 4, 5, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(n.mm.ISEC(v), 2);
    EXPECT_EQ(n.mm.XPAR(v), 0.3f);
  }
}

TEST(PathFlowCell, AZoneWithoutGenerationLinksOnlyRebuildsItsList) {
  PathFlowNet n(3);
  n.give(1, kPathA), n.give(2, kPathB), n.give(3, kPathB);
  n.cells(kSOLOV, {{{2, 1, 1}, {1, 2, 3}}});
  n.plant({7, 1, 2, 4, 5}, 1, 5.0f);
  n.step(assignment_class(kSOLOV), 2);
  EXPECT_EQ(n.sums(kSOLOV, 2), (std::vector<int32_t>{11, 12}));
  EXPECT_EQ(n.flows(kSOLOV, 2), (std::vector<float>{1, 2}));
  EXPECT_EQ(n.mm.TOTVIOLATION, 0.0f);
  EXPECT_EQ(n.mm.VHCATT_ARRAY(3).NODESUM, 12);
}

TEST(PathFlowCell, ANewPathFindingTheListFullMovesNobody) {
  PathFlowNet n(300);
  for (int32_t v = 1; v <= 300; ++v) {
    n.give(v, kPathB);
    n.mm.VHCATT_ARRAY(v).NODESUM = 1000 + v;
  }
  n.cells(kSOLOV, {{{1, 1, 1}, range(1, 300)}});
  n.plant(kPathA, 1, 5.0f);
  n.step(assignment_class(kSOLOV));
  EXPECT_EQ(n.error_log(), std::vector<std::string>{" Max number of paths exceeds in SOLOV!"});
  EXPECT_EQ(n.mm.ODTK_SOLOV_MEM, 300);
  for (int32_t v = 1; v <= 300; ++v) EXPECT_EQ(n.mm.VHCATT_ARRAY(v).NODESUM, 1000 + v);
  // Averaged like a cell without a new path: every flow halves.
  EXPECT_EQ(n.flows(kSOLOV, 300), std::vector<float>(300, 0.5f));
  EXPECT_EQ(n.mm.TOTVIOLATION, 150.0f);
}

TEST(PathFlowCell, TheCellReadsThePathIntervalHoldingItsStart) {
  struct Case {
    int32_t assign, agg, stored;
    std::vector<int32_t> intervals;  // for assignment intervals 1, 2, ...
  };
  const std::vector<Case> cases = {
      {10, 5, 6, {1, 3, 5}},
      {5, 10, 3, {1, 1, 2, 2, 3}},
      // A horizon of 26 steps: 4 assignment intervals, 6 path intervals;
      // the fourth would start in path interval 7 and reads the last.
      {10, 5, 6, {1, 3, 5, 6}},
      {400, 300, 4, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    PathFlowNet n(1);
    n.mm.ASSIGNINTERVAL = c.assign;
    n.mm.AGGINTERVAL = c.agg;
    n.mm.NOOFPATHINT = c.stored;
    std::vector<int32_t> got;
    for (int32_t t = 1; t <= static_cast<int32_t>(c.intervals.size()); ++t)
      got.push_back(cell_path_interval(n.mm, t));
    EXPECT_EQ(got, c.intervals);
  }
}

}  // namespace
}  // namespace mervalton::testing
