// Whether the path tables of the program and of the frozen copy of the
// search (tests/paths/ksp_oracle.h) agree entry for entry, for the
// benchmarks that run both.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "core/farray.h"
#include "model/model.h"
#include "paths/ksp_oracle.h"

namespace mervalton::bench {

// Subscript by subscript, bit for bit (an integer column the program keeps
// narrower, by value): the two may lay their elements out differently. A
// table of the program that keeps only the slots each node or link has
// (RaggedArray) is compared at those places; the frozen copy's places at
// the slots a row does not have are none of the program's.
template <class A, class B>
bool same_tables(const A& a, const B& b) {
  using T = typename A::value_type;
  using U = typename B::value_type;
  constexpr int R = A::rank;
  static_assert(R == B::rank);
  static_assert(std::is_same_v<T, U> || (std::is_integral_v<T> && std::is_integral_v<U>));
  if (a.allocated() != b.allocated()) return false;
  if (!a.allocated()) return true;
  std::array<int64_t, R> idx;
  for (int d = 1; d <= R; ++d) {
    if (a.lbound(d) != b.lbound(d) || a.ubound(d) != b.ubound(d)) return false;
    if (a.size(d) == 0) return true;
    idx[static_cast<size_t>(d - 1)] = a.lbound(d);
  }
  while (true) {
    if (std::apply([&](auto... i) { return a.contains(i...); }, idx)) {
      const T& x = std::apply([&](auto... i) -> const T& { return a(i...); }, idx);
      const U& y = std::apply([&](auto... i) -> const U& { return b(i...); }, idx);
      if constexpr (std::is_same_v<T, U>) {
        if (std::memcmp(&x, &y, sizeof(T)) != 0) return false;
      } else if (static_cast<int64_t>(x) != static_cast<int64_t>(y)) {
        return false;
      }
    }
    int d = 0;
    for (; d < R; ++d) {
      const size_t k = static_cast<size_t>(d);
      if (idx[k] < a.ubound(d + 1)) {
        ++idx[k];
        break;
      }
      idx[k] = a.lbound(d + 1);
    }
    if (d == R) return true;
  }
}

// The numbering list, read by its subscripts.
inline bool same_tables(const NumberList& a, const FArray<int32_t, 5>& b) {
  if (a.allocated() != b.allocated()) return false;
  for (int d = 1; d <= 5; ++d)
    if (a.lbound(d) != b.lbound(d) || a.ubound(d) != b.ubound(d)) return false;
  for (int64_t d = 1; d <= b.size(3); ++d)
    for (int64_t c2 = 1; c2 <= b.size(2); ++c2)
      for (int64_t c1 = 1; c1 <= b.size(1); ++c1)
        for (int64_t e = 1; e <= b.size(4); ++e)
          for (int64_t c = 1; c <= 4; ++c)
            if (a(c1, c2, d, e, c) != b(c1, c2, d, e, c)) return false;
  return true;
}

// Where the program keeps no successor column (one label per list, one
// interval), the places at which a frozen column differs from what the
// node column gives: 1 for a successor, 0 for none. The shapes must match.
template <class U>
int64_t derived_column_differences(const Model& m, const FArray<U, 7>& b) {
  // At the places the program keeps.
  const auto& nodes = m.PATHPOINTEROUT1;
  int64_t differ = 0;
  for (int64_t c1 = 1; c1 <= nodes.size(1); ++c1)
    for (int64_t c2 = 1; c2 <= nodes.size(2); ++c2)
      for (int64_t d = 1; d <= nodes.size(3); ++d)
        for (int64_t n = 1; n <= nodes.size(4); ++n)
          for (int64_t t = 1; t <= nodes.size(5); ++t)
            for (int64_t k = 1; k <= nodes.size(6); ++k)
              for (int64_t e = 1; e <= nodes.size(7); ++e)
                if (nodes.contains(c1, c2, d, n, t, k, e) &&
                    b(c1, c2, d, n, t, k, e) != (nodes(c1, c2, d, n, t, k, e) != 0 ? 1 : 0))
                  ++differ;
  return differ;
}

// A successor column the program keeps, or where it keeps none the
// frozen column against what the node column gives.
template <class T, class U>
bool same_successor_column(const Model& m, const TreeTable<T>& a, const FArray<U, 7>& b) {
  if (a.allocated()) return same_tables(a, b);
  for (int d = 1; d <= 7; ++d)
    if (m.PATHPOINTEROUT1.size(d) != b.size(d)) return false;
  return derived_column_differences(m, b) == 0;
}

// The stored trees, and with numbering the numbers too.
inline bool same_trees(const Model& m, const testing::ksp_oracle::OracleState& o, bool numbering) {
  const bool trees = same_tables(m.LABELOUT, o.LABELOUT) &&
                     same_tables(m.LABELOUTCOST, o.LABELOUTCOST) &&
                     same_tables(m.PATHPOINTEROUT1, o.PATHPOINTEROUT1) &&
                     same_successor_column(m, m.PATHPOINTEROUT2, o.PATHPOINTEROUT2) &&
                     same_tables(m.PATHPOINTEROUT3, o.PATHPOINTEROUT3) &&
                     same_successor_column(m, m.PATHPOINTEROUT4, o.PATHPOINTEROUT4) &&
                     same_tables(m.LABELPOINTEROUT, o.LABELPOINTEROUT);
  if (!trees || !numbering) return trees;
  // The program keeps the marks of the tree numbered last only; the
  // numbering lists, whose inverse they are, are compared whole.
  return same_tables(m.PP, o.PP) && same_tables(m.TOTALPRIORITY, o.TOTALPRIORITY);
}

}  // namespace mervalton::bench
