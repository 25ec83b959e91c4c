// The system-optimal high-occupancy class, on the labels of high
// occupancy and the marginal costs; the last class of an iteration.
#include "assignment/assignment.h"
#include "assignment/assignment_classes.h"
#include "assignment/pathflow_engine.h"
#include "model/call_trace.h"
#include "paths/paths.h"

namespace mervalton {

void SOASSIGN_HOV(Model& m) {
  note_call(m, "SOASSIGN_HOV");
  pathflow_iteration(m, assignment_class(kSOHOV), KSPCOST_MAIN);
}

void BUILD_PATH_NODESUM_NUMVEH_SOHOV(Model& m, int32_t z, int32_t d, int32_t t) {
  build_cell_path_list(m, assignment_class(kSOHOV), z, d, t);
}

}  // namespace mervalton
