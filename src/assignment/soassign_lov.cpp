// The system-optimal low-occupancy class: vehicles move towards the paths
// of least marginal cost, the experienced cost plus the delay one more
// vehicle adds for the others.
#include "assignment/assignment.h"
#include "assignment/assignment_classes.h"
#include "assignment/pathflow_engine.h"
#include "model/call_trace.h"
#include "paths/paths.h"

namespace mervalton {

void SOASSIGN_LOV(Model& m) {
  note_call(m, "SOASSIGN_LOV");
  pathflow_iteration(m, assignment_class(kSOLOV), KSPCOST_MAIN);
}

void BUILD_PATH_NODESUM_NUMVEH_SOLOV(Model& m, int32_t z, int32_t d, int32_t t) {
  build_cell_path_list(m, assignment_class(kSOLOV), z, d, t);
}

}  // namespace mervalton
