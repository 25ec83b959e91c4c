// The working storage of the routing-policy form, made once at the first
// interval of the first run in place of the cell tables: the experienced
// costs, each class's policies (per cell a list of pool paths with their
// probabilities and vehicles) and the path pools they name.
#include <string>

#include "assignment/assignment.h"
#include "assignment/policy_store.h"
#include "core/alloc.h"

namespace mervalton {

namespace {

// Each table complete, start values included, before the next is made, so
// a failure leaves nothing half made behind the one it names.
void make_policy_tables(Model& m, const PolicyTables& c) {
  const int32_t z = m.NOOFZONES, d = m.NOOFDEST, t = m.NOOFASSIGNINT;
  // One entry for the first run's path and one for each iteration.
  const Dim k = ext_plus1(m.MAXITERATIONS);
  detail::alloc_array(m, m.*c.path, c.path_name, c.path_msg, z, d, t, k, 0);
  detail::alloc_array(m, m.*c.policy, c.policy_name, c.policy_msg, z, d, t, k, POLICYENTRY{});
  auto counts = [&] {
    detail::alloc_array(m, m.*c.nxz, c.nxz_name, c.nxz_msg, z, d, t, 0);
    detail::alloc_array(m, m.*c.num, c.num_name, c.num_msg, z, d, t, 1);
  };
  auto cumulative = [&] {
    detail::alloc_array(m, m.*c.accuprob, c.accuprob_name, c.accuprob_msg, z, d, t, k, 0.0f);
  };
  if (c.accuprob_before_counts) {
    cumulative();
    counts();
  } else {
    counts();
    cumulative();
  }
}

void make_pools(Model& m, int32_t ioc) {
  const MucPool& p = *muc_pool(ioc);
  const int32_t z = m.NOOFZONES, d = m.NOOFDEST, cap = m.*p.cap;
  detail::alloc_array(m, m.*p.array, p.array_name,
                      "allocate mucpath_array error - insufficient memory", z, d, cap, IVECTOR{});
  detail::alloc_array(m, m.*p.att, p.att_name, "allocate MucPathAtt error - insufficient memory", z,
                      d, cap, PATHATT{});
  detail::alloc_array(m, m.*p.num, p.num_name, "allocate NumMucPath error - insufficient memory", z,
                      d, 0);
}

}  // namespace

void ALLOCATE_MUC_GPS(Model& m) {
  const bool ue = m.UEFLAG == 1, so = m.SOFLAG == 1, hov = m.VEH_TYPE(3) == 1;
  allocate_averaged_costs(m);
  if (ue) make_policy_tables(m, assignment_class(kUELOV).policy);
  if (so) {
    allocate_step_costs(m);
    make_policy_tables(m, assignment_class(kSOLOV).policy);
  }
  if (so || ue) make_pools(m, 1);
  if (ue && hov) make_policy_tables(m, assignment_class(kUEHOV).policy);
  if (so && hov) make_policy_tables(m, assignment_class(kSOHOV).policy);
  if ((so || ue) && hov) make_pools(m, 2);
}

}  // namespace mervalton
