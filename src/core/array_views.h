// Views of bounded arrays for loops that visit every element: reached from
// the first element by distances taken once, where the subscripts would
// read the bounds and distances again after every store that may alias
// them. The checked build goes through the subscripts.
#pragma once

#include <cstdint>

#include "core/farray.h"

namespace mervalton {

// Row l's entries of a (row, column) table whose columns start at 1,
// reached from its first one by the table's column distance rather than
// through both subscripts. The checked build goes through the subscripts.
template <class T>
class ArrayRow {
 public:
  ArrayRow(FArray<T, 2>& table, int32_t l)
      : first_(&table(l, 1)),
        apart_(table.stride(2))
#ifdef MERVALTON_CHECK_BOUNDS
        ,
        table_(&table),
        l_(l)
#endif
  {
  }
  T& operator()(int32_t j) const {
#ifdef MERVALTON_CHECK_BOUNDS
    static_cast<void>((*table_)(l_, j));
#endif
    return first_[(j - 1) * apart_];
  }

 private:
  T* first_;
  int64_t apart_;
#ifdef MERVALTON_CHECK_BOUNDS
  FArray<T, 2>* table_;
  int32_t l_;
#endif
};

// A one-dimensional array, and below a (row, column) table whose columns
// start at 1, read through the first element and the distances found when the view
// is made: the per-step passes visit every link, mostly to find it as it
// was, and a store through a byte table (the marks) may alias anything, so
// the subscripts would read the bounds and distances again after each.
// The checked build goes through the subscripts.
template <class T>
class ArrayColumn {
 public:
  explicit ArrayColumn(FArray<T, 1>& table)
      : first_(table.data()),
        lo_(table.lbound(1))
#ifdef MERVALTON_CHECK_BOUNDS
        ,
        table_(&table)
#endif
  {
  }
  T& operator()(int32_t l) const {
#ifdef MERVALTON_CHECK_BOUNDS
    static_cast<void>((*table_)(l));
#endif
    return first_[l - lo_];
  }

 private:
  T* first_;
  int64_t lo_;
#ifdef MERVALTON_CHECK_BOUNDS
  FArray<T, 1>* table_;
#endif
};

template <class T>
class ArrayTable {
 public:
  explicit ArrayTable(FArray<T, 2>& table)
      : first_(table.data()),
        lo_(table.lbound(1)),
        apart_(table.stride(1)),
        columns_apart_(table.stride(2))
#ifdef MERVALTON_CHECK_BOUNDS
        ,
        table_(&table)
#endif
  {
  }
  T& operator()(int32_t l, int32_t j) const {
#ifdef MERVALTON_CHECK_BOUNDS
    static_cast<void>((*table_)(l, j));
#endif
    return first_[(l - lo_) * apart_ + (j - 1) * columns_apart_];
  }

 private:
  T* first_;
  int64_t lo_, apart_, columns_apart_;
#ifdef MERVALTON_CHECK_BOUNDS
  FArray<T, 2>* table_;
#endif
};

}  // namespace mervalton
