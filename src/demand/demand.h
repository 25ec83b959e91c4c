// Demand and vehicle generation, as the rest of the program calls it.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

void DEMAND_GENERATION(Model& m, int32_t i);
void DEMAND_GENERATION_FROM_ODP(Model& m, int32_t i);
void VEHICLE_ATT_GENERATION(Model& m);
void READ_VEHICLES(Model& m, float t0);
// Marks on vehicle v's impact record the incidents and work zones whose
// links lie on path (internal nodes) after position s + 1.
void CHECKIMPACT(Model& m, const FArray<int32_t, 1>& path, int32_t v, int32_t s);
// The same marking over vehicle v's own path list (positions 1 .. NNPATH),
// after clearing its earlier marks: for a path just given at loading.
void mark_impacts_on_path(Model& m, int32_t v);
// Lists vehicle v, new in the interval that starts at t0 minutes, on its
// generation link l (VLG, VLG_VHCID); more than the list holds stops the
// run naming the link.
void list_new_vehicle(Model& m, int32_t l, int32_t v, float t0);

}  // namespace mervalton
