// The user-equilibrium low-occupancy class: vehicles move towards the
// paths of least experienced cost. Only cells that hold vehicles of the
// class are traced and averaged.
#include "assignment/assignment.h"
#include "assignment/assignment_classes.h"
#include "assignment/pathflow_engine.h"
#include "model/call_trace.h"
#include "paths/paths.h"

namespace mervalton {

void UEASSIGN_LOV(Model& m) {
  note_call(m, "UEASSIGN_LOV");
  pathflow_iteration(m, assignment_class(kUELOV), KSPCOST_MAIN);
}

void BUILD_PATH_NODESUM_NUMVEH_UELOV(Model& m, int32_t z, int32_t d, int32_t t) {
  build_cell_path_list(m, assignment_class(kUELOV), z, d, t);
}

}  // namespace mervalton
