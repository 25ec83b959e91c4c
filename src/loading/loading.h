// Vehicle loading and path draws, as the rest of the program calls it.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

void VEHICLE_LOADING(Model& m, float t0);
void VEHICLE_LOADING_SEQ(Model& m, float t0);
// Completes the start record of vehicle v as it is queued on generation
// link l in the interval that starts at t minutes.
void VEHICLE_GENERATION(Model& m, float t, int32_t l, int32_t v);
// Vehicle v's node path from the downstream node of link onwards, written
// from path position k: mode 1 the vehicle's best label slot, 0 a random
// one, any other value that slot.
void GET_VEH_PATH(Model& m, int32_t v, int32_t link, int32_t mode, int32_t k);
// The stored time of vehicle v's path from link to its destination, minutes.
void GET_VMS_PATH_COST(Model& m, int32_t v, int32_t link, int32_t third, int32_t fourth,
                       int32_t start, float& time);
// The toll option and label slot of least stored cost for vehicle v, at
// the downstream node of the link its path is written from (its generation
// link when none is given).
void HOT_LANE_CHOICE(Model& m, int32_t v);
void HOT_LANE_CHOICE(Model& m, int32_t v, int32_t link);
// Creates the buses of generation link l whose start time has come by t.
void BUS_GENERATION(Model& m, int32_t l, float t);
// Routing-policy form only: copy vehicle v's policy path into its path list
// from position start, for the assignment interval of time t.
void GET_UEPATH_LOV(Model& m, int32_t v, int32_t link, int32_t start, float t);
void GET_UEPATH_HOV(Model& m, int32_t v, int32_t link, int32_t start, float t);
void GET_SOPATH_LOV(Model& m, int32_t v, int32_t link, int32_t start, float t);
void GET_SOPATH_HOV(Model& m, int32_t v, int32_t link, int32_t start, float t);
// Routing-policy form only: draw vehicle v's path from its cell's policy and
// give its generation link.
void GET_GENELINK_FROM_UEPATH_LOV(Model& m, int32_t v, int32_t& link);
void GET_GENELINK_FROM_SOPATH_LOV(Model& m, int32_t v, int32_t& link);
void GET_GENELINK_FROM_UEPATH_HOV(Model& m, int32_t v, int32_t& link);
void GET_GENELINK_FROM_SOPATH_HOV(Model& m, int32_t v, int32_t& link);

}  // namespace mervalton
