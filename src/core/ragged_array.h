// Tables whose rows are of different lengths. A table sized rows x slots
// keeps, for each row (a node, a link), only the slots that row has, one
// row after the other and each found through its offset (compressed rows),
// while it is read and written by the table's own subscripts: the busiest
// row sets the extent of the slot subscript, not the size of every row.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/farray.h"

namespace mervalton {

// Where each row's slots lie: row r (1 .. rows()) has slots(r) of them,
// the first at start(r) in the order of every row's slots, counted as
// cells.
class RaggedRows {
 public:
  // slots[r - 1]: the slots of row r; a negative count is taken as none.
  explicit RaggedRows(const std::vector<int32_t>& slots) : start_(slots.size() + 1, 0) {
    for (size_t r = 0; r < slots.size(); ++r) {
      const int32_t s = std::max(slots[r], 0);
      start_[r + 1] = start_[r] + s;
      widest_ = std::max(widest_, s);
    }
  }
  // Every one of `rows` rows with `slots` slots.
  static std::shared_ptr<const RaggedRows> uniform(int64_t rows, int32_t slots) {
    return std::make_shared<const RaggedRows>(
        std::vector<int32_t>(static_cast<size_t>(std::max<int64_t>(rows, 0)), slots));
  }

  int64_t rows() const { return static_cast<int64_t>(start_.size()) - 1; }
  int64_t cells() const { return start_.back(); }
  int32_t widest() const { return widest_; }
  int64_t start(int64_t r) const { return start_[static_cast<size_t>(r - 1)]; }
  int32_t slots(int64_t r) const {
    return static_cast<int32_t>(start_[static_cast<size_t>(r)] -
                                start_[static_cast<size_t>(r - 1)]);
  }
  // start(r) at r - 1, and cells() after the last row.
  const int64_t* starts() const { return start_.data(); }
  bool same_as(const RaggedRows& o) const { return this == &o || start_ == o.start_; }

 private:
  std::vector<int64_t> start_;
  int32_t widest_ = 0;
};

// How the slots of a row keep their elements: each one of its own, or one
// element for every slot of the row (a table that holds the same at every
// slot of a row, read and written by each slot's subscripts alike).
enum class RowSlots { Own, Alike };

// A table of Rank subscripts whose subscript SlotDim (from 1) runs, for
// each value r of subscript RowDim (from 1), only over the slots row r has.
// In memory the subscripts the order names before the slot subscript lie
// within a cell, the cells of one row side by side, the rows one after the
// other, and the subscripts the order names after the row subscript
// outermost: the order must name the slot subscript directly before the row
// subscript. The checked build aborts on a subscript outside the table's
// extents and on a slot the row does not have, which nothing may read or
// write: a fault of the program, never of the input.
template <class T, int Rank, int RowDim, int SlotDim>
class RaggedArray {
  static_assert(Rank >= 2 && Rank <= 7, "a ragged table has two to seven subscripts");
  static_assert(RowDim >= 1 && RowDim <= Rank && SlotDim >= 1 && SlotDim <= Rank &&
                    RowDim != SlotDim,
                "the row and slot subscripts are two of the table's");

 public:
  using value_type = T;
  static constexpr int rank = Rank;
  static constexpr int row_dim = RowDim;
  static constexpr int slot_dim = SlotDim;

  RaggedArray() = default;
  RaggedArray(const RaggedArray&) = delete;
  RaggedArray& operator=(const RaggedArray&) = delete;
  RaggedArray(RaggedArray&&) noexcept = default;
  RaggedArray& operator=(RaggedArray&&) noexcept = default;

  // As FArray::set_order; false also when the slot subscript does not come
  // directly before the row subscript.
  bool set_order(const std::array<int, Rank>& fastest_first) {
    if (store_.allocated()) return false;
    std::array<bool, Rank> seen{};
    for (int d : fastest_first) {
      if (d < 1 || d > Rank || seen[d - 1]) return false;
      seen[d - 1] = true;
    }
    for (int o = 0; o + 1 < Rank; ++o)
      if (fastest_first[o] == SlotDim) {
        if (fastest_first[o + 1] != RowDim) return false;
        for (int k = 0; k < Rank; ++k) order_[k] = fastest_first[k] - 1;
        return true;
      }
    return false;
  }

  // Creates the table with the extents `dims`, row r keeping
  // rows->slots(r) slots (every row the slot subscript's whole extent when
  // rows is null), every element value-initialised; with RowSlots::Alike
  // the slots of a row share one element. False when it exists, when the
  // rows do not fit the extents (the row and slot subscripts start at 1,
  // the rows number the row extent and none has more slots than the slot
  // extent), when the count overflows or memory runs out.
  bool allocate_dims(const std::array<Dim, Rank>& dims, std::shared_ptr<const RaggedRows> rows,
                     const char* name = nullptr, bool huge_pages = false,
                     RowSlots kind = RowSlots::Own) {
    if (store_.allocated()) return false;
    const Dim& rd = dims[RowDim - 1];
    const Dim& sd = dims[SlotDim - 1];
    if (!rows) rows = RaggedRows::uniform(rd.extent(), static_cast<int32_t>(sd.extent()));
    if ((rd.extent() > 0 && rd.lo != 1) || (sd.extent() > 0 && sd.lo != 1) ||
        rows->rows() != rd.extent() || rows->widest() > sd.extent())
      return false;
    // Where each row's cells lie: its own slots', or one cell a row.
    std::shared_ptr<const RaggedRows> cells =
        kind == RowSlots::Alike ? RaggedRows::uniform(rows->rows(), 1) : rows;
    const int64_t count = element_count(dims, cells->cells());
    if (count < 0) return false;
    if (!store_.allocate_dims({Dim{1, count}}, name, huge_pages)) return false;
    rows_ = std::move(rows);
    cell_rows_ = std::move(cells);
    starts_ = rows_->starts();
    cells_ = cell_rows_->starts();
    alike_ = kind == RowSlots::Alike;
    for (int k = 0; k < Rank; ++k) {
      lo_[k] = dims[k].lo;
      hi_[k] = dims[k].lo + dims[k].extent() - 1;
    }
    int64_t stride = 1;
    base_ = 0;
    for (int o = 0; o < Rank; ++o) {
      const int k = order_[o];
      if (k == RowDim - 1) {
        stride_[k] = 0;
        stride *= cell_rows_->cells();
        continue;
      }
      if (k == SlotDim - 1) {
        // The rows' cells make the extent of the slot and row subscripts
        // together; slots alike lie at one place.
        inner_ = stride;
        stride_[k] = alike_ ? 0 : stride;
        base_ -= lo_[k] * stride_[k];
        continue;
      }
      stride_[k] = stride;
      base_ -= lo_[k] * stride;
      stride *= dims[k].extent();
    }
    return true;
  }

  // Every row with the slot subscript's whole extent, as an FArray of
  // these extents holds.
  template <class... D, std::enable_if_t<sizeof...(D) == Rank, int> = 0>
  bool allocate(D... d) {
    return allocate_dims(std::array<Dim, Rank>{detail::to_dim(d)...}, nullptr);
  }

  bool deallocate() {
    if (!store_.deallocate()) return false;
    rows_.reset();
    cell_rows_.reset();
    starts_ = cells_ = nullptr;
    alike_ = false;
    return true;
  }

  bool allocated() const { return store_.allocated(); }
  uint64_t making() const { return store_.making(); }
  // The elements kept.
  int64_t size() const { return store_.size(); }
  // The table's extents, dim 1-based; the slot subscript's is that of the
  // row with the most slots or more.
  int64_t size(int d) const { return allocated() ? hi_[d - 1] - lo_[d - 1] + 1 : 0; }
  int64_t lbound(int d) const { return lo_[d - 1]; }
  int64_t ubound(int d) const { return hi_[d - 1]; }
  // Distance between neighbours along subscript d; 0 along the row
  // subscript, whose rows lie at their offsets (row_start), and along the
  // slot subscript of slots alike.
  int64_t stride(int d) const { return stride_[d - 1]; }
  // The distance between the cells of a row: the elements of one cell.
  int64_t cell_size() const { return inner_; }
  const std::shared_ptr<const RaggedRows>& rows() const { return rows_; }
  // Whether the slots of a row share one element (RowSlots::Alike).
  bool slots_alike() const { return alike_; }
  // The slots row r has.
  int32_t slots(int64_t r) const {
#ifdef MERVALTON_CHECK_BOUNDS
    if (!allocated()) detail::farray_unallocated_failure(name().c_str());
    if (r < 1 || r > hi_[RowDim - 1])
      detail::farray_bounds_failure(name().c_str(), RowDim, r, 1, hi_[RowDim - 1]);
#endif
    return static_cast<int32_t>(starts_[r] - starts_[r - 1]);
  }
  // The element distance from data() to row r's first cell, the other
  // subscripts at their lower bounds (where that row's slot 1 lies, or
  // would lie in a row with none).
  int64_t row_start(int64_t r) const {
#ifdef MERVALTON_CHECK_BOUNDS
    if (!allocated()) detail::farray_unallocated_failure(name().c_str());
    if (r < 1 || r > hi_[RowDim - 1] + 1)
      detail::farray_bounds_failure(name().c_str(), RowDim, r, 1, hi_[RowDim - 1]);
#endif
    return cells_[r - 1] * inner_;
  }

  const std::string& name() const {
    return store_.name();
  }
  void set_name(const char* n) {
    store_.set_name(n);
  }
  void fill(const T& v) {
    store_.fill(v);
  }

  // data() is the element whose subscripts are all at their lower bounds.
  T* data() {
    return store_.data();
  }
  const T* data() const {
    return store_.data();
  }
  T* begin() {
    return store_.begin();
  }
  T* end() {
    return store_.end();
  }
  const T* begin() const {
    return store_.begin();
  }
  const T* end() const {
    return store_.end();
  }

  // True when the subscripts lie within the extents and the slot is one
  // the row has.
  template <class... I>
  bool contains(I... idx) const {
    static_assert(sizeof...(I) == Rank, "wrong number of indices");
    if (!allocated()) return false;
    const int64_t iv[Rank] = {static_cast<int64_t>(idx)...};
    for (int k = 0; k < Rank; ++k)
      if (iv[k] < lo_[k] || iv[k] > hi_[k]) return false;
    return iv[SlotDim - 1] <= starts_[iv[RowDim - 1]] - starts_[iv[RowDim - 1] - 1];
  }

  template <class... I>
  T& operator()(I... idx) {
    return store_.data()[offset(idx...)];
  }
  template <class... I>
  const T& operator()(I... idx) const {
    return store_.data()[offset(idx...)];
  }

 private:
  // Elements for `cells` cells and the other subscripts' extents; -1 when
  // the count does not fit.
  static int64_t element_count(const std::array<Dim, Rank>& dims, int64_t cells) {
    int64_t count = cells;
    for (int k = 0; k < Rank; ++k) {
      if (k == RowDim - 1 || k == SlotDim - 1) continue;
      const int64_t e = dims[k].extent();
      if (e != 0 && count > std::numeric_limits<int64_t>::max() / e) return -1;
      count *= e;
    }
    return count;
  }

  template <class... I>
  size_t offset(I... idx) const {
    static_assert(sizeof...(I) == Rank, "wrong number of indices");
    const int64_t iv[Rank] = {static_cast<int64_t>(idx)...};
#ifdef MERVALTON_CHECK_BOUNDS
    if (!allocated()) detail::farray_unallocated_failure(name().c_str());
    for (int k = 0; k < Rank; ++k)
      if (iv[k] < lo_[k] || iv[k] > hi_[k])
        detail::farray_bounds_failure(name().c_str(), k + 1, iv[k], lo_[k], hi_[k]);
    const int64_t own = starts_[iv[RowDim - 1]] - starts_[iv[RowDim - 1] - 1];
    if (iv[SlotDim - 1] > own)
      detail::farray_bounds_failure(name().c_str(), SlotDim, iv[SlotDim - 1], 1, own);
#endif
    int64_t off = base_ + cells_[iv[RowDim - 1] - 1] * inner_;
    for (int k = 0; k < Rank; ++k) off += iv[k] * stride_[k];
    return static_cast<size_t>(off);
  }

  FArray<T, 1> store_;
  // The slots each row has, and where its cells lie (the same rows unless
  // the slots are alike).
  std::shared_ptr<const RaggedRows> rows_, cell_rows_;
  const int64_t* starts_ = nullptr;
  const int64_t* cells_ = nullptr;
  bool alike_ = false;
  int64_t base_ = 0;
  int64_t inner_ = 1;
  std::array<int64_t, Rank> lo_{};
  std::array<int64_t, Rank> hi_{};
  std::array<int64_t, Rank> stride_{};
  // By default the subscripts in their order, the slot subscript moved to
  // directly before the row subscript.
  std::array<int, Rank> order_ = [] {
    std::array<int, Rank> o{};
    int n = 0;
    for (int k = 0; k < Rank; ++k) {
      if (k == SlotDim - 1) continue;
      if (k == RowDim - 1) o[n++] = SlotDim - 1;
      o[n++] = k;
    }
    return o;
  }();
};

}  // namespace mervalton
