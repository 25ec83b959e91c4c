// The user-equilibrium high-occupancy class, on the labels of high
// occupancy. A cell whose cheapest label cannot be traced, with or without
// vehicles, ends the program after its warning.
#include "assignment/assignment.h"
#include "assignment/assignment_classes.h"
#include "assignment/pathflow_engine.h"
#include "model/call_trace.h"
#include "paths/paths.h"

namespace mervalton {

void UEASSIGN_HOV(Model& m) {
  note_call(m, "UEASSIGN_HOV");
  pathflow_iteration(m, assignment_class(kUEHOV), KSPCOST_MAIN);
}

void BUILD_PATH_NODESUM_NUMVEH_UEHOV(Model& m, int32_t z, int32_t d, int32_t t) {
  build_cell_path_list(m, assignment_class(kUEHOV), z, d, t);
}

}  // namespace mervalton
