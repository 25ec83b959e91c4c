// The system-optimal low-occupancy class: vehicles move towards the paths
// of least marginal cost, the experienced cost plus the delay one more
// vehicle adds for the others.
#include "assignment/assignment.h"
#include "assignment/muc_classes.h"
#include "assignment/pathflow_engine.h"
#include "model/call_trace.h"
#include "model/unit_numbers.h"
#include "paths/paths.h"

namespace mervalton {

const PathFlowClass kSoLovAssignment = {
    .cls = kSOLOV,
    .list_count = &AssignmentState::ODTK_SOLOV_MEM,
    .seed = &ModelCounts::SEED_SOLOV,
    .kspmode = 2,
    .ioc = 1,
    .unit = POLICY_CALL_UNIT_1,
    .file = "RPSOLOV.dat",
    .phase_line = "in SO assignment",
    .work_path_name = "TMPSOPATH",
    .work_path_message = "allocate tmpsopath error - insufficient memory",
    .stop_on_untraceable = false,
    .skip_empty_cells = false,
};

void SOASSIGN_LOV(Model& m) {
  note_call(m, "SOASSIGN_LOV");
  pathflow_iteration(m, kSoLovAssignment, KSPCOST_MAIN);
}

void BUILD_PATH_NODESUM_NUMVEH_SOLOV(Model& m, int32_t z, int32_t d, int32_t t) {
  build_cell_path_list(m, kSoLovAssignment, z, d, t);
}

}  // namespace mervalton
