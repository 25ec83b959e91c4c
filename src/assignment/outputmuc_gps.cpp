// The vehicle counts of the routing-policy form, made once at the end of
// the first run: every user-equilibrium and system-optimal vehicle counts
// in its cell's counter and on the cell's entry 1, the path the first run
// gave the cell, which the iterations start from.
#include "assignment/assignment.h"
#include "assignment/muc_classes.h"
#include "assignment/policy_store.h"

namespace mervalton {

void OUTPUTMUC_GPS(Model& m) {
  const int32_t vehicles = m.NOOFGENERATED;
  for (int32_t v = 1; v <= vehicles; ++v) {
    // A departure before the start (or no number at all) fails the test
    // and is not counted.
    if (!(m.STIME(v) >= m.STARTTIME)) continue;
    const int c = policy_class_of(m.VEHCLASS(v), m.IOC(v));
    // A class without tables, or a cell outside them, has nowhere to count.
    if (c < 0 || !policy_class_present(m, c)) continue;
    const PolicyTables& p = assignment_class(c).policy;
    const int32_t z = m.JORIGIN(v);
    const int32_t zone = m.JDEST(v);
    if (!m.MASTERDEST.contains(zone)) continue;
    const int32_t d = m.MASTERDEST(zone);
    const int64_t t = muc_cell_interval(m, m.STIME(v));
    FArray<int32_t, 3>& nxz = m.*p.nxz;
    FArray<POLICYENTRY, 4>& policy = m.*p.policy;
    if (!nxz.contains(z, d, t) || !policy.contains(z, d, t, 1)) continue;
    ++nxz(z, d, t);
    ++policy(z, d, t, 1).NUMVEH;
  }
}

}  // namespace mervalton
