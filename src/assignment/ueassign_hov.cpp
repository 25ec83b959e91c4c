// The user-equilibrium high-occupancy class, on the labels of high
// occupancy. A cell whose cheapest label cannot be traced, with or without
// vehicles, ends the program after its warning.
#include "assignment/assignment.h"
#include "assignment/muc_classes.h"
#include "assignment/pathflow_engine.h"
#include "model/call_trace.h"
#include "model/unit_numbers.h"
#include "paths/paths.h"

namespace mervalton {

const PathFlowClass kUeHovAssignment = {
    .cls = kUEHOV,
    .list_count = &AssignmentState::ODTK_UEHOV_MEM,
    .seed = &ModelCounts::SEED_UEHOV,
    .kspmode = 3,
    .ioc = 2,
    .unit = POLICY_CALL_UNIT_2,
    .file = "RPUEHOV.dat",
    .phase_line = "in UE assignment",
    .work_path_name = "TMPUEPATH",
    .work_path_message = "allocate tmpuepath error - insufficient memory",
    .stop_on_untraceable = true,
    .skip_empty_cells = false,
};

void UEASSIGN_HOV(Model& m) {
  note_call(m, "UEASSIGN_HOV");
  pathflow_iteration(m, kUeHovAssignment, KSPCOST_MAIN);
}

void BUILD_PATH_NODESUM_NUMVEH_UEHOV(Model& m, int32_t z, int32_t d, int32_t t) {
  build_cell_path_list(m, kUeHovAssignment, z, d, t);
}

}  // namespace mervalton
