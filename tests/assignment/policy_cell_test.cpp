// One cell of the routing-policy members on labels, pools and policies
// planted by hand: the averaging of the entries towards the traced path,
// the look-up of that path in the policy and the pool, and which label is
// traced and how its loops are cut.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/run_stop.h"
#include "policy_fixture.h"

namespace mervalton::testing {
namespace {

using Entries = std::vector<std::pair<int32_t, float>>;

struct Planted {
  const std::vector<int32_t>* path;
  float prob;
  int32_t numveh;
};

TEST(PolicyCell, EntriesMoveAStepTowardsTheTracedPath) {
  struct Case {
    const char* what;
    int member;
    int32_t iteration;
    float threshold;
    int32_t vehicles;
    std::vector<Planted> planted;
    Entries expect;
    std::vector<float> cumulative;
    float violation;
  };
  // Iteration 2, step 1/3, on counts truncated by iteration 1: entry 1
  // (traced) 2/3 x 3 + 1/3 x 7 = 4.33 stored as 4, entry 2 2/3 x 3 = 2.
  const float third = static_cast<float>(1.0 / 3.0), two_thirds = static_cast<float>(2.0 / 3.0);
  const float change1 = static_cast<float>(13.0 / 3.0) - 3.0f;
  const std::vector<Case> cases = {
      // 7 vehicles, step 1/2: 3.5 and 3.5, each stored as 3; 3.5 + 3.5 of
      // violation, so one vehicle is no longer counted.
      {"a new path",
       kUELOV,
       1,
       0.0f,
       7,
       {{&kPathB, 1.0f, 7}},
       {{3, 0.5f}, {3, 0.5f}},
       {0.5f, 1.0f},
       7.0f},
      {"the path already an entry",
       kSOHOV,
       1,
       0.0f,
       7,
       {{&kPathA, 1.0f, 7}},
       {{7, 1.0f}},
       {1.0f},
       0.0f},
      // 1.5 truncated to 1.
      {"three vehicles losing",
       kUEHOV,
       1,
       0.0f,
       3,
       {{&kPathB, 1.0f, 3}},
       {{1, 0.5f}, {1, 0.5f}},
       {0.5f, 1.0f},
       3.0f},
      {"a change equal to the threshold",
       kSOLOV,
       1,
       3.5f,
       7,
       {{&kPathB, 1.0f, 7}},
       {{3, 0.5f}, {3, 0.5f}},
       {0.5f, 1.0f},
       0.0f},
      {"the second iteration",
       kUELOV,
       2,
       0.0f,
       7,
       {{&kPathA, 0.5f, 3}, {&kPathB, 0.5f, 3}},
       {{4, two_thirds}, {2, third}},
       {two_thirds, 1.0f},
       change1 + 1.0f},
      // Counts decay towards the cell's 0 vehicles; probability still moves.
      {"an empty cell",
       kSOHOV,
       1,
       0.0f,
       0,
       {{&kPathB, 1.0f, 0}},
       {{0, 0.5f}, {0, 0.5f}},
       {0.5f, 1.0f},
       0.0f},
      // A cell the first run did not record: its first entry enters at 0
      // and takes half; the last cumulative value is 1 all the same.
      {"a cell without entries", kSOLOV, 1, 0.0f, 4, {}, {{2, 0.5f}}, {1.0f}, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PolicyNet n;
    const AssignmentClass& k = assignment_class(c.member);
    n.mm.ITERATION = c.iteration;
    n.mm.MUCTHRESHOLD = c.threshold;
    n.vehicles(k.id, c.vehicles);
    for (size_t e = 0; e < c.planted.size(); ++e)
      n.entry(k.id, static_cast<int32_t>(e) + 1, n.pool_path(k.ioc, *c.planted[e].path),
              c.planted[e].prob, c.planted[e].numveh);
    const int32_t pooled = n.pool_count(k.ioc);
    const bool known = c.expect.size() == c.planted.size();
    n.plant(kPathA, 1, 5.0f, 1, k.ioc);

    n.step(k);

    EXPECT_EQ(n.entries(k.id), c.expect);
    EXPECT_EQ(n.cumulative(k.id, static_cast<int32_t>(c.expect.size()) + 1), [&] {
      auto v = c.cumulative;
      v.push_back(0.0f);
      return v;
    }());
    EXPECT_EQ(n.mm.TOTVIOLATION, c.violation);
    // A new path enters the pool as its next slot, its new last entry
    // naming it.
    EXPECT_EQ(n.pool_count(k.ioc), known ? pooled : pooled + 1);
    if (!known) {
      const int32_t last = static_cast<int32_t>(c.expect.size());
      EXPECT_EQ(n.slot_of(k.id, last), pooled + 1);
      EXPECT_EQ(n.at(k.id, last).NODESUM, kSumA);
      EXPECT_EQ(n.at(k.id, last).NNODE, 5);
      EXPECT_EQ(n.pool_nodes(k.ioc, pooled + 1), kPathA);
    }
  }
}

// A cell whose cheapest label leads nowhere keeps its entries; its
// cumulative probabilities are rebuilt from them and close at exactly 1
// whatever their sum.
TEST(PolicyCell, AnUntraceableCellKeepsItsEntriesAndClosesItsCumulativeAtOne) {
  struct Case {
    int member;
    std::vector<float> probs;
    std::vector<float> cumulative;
    const char* phase;
  };
  const float third = 1.0f / 3.0f;
  const std::vector<Case> cases = {
      {kSOLOV, {third, third, third}, {third, third + third, 1.0f}, " in SO assignment"},
      {kSOLOV, {0.3f, 0.3f, 0.3f}, {0.3f, 0.3f + 0.3f, 1.0f}, " in SO assignment"},
      {kUELOV, {0.5f, 0.4f, 0.2f}, {0.5f, 0.5f + 0.4f, 1.0f}, " in UE assignment"},
      {kSOHOV, {0.25f, 0.5f}, {0.25f, 1.0f}, " in SO assignment"},
  };
  const std::vector<const std::vector<int32_t>*> paths = {&kPathA, &kPathB, &kDetour};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    PolicyNet n;
    const AssignmentClass& k = assignment_class(c.member);
    n.vehicles(k.id, 9);
    for (size_t e = 0; e < c.probs.size(); ++e)
      n.entry(k.id, static_cast<int32_t>(e) + 1, n.pool_path(k.ioc, *paths[e]), c.probs[e], 3);
    n.plant({6, 1}, 1, 5.0f, 1, k.ioc);  // node 1 has no successor
    n.step(k);
    Entries same;
    for (float p : c.probs) same.emplace_back(3, p);
    EXPECT_EQ(n.entries(k.id), same);
    EXPECT_EQ(n.cumulative(k.id, static_cast<int32_t>(c.probs.size())), c.cumulative);
    EXPECT_EQ(n.mm.TOTVIOLATION, 0.0f);
    EXPECT_EQ(n.warnings(),
              (std::vector<std::string>{c.phase, "origin   1 destination   1 time   1",
                                        " has no MUC path"}));
  }
}

TEST(PolicyCell, ThePathIsFoundByItsNodeSumLastMatchFirst) {
  // Entries 1 and 2 both carry path A's sum: entry 2 is the traced path,
  // the count stays 2. Step 1/2 with 4 vehicles: entry 2 = 1 + 2, entry
  // 1 = 1; probabilities 0.25 and 0.75.
  PolicyNet n;
  const AssignmentClass& k = assignment_class(kSOLOV);
  n.vehicles(k.id, 4);
  n.entry(k.id, 1, n.pool_path(1, kPathA), 0.5f, 2);
  n.entry(k.id, 2, n.pool_path(1, kPathB), 0.5f, 2);
  (n.mm.*PolicyNet::tables(k).policy)(1, 1, 1, 2).NODESUM = kSumA;
  n.plant(kPathA, 1, 5.0f);
  n.step(k);
  EXPECT_EQ(n.entries(k.id), (Entries{{1, 0.25f}, {3, 0.75f}}));
  EXPECT_EQ(n.pool_count(1), 2);
}

// A cell the first run did not record has no entry, yet its vehicles were
// counted into entry 1. The path that enters there starts from nothing:
// step 1/2 of 6 vehicles gives it 3 and half the probability.
TEST(PolicyCell, ANewEntryStartsFromNothingWhateverItsSlotHeld) {
  PolicyNet n;
  const AssignmentClass& k = assignment_class(kUELOV);
  n.vehicles(k.id, 6);
  POLICYENTRY& stale = (n.mm.*PolicyNet::tables(k).policy)(1, 1, 1, 1);
  stale.NUMVEH = 6;
  stale.PROB = 0.75f;
  n.plant(kPathA, 1, 5.0f);
  n.step(k);
  EXPECT_EQ(n.entries(k.id), (Entries{{3, 0.5f}}));
  EXPECT_EQ(n.cumulative(k.id, 1), std::vector<float>{1.0f});
  EXPECT_EQ(n.mm.TOTVIOLATION, 3.0f);
}

TEST(PolicyCell, ANewEntryTakesThePoolPathOfItsSumFromAnyInterval) {
  // Interval 1's policy holds path A (pool slot 2); interval 2's cell has
  // only B. Its new entry names slot 2 and the pool does not grow.
  PolicyNet n(3, 2);
  const AssignmentClass& k = assignment_class(kUEHOV);
  const int32_t b = n.pool_path(2, kPathB), a = n.pool_path(2, kPathA);
  n.entry(k.id, 1, a, 1.0f, 0, 1);
  n.entry(k.id, 1, b, 1.0f, 0, 2);
  n.plant(kPathA, 1, 5.0f, 1, 2);
  n.step(k, 1, 2);
  EXPECT_EQ(n.count(k.id, 2), 2);
  EXPECT_EQ(n.slot_of(k.id, 2, 2), a);
  EXPECT_EQ(n.pool_count(2), 2);

  // Of two pool paths with one sum the later one is named.
  PolicyNet n2;
  n2.pool_path(1, kPathA);
  const int32_t twin = n2.pool_path(1, {6, 2, 1, 4, 5});  // also 18
  n2.entry(assignment_class(kUELOV).id, 1, n2.pool_path(1, kPathB), 1.0f, 0);
  n2.plant(kPathA, 1, 5.0f);
  n2.step(assignment_class(kUELOV));
  EXPECT_EQ(n2.slot_of(assignment_class(kUELOV).id, 2), twin);
  EXPECT_EQ(n2.pool_count(1), 3);
}

TEST(PolicyCell, TheTenthPoolPathGrowsItsOccupancysPoolsFirst) {
  for (const AssignmentClass* k : {&assignment_class(kUELOV), &assignment_class(kSOHOV)}) {
    SCOPED_TRACE(k->file);
    PolicyNet n;
    const int32_t other = 3 - k->ioc;
    // Nine paths of sums 31, 41, ..., 111, none of them A's.
    for (int32_t i = 1; i <= 9; ++i) n.pool_path(k->ioc, {6, 10 * i + 10, 5});
    n.pool_path(other, kPathB);
    n.entry(k->id, 1, 9, 1.0f, 0);
    n.plant(kPathA, 1, 5.0f, 1, k->ioc);
    n.step(*k);
    const int32_t cap = k->ioc == 1 ? n.mm.MUCPATHCAP_LOV : n.mm.MUCPATHCAP_HOV;
    const int32_t other_cap = k->ioc == 1 ? n.mm.MUCPATHCAP_HOV : n.mm.MUCPATHCAP_LOV;
    EXPECT_EQ(cap, 20);
    EXPECT_EQ((n.mm.*muc_pool(k->ioc)->att).size(3), 20);
    EXPECT_EQ(n.pool_count(k->ioc), 10);
    EXPECT_EQ(n.slot_of(k->id, 2), 10);
    EXPECT_EQ(n.pool_nodes(k->ioc, 10), kPathA);
    EXPECT_EQ(n.pool_nodes(k->ioc, 1), (std::vector<int32_t>{6, 20, 5}));
    EXPECT_EQ(n.pool_nodes(k->ioc, 9), (std::vector<int32_t>{6, 100, 5}));
    // The other occupancy's pools are as they were.
    EXPECT_EQ(other_cap, 10);
    EXPECT_EQ((n.mm.*muc_pool(other)->att).size(3), 10);
    EXPECT_EQ(n.pool_count(other), 1);
    EXPECT_EQ(n.pool_nodes(other, 1), kPathB);
  }
}

// The node sum of the traced path, or 0 when the cell has none.
int32_t traced_sum(PolicyNet& n, const AssignmentClass& k, int32_t t = 1) {
  PolicyCall call;
  make_policy_call(n.mm, k, call);
  int32_t sum = -1;
  const int32_t L = trace_policy_path(n.mm, k, call, 1, 1, t, sum);
  EXPECT_EQ(L == 0, sum == 0);
  return sum;
}

TEST(PolicyCell, TheCheapestLabelIsTheFirstOfEqualCostsAndSlotOneWithoutOne) {
  struct Label {
    const std::vector<int32_t>* path;
    int32_t lt, slot;
    float cost;
  };
  struct Case {
    const char* what;
    std::vector<Label> labels;
    int32_t sum;  // 0: no path
  };
  const std::vector<Case> cases = {
      {"equal costs, the lower toll option", {{&kPathA, 1, 2, 5.0f}, {&kPathB, 2, 1, 5.0f}}, kSumA},
      {"equal costs, the lower slot", {{&kPathB, 2, 1, 5.0f}, {&kPathA, 2, 2, 5.0f}}, kSumB},
      {"a strictly lower cost", {{&kPathB, 1, 1, 6.0f}, {&kPathA, 2, 2, 5.0f}}, kSumA},
      // No label below 2,000,000: the trace starts at toll option 1, slot 1.
      {"none below the start, slot 1 traced",
       {{&kPathA, 1, 1, 2000000.0f}, {&kPathB, 1, 2, 2500000.0f}},
       kSumA},
      {"none below the start, slot 1 leads nowhere", {{&kPathB, 2, 2, 2500000.0f}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PolicyNet n(3, 1, 2, 2);
    for (const Label& l : c.labels) n.plant(*l.path, l.slot, l.cost, l.lt, 2);
    EXPECT_EQ(traced_sum(n, assignment_class(kSOHOV)), c.sum);
    EXPECT_EQ(n.warnings().size(), c.sum == 0 ? 3u : 0u);
  }
}

TEST(PolicyCell, EachCellPicksItsOwnLabelInItsPathInterval) {
  // Three assignment intervals over two path intervals (one step each):
  // interval 1 reads path interval 1, where B is cheapest at slot 2;
  // interval 2 reads path interval 2, where no label costs less than the
  // start and slot 1 holds A, so the slot of interval 1 is not reused;
  // interval 3 lies past the stored intervals and reads the last one.
  PolicyNet n(3, 3, 2, 1, 2);
  n.plant(kPathB, 2, 5.0f, 1, 1, 1);
  n.plant(kPathA, 1, 2500000.0f, 1, 1, 2);
  const int32_t detour = n.pool_path(1, kDetour);
  for (int32_t t = 1; t <= 3; ++t) n.entry(kUELOV, 1, detour, 1.0f, 0, t);
  policy_iteration(
      n.mm, assignment_class(kUELOV), [](Model&, int32_t) {},
      [](Model&, int, FArray<int32_t, 1>&) {});
  EXPECT_EQ(n.at(kUELOV, 2, 1).NODESUM, kSumB);
  EXPECT_EQ(n.at(kUELOV, 2, 2).NODESUM, kSumA);
  EXPECT_EQ(n.at(kUELOV, 2, 3).NODESUM, kSumA);
  EXPECT_TRUE(n.warnings().empty());
}

TEST(PolicyCell, LoopsAreCutWhereAllowedAndTheSumTakenOverWhatStays) {
  struct Case {
    const char* what;
    std::vector<int32_t> path;
    int8_t signal;  // flag of the movement from 1->2 into 2->4 (slot 2)
    int32_t nnode, sum;
  };
  const std::vector<Case> cases = {
      // W, X, Y, X, Z = 1, 2, 3, 2, 4: positions 4 and 5 go, Z moves to 4.
      {"W X Y X Z, allowed", {6, 1, 2, 3, 2, 4, 5}, 0, 5, kSumA},
      {"W X Y X Z, prevented", {6, 1, 2, 3, 2, 4, 5}, 1, 7, 23},
      // The node of position 2 met again is never cut.
      {"a return to position 2", {6, 1, 2, 1, 3, 4, 5}, 0, 7, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PolicyNet n;
    n.mm.SIGNALPREVENTFOR(1, 2) = c.signal;
    n.plant(c.path, 1, 5.0f);
    PolicyCall call;
    make_policy_call(n.mm, assignment_class(kUELOV), call);
    int32_t sum = 0;
    EXPECT_EQ(trace_policy_path(n.mm, assignment_class(kUELOV), call, 1, 1, 1, sum), c.nnode);
    EXPECT_EQ(sum, c.sum);
    EXPECT_EQ(call.path(c.nnode), 5);
    EXPECT_EQ(call.path(c.nnode + 1), 0);
    EXPECT_TRUE(n.console->written.empty());
  }
}

// Origin 6, then 2 and 3 by turns, 4 before the destination 5 at position
// len; each label one path interval later than the one before. Every
// movement is prevented, so no loop is cut.
void plant_long_path(PolicyNet& n, int32_t len) {
  n.mm.SIGNALPREVENTFOR.fill(1);
  n.mm.LABELOUTCOST(1, 1, 1, 6, 1, 1, 1) = 5.0f;
  n.plant_chain(len, [len](int32_t p) {
    return p == 1 ? 6 : p == len ? 5 : p == len - 1 ? 4 : (p % 2 ? 3 : 2);
  });
}

TEST(PolicyCell, APathOf999NodesIsTracedOneOf1000IsNot) {
  // 6 + 498 x 2 (positions 2, 4, .., 996) + 498 x 3 (3, .., 997) + 4 + 5.
  PolicyNet n(3, 1, 1, 1, 1000);
  plant_long_path(n, 999);
  EXPECT_EQ(traced_sum(n, assignment_class(kUELOV)), 6 + 996 + 1494 + 4 + 5);
  EXPECT_TRUE(n.warnings().empty());
  EXPECT_TRUE(n.console->written.empty());

  PolicyNet n2(3, 1, 1, 1, 1000);
  plant_long_path(n2, 1000);
  EXPECT_EQ(traced_sum(n2, assignment_class(kUELOV)), 0);
  EXPECT_EQ(n2.warnings().size(), 3u);
}

TEST(PolicyCell, TheLowOccupancyMembersWarnOfALabelAboveThePenalty) {
  struct Case {
    float cost;
    bool successor;
  };
  const std::vector<Case> cases = {{100000.0f, true}, {99999.0f, true}, {100000.0f, false}};
  const std::vector<std::string> lines = {" Warning! path contains prevented movement", "", "",
                                          " Warning! path contains a prevented movement"};
  for (size_t i = 0; i < kMembers.size(); ++i)
    for (const Case& c : cases) {
      const AssignmentClass& k = *kMembers[i];
      SCOPED_TRACE(std::string(k.file) + " " + std::to_string(c.cost) + " " +
                   std::to_string(c.successor));
      PolicyNet n;
      if (c.successor)
        n.plant(kPathA, 1, c.cost, 1, k.ioc);
      else
        n.plant({6}, 1, c.cost, 1, k.ioc);
      bool stopped = false;
      try {
        n.step(k);
      } catch (const RunStopped&) {
        stopped = true;
      }
      const bool warns = c.successor && c.cost > 99999.0f && !lines[i].empty();
      EXPECT_EQ(n.console->written,
                warns ? std::vector<std::string>{lines[i]} : std::vector<std::string>{});
      // The cell is traced and updated like any other.
      EXPECT_EQ(n.count(k.id), c.successor ? 1 : 0);
      EXPECT_EQ(n.warnings().size(), c.successor ? 0u : 3u);
      EXPECT_EQ(stopped, !c.successor && k.stop_on_untraceable);
    }
}

}  // namespace
}  // namespace mervalton::testing
