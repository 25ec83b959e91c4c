// Routing-policy form: a user-equilibrium or system-optimal vehicle that
// re-enters the network draws one entry of its cell's policy with the
// averaged probabilities, and enters on the link where that entry's pool
// path enters the network.
#include <cstdint>

#include "loading/loading.h"
#include "loading/policy_tables.h"
#include "model/network_lookups.h"
#include "model/random.h"

namespace mervalton {

namespace {

void draw_policy_entry(Model& m, const AssignmentClass& a, int32_t& seed, int32_t v,
                       int32_t& link) {
  const PolicyCell c = policy_cell(m, v, m.STIME(v));
  // One value of the shared sequence per call, whatever the cell holds, so
  // the draws of everything after do not depend on the cell.
  const float u = RAN1(m, seed);

  const FArray<int32_t, 3>& entries = m.*a.policy.num;
  const FArray<float, 4>& accuprob = m.*a.policy.accuprob;
  if (entries.contains(c.z, c.d, c.t)) {
    const int32_t n = entries(c.z, c.d, c.t);
    int32_t k = 1;
    while (k <= n && !(u <= accuprob(c.z, c.d, c.t, k))) ++k;
    // Probabilities that end short of the draw still leave the last entry.
    if (n >= 1 && k > n) k = n;
    const int32_t p = pool_path_of_entry(m, a, c, k);
    if (p != 0) {
      const FArray<int32_t, 1>& nodes = pool_nodes(m, a)(c.z, c.d, p).P;
      const int32_t entry_link = GETFLINKFROMNODE(m, nodes(2), nodes(3));
      if (entry_link != 0) {
        m.JIPICK(v) = k;
        link = entry_link;
        return;
      }
    }
  }
  // No usable entry: the vehicle keeps its generation link and, with no
  // entry to copy, the path of the previous run.
  m.JIPICK(v) = 0;
  link = m.ISEC(v);
}

}  // namespace

void GET_GENELINK_FROM_UEPATH_LOV(Model& m, int32_t v, int32_t& link) {
  draw_policy_entry(m, assignment_class(kUELOV), m.SEED_UELOV, v, link);
}
void GET_GENELINK_FROM_UEPATH_HOV(Model& m, int32_t v, int32_t& link) {
  draw_policy_entry(m, assignment_class(kUEHOV), m.SEED_UEHOV, v, link);
}
void GET_GENELINK_FROM_SOPATH_LOV(Model& m, int32_t v, int32_t& link) {
  draw_policy_entry(m, assignment_class(kSOLOV), m.SEED_SOLOV, v, link);
}
void GET_GENELINK_FROM_SOPATH_HOV(Model& m, int32_t v, int32_t& link) {
  draw_policy_entry(m, assignment_class(kSOHOV), m.SEED_SOHOV, v, link);
}

}  // namespace mervalton
