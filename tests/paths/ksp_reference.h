// An independent reference for the label search on random networks with
// time-dependent link times, turn penalties (prohibited ones included),
// prices and travel risk, shared by the checks of both forms of the search.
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
// walks eventually cost more). A search must hold exactly those costs in
// every list it labels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "paths_fixture.h"
#include "seeded_draws.h"

namespace mervalton::testing {

struct RandomCase {
  int32_t n, K, P;
  bool risk;
  std::vector<LinkSpec> links;
};

// Four to seven nodes, the last the destination, each link present with
// probability 0.45, a few doubled; sometimes node 1 has no entering link.
inline RandomCase random_case(uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return draw_int(rng, lo, hi); };
  RandomCase c;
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

// Path intervals of the random cases, minutes.
inline constexpr float kRandomPathInt = 2.0f;

// The network, sizing and cost tables of a case; the same seed gives the
// same tables, so two models set up alike can run the two searches.
inline void set_up_random(Model& m, const RandomCase& c, uint32_t seed) {
  build_network(m, c.n, c.links);
  m.NOOFKPATHS = c.K;
  m.RISKFLAG = c.risk ? 1 : 0;
  allocate_intervals(m, c.P, kRandomPathInt);
  ASSERT_EQ(m.NOOFPATHINT, c.P);
  const int32_t L = m.NOOFARCS, P = c.P;

  std::mt19937 rng(seed * 7919u + 1u);
  auto real = [&](float lo, float hi) { return draw_real(rng, lo, hi); };
  const float pens[] = {0.0f, 0.0f, 0.4f, 1.7f, 3.1f, 99999.0f};
  for (int32_t b = 1; b <= L; ++b)
    for (int32_t t = 1; t <= P; ++t) {
      m.TTIME(b, t) = real(0.5f, 5.0f);
      const float prices[] = {0.0f, 0.0f, 0.5f, 1.25f};
      m.COST(b, 1, 1, t) = draw_from(rng, prices);
      if (c.risk) m.RISK(b, 1, 1, t) = real(0.0f, 0.5f);
      // Drawn for every slot, kept for the turns the link has.
      for (int32_t a = 1; a <= 12; ++a) {
        const float pen = draw_from(rng, pens);
        const float marg = m.TTIME(b, t) + pen + real(0.0f, 1.0f);
        if (!m.TTPENALTY.contains(b, t, a)) continue;
        m.TTPENALTY(b, t, a) = pen;
        m.TTMARGINAL(t, b, a) = marg;
      }
    }
  m.KAY = c.K;
  m.CURLT = m.CURIOC = 1;
  m.KSP_DESTNODE = c.n;
}

// Interval rules, written out again from their definitions.
inline int32_t ref_entry(float pen, float pim, int32_t t, int32_t P) {
  const float q = pen / pim;
  if (q >= static_cast<float>(P)) return P;
  return std::min(P, t + static_cast<int32_t>(q));
}
inline int32_t ref_arrival(float lt, float pen, float pim, int32_t t, int32_t P) {
  const float x = static_cast<float>((double(lt) + double(pen)) / double(pim) + double(t) + 1.0);
  if (x >= static_cast<float>(P)) return P;
  return static_cast<int32_t>(x);
}

inline int32_t indegree(const Model& m, int32_t n) {
  return m.BACKPOINTR(n + 1) - m.BACKPOINTR(n);
}

// (node, departure interval, approach slot) -> the K cheapest walk costs,
// ascending.
using WalkCosts = std::map<std::tuple<int32_t, int32_t, int32_t>, std::vector<float>>;

// One term of the reference's step made wrong on purpose, to show that the
// comparison with the search notices a broken relaxation.
enum class BrokenStep {
  None,
  MarginalOfNextSlot,  // the turn's marginal time read one approach slot off
  ArrivalOneLater,     // the walk goes on one path interval later than its link leads
  PriceLeftOut,        // the link's price not added
};

inline WalkCosts cheapest_walk_costs(const Model& m, const RandomCase& c,
                                     BrokenStep broken = BrokenStep::None) {
  const int32_t L = m.NOOFARCS, P = c.P, K = c.K;
  WalkCosts W;
  for (int32_t t = 1; t <= P; ++t)
    for (int32_t a = 1; a <= 12; ++a) W[{c.n, t, a}] = {0.0f};
  bool changed = true;
  int rounds = 0;
  while (changed && rounds < 500) {
    changed = false;
    ++rounds;
    WalkCosts next = W;
    for (int32_t j = 1; j < c.n; ++j)
      for (int32_t t = 1; t <= P; ++t)
        for (int32_t b = 1; b <= indegree(m, j) + 1; ++b) {
          std::vector<float> cand;
          for (int32_t l = 1; l <= L; ++l) {
            if (m.IUNOD(l) != j) continue;
            const int32_t i = m.IDNOD(l), bl = m.FORTOBACKLINK(l);
            const int32_t al = bl - m.BACKPOINTR(i) + 1;
            if (b <= indegree(m, j)) {
              const float pen = m.TTPENALTY(bl, t, b);
              const int32_t tt = ref_entry(pen, kRandomPathInt, t, P);
              int32_t T = ref_arrival(m.TTIME(bl, tt), pen, kRandomPathInt, t, P);
              if (broken == BrokenStep::ArrivalOneLater) T = std::min(T + 1, P);
              // The next turn the link has (the first after the last).
              const int32_t bm =
                  broken == BrokenStep::MarginalOfNextSlot ? b % indegree(m, j) + 1 : b;
              const double mar = m.TTMARGINAL(t, bl, bm);
              const double w = c.risk ? mar * (1.0 + double(m.RISK(bl, 1, 1, tt))) : mar;
              const double price = broken == BrokenStep::PriceLeftOut ? 0.0 : m.COST(bl, 1, 1, tt);
              for (float x : W[{i, T, al}]) cand.push_back(static_cast<float>((w + x) + price));
            } else {
              int32_t T = std::min(t + 1, P);
              if (broken == BrokenStep::ArrivalOneLater) T = std::min(T + 1, P);
              const double price = broken == BrokenStep::PriceLeftOut ? 0.0 : m.COST(bl, 1, 1, T);
              for (float x : W[{i, T, al}]) cand.push_back(static_cast<float>(double(x) + price));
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
  EXPECT_FALSE(changed) << "reference did not settle";
  return W;
}

// The list of (j, t, b) after a search holds exactly the costs want; its
// chain runs from the dearest label to the cheapest over every slot in
// use; a movement slot has no new label left; and each label names a label
// in use one link further, at the interval the link leads to.
inline void expect_list(const Model& m, int32_t j, int32_t t, int32_t b,
                        const std::vector<float>& want) {
  SCOPED_TRACE(::testing::Message() << "node " << j << " interval " << t << " slot " << b);
  const int32_t K = m.KAY, P = m.NOOFPATHINT;
  const int32_t count = m.FIRSTGOODLABEL(j, t, b);
  std::vector<float> got;
  for (int32_t s = 1; s <= count; ++s) got.push_back(m.LABELCOST(j, t, s, b));
  std::sort(got.begin(), got.end());
  ASSERT_EQ(got, want);
  for (int32_t s = count + 1; s <= K; ++s) EXPECT_EQ(m.LABELCOST(j, t, s, b), 3000000.0f);

  std::vector<int32_t> seen;
  float prev = 3.0e38f;
  for (int32_t s = m.FIRSTLABEL(j, t, b); s != 0 && seen.size() <= 4;
       s = m.LABELPOINTER(j, t, s, b)) {
    EXPECT_LE(m.LABELCOST(j, t, s, b), prev);
    prev = m.LABELCOST(j, t, s, b);
    seen.push_back(s);
  }
  std::sort(seen.begin(), seen.end());
  ASSERT_EQ(seen.size(), static_cast<size_t>(count));
  for (int32_t s = 1; s <= count; ++s) ASSERT_EQ(seen[static_cast<size_t>(s - 1)], s);
  if (b <= indegree(m, j)) {
    EXPECT_EQ(m.DEQUELABELCOUNTER(j, t, b), 0);
  }

  for (int32_t s = 1; s <= count; ++s) {
    const KspPointer& p = m.PATHPOINTER(j, t, s, b);
    const int32_t i = p.node, s2 = p.slot, a2 = p.approach, T2 = p.interval;
    ASSERT_GE(i, 1);
    const int32_t bl = m.BACKPOINTR(i) + a2 - 1;
    EXPECT_EQ(m.UNODEOFBACKLINK(bl), j);
    EXPECT_LE(s2, m.FIRSTGOODLABEL(i, T2, a2));
    // A trip that begins at j makes no turn.
    const float pen = b <= indegree(m, j) ? m.TTPENALTY(bl, t, b) : 0.0f;
    const int32_t expect_T = b <= indegree(m, j)
                                 ? ref_arrival(m.TTIME(bl, ref_entry(pen, kRandomPathInt, t, P)),
                                               pen, kRandomPathInt, t, P)
                                 : std::min(t + 1, P);
    EXPECT_EQ(T2, expect_T);
  }
}

}  // namespace mervalton::testing
