// How the stored path trees keep the numbering of their labels: every
// destination slot and class pair's list names its labels by their place in
// the tree, and what a place's four coordinates are is kept once for all
// trees, since every tree lies alike. A list entry is one 32-bit place
// instead of four coordinates, a quarter of the memory on networks with
// hundreds of destinations.
#pragma once

#include <cstdint>
#include <vector>

#include "core/farray.h"

namespace mervalton {

// The most path intervals a stored tree can hold: its interval columns are
// 16 bits wide.
inline constexpr int32_t KSP_MAX_INTERVALS = 32767;

// The coordinates of one place of a stored tree: node, rank slot, approach
// slot and interval, as a numbering entry names them (columns 1 to 4).
// Eight bytes: ranks and approach slots fit a byte (K and the approach
// slots are bounded at creation), intervals 16 bits.
struct TreePlace {
  int32_t node = 0;
  int16_t interval = 0;
  int8_t slot = 0;
  int8_t approach = 0;
  int32_t column(int32_t c) const {
    return c == 1 ? node : c == 2 ? slot : c == 3 ? approach : interval;
  }
};

// The numbering list (C1, C2, D, M, 4): entry M of a destination slot and
// class pair holds the label numbered M, column c its c-th coordinate, 0
// in every column for an entry never written. Read by those subscripts;
// written only by the numbering, by place.
class NumberList {
 public:
  static constexpr int rank = 5;
  using value_type = int32_t;

  // place(c1, c2, d, m): the entry's offset in its tree plus one, 0 for none.
  FArray<int32_t, 4> place;
  // The coordinates of each offset of a tree, the same in every tree.
  std::vector<TreePlace> coords;

  bool allocated() const { return place.allocated(); }
  bool deallocate() {
    coords.clear();
    coords.shrink_to_fit();
    return place.deallocate();
  }
  int64_t size() const { return place.size() * 4; }
  int64_t size(int d) const { return d == 5 ? (allocated() ? 4 : 0) : place.size(d); }
  int64_t lbound(int d) const { return d == 5 ? 1 : place.lbound(d); }
  int64_t ubound(int d) const { return d == 5 ? 4 : place.ubound(d); }

  bool contains(int64_t c1, int64_t c2, int64_t d, int64_t m, int64_t c) const {
    return c >= 1 && c <= 4 && place.contains(c1, c2, d, m);
  }
  int32_t operator()(int64_t c1, int64_t c2, int64_t d, int64_t m, int64_t c) const {
    const int32_t p = place(c1, c2, d, m);
    if (p == 0) return 0;
    return coords[static_cast<size_t>(p - 1)].column(static_cast<int32_t>(c));
  }
};

}  // namespace mervalton
