// Routing-policy form: when a re-entering vehicle is loaded, the pool path
// of the policy entry it drew becomes its path, and the incidents and work
// zones on that path are marked for it.
#include <algorithm>
#include <cstdint>

#include "demand/demand.h"
#include "loading/loading.h"
#include "loading/policy_tables.h"
#include "model/record_lists.h"

namespace mervalton {

namespace {

constexpr int32_t kPathTmpPositions = 1000;

// Whether the pool path p of cell c goes on from where the vehicle stands:
// its third node is the downstream node of the vehicle's link (the
// generation link at re-entry), the node that path position `start` holds.
bool continues_vehicle(Model& m, const AssignmentClass& a, const PolicyCell& c, int32_t p,
                       int32_t v, int32_t start) {
  const FArray<int32_t, 1>& nodes = pool_nodes(m, a)(c.z, c.d, p).P;
  if (start == 1) {
    const int32_t l = m.ISEC(v);
    return m.IUNOD.contains(l) && nodes(2) == m.IUNOD(l) && nodes(3) == m.IDNOD(l);
  }
  const VhcAtt_1DArray& list = m.VHCATT_ARRAY(v);
  return start <= list.PSize && nodes(3) == list.P[static_cast<size_t>(start - 1)].PATHNODE;
}

void copy_policy_path(Model& m, const AssignmentClass& a, FArray<int32_t, 1>& pathtmp, int32_t v,
                      int32_t start, float minutes) {
  // The cell of the loading time holds the entry; when its entry cannot
  // serve (the departure lay just before an assignment interval's start, so
  // the draw read the cell before), the cell of the departure time, from
  // which the entry was drawn.
  const int32_t k = m.JIPICK(v);
  PolicyCell c = policy_cell(m, v, minutes);
  int32_t p = start >= 1 ? pool_path_of_entry(m, a, c, k) : 0;
  if (p != 0 && !continues_vehicle(m, a, c, p, v, start)) p = 0;
  if (p == 0 && start >= 1) {
    c = policy_cell(m, v, m.STIME(v));
    p = pool_path_of_entry(m, a, c, k);
    if (p != 0 && !continues_vehicle(m, a, c, p, v, start)) p = 0;
  }

  const int32_t n = p != 0 ? pool_attributes(m, a)(c.z, c.d, p).NNODE : 0;
  const int32_t last = start + n - 3;
  const int32_t positions = std::max(kPathTmpPositions, last);
  if (!pathtmp.allocated() || pathtmp.size(1) < positions) {
    pathtmp.deallocate();
    pathtmp.allocate(positions);
    pathtmp.set_name("PATHTMP");
  }
  pathtmp.fill(0);
  // No entry to follow: the vehicle keeps the path it has.
  if (p == 0) return;

  // Pool nodes 1 and 2, the virtual origin and the upstream node of the
  // generation link, are not part of a vehicle path.
  const FArray<int32_t, 1>& nodes = pool_nodes(m, a)(c.z, c.d, p).P;
  int32_t pos = start - 1;
  for (int32_t j = 3; j <= n; ++j) {
    ++pos;
    VHCATT_INSERT(m, v, pos, 1, static_cast<float>(nodes(j)));
    pathtmp(pos) = nodes(j);
  }
  m.NNPATH(v) = pos;
  VHCATT_CLEAR(m, v, pos + 1);
  // The walk starts at the first copied node.
  CHECKIMPACT(m, pathtmp, v, start - 1);
}

}  // namespace

void GET_UEPATH_LOV(Model& m, int32_t v, int32_t, int32_t start, float t) {
  copy_policy_path(m, assignment_class(kUELOV), m.PATHTMP_UELOV, v, start, t);
}
void GET_UEPATH_HOV(Model& m, int32_t v, int32_t, int32_t start, float t) {
  copy_policy_path(m, assignment_class(kUEHOV), m.PATHTMP_UEHOV, v, start, t);
}
void GET_SOPATH_LOV(Model& m, int32_t v, int32_t, int32_t start, float t) {
  copy_policy_path(m, assignment_class(kSOLOV), m.PATHTMP_SOLOV, v, start, t);
}
void GET_SOPATH_HOV(Model& m, int32_t v, int32_t, int32_t start, float t) {
  copy_policy_path(m, assignment_class(kSOHOV), m.PATHTMP_SOHOV, v, start, t);
}

}  // namespace mervalton
