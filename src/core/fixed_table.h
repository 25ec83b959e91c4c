// Small tables of a fixed size (a few class or type counters) exist for the
// whole program: they are created with the Model, every element 0.
#pragma once

#include <cstdint>

#include "core/farray.h"

namespace mervalton {

template <class T>
FArray<T, 1> fixed_table(int64_t n, const char* name) {
  FArray<T, 1> a;
  a.allocate_dims({Dim{1, n}}, name);
  return a;
}

template <class T, int R>
FArray<T, R> fixed_table(const std::array<Dim, R>& dims, const char* name) {
  FArray<T, R> a;
  a.allocate_dims(dims, name);
  return a;
}

}  // namespace mervalton
