// One iteration of the method of successive averages for one assignment
// class: per destination one path search, then per cell its cheapest path,
// a random share 1/(ITERATION + 1) of its vehicles moved onto it and its
// path flows averaged into the iteration's total violation. The four
// classes differ only in their rows of assignment_classes.h.
#pragma once

#include <cstdint>

#include "assignment/assignment_classes.h"
#include "core/farray.h"
#include "model/model.h"

namespace mervalton {

// What one call keeps for all its cells: the work path of the cell being
// assigned and the step of the iteration.
struct PathFlowCall {
  FArray<int32_t, 1> path;
  float s = 0.0f;
};

using PathSearch = void (*)(Model& m, int32_t KSPMODE);

// The search of each destination of an assignment call, in destination
// order, before its cells are assigned. With several threads and the path
// computation as the search, a batch of destinations is searched side by
// side ahead of their cells, which still follow one destination after the
// other, so every random draw keeps its place in the stream.
class DestinationSearches {
 public:
  DestinationSearches(Model& m, PathSearch searcher, int32_t kspmode);
  // Sets CURDEST to d and leaves destination d's trees in destination slot
  // 1; d = 1, 2, ... in turn.
  void search(int32_t d);

 private:
  Model& m_;
  PathSearch search_;
  int32_t kspmode_;
  int32_t batch_;
  int32_t searched_to_ = 0;
  // The cost tables are the same for every destination of the phase
  // (nothing the assignment of a destination's cells writes is read by
  // them), so the first batch builds them for the phase; the searches of
  // one destination at a time each build them, as KSPCOST_MAIN does.
  bool tables_built_ = false;
};

// One iteration for class k; the search is KSPCOST_MAIN but for tests. An
// absent class returns at once.
void pathflow_iteration(Model& m, const AssignmentClass& k, PathSearch search);

// The assignment of cell (z, d, t) from the labels of destination d, which
// the last search left in destination slot 1.
void pathflow_cell(Model& m, const AssignmentClass& k, PathFlowCall& call, int32_t z, int32_t d,
                   int32_t t);

// The working path list of cell (z, d, t): the distinct node sums of its
// vehicles in the order first met, with the vehicles on each.
void build_cell_path_list(Model& m, const AssignmentClass& k, int32_t z, int32_t d, int32_t t);

}  // namespace mervalton
