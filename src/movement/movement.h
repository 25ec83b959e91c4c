// Vehicle movement and node transfer, as the rest of the program calls it.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

// One step of every vehicle along its link, from the clock t0 (minutes) at
// the start of the step; the vehicles that reach a link end stop, arrive or
// ask to cross into their next link.
void VEHICLE_MOVING(Model& m, float t0);
// Settles the crossing requests of the step, receiving links in ascending
// order.
void VEHICLE_TRANSFER(Model& m, int32_t i, float t0, float t1);
// The snapshot of every vehicle's position on its link, every VEHLOCPERIOD
// intervals when VEHLOCFLAG is on.
void VEHICLE_LOCATION(Model& m, int32_t i);
// The next link of vehicle v at the end of link l, read from its path at
// position `position` (ICURRNT(v) itself); mode 1 lets an informed vehicle
// switch to a stored path. One RAN1 draw per call.
void GETLINK(Model& m, float t, int32_t v, int32_t l, int32_t& position, int32_t& next,
             int32_t mode);
// The stops of bus v on link l: BUSHELD comes back 1 when the bus stands at
// a stop for the rest of the step, its bookkeeping done.
void BUS_IMPACT(Model& m, int32_t l, int32_t v, float& XPARNEW, int32_t& BUSHELD);

}  // namespace mervalton
