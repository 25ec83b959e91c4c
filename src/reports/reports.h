// Run reports, statistics and exports, as the rest of the program calls it.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

// Bookkeeping of vehicle v arriving at its final destination in the
// interval that starts at minute t, before the mover takes it off `link`.
void GET_VEH_STAT(Model& m, int32_t link, int32_t v, float t);
// Trajectory records of the vehicles still in the network at the run's end.
void VEHICLE_TRAJECTORY(Model& m);
void WRITEBASICINFORMATION(Model& m);
void FINAL_STATISTICS(Model& m, int32_t last);
void SUMMARY(Model& m, int32_t last);
void WRITE_VEHICLES(Model& m);
void PRINTLINKPROPORTIONS(Model& m, int32_t first, int32_t last, int32_t mode);
void PRINTLINKPROPORTIONSVARYBLOCKSIZE(Model& m, int32_t first, int32_t last, int32_t mode);

}  // namespace mervalton
