// The user-equilibrium low-occupancy class: vehicles move towards the
// paths of least experienced cost. Only cells that hold vehicles of the
// class are traced and averaged.
#include "assignment/assignment.h"
#include "assignment/muc_classes.h"
#include "assignment/pathflow_engine.h"
#include "model/call_trace.h"
#include "model/unit_numbers.h"
#include "paths/paths.h"

namespace mervalton {

const PathFlowClass kUeLovAssignment = {
    .cls = kUELOV,
    .list_count = &AssignmentState::ODTK_UELOV_MEM,
    .seed = &ModelCounts::SEED_UELOV,
    .kspmode = 3,
    .ioc = 1,
    .unit = POLICY_CALL_UNIT_1,
    .file = "RPUELOV.dat",
    .phase_line = "in UE assignment",
    .work_path_name = "TMPUEPATH",
    .work_path_message = "allocate tmpuepath error - insufficient memory",
    .stop_on_untraceable = false,
    .skip_empty_cells = true,
};

void UEASSIGN_LOV(Model& m) {
  note_call(m, "UEASSIGN_LOV");
  pathflow_iteration(m, kUeLovAssignment, KSPCOST_MAIN);
}

void BUILD_PATH_NODESUM_NUMVEH_UELOV(Model& m, int32_t z, int32_t d, int32_t t) {
  build_cell_path_list(m, kUeLovAssignment, z, d, t);
}

}  // namespace mervalton
