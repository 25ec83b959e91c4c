// The identity every vehicle's path carries through the assignment: the sum
// of the nodes of its path list, formed once from the paths of the first
// run; the iterations rewrite it for the vehicles they move.
#include "assignment/assignment.h"
#include "assignment/label_trace.h"
#include "core/fortran_math.h"
#include "model/call_trace.h"
#include "model/record_lists.h"

namespace mervalton {

void BUILD_VEHICLE_NODESUM(Model& m) {
  note_call(m, "BUILD_VEHICLE_NODESUM");
  const int32_t n = m.NOOFGENERATED;
  for (int32_t v = 1; v <= n; ++v) {
    int32_t sum = 0;
    for (int32_t k = 1; k <= m.NNPATH(v); ++k)
      sum = nodesum_add(sum, NINT(VHCATT_VALUE(m, v, k, 1)));
    m.VHCATT_ARRAY(v).NODESUM = sum;
  }
}

}  // namespace mervalton
