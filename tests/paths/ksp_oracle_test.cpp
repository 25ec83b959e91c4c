// The label search, the store of its result, the numbering and the
// re-costing against the frozen copy of ksp_oracle.h on seeded random
// networks: one and twelve path intervals, K = 1 to 5, parallel links,
// links back to their own node, nodes without entering links, tolls,
// travel risk, prohibited and blocked turns, and link times on a coarse
// grid so that many costs tie. Every entry of the workspace and of the
// stored tables must be the same bit for bit, and the deque must scan the
// same nodes in the same order.
#include "ksp_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "../bench/frozen_compare.h"
#include "ksp_random_networks.h"
#include "seeded_draws.h"

namespace mervalton::testing {
namespace {

namespace oracle = ksp_oracle;

// The marks of the tree numbered last are kept for it alone; the frozen
// search keeps them for every slot and class, as the numbers it gave. A
// mark is only read as set or not, so that is what must agree.
void expect_same_marks(const Model& m, const oracle::OracleState& o, int32_t ioc, int32_t d) {
  for (int r = 1; r <= 4; ++r) ASSERT_EQ(m.PRIORITY.size(r), o.PRIORITY.size(r + 3));
  for (int32_t n = 1; n <= m.PRIORITY.size(1); ++n)
    for (int32_t t = 1; t <= m.PRIORITY.size(2); ++t)
      for (int32_t k = 1; k <= m.PRIORITY.size(3); ++k)
        for (int32_t a = 1; a <= m.PRIORITY.size(4); ++a)
          if (m.PRIORITY.contains(n, t, k, a) &&
              (m.PRIORITY(n, t, k, a) != 0) != (o.PRIORITY(1, ioc, d, n, t, k, a) != 0)) {
            ADD_FAILURE() << "PRIORITY(" << n << "," << t << "," << k << "," << a << ") of slot "
                          << d << " class " << ioc << ": " << int{m.PRIORITY(n, t, k, a)}
                          << ", frozen search " << o.PRIORITY(1, ioc, d, n, t, k, a);
            return;
          }
}

// The label times or costs, at every place a search can write: a node's
// own approach slots (its entering links and the slot of trips that begin
// there) and every slot of a node searched as destination. At the slots a
// node does not have the frozen search must hold its empty label, which
// shows that no search writes there; the program leaves those places as
// they were made, never clearing what nothing writes or reads.
void expect_same_labels(const Model& m, const LabelTable<float>& got, const FArray<float, 4>& want,
                        const std::vector<int32_t>& destinations, const char* name) {
  for (int d = 1; d <= 4; ++d) ASSERT_EQ(got.size(d), want.size(d)) << name;
  for (int32_t n = 1; n <= got.size(1); ++n) {
    const bool destination =
        std::find(destinations.begin(), destinations.end(), n) != destinations.end();
    const int32_t own = m.BACKPOINTR(n + 1) - m.BACKPOINTR(n) + 1;
    for (int32_t t = 1; t <= got.size(2); ++t)
      for (int32_t k = 1; k <= got.size(3); ++k)
        for (int32_t a = 1; a <= got.size(4); ++a) {
          const bool written = a <= own;
          // The program keeps a node's own slots alone; the frozen search
          // seeds a destination in every slot, which nothing reads.
          ASSERT_EQ(got.contains(n, t, k, a), written) << name;
          if (!written && destination) continue;
          const float w = want(n, t, k, a);
          if (written ? std::bit_cast<uint32_t>(got(n, t, k, a)) != std::bit_cast<uint32_t>(w)
                      : w != KSP_EMPTY_COST) {
            ADD_FAILURE() << name << "(" << n << "," << t << "," << k << "," << a
                          << "): " << (written ? got(n, t, k, a) : 0.0f) << ", frozen search " << w
                          << (written ? "" : " at a slot the node does not have");
            return;
          }
        }
  }
}

void expect_same_workspace(const Model& m, const oracle::OracleState& o,
                           const std::vector<int32_t>& destinations) {
  expect_same_labels(m, m.LABEL, o.LABEL, destinations, "LABEL");
  expect_same_labels(m, m.LABELCOST, o.LABELCOST, destinations, "LABELCOST");
  expect_same(m.FIRSTLABEL, o.FIRSTLABEL, "FIRSTLABEL");
  expect_same(m.LABELPOINTER, o.LABELPOINTER, "LABELPOINTER");
  expect_same(m.FIRSTGOODLABEL, o.FIRSTGOODLABEL, "FIRSTGOODLABEL");
  expect_same(m.PATHPOINTER, o.PATHPOINTER, "PATHPOINTER");
  expect_same(m.DEQUELABEL2, o.DEQUELABEL2, "DEQUELABEL2");
  expect_same(m.DEQUELABELCOUNTER, o.DEQUELABELCOUNTER, "DEQUELABELCOUNTER");
  expect_same(m.STATUSINDEQUE, o.STATUSINDEQUE, "STATUSINDEQUE");
  expect_same(m.UPDATE, o.UPDATE, "UPDATE");
  EXPECT_EQ(m.DEQUEHEAD, o.DEQUEHEAD);
}

// A successor column the program keeps, or, where it keeps none, the
// frozen search's column against the value the node column gives (1 for a
// successor, 0 for none).
template <class T, class U>
void expect_same_successor_column(const Model& m, const TreeTable<T>& got, const FArray<U, 7>& want,
                                  const char* name) {
  if (got.allocated()) return expect_same(got, want, name);
  for (int d = 1; d <= 7; ++d) ASSERT_EQ(m.PATHPOINTEROUT1.size(d), want.size(d)) << name;
  EXPECT_EQ(bench::derived_column_differences(m, want), 0)
      << name << " differs from what the node column gives";
}

void expect_same_stored(const Model& m, const oracle::OracleState& o) {
  expect_same(m.LABELOUT, o.LABELOUT, "LABELOUT");
  expect_same(m.LABELOUTCOST, o.LABELOUTCOST, "LABELOUTCOST");
  expect_same(m.PATHPOINTEROUT1, o.PATHPOINTEROUT1, "PATHPOINTEROUT1");
  expect_same_successor_column(m, m.PATHPOINTEROUT2, o.PATHPOINTEROUT2, "PATHPOINTEROUT2");
  expect_same(m.PATHPOINTEROUT3, o.PATHPOINTEROUT3, "PATHPOINTEROUT3");
  expect_same_successor_column(m, m.PATHPOINTEROUT4, o.PATHPOINTEROUT4, "PATHPOINTEROUT4");
  expect_same(m.LABELPOINTEROUT, o.LABELPOINTEROUT, "LABELPOINTEROUT");
}

// One search and its store, in the model and in the frozen copy.
void search_both(Model& m, oracle::OracleState& o, int32_t dest) {
  m.KSP_DESTNODE = dest;
  std::vector<int32_t> scans, frozen_scans;
  m.ksp_scan_trace = &scans;
  o.ksp_scan_trace = &frozen_scans;
  KSPCOST_INIT(m);
  oracle::KSPCOST_INIT(m, o);
  KSPCOST_CALCULATE(m);
  oracle::KSPCOST_CALCULATE(m, o);
  m.ksp_scan_trace = nullptr;
  o.ksp_scan_trace = nullptr;
  EXPECT_EQ(scans, frozen_scans) << "destination " << dest;
  KSPCOST_INTEGRATE(m);
  oracle::KSPCOST_INTEGRATE(m, o);
}

// (seed, path intervals, K)
class KspAgainstFrozenSearch : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

// The assignment's sizing: one destination slot, searched for three
// destinations in turn, so each search also starts from the reset of the
// one before.
TEST_P(KspAgainstFrozenSearch, EveryLabelSuccessorAndRankIsTheSame) {
  const auto [seed, P, K] = GetParam();
  std::mt19937 rng(static_cast<uint32_t>(seed * 1009 + P * 31 + K));
  const RandomNet net = random_net(rng, 16);
  PathTestModel tm;
  Model& m = tm.m();
  build_network(m, net.n, net.links);
  m.NOOFKPATHS = K;
  m.RISKFLAG = seed % 3 == 0 ? 1 : 0;
  m.VEH_TYPE(3) = seed % 2;  // two occupancy classes in half the cases
  allocate_intervals(m, P, 2.0f);
  fill_tables(m, rng, seed % 2 == 0);
  oracle::OracleState o;
  oracle::allocate(m, o);

  m.KAY = K;
  m.CURLT = 1;
  m.CURDESTSLOT = 1;
  std::vector<int32_t> searched;
  for (int32_t dest : net.dests) {
    m.CURIOC = 1 + (dest % m.NOOFIOC);
    search_both(m, o, dest);
    searched.push_back(dest);
    SCOPED_TRACE("destination " + std::to_string(dest));
    expect_same_workspace(m, o, searched);
    expect_same_stored(m, o);
    if (::testing::Test::HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, KspAgainstFrozenSearch,
                         ::testing::Combine(::testing::Range(1, 13), ::testing::Values(1, 12),
                                            ::testing::Range(1, 6)));

// (seed, K)
class KspHeldTablesAgainstFrozenSearch : public ::testing::TestWithParam<std::tuple<int, int>> {};

// A computation holds its cost tables through its destinations' searches,
// and each search takes the moves the one before kept; a new build of the
// tables (a new edition) must find none of the old moves, and a search on
// tables nobody holds keeps none for the next. Twelve intervals, so that
// the moves' arrival intervals differ from one build of the tables to the
// next.
TEST_P(KspHeldTablesAgainstFrozenSearch, EachEditionsSearchesMatchTheFrozenSearch) {
  const auto [seed, K] = GetParam();
  std::mt19937 rng(static_cast<uint32_t>(seed * 4001 + K));
  const RandomNet net = random_net(rng, 16, 4);
  PathTestModel tm;
  Model& m = tm.m();
  build_network(m, net.n, net.links);
  m.NOOFKPATHS = K;
  m.RISKFLAG = seed % 3 == 0 ? 1 : 0;
  allocate_intervals(m, 12, 2.0f);
  ASSERT_GT(m.kept_moves.size(), 0u);
  oracle::OracleState o;
  oracle::allocate(m, o);
  m.KAY = K;
  m.CURLT = m.CURIOC = m.CURDESTSLOT = 1;

  for (int edition = 1; edition <= 3; ++edition) {
    SCOPED_TRACE("edition " + std::to_string(edition));
    fill_tables(m, rng, seed % 2 == 0);
    ++m.ksp_tables_edition;
    const bool held = edition != 2;
    std::optional<HeldTables> hold;
    if (held) hold.emplace(m);
    std::vector<int32_t> searched;
    for (int32_t dest : net.dests) {
      search_both(m, o, dest);
      searched.push_back(dest);
      SCOPED_TRACE("destination " + std::to_string(dest));
      expect_same_workspace(m, o, searched);
      expect_same_stored(m, o);
      EXPECT_EQ(m.kept_moves_edition, held ? m.ksp_tables_edition : 0u);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, KspHeldTablesAgainstFrozenSearch,
                         ::testing::Combine(::testing::Range(1, 9), ::testing::Values(1, 3)));

// A simulation run's sizing: every destination in its own slot, both
// occupancy classes, each tree numbered after its store; then two rounds
// of re-costing after the link times, penalties and prices have changed.
// Twelve intervals stand for the predicted travel times' sizing.
class KspTreesAgainstFrozenSearch : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(KspTreesAgainstFrozenSearch, NumberingAndRecostingAreTheSame) {
  const auto [seed, P, K] = GetParam();
  std::mt19937 rng(static_cast<uint32_t>(seed * 7919 + P * 17 + K));
  const RandomNet net = random_net(rng, 12);
  PathTestModel tm;
  Model& m = tm.m();
  build_network(m, net.n, net.links);
  const int32_t D = static_cast<int32_t>(net.dests.size());
  set_static_run(m, K, D);
  m.PATHINTMINUTES = 2.0f;
  m.RISKFLAG = seed % 3 == 0 ? 1 : 0;
  m.VEH_TYPE(3) = 1;
  m.PREDICTFLAG = P > 1 ? 1 : 0;
  m.PREDICT_NOOFINT = P;
  for (int32_t d = 1; d <= D; ++d) m.DESTINATION(d) = net.dests[static_cast<size_t>(d - 1)];
  ALLOCATE_KSP(m, 0);
  ASSERT_EQ(m.NOOFPATHINT, P);
  ASSERT_EQ(m.NOOFIOC, 2);
  fill_tables(m, rng, seed % 2 == 0);
  oracle::OracleState o;
  oracle::allocate(m, o);

  m.KAY = K;
  m.CURLT = 1;
  for (m.CURDESTSLOT = 1; m.CURDESTSLOT <= D; ++m.CURDESTSLOT)
    for (m.CURIOC = 1; m.CURIOC <= 2; ++m.CURIOC) {
      search_both(m, o, m.DESTINATION(m.CURDESTSLOT));
      KSPCOST_PRIORITIES(m);
      oracle::KSPCOST_PRIORITIES(m, o);
      expect_same_marks(m, o, m.CURIOC, m.CURDESTSLOT);
    }
  expect_same_stored(m, o);
  expect_same(m.PP, o.PP, "PP");
  expect_same(m.TOTALPRIORITY, o.TOTALPRIORITY, "TOTALPRIORITY");

  for (int round = 1; round <= 2; ++round) {
    for (int32_t b = 1; b <= m.NOOFARCS; ++b) {
      m.TTIMEOFBACKLINK(b) *= draw_real(rng, 0.5f, 2.0f);
      m.PENALTY(b, 1 + b % 11) *= draw_real(rng, 0.5f, 2.0f);
      for (int32_t t = 1; t <= P; ++t) m.COST(b, 1, 2, t) += 0.25f;
    }
    for (int32_t d = 1; d <= D; ++d)
      for (m.CURIOC = 1; m.CURIOC <= 2; ++m.CURIOC) {
        // The terms of the last label re-costed stay behind; a tree with
        // none leaves what was there.
        m.KSP_BACKLINK = o.KSP_BACKLINK = -1;
        m.KSP_PENALTY = o.KSP_PENALTY = -1.0f;
        m.KSP_LINKTIME = o.KSP_LINKTIME = -1.0f;
        KSPCOST_UPDATE(m, d);
        oracle::KSPCOST_UPDATE(m, o, d);
        EXPECT_EQ(m.KSP_BACKLINK, o.KSP_BACKLINK) << "destination slot " << d;
        EXPECT_EQ(m.KSP_PENALTY, o.KSP_PENALTY) << "destination slot " << d;
        EXPECT_EQ(m.KSP_LINKTIME, o.KSP_LINKTIME) << "destination slot " << d;
      }
    SCOPED_TRACE("re-costing round " + std::to_string(round));
    expect_same_stored(m, o);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, KspTreesAgainstFrozenSearch,
                         ::testing::Combine(::testing::Range(1, 7), ::testing::Values(1, 12),
                                            ::testing::Range(1, 6)));

}  // namespace
}  // namespace mervalton::testing
