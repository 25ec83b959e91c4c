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
#include <array>
#include <bit>
#include <random>
#include <sstream>
#include <tuple>

#include "paths_fixture.h"
#include "seeded_draws.h"

namespace mervalton::testing {
namespace {

namespace oracle = ksp_oracle;

struct Net {
  int32_t n = 0;
  std::vector<LinkSpec> links;
  std::vector<int32_t> dests;
};

// Up to max_nodes nodes; nodes 1 and 2 may have no entering link (like a
// zone's virtual origin), every other node 1 to 5 of them, some doubled,
// and a few nodes a link back to themselves. A link drawn from a node that
// already has 11 leaving it, the most a network may have, is left out.
Net random_net(std::mt19937& rng, int max_nodes) {
  auto pick = [&](int lo, int hi) { return draw_int(rng, lo, hi); };
  Net net;
  net.n = pick(6, max_nodes);
  std::vector<int> leaving(static_cast<size_t>(net.n) + 1, 0);
  auto add = [&](int32_t u, int32_t v) {
    if (leaving[static_cast<size_t>(u)] == 11) return;
    ++leaving[static_cast<size_t>(u)];
    net.links.push_back({u, v});
  };
  const int32_t origins = pick(0, 2);
  for (int32_t v = origins + 1; v <= net.n; ++v) {
    const int in = pick(1, 5);
    for (int k = 0; k < in; ++k) {
      int32_t u = pick(1, net.n - 1);
      if (u >= v) ++u;
      add(u, v);
      if (pick(0, 9) == 0) add(u, v);  // a parallel link
    }
    // A link that returns to its own node: the merge then reads and
    // writes the lists of one node, so its order of work shows.
    if (pick(0, 7) == 0) add(v, v);
  }
  std::stable_sort(net.links.begin(), net.links.end(), [](const LinkSpec& a, const LinkSpec& b) {
    return std::tie(a.from, a.to) < std::tie(b.from, b.to);
  });
  std::vector<int32_t> entered;
  for (int32_t v = origins + 1; v <= net.n; ++v) entered.push_back(v);
  draw_shuffle(rng, entered.begin(), entered.end());
  net.dests.assign(entered.begin(), entered.begin() + std::min<size_t>(3, entered.size()));
  return net;
}

// The cost tables of the search, for every class pair the tables hold.
// Coarse values (halves of minutes) make ties common.
void fill_tables(Model& m, std::mt19937& rng, bool coarse) {
  auto real = [&](float lo, float hi) {
    const float v = draw_real(rng, lo, hi);
    return coarse ? 0.5f * static_cast<float>(static_cast<int>(2.0f * v)) : v;
  };
  auto any = [&](auto const& list) { return draw_from(rng, list); };
  const float pens[] = {0.0f, 0.0f, 0.0f, 0.5f, 1.7f, 3.0f, 7.5f, 99999.0f, 3000000.0f};
  const float prices[] = {0.0f, 0.0f, 0.0f, 0.5f, 1.25f, 2.0f};
  const int32_t L = m.NOOFARCS, P = m.NOOFPATHINT;
  for (int32_t b = 1; b <= L; ++b) {
    for (int32_t t = 1; t <= P; ++t) {
      m.TTIME(b, t) = real(0.5f, 9.0f);
      for (int32_t c = 1; c <= m.NOOFIOC; ++c) {
        m.COST(b, 1, c, t) = any(prices);
        if (m.RISK.allocated()) m.RISK(b, 1, c, t) = real(0.0f, 0.5f);
      }
      for (int32_t a = 1; a <= 12; ++a) {
        m.TTPENALTY(b, t, a) = any(pens);
        m.TTMARGINAL(t, b, a) = static_cast<float>(double(m.TTIME(b, t)) +
                                                   double(m.TTPENALTY(b, t, a)) + real(0.0f, 1.0f));
      }
    }
    m.TTIMEOFBACKLINK(b) = real(0.5f, 9.0f);
    for (int32_t a = 1; a <= 11; ++a) m.PENALTY(b, a) = any(pens);
  }
}

template <class T, int R>
std::string index_text(const std::array<int64_t, R>& idx) {
  std::ostringstream s;
  for (int d = 0; d < R; ++d) s << (d ? "," : "(") << idx[static_cast<size_t>(d)];
  s << ")";
  return s.str();
}

// Every element of got equals the one of want at the same subscripts, bit
// for bit. The two arrays may keep their elements in different orders, so
// the subscripts are stepped through and each array's own strides give
// where the element lies.
template <class T, int R>
void expect_same(const FArray<T, R>& got, const FArray<T, R>& want, const char* name) {
  ASSERT_EQ(got.allocated(), want.allocated()) << name;
  if (!got.allocated()) return;
  std::array<int64_t, R> idx, lo, hi;
  for (int d = 1; d <= R; ++d) {
    ASSERT_EQ(got.lbound(d), want.lbound(d)) << name;
    ASSERT_EQ(got.ubound(d), want.ubound(d)) << name;
    if (got.size(d) == 0) return;
    lo[static_cast<size_t>(d - 1)] = idx[static_cast<size_t>(d - 1)] = got.lbound(d);
    hi[static_cast<size_t>(d - 1)] = got.ubound(d);
  }
  auto bits = [](T v) {
    if constexpr (std::is_same_v<T, float>)
      return std::bit_cast<uint32_t>(v);
    else
      return static_cast<int64_t>(v);
  };
  const T* g = got.data();
  const T* w = want.data();
  int64_t og = 0, ow = 0;  // offsets of idx; data() is the element at lo
  while (true) {
    if (bits(g[og]) != bits(w[ow])) {
      ADD_FAILURE() << name << index_text<T, R>(idx) << ": " << +g[og] << ", frozen search "
                    << +w[ow];
      return;
    }
    int d = 0;
    for (; d < R; ++d) {
      const size_t k = static_cast<size_t>(d);
      if (idx[k] < hi[k]) {
        ++idx[k];
        og += got.stride(d + 1);
        ow += want.stride(d + 1);
        break;
      }
      og -= (hi[k] - lo[k]) * got.stride(d + 1);
      ow -= (hi[k] - lo[k]) * want.stride(d + 1);
      idx[k] = lo[k];
    }
    if (d == R) return;
  }
}

void expect_same_workspace(const Model& m, const oracle::OracleState& o) {
  expect_same(m.LABEL, o.LABEL, "LABEL");
  expect_same(m.LABELCOST, o.LABELCOST, "LABELCOST");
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

void expect_same_stored(const Model& m, const oracle::OracleState& o) {
  expect_same(m.LABELOUT, o.LABELOUT, "LABELOUT");
  expect_same(m.LABELOUTCOST, o.LABELOUTCOST, "LABELOUTCOST");
  expect_same(m.PATHPOINTEROUT1, o.PATHPOINTEROUT1, "PATHPOINTEROUT1");
  expect_same(m.PATHPOINTEROUT2, o.PATHPOINTEROUT2, "PATHPOINTEROUT2");
  expect_same(m.PATHPOINTEROUT3, o.PATHPOINTEROUT3, "PATHPOINTEROUT3");
  expect_same(m.PATHPOINTEROUT4, o.PATHPOINTEROUT4, "PATHPOINTEROUT4");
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
  const Net net = random_net(rng, 16);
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
  for (int32_t dest : net.dests) {
    m.CURIOC = 1 + (dest % m.NOOFIOC);
    search_both(m, o, dest);
    SCOPED_TRACE("destination " + std::to_string(dest));
    expect_same_workspace(m, o);
    expect_same_stored(m, o);
    if (::testing::Test::HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, KspAgainstFrozenSearch,
                         ::testing::Combine(::testing::Range(1, 13), ::testing::Values(1, 12),
                                            ::testing::Range(1, 6)));

// A simulation run's sizing: every destination in its own slot, both
// occupancy classes, each tree numbered after its store; then two rounds
// of re-costing after the link times, penalties and prices have changed.
// Twelve intervals stand for the predicted travel times' sizing.
class KspTreesAgainstFrozenSearch : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(KspTreesAgainstFrozenSearch, NumberingAndRecostingAreTheSame) {
  const auto [seed, P, K] = GetParam();
  std::mt19937 rng(static_cast<uint32_t>(seed * 7919 + P * 17 + K));
  const Net net = random_net(rng, 12);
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
    }
  expect_same_stored(m, o);
  expect_same(m.PRIORITY, o.PRIORITY, "PRIORITY");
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
