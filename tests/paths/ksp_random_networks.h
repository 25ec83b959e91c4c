// Seeded random networks and cost tables for the path-search tests that set
// two computations side by side, and the bit-for-bit comparison of their
// arrays.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "paths_fixture.h"
#include "seeded_draws.h"

namespace mervalton::testing {

struct RandomNet {
  int32_t n = 0;
  std::vector<LinkSpec> links;
  std::vector<int32_t> dests;
};

// Up to max_nodes nodes; nodes 1 and 2 may have no entering link (like a
// zone's virtual origin), every other node 1 to 5 of them, some doubled,
// and a few nodes a link back to themselves. A link drawn from a node that
// already has 11 leaving it, the most a network may have, is left out. Up
// to `dests` destinations among the nodes with entering links.
inline RandomNet random_net(std::mt19937& rng, int max_nodes, size_t dests = 3) {
  auto pick = [&](int lo, int hi) { return draw_int(rng, lo, hi); };
  RandomNet net;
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
  net.dests.assign(entered.begin(), entered.begin() + std::min(dests, entered.size()));
  return net;
}

// The cost tables of the search, for every class pair the tables hold.
// Coarse values (halves of minutes) make ties common.
inline void fill_tables(Model& m, std::mt19937& rng, bool coarse) {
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
      // Drawn for every slot, kept for the turns the link has.
      for (int32_t a = 1; a <= 12; ++a) {
        const float pen = any(pens);
        const float marg =
            static_cast<float>(double(m.TTIME(b, t)) + double(pen) + real(0.0f, 1.0f));
        if (!m.TTPENALTY.contains(b, t, a)) continue;
        m.TTPENALTY(b, t, a) = pen;
        m.TTMARGINAL(t, b, a) = marg;
      }
    }
    m.TTIMEOFBACKLINK(b) = real(0.5f, 9.0f);
    for (int32_t a = 1; a <= 11; ++a) m.PENALTY(b, a) = any(pens);
  }
}

template <int R>
std::string index_text(const std::array<int64_t, R>& idx) {
  std::ostringstream s;
  for (int d = 0; d < R; ++d) s << (d ? "," : "(") << idx[static_cast<size_t>(d)];
  s << ")";
  return s.str();
}

// Every element of got equals the one of want at the same subscripts, bit
// for bit (an integer column the program keeps narrower, by value). The two
// arrays may keep their elements in different orders, so the subscripts are
// stepped through and each array's own strides give where the element lies.
// `other` names the computation want comes from.
template <class T, class U, int R>
void expect_same(const FArray<T, R>& got, const FArray<U, R>& want, const char* name,
                 const char* other = "frozen search") {
  static_assert(std::is_same_v<T, U> || (std::is_integral_v<T> && std::is_integral_v<U>));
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
  auto bits = [](auto v) -> int64_t {
    if constexpr (std::is_same_v<decltype(v), float>)
      return std::bit_cast<uint32_t>(v);
    else
      return static_cast<int64_t>(v);
  };
  const T* g = got.data();
  const U* w = want.data();
  int64_t og = 0, ow = 0;  // offsets of idx; data() is the element at lo
  while (true) {
    if (bits(g[og]) != bits(w[ow])) {
      ADD_FAILURE() << name << index_text<R>(idx) << ": " << +g[og] << ", " << other << " "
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

// The same for a table that keeps, for each node or link, only the slots
// it has (RaggedArray), against a table of every slot or one laid out as
// it: every place the table keeps, by its subscripts. The other table's
// places at the slots a row does not have are none of the program's.
template <class T, int R, int RD, int SD, class Want>
void expect_same(const RaggedArray<T, R, RD, SD>& got, const Want& want, const char* name,
                 const char* other = "frozen search") {
  using U = typename Want::value_type;
  static_assert(std::is_same_v<T, U> || (std::is_integral_v<T> && std::is_integral_v<U>));
  ASSERT_EQ(got.allocated(), want.allocated()) << name;
  if (!got.allocated()) return;
  std::array<int64_t, R> idx;
  for (int d = 1; d <= R; ++d) {
    ASSERT_EQ(got.lbound(d), want.lbound(d)) << name;
    ASSERT_EQ(got.ubound(d), want.ubound(d)) << name;
    if (got.size(d) == 0) return;
    idx[static_cast<size_t>(d - 1)] = got.lbound(d);
  }
  auto bits = [](auto v) -> int64_t {
    if constexpr (std::is_same_v<decltype(v), float>)
      return std::bit_cast<uint32_t>(v);
    else
      return static_cast<int64_t>(v);
  };
  while (true) {
    const bool kept = std::apply([&](auto... i) { return got.contains(i...); }, idx);
    if (kept) {
      const T g = std::apply([&](auto... i) { return got(i...); }, idx);
      const U w = std::apply([&](auto... i) { return want(i...); }, idx);
      if (bits(g) != bits(w)) {
        ADD_FAILURE() << name << index_text<R>(idx) << ": " << +g << ", " << other << " " << +w;
        return;
      }
    }
    int d = 0;
    for (; d < R; ++d) {
      const size_t k = static_cast<size_t>(d);
      if (idx[k] < got.ubound(d + 1)) {
        ++idx[k];
        break;
      }
      idx[k] = got.lbound(d + 1);
    }
    if (d == R) return;
  }
}

// The workspace's successor records against a table of four columns
// (node, slot, approach slot, interval) before the approach slot.
inline void expect_same(const LabelTable<KspPointer>& got, const FArray<int32_t, 5>& want,
                        const char* name, const char* other = "frozen search") {
  ASSERT_EQ(got.allocated(), want.allocated()) << name;
  if (!got.allocated()) return;
  for (int d = 1; d <= 4; ++d) ASSERT_EQ(got.size(d), want.size(d < 4 ? d : 5)) << name;
  for (int32_t a = 1; a <= got.size(4); ++a)
    for (int32_t k = 1; k <= got.size(3); ++k)
      for (int32_t t = 1; t <= got.size(2); ++t)
        for (int32_t n = 1; n <= got.size(1); ++n) {
          if (!got.contains(n, t, k, a)) continue;
          const KspPointer& p = got(n, t, k, a);
          const int32_t cols[4] = {p.node, p.slot, p.approach, p.interval};
          for (int32_t c = 1; c <= 4; ++c)
            if (cols[c - 1] != want(n, t, k, c, a)) {
              ADD_FAILURE() << name << "(" << n << "," << t << "," << k << "," << c << "," << a
                            << "): " << cols[c - 1] << ", " << other << " " << want(n, t, k, c, a);
              return;
            }
        }
}

// The numbering list names its labels by place: read by its subscripts,
// entry by entry, it holds the four columns of want (the frozen search's
// list, or another computation's).
template <class List>
void expect_same(const NumberList& got, const List& want, const char* name,
                 const char* other = "frozen search") {
  ASSERT_EQ(got.allocated(), want.allocated()) << name;
  if (!got.allocated()) return;
  for (int d = 1; d <= 5; ++d) {
    ASSERT_EQ(got.lbound(d), want.lbound(d)) << name;
    ASSERT_EQ(got.ubound(d), want.ubound(d)) << name;
  }
  for (int64_t d = 1; d <= want.size(3); ++d)
    for (int64_t c2 = 1; c2 <= want.size(2); ++c2)
      for (int64_t c1 = 1; c1 <= want.size(1); ++c1)
        for (int64_t e = 1; e <= want.size(4); ++e)
          for (int64_t c = 1; c <= 4; ++c)
            if (got(c1, c2, d, e, c) != want(c1, c2, d, e, c)) {
              ADD_FAILURE() << name << "(" << c1 << "," << c2 << "," << d << "," << e << "," << c
                            << "): " << got(c1, c2, d, e, c) << ", " << other << " "
                            << want(c1, c2, d, e, c);
              return;
            }
}

}  // namespace mervalton::testing
