// The rows of the four assignment classes. The three units of a class are
// the ones its routines use: the end-of-program writer has one per class
// (158 to 161); the path-flow iterations hold the file on 158, but on 159
// for the user-equilibrium high-occupancy class; the routing-policy
// iterations on 158 for low and on 159 for high occupancy.
#include "assignment/assignment_classes.h"

#include "model/unit_numbers.h"

namespace mervalton {

// The initialiser is positional, so its order must follow the declaration of CellTables: nine
// member pointers, then seven names. The working list count and the capacity are plain integers
// and carry no name. A swap of two entries of one type, such as the count and ODTK tables or any
// two names, would still compile and send a class to the wrong storage. CELL_TABLES(UELOV) pastes
// &AssignmentState::ODTK_NODESUM_UELOV_MEM and the string "ODTK_NODESUM_UELOV_MEM" from one word,
// which keeps a table and its name in step. The pointers are to members, not to objects, so a
// constant row works with whichever Model it is applied to.
#define CELL_TABLES(W)                                                                       \
  CellTables {                                                                               \
    &AssignmentState::ODT_NUM_VEH_##W, &AssignmentState::ODT_VEH_##W,                        \
        &AssignmentState::ODTK_NODESUM_##W##_MEM, &AssignmentState::ODTK_NUMVEH_##W##_MEM,   \
        &AssignmentState::ODTK_##W##_MEM, &AssignmentState::ODTK_##W,                        \
        &AssignmentState::ODTK_NODESUM_##W, &AssignmentState::ODTK_NUMVEH_##W,               \
        &AssignmentState::ODTKCAP_##W, "ODT_NUM_VEH_" #W, "ODT_VEH_" #W,                     \
        "ODTK_NODESUM_" #W "_MEM", "ODTK_NUMVEH_" #W "_MEM", "ODTK_" #W, "ODTK_NODESUM_" #W, \
        "ODTK_NUMVEH_" #W                                                                    \
  }

// The kind U and the occupancy O build both the members and their names: UE and LOV give
// NUMUEPATH_LOV and, by joining adjacent literals, "NUMUEPATH_LOV". The messages are passed whole
// and always in the order path, policy, nxz, num, accuprob, even where ACCFIRST is true. That flag
// only moves the creation of the cumulative table ahead of the two count tables, and so decides
// which message comes first when memory runs out. The nxz and num tables share a type, so
// exchanging them would compile, yet one starts at 0 and the other at 1.
#define POLICY_TABLES(U, O, PATHMSG, POLMSG, NXZMSG, NUMMSG, ACCMSG, ACCFIRST)                    \
  PolicyTables {                                                                                  \
    &AssignmentState::U##PATH_##O, &AssignmentState::U##POLICY_##O, &AssignmentState::U##NXZ_##O, \
        &AssignmentState::NUM##U##PATH_##O, &AssignmentState::U##ACCUPROB_##O, #U "PATH_" #O,     \
        #U "POLICY_" #O, #U "NXZ_" #O, "NUM" #U "PATH_" #O, #U "ACCUPROB_" #O, PATHMSG, POLMSG,   \
        NXZMSG, NUMMSG, ACCMSG, ACCFIRST                                                          \
  }

// The routing-policy tables' lines are irregular (two lack "allocate", some
// have three blanks after the dash, both system-optimal path tables share
// one), and so are the routing-policy iterations' lines of their work
// storage (the high-occupancy classes make their work paths with the lines
// of the low-occupancy class of their kind); they are the interface and
// stand as they are.
const std::array<AssignmentClass, 4> kAssignmentClasses = {
    AssignmentClass{
        .id = kUELOV,
        .word = "UELOV",
        .vehclass = 3,
        .ioc = 1,
        .kspmode = 3,
        .file = "RPUELOV.dat",
        .unit = RPUELOV_UNIT,
        .phase_line = "in UE assignment",
        .stop_on_untraceable = false,
        .work_path_name = "TMPUEPATH",
        .work_path_message = "allocate tmpuepath error - insufficient memory",
        .cells = CELL_TABLES(UELOV),
        .policy = POLICY_TABLES(UE, LOV, "uepath_lov error - insufficient memory",
                                "allocate uepolicy_lov error - insufficient memory",
                                "allocate uenxz_lov error - insufficient memory",
                                "allocate NumUePath_lov error -   insufficient memory",
                                "allocate ueaccuprob_lov error -   insufficient memory", false),
        .pathflow = {.seed = &ModelCounts::SEED_UELOV,
                     .unit = POLICY_CALL_UNIT_1,
                     .skip_empty_cells = true},
        .routing =
            {
                .unit = POLICY_CALL_UNIT_1,
                .movement_warning = "Warning! path contains prevented movement",
                .nnk_line = "ueassign, nnk=",
                .inconsistency_line =
                    "Inconsistency exists between the numbers of nodes for\t  MUC paths",
                .aux_made = {"allocate aux error - insufficient memory", true},
                .auxprob_made = {"allocate auxprob error - insufficient memory", true},
                .testpath_made = {"allocate testpath error - insufficient memory", true},
                .aux_released = "deallocate aux error",
                .auxprob_released = "deallocate auxprob error",
            },
    },
    AssignmentClass{
        .id = kSOLOV,
        .word = "SOLOV",
        .vehclass = 2,
        .ioc = 1,
        .kspmode = 2,
        .file = "RPSOLOV.dat",
        .unit = RPSOLOV_UNIT,
        .phase_line = "in SO assignment",
        .stop_on_untraceable = false,
        .work_path_name = "TMPSOPATH",
        .work_path_message = "allocate tmpsopath error - insufficient memory",
        .cells = CELL_TABLES(SOLOV),
        .policy = POLICY_TABLES(SO, LOV, "allocate sopath error - insufficient memory",
                                "allocate sopolicy_lov error - insufficient memory",
                                "allocate sonxz_lov error - insufficient memory",
                                "allocate NumsoPath_lov error -   insufficient memory",
                                "allocate soaccuprob_lov error -   insufficient memory", false),
        .pathflow = {.seed = &ModelCounts::SEED_SOLOV,
                     .unit = POLICY_CALL_UNIT_1,
                     .skip_empty_cells = false},
        .routing =
            {
                .unit = POLICY_CALL_UNIT_1,
                .movement_warning = "Warning! path contains a prevented movement",
                .nnk_line = "soassign, nnk=",
                .inconsistency_line =
                    "Inconsistency exists between the numbers of nodes\t  for MUC paths",
                .aux_made = {"allocate aux error - insufficient memory", true},
                .auxprob_made = {"allocate auxprob error - insufficient memory", false},
                .testpath_made = {"allocate testpath error - insufficient memory", true},
                .aux_released = "del aux error",
                .auxprob_released = "deall auxprob error",
            },
    },
    // A cell whose cheapest label leads nowhere ends the program, in either
    // form and empty cells included.
    AssignmentClass{
        .id = kUEHOV,
        .word = "UEHOV",
        .vehclass = 3,
        .ioc = 2,
        .kspmode = 3,
        .file = "RPUEHOV.dat",
        .unit = RPUEHOV_UNIT,
        .phase_line = "in UE assignment",
        .stop_on_untraceable = true,
        .work_path_name = "TMPUEPATH",
        .work_path_message = "allocate tmpuepath error - insufficient memory",
        .cells = CELL_TABLES(UEHOV),
        .policy = POLICY_TABLES(UE, HOV, "allocate uepath_hov error - insufficient memory",
                                "allocate uepolicy_hov error - insufficient memory",
                                "allocate uenxz_hov error - insufficient memory",
                                "allocate NumUePath_hov error -   insufficient memory",
                                "ueaccuprob_hov error - insufficient memory", true),
        .pathflow = {.seed = &ModelCounts::SEED_UEHOV,
                     .unit = POLICY_CALL_UNIT_2,
                     .skip_empty_cells = false},
        .routing =
            {
                .unit = POLICY_CALL_UNIT_2,
                .movement_warning = nullptr,
                .nnk_line = "ueassign, nnk=",
                .inconsistency_line =
                    "Inconsistency exists between the numbers of nodes for\t  MUC paths",
                .aux_made = {"allocate aux error", false},
                .auxprob_made = {"allocate aux error", false},
                .testpath_made = {"allocate testpath error - insufficient memory", true},
                .aux_released = "deallocate aux error",
                .auxprob_released = "deallocate auxprob error",
            },
    },
    AssignmentClass{
        .id = kSOHOV,
        .word = "SOHOV",
        .vehclass = 2,
        .ioc = 2,
        .kspmode = 2,
        .file = "RPSOHOV.dat",
        .unit = RPSOHOV_UNIT,
        .phase_line = "in SO assignment",
        .stop_on_untraceable = false,
        .work_path_name = "TMPSOPATH",
        .work_path_message = "allocate tmpsopath error - insufficient memory",
        .cells = CELL_TABLES(SOHOV),
        .policy = POLICY_TABLES(SO, HOV, "allocate sopath error - insufficient memory",
                                "allocate sopolicy_hov error - insufficient memory",
                                "allocate sonxz_hov error - insufficient memory",
                                "allocate NumsoPath_hov error -   insufficient memory",
                                "allocate soaccuprob_hov error -   insufficient memory", false),
        .pathflow = {.seed = &ModelCounts::SEED_SOHOV,
                     .unit = POLICY_CALL_UNIT_1,
                     .skip_empty_cells = false},
        .routing =
            {
                .unit = POLICY_CALL_UNIT_2,
                .movement_warning = nullptr,
                .nnk_line = "soassign, nnk=",
                .inconsistency_line =
                    "Inconsistency exists between the numbers of nodes\t  for MUC paths",
                .aux_made = {"allocate aux error", false},
                .auxprob_made = {"allocate aux error", false},
                .testpath_made = {"allocate testpath error - insufficient memory", true},
                .aux_released = "del aux error",
                .auxprob_released = "deallocate auxprob error",
            },
    },
};

#undef CELL_TABLES
#undef POLICY_TABLES

}  // namespace mervalton
