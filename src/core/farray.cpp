// Failure reports of the checked array build: an index outside its bounds is
// a program fault, never bad input, so it aborts with the array's name.
#include "core/farray.h"

#include <cstdio>
#include <cstdlib>

namespace mervalton::detail {

void farray_bounds_failure(const char* name, int dim, int64_t index, int64_t lo, int64_t hi) {
  std::fprintf(stderr, "array %s: index %lld of dimension %d outside %lld..%lld\n",
               (name && *name) ? name : "(unnamed)", static_cast<long long>(index), dim,
               static_cast<long long>(lo), static_cast<long long>(hi));
  std::abort();
}

void farray_unallocated_failure(const char* name) {
  std::fprintf(stderr, "array %s: used while not allocated\n",
               (name && *name) ? name : "(unnamed)");
  std::abort();
}

}  // namespace mervalton::detail
