// The label search on hand-worked cases: the deque order, slot positions,
// successors and interval arithmetic that the brute-force comparison
// cannot see, and the insertion rules on the lists of the worked examples.
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>

#include "paths/ksp_insert.h"
#include "paths_fixture.h"

namespace mervalton::testing {
namespace {

TEST_F(FiveNodes, DequeOrderFollowsTheTailAndHeadRules) {
  // 5 first-labels 2 then 3 (both to the tail); scanning 2 first-labels 1
  // (tail, after 3); scanning 3 improves the scanned 2, which goes back to
  // the head before 1.
  EXPECT_EQ(scans, (std::vector<int32_t>{5, 2, 3, 2, 1}));
}

TEST_F(FiveNodes, ListsHoldTheTwoCheapestWalksInTheirSlots) {
  // Node 2 arrived from 1: straight on to 5 pays the prohibited turn
  // (6 + 99999, kept as a cost, not a block), via 3 costs 1 + 2.
  EXPECT_FLOAT_EQ(cost(2, 1, 1), 100005.0f);
  EXPECT_FLOAT_EQ(time(2, 1, 1), 100005.0f);
  EXPECT_FLOAT_EQ(cost(2, 2, 1), 3.0f);
  EXPECT_EQ(succ(2, 2, 1), (std::vector<int32_t>{3, 1, 2, 1}));
  // Trips starting at 2 leave out the first link: 0 via l4, 2 via l3.
  EXPECT_FLOAT_EQ(cost(2, 1, 2), 0.0f);
  EXPECT_FLOAT_EQ(cost(2, 2, 2), 2.0f);
  // Node 1 (no entering link): slot 1 first held 100005 (copied from 2),
  // was made the worst by 2 (via 3) and then overwritten in place by 3
  // (via 2, 3); slot 2 holds the walk via l2.
  EXPECT_FLOAT_EQ(cost(1, 1, 1), 3.0f);
  EXPECT_FLOAT_EQ(time(1, 1, 1), 3.0f);
  EXPECT_EQ(succ(1, 1, 1), (std::vector<int32_t>{2, 2, 1, 1}));
  EXPECT_FLOAT_EQ(cost(1, 2, 1), 2.0f);
  EXPECT_EQ(succ(1, 2, 1), (std::vector<int32_t>{3, 1, 1, 1}));
  // Node 3 has one way on: its second slots stay empty.
  EXPECT_FLOAT_EQ(cost(3, 1, 1), 2.0f);
  EXPECT_FLOAT_EQ(cost(3, 2, 1), 3000000.0f);
  EXPECT_EQ(succ(3, 2, 1), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(succ(3, 1, 3), (std::vector<int32_t>{5, 1, 2, 1}));
  // The destination keeps its seed; the cut-off node stays empty.
  EXPECT_FLOAT_EQ(cost(5, 1, 2), 0.0f);
  EXPECT_EQ(succ(5, 1, 1), (std::vector<int32_t>{0, 0, 0, 0}));
  // Every slot it has (its entering links and trips from it) is empty; the
  // slots it does not have are never written nor read.
  const int32_t own = m.BACKPOINTR(5) - m.BACKPOINTR(4) + 1;
  ASSERT_GE(own, 1);
  for (int32_t a = 1; a <= own; ++a) EXPECT_FLOAT_EQ(m.LABELCOST(4, 1, 1, a), 3000000.0f);
  EXPECT_EQ(m.FIRSTGOODLABEL(4, 1, 1), 0);
}

TEST_F(FiveNodes, RanksCountDownFromKAlongEachList) {
  EXPECT_EQ(ranks(1, 1), (std::vector<int32_t>{2, 1}));  // slot 2 (2.0) is cheapest
  EXPECT_EQ(ranks(2, 1), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(ranks(2, 2), (std::vector<int32_t>{1, 2}));
  // One label of two: rank 2 names it, rank 1 names slot 1 again.
  EXPECT_EQ(ranks(3, 1), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(ranks(5, 3), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(ranks(4, 1), (std::vector<int32_t>{0, 0}));  // not reached: untouched
}

TEST_F(FiveNodes, SearchEndsWithEveryNewLabelPropagatedAndEveryFlagDown) {
  for (int32_t n = 1; n <= 5; ++n)
    for (int32_t a = 1; a <= m.BACKPOINTR(n + 1) - m.BACKPOINTR(n); ++a)
      EXPECT_EQ(m.DEQUELABELCOUNTER(n, 1, a), 0) << n << " " << a;
  for (bool f : m.UPDATE) EXPECT_FALSE(f);
}

TEST_F(FiveNodes, ASecondSearchSeesNothingOfTheFirst) {
  // Search towards 3: node 2 reaches it by l3 only; everything 5 gave is gone.
  m.KSP_DESTNODE = 3;
  m.CURLT = m.CURIOC = 1;
  KSPCOST_INIT(m);
  // Every approach slot the former destination has (it keeps no other).
  EXPECT_EQ(m.LABELCOST.slots(5), 3);
  for (int32_t a = 1; a <= 3; ++a) EXPECT_FLOAT_EQ(m.LABELCOST(5, 1, 1, a), 3000000.0f);
  EXPECT_EQ(m.FIRSTGOODLABEL(2, 1, 1), 0);
  EXPECT_EQ(m.STATUSINDEQUE(2), 0);
  EXPECT_EQ(m.PATHPOINTER(1, 1, 1, 1).node, 0);
  EXPECT_EQ(m.DEQUEHEAD, 3);
  EXPECT_EQ(m.STATUSINDEQUE(3), 3000000);
  KSPCOST_CALCULATE(m);
  EXPECT_FLOAT_EQ(m.LABELCOST(2, 1, 1, 1), 1.0f);
  EXPECT_EQ(m.FIRSTGOODLABEL(2, 1, 1), 1);
  EXPECT_FLOAT_EQ(m.LABELCOST(2, 1, 2, 1), 3000000.0f);
  EXPECT_FLOAT_EQ(m.LABELCOST(5, 1, 1, 1), 3000000.0f);
}

TEST(KspSearch, IsolatedDestinationStopsBeforeAnyScan) {
  using Search = void (*)(Model&);
  for (Search search : std::initializer_list<Search>{KSPCOST_CALCULATE, KSPCOST_CALCULATE_ZEB}) {
    PathTestModel tm;
    Model& m = tm.m();
    build_network(m, 3, {{2, 3}, {3, 2}});
    set_static_run(m, 1, 1);
    ALLOCATE_KSP(m, 0);
    m.KSP_DESTNODE = 1;
    KSPCOST_INIT(m);
    EXPECT_THROW(search(m), RunStopped);
    EXPECT_EQ(tm.dir.lines("ErrorLog.dat"),
              (std::vector<std::string>{free_line("Unacceptable isolated destination", 1)}));
    EXPECT_EQ(m.STATUSINDEQUE(1), 3000000);
  }
}

// Intervals: path intervals of 5 minutes, four of them. Link 1 -> 2 with a
// 7-minute link time and a 0.5-minute turn: entered in the departure
// interval, reaching 2 in interval trunc(7.5 / 5 + t + 1), capped at 4.
TEST(KspSearch, FirstLabellingCopiesTheArrivalIntervalList) {
  PathTestModel tm;
  Model& m = tm.m();
  build_network(m, 3, {{1, 2}, {2, 3}, {3, 1}});
  m.NOOFKPATHS = 1;
  m.VEH_TYPE(3) = 0;
  allocate_intervals(m, 4, 5.0f);
  m.KAY = 1;
  m.CURLT = m.CURIOC = 1;
  // Link 2 -> 3 costs its interval number, so each interval's label at 2
  // shows which interval of 3 it extends.
  for (int32_t t = 1; t <= 4; ++t) {
    const int32_t b1 = m.FORTOBACKLINK(1), b2 = m.FORTOBACKLINK(2);
    m.TTIME(b1, t) = 7.0f;
    m.TTIME(b2, t) = static_cast<float>(t);
    // Every turn onto each link (from the one link into its upstream node).
    for (int32_t a = 1; a <= 1; ++a) {
      m.TTPENALTY(b1, t, a) = 0.5f;
      m.TTPENALTY(b2, t, a) = 0.0f;
      m.TTMARGINAL(t, b1, a) = 7.5f;
      m.TTMARGINAL(t, b2, a) = static_cast<float>(t);
    }
  }
  m.COST(m.FORTOBACKLINK(1), 1, 1, 2) = 0.25f;
  m.KSP_DESTNODE = 3;
  KSPCOST_INIT(m);
  KSPCOST_CALCULATE(m);
  // Node 2 arrived from 1, leaving in interval t, reaches 3 in t + 1 (capped).
  EXPECT_EQ(m.PATHPOINTER(2, 1, 1, 1).interval, 2);
  EXPECT_EQ(m.PATHPOINTER(2, 4, 1, 1).interval, 4);
  // Node 1 leaving in interval 1 (approach 1, from 3): arrival at 2 in
  // trunc(1.5 + 2) = 3, whose label cost is 3 (to reach 3 in interval 4).
  EXPECT_EQ(m.PATHPOINTER(1, 1, 1, 1).interval, 3);
  EXPECT_FLOAT_EQ(m.LABELCOST(1, 1, 1, 1), 7.5f + 3.0f);
  EXPECT_FLOAT_EQ(m.LABEL(1, 1, 1, 1), 7.5f + 3.0f);
  // The generation slot of 1 takes 2's list at t + 1 and the price at t + 1.
  EXPECT_EQ(m.PATHPOINTER(1, 1, 1, 2).interval, 2);
  EXPECT_FLOAT_EQ(m.LABELCOST(1, 1, 1, 2), 2.0f + 0.25f);
  EXPECT_FLOAT_EQ(m.LABEL(1, 1, 1, 2), 2.0f);
}

// The lists of the worked examples: (j, t, b) = (1, 1, 1) holds, worst
// first, slot 2 (9.0), slot 3 (7.0), slot 1 (4.0).
struct Lists {
  PathTestModel tm;
  Model& m = tm.m();
  explicit Lists(int32_t K, bool worked_example = true) {
    build_network(m, 2, {{1, 2}, {2, 1}});
    set_static_run(m, K, 1);
    ALLOCATE_KSP(m, 0);
    m.KAY = K;
    m.KSP_DESTNODE = 2;
    KSPCOST_INIT(m);
    if (!worked_example) return;
    const float c[] = {4.0f, 9.0f, 7.0f};
    for (int32_t s = 1; s <= 3; ++s) m.LABELCOST(1, 1, s, 1) = c[s - 1];
    m.FIRSTLABEL(1, 1, 1) = 2;
    m.LABELPOINTER(1, 1, 2, 1) = 3;
    m.LABELPOINTER(1, 1, 3, 1) = 1;
    m.LABELPOINTER(1, 1, 1, 1) = 0;
    m.FIRSTGOODLABEL(1, 1, 1) = 3;
  }
  std::vector<int32_t> chain() {
    std::vector<int32_t> out;
    for (int32_t s = m.FIRSTLABEL(1, 1, 1); s != 0; s = m.LABELPOINTER(1, 1, s, 1))
      out.push_back(s);
    return out;
  }
  void offer(float cost, bool tracked = true, KspForm form = KspForm::Full) {
    m.KSP_NEWTIME = cost;
    m.KSP_NEWCOST = cost;
    const KspSuccessor succ{2, 1, 1, 1};
    if (m.FIRSTGOODLABEL(1, 1, 1) < m.KAY)
      ksp_insert_not_full(m, 1, 1, 1, succ, 1, tracked, form);
    else
      ksp_insert_full(m, 1, 1, 1, succ, 1, tracked, form);
  }
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(KspInsertion, ListWithAFreeSlotTakesEveryCandidateInSlotFour) {
  // A cost that is not a number compares with nothing: the full search's
  // walk stops at the first label it meets, the rolling search's runs to
  // the end.
  const struct {
    float cost;
    std::vector<int32_t> order;
    KspForm form = KspForm::Full;
  } cases[] = {{9.5f, {4, 2, 3, 1}}, {9.0f, {4, 2, 3, 1}},
               {8.0f, {2, 4, 3, 1}}, {7.0f, {2, 4, 3, 1}},
               {5.0f, {2, 3, 4, 1}}, {2.0f, {2, 3, 1, 4}},
               {kNaN, {2, 4, 3, 1}}, {kNaN, {2, 3, 1, 4}, KspForm::Rolling}};
  for (const auto& c : cases) {
    Lists l(4);
    l.offer(c.cost, true, c.form);
    EXPECT_EQ(l.chain(), c.order) << c.cost;
    EXPECT_EQ(l.m.FIRSTGOODLABEL(1, 1, 1), 4);
    EXPECT_TRUE(l.m.UPDATE(1, 1, 1));
    EXPECT_EQ(l.m.DEQUELABELCOUNTER(1, 1, 1), 1);
    EXPECT_EQ(l.m.DEQUELABEL2(1, 1, 1, 1), 4);
    EXPECT_EQ(l.m.PATHPOINTER(1, 1, 4, 1).node, 2);
  }
}

TEST(KspInsertion, FullListReplacesItsWorstLabelOnlyWhenStrictlyCheaper) {
  // Both forms drop a cost that is not a number: it is not cheaper than
  // the worst label.
  const struct {
    float cost;
    bool taken;
    std::vector<int32_t> order;
    KspForm form = KspForm::Full;
  } cases[] = {{9.0f, false, {2, 3, 1}}, {8.0f, true, {2, 3, 1}},
               {7.0f, true, {2, 3, 1}},  {5.0f, true, {3, 2, 1}},
               {4.0f, true, {3, 2, 1}},  {2.0f, true, {3, 1, 2}},
               {kNaN, false, {2, 3, 1}}, {kNaN, false, {2, 3, 1}, KspForm::Rolling}};
  for (const auto& c : cases) {
    Lists l(3);
    l.offer(c.cost, true, c.form);
    EXPECT_EQ(l.chain(), c.order) << c.cost;
    EXPECT_EQ(l.m.UPDATE(1, 1, 1), c.taken) << c.cost;
    EXPECT_FLOAT_EQ(l.m.LABELCOST(1, 1, 2, 1), c.taken ? c.cost : 9.0f) << c.cost;
    EXPECT_EQ(l.m.DEQUELABELCOUNTER(1, 1, 1), c.taken ? 1 : 0) << c.cost;
    EXPECT_EQ(l.m.FIRSTGOODLABEL(1, 1, 1), 3);
  }
}

TEST(KspInsertion, ReusedSlotIsListedOnceAndSingleSlotListsOverwriteInPlace) {
  Lists l(3);
  l.offer(8.0f);
  l.offer(7.5f);  // slot 2 again: it is already waiting to be propagated
  EXPECT_EQ(l.m.DEQUELABELCOUNTER(1, 1, 1), 1);
  EXPECT_FLOAT_EQ(l.m.LABELCOST(1, 1, 2, 1), 7.5f);

  Lists one(1, false);
  one.m.LABELCOST(1, 1, 1, 1) = 5.0f;
  one.m.FIRSTLABEL(1, 1, 1) = 1;
  one.m.FIRSTGOODLABEL(1, 1, 1) = 1;
  one.offer(5.0f);
  EXPECT_FALSE(one.m.UPDATE(1, 1, 1));
  one.offer(4.0f);
  one.offer(3.0f);
  EXPECT_FLOAT_EQ(one.m.LABELCOST(1, 1, 1, 1), 3.0f);
  EXPECT_EQ(one.m.LABELPOINTER(1, 1, 1, 1), 0);
  EXPECT_EQ(one.m.DEQUELABELCOUNTER(1, 1, 1), 1);
}

TEST(KspInsertion, FullListOfTwoMovesItsHeadOnlyForACandidateCheaperThanBoth) {
  // Slot 1 (9.0) at the head, slot 2 (4.0) behind it; every candidate
  // takes slot 1.
  const struct {
    float cost;
    std::vector<int32_t> order;
  } cases[] = {{6.0f, {1, 2}}, {4.0f, {1, 2}}, {2.0f, {2, 1}}};
  for (const KspForm form : {KspForm::Full, KspForm::Rolling})
    for (const auto& c : cases) {
      Lists l(2, false);
      l.m.LABELCOST(1, 1, 1, 1) = 9.0f;
      l.m.LABELCOST(1, 1, 2, 1) = 4.0f;
      l.m.FIRSTLABEL(1, 1, 1) = 1;
      l.m.LABELPOINTER(1, 1, 1, 1) = 2;
      l.m.LABELPOINTER(1, 1, 2, 1) = 0;
      l.m.FIRSTGOODLABEL(1, 1, 1) = 2;
      l.offer(c.cost, true, form);
      EXPECT_EQ(l.chain(), c.order) << c.cost;
      EXPECT_FLOAT_EQ(l.m.LABELCOST(1, 1, 1, 1), c.cost);
      EXPECT_FLOAT_EQ(l.m.LABELCOST(1, 1, 2, 1), 4.0f);
      EXPECT_EQ(l.m.DEQUELABEL2(1, 1, 1, 1), 1);
    }
}

TEST(KspInsertion, GenerationSlotCandidatesRaiseNoFlagAndJoinNoList) {
  Lists l(4);
  l.offer(1.0f, false);
  EXPECT_EQ(l.chain(), (std::vector<int32_t>{2, 3, 1, 4}));
  EXPECT_FALSE(l.m.UPDATE(1, 1, 1));
  EXPECT_EQ(l.m.DEQUELABELCOUNTER(1, 1, 1), 0);
  EXPECT_TRUE(l.m.ksp_raised_flags.empty());
}

}  // namespace
}  // namespace mervalton::testing
