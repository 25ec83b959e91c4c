// The path pools of the routing-policy form: per origin zone and
// destination the distinct paths found so far, each known by its slot for
// the rest of the program. One slot capacity serves every pair of an
// occupancy, so one full pool grows them all.
#include <new>
#include <string>
#include <utility>

#include "assignment/assignment.h"
#include "assignment/policy_store.h"
#include "core/alloc.h"
#include "core/free_format.h"
#include "core/run_stop.h"

namespace mervalton {

namespace {

constexpr int32_t kPoolGrowth = 10;
constexpr const char* pause_prompt = "Press Enter to continue";

const MucPool kMucPools[2] = {
    {1, &AssignmentState::NUMMUCPATH_LOV, &AssignmentState::MUCPATHATT_LOV,
     &AssignmentState::MUCPATH_LOV_ARRAY, &AssignmentState::MUCPATHCAP_LOV, "NUMMUCPATH_LOV",
     "MUCPATHATT_LOV", "MUCPATH_LOV_ARRAY", "MUCPATH_LOV_ARRAY.P",
     "allocate P() in mucpath_lov_array vector, error"},
    {2, &AssignmentState::NUMMUCPATH_HOV, &AssignmentState::MUCPATHATT_HOV,
     &AssignmentState::MUCPATH_HOV_ARRAY, &AssignmentState::MUCPATHCAP_HOV, "NUMMUCPATH_HOV",
     "MUCPATHATT_HOV", "MUCPATH_HOV_ARRAY", "MUCPATH_HOV_ARRAY.P",
     "allocate P() in mucpath_hov_array vector, error"},
};

bool make_node_vector(Model& m, const MucPool& p, FArray<int32_t, 1>& v, int32_t nnode) {
  if (m.fail_allocation && m.fail_allocation(p.vector_hook)) return false;
  // A short name: it is kept with every pool path's nodes.
  return v.allocate_dims({Dim{1, nnode}}, "P");
}

}  // namespace

const MucPool* muc_pool(int32_t ioc) {
  if (ioc != 1 && ioc != 2) return nullptr;
  return &kMucPools[ioc - 1];
}

int32_t mucpool_find(const Model& m, int32_t ioc, int32_t z, int32_t d, int32_t nodesum) {
  const MucPool* p = muc_pool(ioc);
  if (!p || !(m.*p->num).contains(z, d)) return 0;
  const FArray<PATHATT, 3>& att = m.*p->att;
  // From the top: of two paths with one sum the later one stands.
  for (int32_t j = (m.*p->num)(z, d); j >= 1; --j)
    if (att(z, d, j).NODESUM == nodesum) return j;
  return 0;
}

int32_t mucpool_add(Model& m, int32_t ioc, int32_t z, int32_t d, const int32_t* nodes,
                    int32_t nnode, int32_t nodesum) {
  const MucPool* p = muc_pool(ioc);
  if (!p || !(m.*p->num).contains(z, d) || nnode < 1) return 0;
  int32_t& count = (m.*p->num)(z, d);
  const int32_t slot = ++count;
  if (slot >= m.*p->cap) MUCARRAY_REALLOCATE(m, ioc);
  IVECTOR& v = (m.*p->array)(z, d, slot);
  if (!make_node_vector(m, *p, v.P, nnode)) {
    log_error(m, free_line(p->vector_msg));
    console_pause(m, free_line(pause_prompt));
    --count;
    return 0;
  }
  PATHATT& a = (m.*p->att)(z, d, slot);
  a.NODESUM = nodesum;
  a.NNODE = nnode;
  for (int32_t j = 1; j <= nnode; ++j) v.P(j) = nodes[j - 1];
  return slot;
}

// The slot arrays are made anew at the larger capacity and every held path
// moves into its own slot: the node vectors change owner, so the nodes are
// never held twice, and a growth that cannot have its arrays stops before
// anything is touched.
void MUCARRAY_REALLOCATE(Model& m, int32_t ioc) {
  const MucPool* p = muc_pool(ioc);
  if (!p) return;
  FArray<IVECTOR, 3>& array = m.*p->array;
  FArray<PATHATT, 3>& att = m.*p->att;
  if (!array.allocated() || !att.allocated()) return;
  const int64_t zones = array.size(1), dests = array.size(2);
  const int32_t cap = m.*p->cap;
  const std::string msg = "allocate mucpath_array error - insufficient memory";
  FArray<IVECTOR, 3> grown_array;
  FArray<PATHATT, 3> grown_att;
  detail::alloc_array(m, grown_array, p->array_name, msg, zones, dests, cap + kPoolGrowth,
                      IVECTOR{});
  detail::alloc_array(m, grown_att, p->att_name, msg, zones, dests, cap + kPoolGrowth, PATHATT{});
  for (int64_t k = 1; k <= cap && k <= array.size(3); ++k)
    for (int64_t d = 1; d <= dests; ++d)
      for (int64_t z = 1; z <= zones; ++z) {
        grown_att(z, d, k) = att(z, d, k);
        if (att(z, d, k).NNODE > 0) grown_array(z, d, k).P = std::move(array(z, d, k).P);
      }
  array = std::move(grown_array);
  att = std::move(grown_att);
  m.*p->cap = cap + kPoolGrowth;
}

}  // namespace mervalton
