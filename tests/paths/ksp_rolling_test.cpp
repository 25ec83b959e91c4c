// The rolling form of the label search: its window of departure intervals,
// its lists against the brute-force reference and the full search, and a
// relaxation whose change flags lie beyond the scanned node's counts at
// the departure interval.
#include <gtest/gtest.h>

#include <cstring>

#include "ksp_oracle.h"
#include "ksp_reference.h"
#include "paths/ksp_moves.h"

namespace mervalton::testing {
namespace {

TEST(KspRollingWindow, OpensAtTheClockMinuteAndIsHeldToTheTables) {
  // Ten intervals. The window runs from the clock minute S to S + 10 and
  // is labelled from max(S, 1) to 10; past the tables it is empty.
  const struct {
    float clock;
    int32_t S;
    int64_t E;
    int32_t first, last;
  } cases[] = {
      {0.0f, 0, 10, 1, 10},     {29.0f, 0, 10, 1, 10},     {30.0f, 1, 11, 1, 10},
      {90.0f, 2, 12, 2, 10},    {150.0f, 3, 13, 3, 10},    {600.0f, 10, 20, 10, 10},
      {630.0f, 11, 21, 11, 10}, {3600.0f, 60, 70, 60, 59},
  };
  for (const auto& c : cases) {
    const ksp::Window w = ksp::rolling_window(c.clock, 10);
    EXPECT_EQ(w.S, c.S) << c.clock;
    EXPECT_EQ(w.E, c.E) << c.clock;
    EXPECT_EQ(w.first, c.first) << c.clock;
    EXPECT_EQ(w.last, c.last) << c.clock;
  }
  // One interval: the window holds S and S + 1, and only interval 1 exists.
  const ksp::Window one = ksp::rolling_window(0.0f, 1);
  EXPECT_EQ(one.E, 1);
  EXPECT_EQ(one.first, 1);
  EXPECT_EQ(one.last, 1);
}

template <class A>
void expect_same_bits(const A& x, const A& y, const char* name) {
  ASSERT_EQ(x.size(), y.size()) << name;
  EXPECT_EQ(std::memcmp(x.data(), y.data(), sizeof(*x.data()) * static_cast<size_t>(x.size())), 0)
      << name;
}

void expect_same_workspace(const Model& a, const Model& b) {
  expect_same_bits(a.LABEL, b.LABEL, "LABEL");
  expect_same_bits(a.LABELCOST, b.LABELCOST, "LABELCOST");
  expect_same_bits(a.LABELPOINTER, b.LABELPOINTER, "LABELPOINTER");
  expect_same_bits(a.PATHPOINTER, b.PATHPOINTER, "PATHPOINTER");
  expect_same_bits(a.FIRSTLABEL, b.FIRSTLABEL, "FIRSTLABEL");
  expect_same_bits(a.FIRSTGOODLABEL, b.FIRSTGOODLABEL, "FIRSTGOODLABEL");
  expect_same_bits(a.DEQUELABEL2, b.DEQUELABEL2, "DEQUELABEL2");
  expect_same_bits(a.DEQUELABELCOUNTER, b.DEQUELABELCOUNTER, "DEQUELABELCOUNTER");
  expect_same_bits(a.STATUSINDEQUE, b.STATUSINDEQUE, "STATUSINDEQUE");
  expect_same_bits(a.UPCOUNTER, b.UPCOUNTER, "UPCOUNTER");
  expect_same_bits(a.UPDATE, b.UPDATE, "UPDATE");
  EXPECT_EQ(a.DEQUEHEAD, b.DEQUEHEAD);
  EXPECT_EQ(a.DEQUETAIL, b.DEQUETAIL);
  EXPECT_EQ(a.ksp_touched_nodes, b.ksp_touched_nodes);
}

std::vector<float> sorted_costs(const Model& m, int32_t j, int32_t t, int32_t b) {
  std::vector<float> out;
  for (int32_t s = 1; s <= m.FIRSTGOODLABEL(j, t, b); ++s) out.push_back(m.LABELCOST(j, t, s, b));
  std::sort(out.begin(), out.end());
  return out;
}

class KspRollingBruteForce : public ::testing::TestWithParam<int> {};

TEST_P(KspRollingBruteForce, WindowListsAreTheFullSearchsAndNothingBeforeIsLabelled) {
  const uint32_t seed = static_cast<uint32_t>(GetParam());
  RandomCase c = random_case(seed);
  c.P = 3 + static_cast<int32_t>(seed % 3);
  PathTestModel full_tm;
  Model& full = full_tm.m();
  set_up_random(full, c, seed);
  KSPCOST_INIT(full);
  KSPCOST_CALCULATE(full);
  WalkCosts W = cheapest_walk_costs(full, c);
  const int32_t d = c.n;

  // Window starts at 0 and 1 (the full search), inside the tables (on a
  // clock half a minute short of S, which rounds up) and past them.
  const int32_t inside = 2 + static_cast<int32_t>(seed % static_cast<uint32_t>(c.P - 1));
  const struct {
    float clock;
    int32_t S;
  } clocks[] = {
      {29.0f, 0}, {89.0f, 1}, {60.0f * inside - 30.0f, inside}, {60.0f * (c.P + 1), c.P + 1}};
  for (const auto& k : clocks) {
    SCOPED_TRACE(::testing::Message() << "window start " << k.S);
    PathTestModel tm;
    Model& m = tm.m();
    set_up_random(m, c, seed);
    m.SIMCLOCK = k.clock;
    KSPCOST_INIT(m);
    KSPCOST_CALCULATE_ZEB(m);
    if (k.S <= 1) {
      expect_same_workspace(full, m);
      continue;
    }
    for (int32_t j = 1; j < c.n; ++j)
      for (int32_t t = 1; t <= c.P; ++t)
        for (int32_t b = 1; b <= indegree(m, j) + 1; ++b) {
          if (t >= k.S) {
            expect_list(m, j, t, b, W[{j, t, b}]);
            EXPECT_EQ(sorted_costs(m, j, t, b), sorted_costs(full, j, t, b));
          } else {
            EXPECT_EQ(m.FIRSTGOODLABEL(j, t, b), 0) << j << " " << t << " " << b;
            EXPECT_EQ(m.FIRSTLABEL(j, t, b), 0) << j << " " << t << " " << b;
            for (int32_t s = 1; s <= c.K; ++s) EXPECT_EQ(m.LABELCOST(j, t, s, b), 3000000.0f);
          }
        }
    // Before the window the destination keeps its seed, still to be passed
    // on, in every approach slot it has.
    for (int32_t t = 1; t < std::min(k.S, c.P + 1); ++t)
      for (int32_t a = 1; a <= indegree(m, d) + 1; ++a) {
        EXPECT_EQ(m.DEQUELABELCOUNTER(d, t, a), 1) << t << " " << a;
        EXPECT_EQ(m.FIRSTGOODLABEL(d, t, a), 1) << t << " " << a;
      }
    if (k.S > c.P) {
      // Nothing to label: the destination alone is scanned.
      EXPECT_EQ(m.STATUSINDEQUE(d), -1);
      for (int32_t j = 1; j < c.n; ++j) EXPECT_EQ(m.STATUSINDEQUE(j), 0) << j;
    }
    for (bool f : m.UPDATE) EXPECT_FALSE(f);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, KspRollingBruteForce, ::testing::Range(1, 81));

// One interval and one label per list, the sizing of most runs: a window
// opening at minute 0 or 1 labels the only interval exactly as the frozen
// full search does (times, costs, successors, new-label lists), each list
// holding the cheapest walk; one opening at minute 2 lies past the tables
// and labels nothing.
class KspRollingOneIntervalOneLabel : public ::testing::TestWithParam<int> {};

TEST_P(KspRollingOneIntervalOneLabel, WindowAtTheStartIsTheFrozenFullSearch) {
  const uint32_t seed = static_cast<uint32_t>(GetParam());
  RandomCase c = random_case(seed);
  c.P = 1;
  c.K = 1;
  PathTestModel full_tm;
  Model& full = full_tm.m();
  set_up_random(full, c, seed);
  ksp_oracle::OracleState o;
  ksp_oracle::allocate(full, o);
  ksp_oracle::KSPCOST_INIT(full, o);
  ksp_oracle::KSPCOST_CALCULATE(full, o);
  const WalkCosts W = cheapest_walk_costs(full, c);
  for (const float clock : {29.0f, 89.0f, 120.0f}) {
    SCOPED_TRACE(::testing::Message() << "clock " << clock);
    const bool labelled = clock < 120.0f;
    PathTestModel tm;
    Model& m = tm.m();
    set_up_random(m, c, seed);
    m.SIMCLOCK = clock;
    KSPCOST_INIT(m);
    KSPCOST_CALCULATE_ZEB(m);
    for (int32_t j = 1; j < c.n; ++j)
      for (int32_t b = 1; b <= indegree(m, j) + 1; ++b) {
        SCOPED_TRACE(::testing::Message() << "node " << j << " slot " << b);
        if (!labelled) {
          EXPECT_EQ(m.FIRSTGOODLABEL(j, 1, b), 0);
          EXPECT_EQ(m.LABELCOST(j, 1, 1, b), 3000000.0f);
          continue;
        }
        expect_list(m, j, 1, b, W.at({j, 1, b}));
        EXPECT_EQ(m.FIRSTGOODLABEL(j, 1, b), o.FIRSTGOODLABEL(j, 1, b));
        EXPECT_EQ(m.FIRSTLABEL(j, 1, b), o.FIRSTLABEL(j, 1, b));
        EXPECT_EQ(m.LABEL(j, 1, 1, b), o.LABEL(j, 1, 1, b));
        EXPECT_EQ(m.LABELCOST(j, 1, 1, b), o.LABELCOST(j, 1, 1, b));
        EXPECT_EQ(m.DEQUELABEL2(j, 1, 1, b), o.DEQUELABEL2(j, 1, 1, b));
        EXPECT_EQ(m.DEQUELABELCOUNTER(j, 1, b), o.DEQUELABELCOUNTER(j, 1, b));
        const KspPointer& p = m.PATHPOINTER(j, 1, 1, b);
        const int32_t cols[4] = {p.node, p.slot, p.approach, p.interval};
        for (int32_t col = 1; col <= 4; ++col)
          EXPECT_EQ(cols[col - 1], o.PATHPOINTER(j, 1, 1, col, b)) << col;
      }
    for (int32_t j = 1; j <= c.n; ++j)
      EXPECT_EQ(m.STATUSINDEQUE(j), labelled ? o.STATUSINDEQUE(j) : (j == c.n ? -1 : 0)) << j;
  }
}
INSTANTIATE_TEST_SUITE_P(Seeds, KspRollingOneIntervalOneLabel, ::testing::Range(1, 41));

// A relaxation flags its candidates by their place in the scanned node's
// new-label list at the arrival interval, which the node's count at the
// departure interval does not bound:
//
//   1 --l1--> 2 --l2--> 3 --l4--> 4
//             |         |         |
//            l3        l5        l6
//             +-------> 5 <-------+
//
// K = 1, three path intervals of 10 minutes, every link 1 minute with no
// turn penalty, so each move reaches its end one interval later (the last
// interval stays in itself). Marginal times: l3 and l5 10, l6 1; l4 20,
// but 1 leaving in interval 3; l2 1, but 20 leaving in interval 3.
//
// 5 first-labels 2, 3 and 4 (10, 10, 1 at every interval); 2 first-labels
// 1 (10); 3 offers 2 nothing cheaper (11, 11, 30); 4 improves 3 at
// interval 3 alone (1 + 1 = 2). Rescanned, 3 has a new label at interval
// 3 and none at 2: 2 leaving in interval 2 (reaching 3 in 3) takes 1 + 2 =
// 3, while 2 leaving in interval 3 is refused (22). Bounded by 3's count at
// interval 2, which is 0, the flag of that change would not be seen, 2
// would not be scanned again and 1, leaving in interval 1 and reaching 2
// in interval 2, would keep 10 instead of 3.
TEST(KspRollingSearch, AChangeFlaggedBeyondTheDepartureIntervalsCountRescansTheUpstreamNode) {
  for (const bool rolling : {false, true}) {
    SCOPED_TRACE(rolling ? "rolling" : "full");
    PathTestModel tm;
    Model& m = tm.m();
    build_network(m, 5, {{1, 2}, {2, 3}, {2, 5}, {3, 4}, {3, 5}, {4, 5}});
    m.NOOFKPATHS = 1;
    allocate_intervals(m, 3, 10.0f);
    m.KAY = 1;
    m.CURLT = m.CURIOC = 1;
    const float marginal[6][3] = {{0, 0, 0},   {1, 1, 20},   {10, 10, 10},
                                  {20, 20, 1}, {10, 10, 10}, {1, 1, 1}};
    for (int32_t l = 1; l <= 6; ++l) {
      const int32_t b = m.FORTOBACKLINK(l);
      for (int32_t t = 1; t <= 3; ++t) {
        m.TTIME(b, t) = 1.0f;
        for (int32_t a = 1; a <= m.TTPENALTY.slots(b); ++a) {
          m.TTPENALTY(b, t, a) = 0.0f;
          m.TTMARGINAL(t, b, a) = marginal[l - 1][t - 1];
        }
      }
    }
    m.SIMCLOCK = 60.0f;
    m.KSP_DESTNODE = 5;
    std::vector<int32_t> scans;
    m.ksp_scan_trace = &scans;
    KSPCOST_INIT(m);
    if (rolling)
      KSPCOST_CALCULATE_ZEB(m);
    else
      KSPCOST_CALCULATE(m);
    EXPECT_EQ(scans, (std::vector<int32_t>{5, 2, 3, 4, 3, 2, 1}));
    // 2 leaving in interval 2 over 3 and 4, and 1 starting there in interval 1.
    EXPECT_FLOAT_EQ(m.LABELCOST(2, 2, 1, 1), 3.0f);
    EXPECT_FLOAT_EQ(m.LABEL(2, 2, 1, 1), 3.0f);
    EXPECT_EQ(m.PATHPOINTER(2, 2, 1, 1).node, 3);
    EXPECT_EQ(m.PATHPOINTER(2, 2, 1, 1).interval, 3);
    EXPECT_FLOAT_EQ(m.LABELCOST(1, 1, 1, 1), 3.0f);
    EXPECT_FLOAT_EQ(m.LABEL(1, 1, 1, 1), 3.0f);
    EXPECT_EQ(m.PATHPOINTER(1, 1, 1, 1).node, 2);
    EXPECT_EQ(m.PATHPOINTER(1, 1, 1, 1).interval, 2);
    // Later, 2 goes straight to 5.
    EXPECT_FLOAT_EQ(m.LABELCOST(2, 3, 1, 1), 10.0f);
    EXPECT_FLOAT_EQ(m.LABELCOST(1, 2, 1, 1), 10.0f);
    EXPECT_FLOAT_EQ(m.LABELCOST(1, 3, 1, 1), 10.0f);
    for (bool f : m.UPDATE) EXPECT_FALSE(f);
  }
}

}  // namespace
}  // namespace mervalton::testing
