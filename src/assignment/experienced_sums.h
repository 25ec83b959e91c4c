// The running sums from which the experienced costs of each aggregation
// interval are averaged: made by the first accumulation of the program and
// kept to its end, so that the interval loop never allocates.
#pragma once

#include <cstdint>

#include "core/farray.h"

namespace mervalton {

struct ExperiencedSums {
  // Per link: moving-part travel time, entry-queue delay, vehicles asking to
  // enter and free storage; per (backlink, approach 1..11) the penalty into
  // the link; per (link, group 1..2) its vehicles by movement group; per
  // (link, movement 1..11) the penalty of its downstream movement.
  FArray<float, 1> ASTMPT;
  FArray<float, 2> APEN;
  FArray<float, 1> ALET;
  FArray<float, 2> DIFF;
  FArray<float, 2> APENAL;
  FArray<float, 1> LINT;
  FArray<float, 1> LFR;
  bool AVG_SUMS_MADE = false;
  // The assignment iteration whose run the sums belong to: a run that ends
  // inside an aggregation interval leaves partial sums, which must not count
  // towards the first interval of the next run.
  int32_t AVG_SUMS_ITERATION = 0;
};

}  // namespace mervalton
