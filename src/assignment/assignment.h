// The assignment: working storage, cell lists and policy files, path-flow
// assignment, marginal costs and the routing-policy form, as the rest of
// the program calls them.
#pragma once

#include <cstdint>

#include "assignment/assignment_classes.h"
#include "model/model.h"

namespace mervalton {

// Working storage and policy path sets.
void ALLOCATE_MUC(Model& m);
void ALLOCATE_MUC_GPS(Model& m);
void BUILD_MUCPATH_LOV(Model& m, int32_t h);
void BUILD_MUCPATH_HOV(Model& m, int32_t h);
// Every pool of occupancy 1 (low) or 2 (high) gains ten slots; any other
// value changes nothing.
void MUCARRAY_REALLOCATE(Model& m, int32_t ioc);
// Entry 1 of cell (z, d, t) becomes pool path k with its node sum and node
// count and the whole choice probability; its vehicles stay.
void PATHOUT_UE_LOV(Model& m, int32_t z, int32_t d, int32_t k, int32_t t, int32_t nodesum,
                    int32_t nnode);
void PATHOUT_SO_LOV(Model& m, int32_t z, int32_t d, int32_t k, int32_t t, int32_t nodesum,
                    int32_t nnode);
void PATHOUT_UE_HOV(Model& m, int32_t z, int32_t d, int32_t k, int32_t t, int32_t nodesum,
                    int32_t nnode);
void PATHOUT_SO_HOV(Model& m, int32_t z, int32_t d, int32_t k, int32_t t, int32_t nodesum,
                    int32_t nnode);

// Cell lists and policy files.
void OUTPUTMUC(Model& m);
void OUTPUTMUC_GPS(Model& m);
void PRINT_RPGPS_UELOV(Model& m);
void PRINT_RPGPS_UEHOV(Model& m);
void PRINT_RPGPS_SOLOV(Model& m);
void PRINT_RPGPS_SOHOV(Model& m);

// Path-flow assignment.
void BUILD_VEHICLE_NODESUM(Model& m);
void UEASSIGN_LOV(Model& m);
void UEASSIGN_HOV(Model& m);
void SOASSIGN_LOV(Model& m);
void SOASSIGN_HOV(Model& m);
// The working path list of cell (origin zone z, destination d, assignment
// interval t) of each class, rebuilt from its vehicles' node sums.
void BUILD_PATH_NODESUM_NUMVEH_UELOV(Model& m, int32_t z, int32_t d, int32_t t);
void BUILD_PATH_NODESUM_NUMVEH_SOLOV(Model& m, int32_t z, int32_t d, int32_t t);
void BUILD_PATH_NODESUM_NUMVEH_UEHOV(Model& m, int32_t z, int32_t d, int32_t t);
void BUILD_PATH_NODESUM_NUMVEH_SOHOV(Model& m, int32_t z, int32_t d, int32_t t);

// System-optimal marginal cost.
void CALAVG(Model& m, int32_t i);
void SOMARGINAL_SIMINTERVAL(Model& m);
// The same penalties from the aggregation-interval means; nothing calls it.
void SOMARGINAL(Model& m);

// Routing-policy assignment.
void UEASSIGN_LOV_GPS(Model& m);
void UEASSIGN_HOV_GPS(Model& m);
void SOASSIGN_LOV_GPS(Model& m);
void SOASSIGN_HOV_GPS(Model& m);

}  // namespace mervalton
