// The seeding of a cell's routing policy: one pool path becomes entry 1
// with the whole choice probability, the starting point of the iterations.
// The entry's vehicles are the cell counting's, so they stay.
#include "assignment/assignment.h"
#include "assignment/policy_store.h"

namespace mervalton {

void pathout(Model& m, int c, int32_t z, int32_t d, int32_t k, int32_t t, int32_t nodesum,
             int32_t nnode) {
  const PolicyTables& p = assignment_class(c).policy;
  (m.*p.path)(z, d, t, 1) = k;
  POLICYENTRY& e = (m.*p.policy)(z, d, t, 1);
  e.NODESUM = nodesum;
  e.NNODE = nnode;
  e.PROB = 1.0f;
}

void PATHOUT_UE_LOV(Model& m, int32_t z, int32_t d, int32_t k, int32_t t, int32_t nodesum,
                    int32_t nnode) {
  pathout(m, kUELOV, z, d, k, t, nodesum, nnode);
}
void PATHOUT_SO_LOV(Model& m, int32_t z, int32_t d, int32_t k, int32_t t, int32_t nodesum,
                    int32_t nnode) {
  pathout(m, kSOLOV, z, d, k, t, nodesum, nnode);
}
void PATHOUT_UE_HOV(Model& m, int32_t z, int32_t d, int32_t k, int32_t t, int32_t nodesum,
                    int32_t nnode) {
  pathout(m, kUEHOV, z, d, k, t, nodesum, nnode);
}
void PATHOUT_SO_HOV(Model& m, int32_t z, int32_t d, int32_t k, int32_t t, int32_t nodesum,
                    int32_t nnode) {
  pathout(m, kSOHOV, z, d, k, t, nodesum, nnode);
}

}  // namespace mervalton
