// How the stored path trees keep the numbering of their labels: every
// destination slot and class pair's list names its labels by their place in
// the tree, and a place's four coordinates follow from the place, since
// every tree lies alike. A list entry is one 32-bit place instead of four
// coordinates, a quarter of the memory on networks with hundreds of
// destinations, and no table of coordinates by place (eight bytes a label
// position, most of it never read in an assignment iteration) is kept
// beside the lists.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/farray.h"
#include "core/ragged_array.h"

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

// Division of a place by a fixed extent, as a multiplication and a shift:
// the re-costing splits a place into its coordinates at every label, and a
// hardware division there would cost more than the table it replaces. Exact
// for every dividend from 0 to 2^31 - 1 (places are 32-bit) and every
// divisor from 1 to 2^31 - 1: with l = ceil(log2 d) and m = floor(2^(31+l)
// / d) + 1, m d lies within 2^l above 2^(31+l), which is what exactness
// over 31-bit dividends asks, and x m stays below 2^64.
class PlaceDivider {
 public:
  PlaceDivider() = default;
  // A zero extent (a tree with no places, never asked for one) divides
  // as one.
  explicit PlaceDivider(uint32_t d) : PlaceDivider(d, d == 0 ? 1u : d) {}
  uint32_t quotient(uint32_t x) const {
    return static_cast<uint32_t>((uint64_t{x} * mul_) >> shift_);
  }

 private:
  PlaceDivider(uint32_t, uint32_t d)
      : shift_(31 + std::bit_width(d - 1)), mul_((uint64_t{1} << shift_) / d + 1) {}

  int shift_ = 31;
  uint64_t mul_ = (uint64_t{1} << 31) + 1;
};

// The shape every stored tree has: node after node, each node's own
// approach slots one after the other (core/ragged_array.h), within one
// interval after interval, the K ranks side by side (the order
// ALLOCATE_KSP gives the stored tables). What a place's coordinates are
// follows from it: the place's cell (node and approach slot) by division,
// and the cell's node and slot from a table of the cells.
class TreeShape {
 public:
  TreeShape() = default;
  // Trees whose nodes keep the slots `rows` gives.
  TreeShape(const std::shared_ptr<const RaggedRows>& rows, int32_t T, int32_t K)
      : places_(rows->cells() * T * K),
        T_(static_cast<uint32_t>(T)),
        K_(static_cast<uint32_t>(K)),
        by_k_(K_),
        by_t_(T_),
        cells_(make_cells(*rows)) {}
  // Trees of N nodes that all keep A slots.
  TreeShape(int32_t N, int32_t T, int32_t K, int32_t A)
      : TreeShape(RaggedRows::uniform(N, A), T, K) {}

  int64_t places() const { return places_; }
  // The coordinates of place o (0 to places() - 1).
  TreePlace at(int64_t o) const {
    const uint32_t x = static_cast<uint32_t>(o);
    const uint32_t list = by_k_.quotient(x);     // (node, approach, interval)
    const uint32_t cell = by_t_.quotient(list);  // (node, approach)
    const Cell& c = (*cells_)[cell];
    return TreePlace{c.node, static_cast<int16_t>(list - cell * T_ + 1),
                     static_cast<int8_t>(x - list * K_ + 1), c.approach};
  }
  // The approach slot of place o.
  int32_t approach(int64_t o) const {
    return (*cells_)[by_t_.quotient(by_k_.quotient(static_cast<uint32_t>(o)))].approach;
  }

 private:
  struct Cell {
    int32_t node;
    int8_t approach;
  };
  static std::shared_ptr<const std::vector<Cell>> make_cells(const RaggedRows& rows) {
    auto cells = std::make_shared<std::vector<Cell>>();
    cells->reserve(static_cast<size_t>(rows.cells()));
    for (int64_t n = 1; n <= rows.rows(); ++n)
      for (int32_t a = 1; a <= rows.slots(n); ++a)
        cells->push_back(Cell{static_cast<int32_t>(n), static_cast<int8_t>(a)});
    return cells;
  }

  int64_t places_ = 0;
  uint32_t T_ = 1, K_ = 1;
  PlaceDivider by_k_, by_t_;
  std::shared_ptr<const std::vector<Cell>> cells_;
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
  // The layout of the trees whose places the entries name.
  TreeShape shape;

  bool allocated() const { return place.allocated(); }
  bool deallocate() {
    shape = TreeShape{};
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
    return shape.at(p - 1).column(static_cast<int32_t>(c));
  }
};

}  // namespace mervalton
