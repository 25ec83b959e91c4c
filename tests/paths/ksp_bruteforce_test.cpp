// The label search against an independent reference on random networks
// with time-dependent link times, turn penalties (prohibited ones
// included), prices and travel risk.
//
// The reference enumerates walks by length: W_L(state) is the multiset of
// the K cheapest costs of walks of at most L links from that state to the
// destination. A state is (node, departure interval, approach slot); a walk
// leaves it over any link out of its node. Because every cost step is a
// rounding of "successor cost + something", which never reverses an order,
// only the K cheapest walks of the next state can be among the K cheapest
// of this one, so W_L follows from W_(L-1) with no list of walks kept.
// Iterating to the length at which nothing changes gives the K cheapest
// walks of any length (every step adds a positive marginal time, so longer
// walks eventually cost more). The search must hold exactly those costs in
// every list.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

#include "paths_fixture.h"

namespace mervalton::testing {
namespace {

struct Case {
  int32_t n, K, P;
  bool risk;
  std::vector<LinkSpec> links;
};

Case random_case(uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Case c;
  c.n = pick(4, 7);
  c.K = pick(1, 3);
  c.P = pick(0, 1) ? 3 : 1;
  c.risk = pick(0, 3) == 0;
  const bool origin_node = pick(0, 1) == 1;  // node 1 without entering links
  for (int32_t u = 1; u < c.n; ++u)
    for (int32_t v = 1; v <= c.n; ++v) {
      if (u == v || (origin_node && v == 1)) continue;
      if (pick(0, 99) < 45) {
        c.links.push_back({u, v});
        if (pick(0, 99) < 8) c.links.push_back({u, v});  // a parallel link
      }
    }
  if (std::none_of(c.links.begin(), c.links.end(), [&](const LinkSpec& l) { return l.to == c.n; }))
    c.links.push_back({c.n - 1, c.n});
  std::stable_sort(c.links.begin(), c.links.end(), [](const LinkSpec& a, const LinkSpec& b) {
    return std::tie(a.from, a.to) < std::tie(b.from, b.to);
  });
  return c;
}

// Interval rules, written out again from their definitions.
int32_t ref_entry(float pen, float pim, int32_t t, int32_t P) {
  const float q = pen / pim;
  if (q >= static_cast<float>(P)) return P;
  return std::min(P, t + static_cast<int32_t>(q));
}
int32_t ref_arrival(float lt, float pen, float pim, int32_t t, int32_t P) {
  const float x = static_cast<float>((double(lt) + double(pen)) / double(pim) + double(t) + 1.0);
  if (x >= static_cast<float>(P)) return P;
  return static_cast<int32_t>(x);
}

class KspBruteForce : public ::testing::TestWithParam<int> {};

TEST_P(KspBruteForce, ListsHoldTheKCheapestWalkCosts) {
  const Case c = random_case(static_cast<uint32_t>(GetParam()));
  PathTestModel tm;
  Model& m = tm.m();
  build_network(m, c.n, c.links);
  m.NOOFKPATHS = c.K;
  m.RISKFLAG = c.risk ? 1 : 0;
  allocate_intervals(m, c.P, 2.0f);
  ASSERT_EQ(m.NOOFPATHINT, c.P);
  const int32_t L = m.NOOFARCS, P = c.P, K = c.K;

  std::mt19937 rng(static_cast<uint32_t>(GetParam()) * 7919u + 1u);
  auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  const float pens[] = {0.0f, 0.0f, 0.4f, 1.7f, 3.1f, 99999.0f};
  for (int32_t b = 1; b <= L; ++b)
    for (int32_t t = 1; t <= P; ++t) {
      m.TTIME(b, t) = real(0.5f, 5.0f);
      const float prices[] = {0.0f, 0.0f, 0.5f, 1.25f};
      m.COST(b, 1, 1, t) = prices[std::uniform_int_distribution<int>(0, 3)(rng)];
      if (c.risk) m.RISK(b, 1, 1, t) = real(0.0f, 0.5f);
      for (int32_t a = 1; a <= 12; ++a) {
        m.TTPENALTY(b, t, a) = pens[std::uniform_int_distribution<int>(0, 5)(rng)];
        m.TTMARGINAL(t, b, a) = m.TTIME(b, t) + m.TTPENALTY(b, t, a) + real(0.0f, 1.0f);
      }
    }

  m.KAY = K;
  m.CURLT = m.CURIOC = 1;
  m.KSP_DESTNODE = c.n;
  KSPCOST_INIT(m);
  KSPCOST_CALCULATE(m);

  // Reference.
  auto indeg = [&](int32_t n) { return m.BACKPOINTR(n + 1) - m.BACKPOINTR(n); };
  using State = std::tuple<int32_t, int32_t, int32_t>;
  std::map<State, std::vector<float>> W;
  for (int32_t t = 1; t <= P; ++t)
    for (int32_t a = 1; a <= 12; ++a) W[{c.n, t, a}] = {0.0f};
  bool changed = true;
  int rounds = 0;
  while (changed && rounds < 500) {
    changed = false;
    ++rounds;
    std::map<State, std::vector<float>> next = W;
    for (int32_t j = 1; j < c.n; ++j)
      for (int32_t t = 1; t <= P; ++t)
        for (int32_t b = 1; b <= indeg(j) + 1; ++b) {
          std::vector<float> cand;
          for (int32_t l = 1; l <= L; ++l) {
            if (m.IUNOD(l) != j) continue;
            const int32_t i = m.IDNOD(l), bl = m.FORTOBACKLINK(l);
            const int32_t al = bl - m.BACKPOINTR(i) + 1;
            if (b <= indeg(j)) {
              const float pen = m.TTPENALTY(bl, t, b);
              const int32_t tt = ref_entry(pen, 2.0f, t, P);
              const int32_t T = ref_arrival(m.TTIME(bl, tt), pen, 2.0f, t, P);
              const double mar = m.TTMARGINAL(t, bl, b);
              const double w = c.risk ? mar * (1.0 + double(m.RISK(bl, 1, 1, tt))) : mar;
              for (float x : W[{i, T, al}])
                cand.push_back(static_cast<float>((w + x) + double(m.COST(bl, 1, 1, tt))));
            } else {
              const int32_t T = std::min(t + 1, P);
              for (float x : W[{i, T, al}])
                cand.push_back(static_cast<float>(double(x) + double(m.COST(bl, 1, 1, T))));
            }
          }
          std::sort(cand.begin(), cand.end());
          if (cand.size() > static_cast<size_t>(K)) cand.resize(static_cast<size_t>(K));
          if (next[{j, t, b}] != cand) {
            next[{j, t, b}] = cand;
            changed = true;
          }
        }
    W = std::move(next);
  }
  ASSERT_FALSE(changed) << "reference did not settle";

  for (int32_t j = 1; j < c.n; ++j)
    for (int32_t t = 1; t <= P; ++t)
      for (int32_t b = 1; b <= indeg(j) + 1; ++b) {
        const std::vector<float>& want = W[{j, t, b}];
        const int32_t count = m.FIRSTGOODLABEL(j, t, b);
        std::vector<float> got;
        for (int32_t s = 1; s <= count; ++s) got.push_back(m.LABELCOST(j, t, s, b));
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, want) << "node " << j << " interval " << t << " slot " << b;
        for (int32_t s = count + 1; s <= K; ++s) EXPECT_EQ(m.LABELCOST(j, t, s, b), 3000000.0f);

        // The list runs from the dearest label to the cheapest, every slot once.
        std::vector<int32_t> seen;
        float prev = 3.0e38f;
        for (int32_t s = m.FIRSTLABEL(j, t, b); s != 0 && seen.size() <= 4;
             s = m.LABELPOINTER(j, t, s, b)) {
          EXPECT_LE(m.LABELCOST(j, t, s, b), prev);
          prev = m.LABELCOST(j, t, s, b);
          seen.push_back(s);
        }
        std::sort(seen.begin(), seen.end());
        for (int32_t s = 1; s <= count; ++s)
          ASSERT_EQ(seen[static_cast<size_t>(s - 1)], s) << "chain of " << j << "," << t << "," << b;
        if (b <= indeg(j)) {
          EXPECT_EQ(m.DEQUELABELCOUNTER(j, t, b), 0);
        }

        // Each label names a label in use, one link further, at the
        // interval the link leads to.
        for (int32_t s = 1; s <= count; ++s) {
          const int32_t i = m.PATHPOINTER(j, t, s, 1, b), s2 = m.PATHPOINTER(j, t, s, 2, b);
          const int32_t a2 = m.PATHPOINTER(j, t, s, 3, b), T2 = m.PATHPOINTER(j, t, s, 4, b);
          ASSERT_GE(i, 1);
          const int32_t bl = m.BACKPOINTR(i) + a2 - 1;
          EXPECT_EQ(m.UNODEOFBACKLINK(bl), j);
          EXPECT_LE(s2, m.FIRSTGOODLABEL(i, T2, a2));
          const int32_t expect_T =
              b <= indeg(j) ? ref_arrival(m.TTIME(bl, ref_entry(m.TTPENALTY(bl, t, b), 2.0f, t, P)),
                                          m.TTPENALTY(bl, t, b), 2.0f, t, P)
                            : std::min(t + 1, P);
          EXPECT_EQ(T2, expect_T);
        }
      }
  for (bool f : m.UPDATE) EXPECT_FALSE(f);
}

INSTANTIATE_TEST_SUITE_P(Seeds, KspBruteForce, ::testing::Range(1, 81));

}  // namespace
}  // namespace mervalton::testing
