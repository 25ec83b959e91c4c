// The routing-policy tables of one assignment class (its row of the class
// table) as the policy draw and the policy path copy read them, the
// assignment interval of a time, and the test that an entry names a pool
// path a vehicle can follow.
#pragma once

#include <cstdint>

#include "assignment/assignment.h"
#include "core/fortran_math.h"
#include "model/model.h"

namespace mervalton {

// A vehicle's cell: origin zone, destination index, assignment interval.
struct PolicyCell {
  int64_t z = 0;
  int64_t d = 0;
  int64_t t = 0;
};

// The assignment interval in which a time (minutes) falls, counted from
// time 0 without rounding to the nearest interval: the quotient is rounded
// once to single precision and truncated.
inline int64_t policy_interval(const Model& m, float minutes) {
  const float q = static_cast<float>(static_cast<double>(minutes) / m.SIMINTERVAL /
                                     static_cast<double>(m.ASSIGNINTERVAL));
  return int64_t{INT(q)} + 1;
}

// The cell of vehicle v at a time; z and d are 0 when the vehicle's zones
// name none.
inline PolicyCell policy_cell(const Model& m, int32_t v, float minutes) {
  PolicyCell c;
  c.z = m.JORIGIN(v);
  const int32_t zone = m.JDEST(v);
  if (m.MASTERDEST.contains(zone)) c.d = m.MASTERDEST(zone);
  c.t = policy_interval(m, minutes);
  return c;
}

inline bool is_node(const Model& m, int32_t n) {
  return n >= 1 && n <= m.NOOFNODES;
}

// The pool of the class's occupancy: attributes and nodes of each slot.
inline const FArray<PATHATT, 3>& pool_attributes(const Model& m, const AssignmentClass& k) {
  return m.*muc_pool(k.ioc)->att;
}
inline const FArray<IVECTOR, 3>& pool_nodes(const Model& m, const AssignmentClass& k) {
  return m.*muc_pool(k.ioc)->array;
}

// The pool slot of entry k of a cell when it holds a path of at least three
// nodes of the network (the virtual origin and the two nodes of the link on
// which it enters the network); 0 when the cell, the entry or the slot lies
// outside the tables or holds no such path.
inline int32_t pool_path_of_entry(const Model& m, const AssignmentClass& a, const PolicyCell& c,
                                  int64_t k) {
  const FArray<int32_t, 3>& entries = m.*a.policy.num;
  const FArray<int32_t, 4>& path = m.*a.policy.path;
  const FArray<PATHATT, 3>& att = pool_attributes(m, a);
  const FArray<IVECTOR, 3>& pool = pool_nodes(m, a);
  if (!entries.contains(c.z, c.d, c.t) || k < 1 || k > entries(c.z, c.d, c.t)) return 0;
  if (!path.contains(c.z, c.d, c.t, k)) return 0;
  const int32_t p = path(c.z, c.d, c.t, k);
  if (!att.contains(c.z, c.d, p) || !pool.contains(c.z, c.d, p)) return 0;
  const int32_t n = att(c.z, c.d, p).NNODE;
  const FArray<int32_t, 1>& nodes = pool(c.z, c.d, p).P;
  if (n < 3 || !nodes.allocated() || nodes.size(1) < n || nodes.lbound(1) != 1) return 0;
  for (int32_t j = 1; j <= n; ++j)
    if (!is_node(m, nodes(j))) return 0;
  return p;
}

}  // namespace mervalton
