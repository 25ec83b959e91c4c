// The system-optimal high-occupancy class, on the labels of high
// occupancy and the marginal costs; the last class of an iteration.
#include "assignment/assignment.h"
#include "assignment/muc_classes.h"
#include "assignment/pathflow_engine.h"
#include "model/call_trace.h"
#include "model/unit_numbers.h"
#include "paths/paths.h"

namespace mervalton {

const PathFlowClass kSoHovAssignment = {
    .cls = kSOHOV,
    .list_count = &AssignmentState::ODTK_SOHOV_MEM,
    .seed = &ModelCounts::SEED_SOHOV,
    .kspmode = 2,
    .ioc = 2,
    .unit = POLICY_CALL_UNIT_1,
    .file = "RPSOHOV.dat",
    .phase_line = "in SO assignment",
    .work_path_name = "TMPSOPATH",
    .work_path_message = "allocate tmpsopath error - insufficient memory",
    .stop_on_untraceable = false,
    .skip_empty_cells = false,
};

void SOASSIGN_HOV(Model& m) {
  note_call(m, "SOASSIGN_HOV");
  pathflow_iteration(m, kSoHovAssignment, KSPCOST_MAIN);
}

void BUILD_PATH_NODESUM_NUMVEH_SOHOV(Model& m, int32_t z, int32_t d, int32_t t) {
  build_cell_path_list(m, kSoHovAssignment, z, d, t);
}

}  // namespace mervalton
