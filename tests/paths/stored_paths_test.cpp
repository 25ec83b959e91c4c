// The stored path trees after a full computation: their numbering towards
// the destination, the re-costing between full searches, the connectivity
// marks and the diagnostic walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "paths/destination_jobs.h"
#include "paths/stored_tree.h"
#include "paths_fixture.h"

namespace mervalton::testing {
namespace {

using Label = std::vector<int32_t>;  // node, slot, approach, interval

// The numbering of slot 1, class (1, 1): the labels at numbers 2 on, and
// the last number given.
void expect_numbering(const Model& m, const std::vector<Label>& want) {
  const auto total = static_cast<int32_t>(want.size()) + 1;
  ASSERT_EQ(m.TOTALPRIORITY(1, 1, 1), total);
  for (int32_t n = 2; n <= total; ++n) {
    const Label got = {m.PP(1, 1, 1, n, 1), m.PP(1, 1, 1, n, 2), m.PP(1, 1, 1, n, 3),
                       m.PP(1, 1, 1, n, 4)};
    EXPECT_EQ(got, want[static_cast<size_t>(n - 2)]) << n;
  }
}

TEST_F(FiveNodes, NumberingPutsEverySuccessorBeforeItsLabel) {
  // Walked by hand: node 1 slot 1 -> (2,2,1) -> (3,1,2) -> destination, so
  // those pop as 2, 3, 4; then node 1 slot 2 -> (3,1,1); node 2's other
  // labels; node 3's empty slots are chains of one. Nodes 4 (not reached)
  // and 5 (the destination) start no walk.
  const std::vector<Label> want = {{3, 1, 2, 1}, {2, 2, 1, 1}, {1, 1, 1, 1}, {3, 1, 1, 1},
                                   {1, 2, 1, 1}, {2, 1, 1, 1}, {2, 1, 2, 1}, {2, 2, 2, 1},
                                   {3, 2, 1, 1}, {3, 2, 2, 1}, {3, 1, 3, 1}, {3, 2, 3, 1}};
  ASSERT_NO_FATAL_FAILURE(expect_numbering(m, want));
  // Every destination label carries 1, in each of its three approach
  // slots (it keeps no other).
  for (int32_t a = 1; a <= 3; ++a) EXPECT_EQ(m.PRIORITY(5, 1, 2, a), 1) << a;
  EXPECT_FALSE(m.PRIORITY.contains(5, 1, 2, 4));
  EXPECT_EQ(m.PRIORITY(4, 1, 1, 1), 0);
}

TEST_F(FiveNodes, RecostingFollowsTheCurrentTimesAndResortsTheRanks) {
  // l5 slows from 2 to 4 minutes. Costs are rebuilt from the successor's
  // cost plus the current link time and penalty (the start slots of 1 and 2
  // included, which now count their first link).
  m.TTIMEOFBACKLINK(m.FORTOBACKLINK(5)) = 4.0f;
  m.CURLT = m.CURIOC = 1;
  KSPCOST_UPDATE(m, 1);
  EXPECT_EQ(m.CURDESTSLOT, 1);
  auto cost = [&](int32_t n, int32_t k, int32_t a) { return m.LABELOUTCOST(1, 1, 1, n, 1, k, a); };
  EXPECT_FLOAT_EQ(cost(3, 1, 2), 4.0f);
  EXPECT_FLOAT_EQ(cost(3, 1, 1), 4.0f);
  EXPECT_FLOAT_EQ(cost(2, 2, 1), 5.0f);
  EXPECT_FLOAT_EQ(cost(2, 1, 1), 100005.0f);
  EXPECT_FLOAT_EQ(cost(2, 1, 2), 6.0f);
  EXPECT_FLOAT_EQ(cost(2, 2, 2), 5.0f);
  EXPECT_FLOAT_EQ(cost(1, 1, 1), 6.0f);
  EXPECT_FLOAT_EQ(cost(1, 2, 1), 9.0f);
  EXPECT_FLOAT_EQ(cost(3, 2, 1), 3000000.0f);  // no successor: kept
  // Stored times are the last full search's.
  EXPECT_FLOAT_EQ(m.LABELOUT(1, 1, 1, 1, 1, 1, 1), 3.0f);
  auto rank = [&](int32_t n, int32_t r, int32_t a) {
    return m.LABELPOINTEROUT(1, 1, 1, n, 1, r, a);
  };
  EXPECT_EQ(rank(1, 1, 1), 1);  // 6 before 9: swapped
  EXPECT_EQ(rank(1, 2, 1), 2);
  EXPECT_EQ(rank(2, 1, 1), 2);  // 5 before 100005: unchanged
  EXPECT_EQ(rank(2, 1, 2), 2);  // 5 before 6: swapped
  EXPECT_EQ(rank(2, 2, 2), 1);

  // A second call on the same link state changes nothing.
  const float before = cost(1, 2, 1);
  KSPCOST_UPDATE(m, 1);
  EXPECT_FLOAT_EQ(cost(1, 2, 1), before);
  EXPECT_EQ(rank(2, 1, 2), 2);
}

// One label per list and one interval, as every generated grid and a run
// without predicted times have; the tree is laid by hand on the five-node
// network of FiveNodes (l1 1-2, l2 1-3, l3 2-3, l4 2-5, l5 3-5). A label
// (node, approach slot) names its successor (node, slot, approach slot,
// interval); every path runs 1 -l1- 2 -l3- 3 -l5- 5.
struct OneLabelTree : ::testing::Test {
  PathTestModel tm;
  Model& m = tm.m();
  OneLabelTree() {
    build_network(m, 5, {{1, 2}, {1, 3}, {2, 3}, {2, 5}, {3, 5}});
    set_static_run(m, 1, 1);
    m.DESTINATION(1) = 5;
    ALLOCATE_KSP(m, 0);
    m.KAY = 1;
    m.CURLT = m.CURIOC = m.CURDESTSLOT = 1;
    m.KSP_DESTNODE = 5;
    // Approach slots in ascending link number: node 2 l1 = 1, start 2;
    // node 3 l2 = 1, l3 = 2, start 3; node 5 l4 = 1, l5 = 2.
    auto lay = [&](int32_t n, int32_t a, int32_t j, int32_t a2, float c) {
      // Slot and interval 1 follow from the node (no columns of them are
      // kept with one label and one interval).
      m.PATHPOINTEROUT1(1, 1, 1, n, 1, 1, a) = j;
      m.PATHPOINTEROUT3(1, 1, 1, n, 1, 1, a) = static_cast<int8_t>(a2);
      m.LABELOUTCOST(1, 1, 1, n, 1, 1, a) = c;
    };
    for (int32_t a = 1; a <= 3; ++a) lay(3, a, 5, 2, 2.0f);
    lay(2, 1, 3, 2, 3.0f);
    lay(2, 2, 3, 2, 3.0f);
    lay(1, 1, 2, 1, 4.0f);
    m.LABELOUTCOST(1, 1, 1, 4, 1, 1, 1) = KSP_EMPTY_COST;  // node 4 not reached
    KSPCOST_PRIORITIES(m);
  }
  float cost(int32_t n, int32_t a) { return m.LABELOUTCOST(1, 1, 1, n, 1, 1, a); }
};

TEST_F(OneLabelTree, RecostingFollowsTheNumberingAndKeepsTheLastLabelsTerms) {
  // Walked by hand: (1,1) -> (2,1) -> (3,2) -> destination pop as 2, 3, 4;
  // node 2's start slot ends on (3,2); node 3's two other slots are chains
  // of one.
  const std::vector<Label> want = {{3, 1, 2, 1}, {2, 1, 1, 1}, {1, 1, 1, 1},
                                   {2, 1, 2, 1}, {3, 1, 1, 1}, {3, 1, 3, 1}};
  ASSERT_NO_FATAL_FAILURE(expect_numbering(m, want));

  // l5 takes 4 minutes, the turn onto it from l2 half a minute, l3 has a
  // price of a quarter, and the last label numbered loses its successor:
  // it is left alone, and the terms left behind are those of
  // number 6, (3,1).
  const int32_t b1 = m.FORTOBACKLINK(1), b3 = m.FORTOBACKLINK(3), b5 = m.FORTOBACKLINK(5);
  m.PENALTY.fill(0.0f);
  m.TTIMEOFBACKLINK(b1) = 1.0f;
  m.TTIMEOFBACKLINK(b3) = 1.0f;
  m.TTIMEOFBACKLINK(b5) = 4.0f;
  m.PENALTY(b5, 1) = 0.5f;
  m.COST(b3, 1, 1, 1) = 0.25f;
  m.PATHPOINTEROUT1(1, 1, 1, 3, 1, 1, 3) = 0;
  KSPCOST_UPDATE(m, 1);
  EXPECT_FLOAT_EQ(cost(3, 2), 4.0f);   // 0 + 4
  EXPECT_FLOAT_EQ(cost(3, 1), 4.5f);   // 0 + 4 + 0.5
  EXPECT_FLOAT_EQ(cost(3, 3), 2.0f);   // kept
  EXPECT_FLOAT_EQ(cost(2, 1), 5.25f);  // 4 + 1 + 0.25
  EXPECT_FLOAT_EQ(cost(2, 2), 5.25f);
  EXPECT_FLOAT_EQ(cost(1, 1), 6.25f);  // 5.25 + 1
  EXPECT_EQ(m.KSP_BACKLINK, b5);
  EXPECT_FLOAT_EQ(m.KSP_PENALTY, 0.5f);
  EXPECT_FLOAT_EQ(m.KSP_LINKTIME, 4.0f);
}

// Successor columns no search writes: a node outside the network, an
// approach slot its node does not have, a loop, and a chain through a node
// that starts no walk (not reached). Walked by hand: (1,1) -> (2,1) ->
// (3,2) -> back to (2,1), on the chain, so it ends and pops (3,2) = 2,
// (2,1) = 3, (1,1) = 4; (2,2) names node 9, a chain of one = 5; (3,1)
// names node 2's third slot (it has two), a chain of one = 6; (3,3) ->
// (4,1) -> destination pops (4,1) = 7, (3,3) = 8.
TEST_F(OneLabelTree, SuccessorsThatNameNoLabelOrLoopEndTheirChain) {
  auto lay = [&](int32_t n, int32_t a, int32_t j, int32_t a2, float c) {
    m.PATHPOINTEROUT1(1, 1, 1, n, 1, 1, a) = j;
    m.PATHPOINTEROUT3(1, 1, 1, n, 1, 1, a) = static_cast<int8_t>(a2);
    m.LABELOUTCOST(1, 1, 1, n, 1, 1, a) = c;
  };
  lay(1, 1, 2, 1, 4.0f);
  lay(2, 1, 3, 2, 3.0f);
  lay(2, 2, 9, 1, 3.0f);
  lay(3, 1, 2, 3, 2.0f);
  lay(3, 2, 2, 1, 2.0f);
  lay(3, 3, 4, 1, 2.0f);
  lay(4, 1, 5, 2, KSP_EMPTY_COST);
  KSPCOST_PRIORITIES(m);
  const std::vector<Label> want = {{3, 1, 2, 1}, {2, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 2, 1},
                                   {3, 1, 1, 1}, {4, 1, 1, 1}, {3, 1, 3, 1}};
  ASSERT_NO_FATAL_FAILURE(expect_numbering(m, want));
  // Every label numbered carries a mark, and so do the destination's.
  for (const Label& l : want) EXPECT_NE(m.PRIORITY(l[0], 1, 1, l[2]), 0) << l[0] << "," << l[2];
  for (int32_t a = 1; a <= 3; ++a) EXPECT_NE(m.PRIORITY(5, 1, 1, a), 0) << a;
}

// Each round takes the link terms as they stand at its first re-costing
// (after that destination's pricing, which may close links), and a call
// after a round takes them as they stand then. Every path runs 1 -l1- 2 -l3- 3 -l5- 5.
TEST_F(OneLabelTree, ARoundTakesTheLinkTermsOfItsFirstCall) {
  const int32_t b1 = m.FORTOBACKLINK(1), b3 = m.FORTOBACKLINK(3), b5 = m.FORTOBACKLINK(5);
  m.PENALTY.fill(0.0f);
  m.TTIMEOFBACKLINK(b1) = 1.0f;
  m.TTIMEOFBACKLINK(b3) = 1.0f;
  m.TTIMEOFBACKLINK(b5) = 2.0f;
  m.PENALTY(b3, 1) = 0.5f;  // at node 2 from l1 onto l3
  m.COST(b5, 1, 1, 1) = 0.25f;
  begin_recost_round(m);
  KSPCOST_UPDATE(m, 1);
  EXPECT_FLOAT_EQ(cost(1, 1), 4.75f);  // (2 + 0.25) + (1 + 0.5) + 1
  end_recost_round(m);

  begin_recost_round(m);         // the next round forms its own
  m.TTIMEOFBACKLINK(b5) = 4.0f;  // as the round's first pricing may close a link
  KSPCOST_UPDATE(m, 1);
  EXPECT_FLOAT_EQ(cost(3, 2), 4.25f);  // 0 + 4 + 0.25
  EXPECT_FLOAT_EQ(cost(2, 1), 5.75f);  // 4.25 + 1 + 0.5
  EXPECT_FLOAT_EQ(cost(1, 1), 6.75f);  // 5.75 + 1
  KSPCOST_UPDATE(m, 1);                // the round's next call, nothing changed
  EXPECT_FLOAT_EQ(cost(1, 1), 6.75f);
  EXPECT_FLOAT_EQ(m.KSP_LINKTIME, 4.0f);  // the last label numbered, (3,3), leaves by l5
#ifdef MERVALTON_CHECK_BOUNDS
  // A writer inside the round breaks what the round relies on: the checked
  // build stops rather than re-costing by stale terms.
  m.PENALTY(b3, 1) = 1.5f;
  EXPECT_DEATH(KSPCOST_UPDATE(m, 1), "link terms kept from its first destination differ");
  m.PENALTY(b3, 1) = 0.5f;
#endif
  end_recost_round(m);

  m.TTIMEOFBACKLINK(b3) = 3.0f;
  KSPCOST_UPDATE(m, 1);                // after the round: the terms as they are now
  EXPECT_FLOAT_EQ(cost(2, 1), 7.75f);  // 4.25 + 3 + 0.5
  EXPECT_FLOAT_EQ(cost(1, 1), 8.75f);  // 7.75 + 1
}

// A hub entered by as many links as the penalty columns hold: nodes 1 to
// 11 -l1..l11-> 12 -l12-> 13, the destination. The hub's twelve approach
// slots (l1 to l11, then the start slot, which has no penalty column and
// turns for free) all leave by l12, so each must read the penalty of its
// own slot; both occupancy classes are re-costed, the second paying a
// price on l12.
TEST(HubTree, EveryApproachSlotPaysItsOwnTurnAndEveryClassItsPrice) {
  PathTestModel tm;
  Model& m = tm.m();
  std::vector<LinkSpec> links;
  for (int32_t i = 1; i <= 11; ++i) links.push_back({i, 12});
  links.push_back({12, 13});
  build_network(m, 13, links);
  set_static_run(m, 1, 1);
  m.VEH_TYPE(3) = 1;
  m.DESTINATION(1) = 13;
  ALLOCATE_KSP(m, 0);
  ASSERT_EQ(m.NOOFIOC, 2);
  m.KAY = 1;
  m.CURLT = m.CURDESTSLOT = 1;
  m.KSP_DESTNODE = 13;
  auto lay = [&](int32_t ioc, int32_t n, int32_t a, int32_t j, int32_t a2, float c) {
    m.PATHPOINTEROUT1(1, ioc, 1, n, 1, 1, a) = j;
    m.PATHPOINTEROUT3(1, ioc, 1, n, 1, 1, a) = static_cast<int8_t>(a2);
    m.LABELOUTCOST(1, ioc, 1, n, 1, 1, a) = c;
  };
  for (m.CURIOC = 1; m.CURIOC <= 2; ++m.CURIOC) {
    for (int32_t a = 1; a <= 2; ++a) lay(m.CURIOC, 13, a, 0, 0, 0.0f);
    for (int32_t a = 1; a <= 12; ++a) lay(m.CURIOC, 12, a, 13, 1, 1.0f);
    for (int32_t i = 1; i <= 11; ++i) lay(m.CURIOC, i, 1, 12, i, 1.0f);
    KSPCOST_PRIORITIES(m);
  }
  const int32_t hub = m.FORTOBACKLINK(12);
  m.PENALTY.fill(0.0f);
  m.TTIMEOFBACKLINK(hub) = 2.0f;
  for (int32_t a = 1; a <= 11; ++a) m.PENALTY(hub, a) = 0.125f * static_cast<float>(a);
  for (int32_t i = 1; i <= 11; ++i) {
    const int32_t b = m.FORTOBACKLINK(i);
    m.TTIMEOFBACKLINK(b) = static_cast<float>(i);
    m.PENALTY(b, 1) = 0.5f;  // from node i's start slot onto l_i
    m.COST(b, 1, 1, 1) = m.COST(b, 1, 2, 1) = 0.0f;
  }
  m.COST(hub, 1, 1, 1) = 0.0f;
  m.COST(hub, 1, 2, 1) = 0.25f;
  begin_recost_round(m);
  for (m.CURIOC = 1; m.CURIOC <= 2; ++m.CURIOC) {
    KSPCOST_UPDATE(m, 1);
    const float price = m.CURIOC == 2 ? 0.25f : 0.0f;
    for (int32_t a = 1; a <= 12; ++a) {
      // 0 at the destination + 2 on l12 + the slot's turn + the price.
      const float turn = a <= 11 ? 0.125f * static_cast<float>(a) : 0.0f;
      EXPECT_EQ(m.LABELOUTCOST(1, m.CURIOC, 1, 12, 1, 1, a), 2.0f + turn + price)
          << "class " << m.CURIOC << " slot " << a;
    }
    for (int32_t i = 1; i <= 11; ++i)  // the hub's slot i + i minutes on l_i + 0.5
      EXPECT_EQ(m.LABELOUTCOST(1, m.CURIOC, 1, i, 1, 1, 1),
                2.0f + 0.125f * static_cast<float>(i) + price + static_cast<float>(i) + 0.5f)
          << "class " << m.CURIOC << " node " << i;
    // Numbered last: the hub's start slot, which leaves by l12 for free.
    EXPECT_EQ(m.KSP_BACKLINK, hub);
    EXPECT_EQ(m.KSP_PENALTY, 0.0f);
    EXPECT_EQ(m.KSP_LINKTIME, 2.0f);
  }
  end_recost_round(m);
}

#ifdef MERVALTON_CHECK_BOUNDS
// The re-costings of a round may run on several threads; they read the
// link terms the main thread formed before them. A job that forms them
// itself (here one that re-costs through the whole Model) stops the
// checked build, on one thread as on several.
TEST_F(OneLabelTree, AJobThatFormsTheLinkTermsStopsTheCheckedBuild) {
  begin_recost_round(m);
  EXPECT_DEATH(run_on_threads(m, 1, 1, [this](int32_t, KspContext&) { KSPCOST_UPDATE(m, 1); }),
               "link terms formed by a job");
  end_recost_round(m);
}
#endif

TEST_F(FiveNodes, ConnectivityReadsSlotOneAtTheLinkEnd) {
  // l1 ends at node 2 arriving from 1, whose slot 1 holds the prohibited
  // turn (100005 minutes): not connected, although slot 2 would be.
  std::vector<int32_t> got;
  for (int32_t l = 1; l <= 5; ++l) got.push_back(m.CONNECTIVITY(l, 1));
  EXPECT_EQ(got, (std::vector<int32_t>{0, 1, 1, 1, 1}));
}

// The stored times are read by the connectivity check of the first second
// and by the walk that diagnoses a generation link the check found cut off
// (l1 here, l4 and l5 reach the destination). A computation past that
// second gives them back when no generation link was cut off, and stores
// the same costs and successors without them; the run's release then
// goes through and the next run's creation makes them again.
TEST_F(FiveNodes, StoredTimesAreGivenBackOnlyWhenNothingCanReadThem) {
  m.NOOFZONES = 1;
  m.NOOFGENLINKSPERZONE.allocate(1);
  m.LINKNOINZONE.allocate(1, 2);
  std::vector<std::vector<int32_t>> succs;
  std::vector<float> costs;
  // Every label of the approach slots each node has.
  auto kept = [&](int32_t n, int32_t k, int32_t a) {
    return m.LABELOUTCOST.contains(1, 1, 1, n, 1, k, a);
  };
  for (int32_t n = 1; n <= 5; ++n)
    for (int32_t k = 1; k <= 2; ++k)
      for (int32_t a = 1; a <= 3; ++a) {
        if (!kept(n, k, a)) continue;
        succs.push_back(succ(n, k, a));
        costs.push_back(cost(n, k, a));
      }
  struct Case {
    std::vector<int32_t> generation_links;
    float clock;
    bool released;
  };
  const Case cases[] = {
      {{4, 5}, 1.0f, false},   // the first second: the check still reads them
      {{1, 5}, 60.0f, false},  // l1 is cut off: its diagnosis reads them
      {{4, 5}, 1.001f, true},  // past the first second, every link connected
      {{}, 60.0f, true},       // no generation link at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    if (!m.LABELOUT.allocated()) {
      DEALLOCATE_KSP1(m);
      DEALLOCATE_KSP2(m);
      ALLOCATE_KSP(m, 0);
    }
    m.NOOFGENLINKSPERZONE(1) = static_cast<int32_t>(c.generation_links.size());
    for (size_t k = 0; k < c.generation_links.size(); ++k)
      m.LINKNOINZONE(1, static_cast<int32_t>(k + 1)) = c.generation_links[k];
    m.SIMCLOCK = c.clock;
    KSPCOST_MAIN(m, 0);
    EXPECT_EQ(m.LABELOUT.allocated(), !c.released);
    size_t e = 0;
    for (int32_t n = 1; n <= 5; ++n)
      for (int32_t k = 1; k <= 2; ++k)
        for (int32_t a = 1; a <= 3; ++a) {
          if (!kept(n, k, a)) continue;
          ASSERT_LT(e, succs.size());
          EXPECT_EQ(succ(n, k, a), succs[e]) << n << " " << k << " " << a;
          EXPECT_EQ(cost(n, k, a), costs[e]) << n << " " << k << " " << a;
          ++e;
        }
  }
  DEALLOCATE_KSP1(m);
  DEALLOCATE_KSP2(m);
  EXPECT_FALSE(m.LABELOUTCOST.allocated());
  ALLOCATE_KSP(m, 0);
  EXPECT_TRUE(m.LABELOUT.allocated());
}

// After a slot's work at the start of a run its stored times are read only
// by the diagnosis of a generation link found cut off from it: a slot with
// none gives them back at once (their pages, on a tree of more than a
// page), one with one keeps them, and a search stores them afresh.
TEST_F(FiveNodes, ASlotsTimesGoBackAfterItsWorkUnlessAGenerationLinkIsCutOffFromIt) {
  // The fixture's run has no generation links: nothing says none is cut
  // off, so the times stay.
  ASSERT_EQ(m.stored_times_given_back, std::vector<uint8_t>{0});
  const float kept = time(2, 2, 1);
  m.NOOFZONES = 1;
  m.NOOFGENLINKSPERZONE.allocate(1);
  m.LINKNOINZONE.allocate(1, 2);
  m.NOOFGENLINKSPERZONE(1) = 2;
  const struct {
    int32_t first_link;
    uint8_t given_back;
  } cases[] = {{4, 1}, {1, 0}, {4, 1}};  // l1 is cut off, l4 and l5 reach 5
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_link);
    m.LINKNOINZONE(1, 1) = c.first_link;
    m.LINKNOINZONE(1, 2) = 5;
    m.SIMCLOCK = 0.0f;
    KSPCOST_MAIN(m, 0);
    EXPECT_TRUE(m.LABELOUT.allocated());
    EXPECT_EQ(m.stored_times_given_back, std::vector<uint8_t>{c.given_back});
    if (c.given_back == 0) {
      EXPECT_EQ(time(2, 2, 1), kept);
    }
  }
#ifdef MERVALTON_CHECK_BOUNDS
  EXPECT_DEATH(BACKTRACKPATH(m, 4, 1), "stored times of destination slot 1 were given back");
#endif
  DEALLOCATE_KSP1(m);
  DEALLOCATE_KSP2(m);
  EXPECT_TRUE(m.stored_times_given_back.empty());
}

// With one label per list and one interval the slot and interval columns
// are not kept: every successor lies in slot 1 and interval 1, a label
// without one has 0 throughout. The five-node network searched with K = 1
// (the turn l1 -> l4 prohibited): 1 and 2 go by 3, 3 straight to 5, node 4
// is cut off and the destination has no successor; with K = 2 the columns
// are kept.
TEST(OneLabelTrees, SlotAndIntervalColumnsFollowFromTheNodeColumn) {
  PathTestModel tm;
  Model& m = tm.m();
  build_network(m, 5, {{1, 2}, {1, 3}, {2, 3}, {2, 5}, {3, 5}});
  const float times[] = {1, 5, 1, 6, 2};
  for (int32_t l = 1; l <= 5; ++l) m.TTIMEOFBACKLINK(m.FORTOBACKLINK(l)) = times[l - 1];
  m.PENALTY.fill(0.0f);
  m.PENALTY(m.FORTOBACKLINK(4), 1) = 99999.0f;
  set_static_run(m, 1, 1);
  m.DESTINATION(1) = 5;
  ALLOCATE_KSP(m, 0);
  EXPECT_FALSE(m.PATHPOINTEROUT2.allocated());
  EXPECT_FALSE(m.PATHPOINTEROUT4.allocated());
  KSPCOST_MAIN(m, 0);
  // Successor node by (node, approach slot): node 1 starts in slot 1, node
  // 2 has l1 and its start, node 3 l2, l3 and its start.
  struct Case {
    int32_t n, a, next;
  };
  // (successor 0: none; -1: some node, whichever the search found)
  const Case cases[] = {{1, 1, -1}, {2, 1, 3}, {2, 2, -1}, {3, 1, 5}, {3, 2, 5},
                        {3, 3, 5},  {4, 1, 0}, {5, 1, 0},  {5, 2, 0}};
  for (Case c : cases) {
    SCOPED_TRACE(::testing::Message() << c.n << " " << c.a);
    if (c.next < 0) {
      c.next = m.PATHPOINTEROUT1(1, 1, 1, c.n, 1, 1, c.a);
      EXPECT_GE(c.next, 2);
    }
    EXPECT_EQ(m.PATHPOINTEROUT1(1, 1, 1, c.n, 1, 1, c.a), c.next);
    const int32_t has = c.next != 0 ? 1 : 0;
    EXPECT_EQ(m.successor_slot(1, 1, 1, c.n, 1, 1, c.a), has);
    EXPECT_EQ(m.successor_interval(1, 1, 1, c.n, 1, 1, c.a), has);
    TreeLabel next;
    EXPECT_EQ(StoredTree(m, {1, 1, 1}).successor({c.n, 1, c.a, 1}, next), c.next != 0);
    if (c.next != 0) {
      EXPECT_EQ(next.slot, 1);
    }
  }
  DEALLOCATE_KSP1(m);
  DEALLOCATE_KSP2(m);
  m.NOOFKPATHS = 2;
  ALLOCATE_KSP(m, 0);
  EXPECT_TRUE(m.PATHPOINTEROUT2.allocated());
  EXPECT_FALSE(m.PATHPOINTEROUT4.allocated());
}

TEST(Connectivity, ThousandMinutesIsTheLimitAndConnectorsAreLeftAlone) {
  PathTestModel tm;
  Model& m = tm.m();
  build_network(m, 3, {{1, 2}, {1, 3, 100}, {2, 3}});
  set_static_run(m, 1, 1);
  ALLOCATE_KSP(m, 0);
  m.CONNECTIVITY.fill(7);
  m.LABELOUT(1, 1, 1, 2, 1, 1, 1) = 1000.0f;   // end of l1
  m.LABELOUT(1, 1, 1, 3, 1, 1, 2) = 1000.01f;  // end of l3
  NETWORK_CHECK(m, 1);
  EXPECT_EQ(m.CONNECTIVITY(1, 1), 1);
  EXPECT_EQ(m.CONNECTIVITY(2, 1), 7);
  EXPECT_EQ(m.CONNECTIVITY(3, 1), 0);
}

// Stored trees written by hand: a chain 1 -> 2 -> 3 -> 4 -> 5 (destination)
// of single links, K = 1, labels falling by 10 minutes a link.
struct Backtrack : ::testing::Test {
  PathTestModel tm;
  Model& m = tm.m();
  void SetUp() override {
    build_network(m, 5, {{1, 2}, {2, 3}, {3, 4}, {4, 5}});
    set_static_run(m, 1, 1);
    m.DESTINATION(1) = 5;
    ALLOCATE_KSP(m, 0);
    m.KAY = 1;
    for (int32_t n = 2; n <= 4; ++n) {
      label(n, 40.0f - 10.0f * static_cast<float>(n - 1), n + 1, 1, 1);
    }
    label(5, 0.0f, 0, 0, 0);
  }
  void label(int32_t n, float v, int32_t next, int32_t slot, int32_t appr) {
    m.LABELOUT(1, 1, 1, n, 1, 1, 1) = v;
    m.PATHPOINTEROUT1(1, 1, 1, n, 1, 1, 1) = next;
    // One label per list: the slot follows from the node, no column.
    EXPECT_EQ(slot, next != 0 ? 1 : 0);
    m.PATHPOINTEROUT3(1, 1, 1, n, 1, 1, 1) = static_cast<int8_t>(appr);
  }
  std::vector<std::string> log() { return tm.dir.lines("ErrorLog.dat"); }
  std::string step(int32_t s, int32_t node, float v, int32_t next) {
    return free_line(s, node, v, next);
  }
  std::string movement(int32_t u, int32_t d) {
    return free_line("please check outgoing movements from link ", u, "-> ", d,
                     "due to signal phasing or movement.dat");
  }
};

TEST_F(Backtrack, ALongPathIsWalkedToTheDestinationWithoutADiagnosis) {
  BACKTRACKPATH(m, 1, 1);
  EXPECT_EQ(log(), (std::vector<std::string>{step(1, 102, 30.0f, 3), step(2, 103, 20.0f, 4),
                                             step(3, 104, 10.0f, 5)}));
}

TEST_F(Backtrack, NoLabelAtTheLinkEndNamesTheLinkAsIsolated) {
  label(2, 3000000.0f, 0, 0, 0);
  BACKTRACKPATH(m, 1, 1);
  EXPECT_EQ(log(), (std::vector<std::string>{free_line("please check link ", 101, "-> ", 102,
                                                       " which might be isoloated")}));
}

TEST_F(Backtrack, ALabellessNodeLaterOnStillNamesTheStartLink) {
  label(4, 3000000.0f, 0, 0, 0);
  BACKTRACKPATH(m, 1, 1);
  const auto l = log();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[2], free_line("please check link ", 101, "-> ", 102, " which might be isoloated"));
}

TEST_F(Backtrack, AProhibitedTurnAtTheSecondNodeNamesTheLinkBeforeIt) {
  // Leaving 3 onto 3 -> 4 after arriving from 2 is prohibited: the label
  // at 3 is 99999 minutes above the one at 4.
  label(2, 100030.0f, 3, 1, 1);
  label(3, 100020.0f, 4, 1, 1);
  label(4, 10.0f, 5, 1, 1);
  BACKTRACKPATH(m, 1, 1);
  EXPECT_EQ(log(), (std::vector<std::string>{step(1, 102, 100030.0f, 3), step(2, 103, 100020.0f, 4),
                                             step(3, 104, 10.0f, 5), movement(102, 103)}));
}

TEST_F(Backtrack, MissingPointersAtTheFirstStepNameTheStartLink) {
  label(2, 30.0f, 0, 0, 0);
  BACKTRACKPATH(m, 1, 1);
  EXPECT_EQ(log(), (std::vector<std::string>{step(1, 102, 30.0f, 0), movement(101, 102)}));
}

TEST_F(Backtrack, PointersThatLoopStopTheWalk) {
  label(4, 10.0f, 3, 1, 1);  // 4 points back to 3, whose label points to 4
  label(3, 10.0f, 4, 1, 1);
  BACKTRACKPATH(m, 1, 1);
  const auto l = log();
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[3], free_line("the stored path returns to node", 103, "and was followed no further"));
}

TEST(GenerationLinks, UnreachableLinksAreDroppedOrStopTheRunWhereWeightsAreGiven) {
  PathTestModel tm;
  Model& m = tm.m();
  m.NOOFZONES = 2;
  m.NOOFDEST_KSP = 2;
  m.NOOFGENLINKSPERZONE.allocate(2);
  m.LINKNOINZONE.allocate(2, 1000);
  m.LOADWEIGHTID.allocate(2);
  m.CONNECTIVITY.allocate(4, 2);
  m.CONNECTIVITY.fill(0);
  m.CONNECTIVITY(3, 2) = 1;
  m.NOOFGENLINKSPERZONE(1) = 3;
  m.LINKNOINZONE(1, 1) = 1;
  m.LINKNOINZONE(1, 2) = 2;
  m.LINKNOINZONE(1, 3) = 3;
  m.NOOFGENLINKSPERZONE(2) = 2;
  m.LINKNOINZONE(2, 1) = 3;
  m.LINKNOINZONE(2, 2) = 4;
  m.LOADWEIGHTID(2) = true;
  EXPECT_THROW(CHECKGENLINKONCONNECTIVITY(m), RunStopped);
  EXPECT_EQ(m.NOOFGENLINKSPERZONE(1), 1);
  EXPECT_EQ(m.LINKNOINZONE(1, 1), 3);
  EXPECT_EQ(tm.dir.lines("ErrorLog.dat"),
            (std::vector<std::string>{free_line("Found invalid generation link in origin.dat file"),
                                      free_line("The", 2, "th Generation link in zone", 2),
                                      free_line("is not connected to any destination in network"),
                                      free_line("Remove link from generation set specified in"),
                                      free_line("Origin.dat or check network connectivity")}));
}

// 32,767 path intervals, the most a tree's 16-bit interval columns hold.
// On the chain 1 -> 2 -> 3 (destination 3) a label of the last interval
// reaches node 2 in that interval too (arrivals past the tables' end fall
// in the last), so its successor column and its numbering entry must carry
// 32,767 itself: a narrower column, or an interval kept in a byte, would
// wrap it.
TEST(StoredIntervals, TheLastIntervalATreeHoldsIsStoredAndNumbered) {
  PathTestModel tm;
  Model& m = tm.m();
  build_network(m, 3, {{1, 2}, {2, 3}});
  set_static_run(m, 1, 1);
  m.DESTINATION(1) = 3;
  m.PREDICTFLAG = 1;
  m.PREDICT_NOOFINT = KSP_MAX_INTERVALS;
  ALLOCATE_KSP(m, 0);
  ASSERT_EQ(m.NOOFPATHINT, 32767);
  m.TTIME.fill(1.0f);
  m.TTPENALTY.fill(0.0f);
  m.TTMARGINAL.fill(1.0f);
  m.COST.fill(0.0f);
  m.KAY = 1;
  m.CURLT = m.CURIOC = m.CURDESTSLOT = 1;
  m.KSP_DESTNODE = 3;
  KSPCOST_INIT(m);
  KSPCOST_CALCULATE(m);
  KSPCOST_INTEGRATE(m);
  KSPCOST_PRIORITIES(m);

  // Node 1 starts paths (its one slot); link 1 -> 2 is node 2's first
  // entering link.
  EXPECT_EQ(m.PATHPOINTEROUT1(1, 1, 1, 1, 32767, 1, 1), 2);
  EXPECT_EQ(m.PATHPOINTEROUT4(1, 1, 1, 1, 32767, 1, 1), 32767);
  // The label is numbered after the destination's: the numbering list
  // holds it at a number from 2 on.
  EXPECT_NE(m.PRIORITY(1, 32767, 1, 1), 0);
  int32_t n = 0;
  for (int32_t i = 1; i <= m.TOTALPRIORITY(1, 1, 1) && n == 0; ++i)
    if ((Label{m.PP(1, 1, 1, i, 1), m.PP(1, 1, 1, i, 2), m.PP(1, 1, 1, i, 3),
               m.PP(1, 1, 1, i, 4)}) == (Label{1, 1, 1, 32767}))
      n = i;
  EXPECT_GE(n, 2);
}

}  // namespace
}  // namespace mervalton::testing
