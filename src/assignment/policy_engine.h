// One routing-policy iteration for one assignment class: per destination
// one path search, then per cell its cheapest path, found in or added to
// the cell's policy and the pair's path pool, the policy moved a step
// 1/(ITERATION + 1) towards it and its cumulative probabilities rebuilt;
// at the end the class's policy file. The four members differ only in
// their classes' rows of assignment_classes.h.
#pragma once

#include <cstdint>

#include "assignment/assignment_classes.h"
#include "assignment/pathflow_engine.h"
#include "assignment/policy_output.h"
#include "core/farray.h"
#include "model/model.h"

namespace mervalton {

// The work storage of one call, made once and used by every cell.
struct PolicyCall {
  FArray<float, 1> aux;      // all-or-nothing vehicles of each entry
  FArray<float, 1> auxprob;  // all-or-nothing probability of each entry
  FArray<int32_t, 1> testpath;
  FArray<int32_t, 1> path;  // the cell's traced path
};

// Makes the call's work storage in order, each failure with the member's
// line; then clears every cumulative probability of the class.
void make_policy_call(Model& m, const AssignmentClass& k, PolicyCall& call);
void release_policy_call(Model& m, const AssignmentClass& k, PolicyCall& call);

// The cell's cheapest path traced into call.path and cut of its loops:
// its node count, or 0 when the cheapest label leads nowhere (reported).
// sum receives its node sum over every node, virtual ends included.
int32_t trace_policy_path(Model& m, const AssignmentClass& k, PolicyCall& call, int32_t z,
                          int32_t d, int32_t t, int32_t& sum);

// The entry of the traced path in the cell's policy: the last entry of its
// node sum, or a new entry naming the pool path of that sum (added to the
// pool when new). Returns the entry; count receives the cell's entries.
int32_t policy_entry(Model& m, const AssignmentClass& k, const PolicyCall& call, int32_t z,
                     int32_t d, int32_t t, int32_t nnode, int32_t sum, int32_t& count);

// Moves entries 1..count of the cell a step towards target, all the
// cell's vehicles on it, adding the vehicle changes above the threshold to
// the total violation; target 0 leaves them as they are. Then rebuilds the
// cell's cumulative probabilities.
void average_policy(Model& m, const AssignmentClass& k, PolicyCall& call, int32_t z, int32_t d,
                    int32_t t, int32_t target, int32_t count);

// One cell: trace, look-up and averaging; skipped cells are left alone.
void policy_cell(Model& m, const AssignmentClass& k, PolicyCall& call, int32_t z, int32_t d,
                 int32_t t);

using PolicyWriter = void (*)(Model& m, int cls, FArray<int32_t, 1>& testpath);

// One iteration of member k; the search is KSPCOST_MAIN and the writer
// write_policy_iteration but for tests. A member whose tables do not exist
// returns at once.
void policy_iteration(Model& m, const AssignmentClass& k, PathSearch search,
                      PolicyWriter writer = write_policy_iteration);

}  // namespace mervalton
