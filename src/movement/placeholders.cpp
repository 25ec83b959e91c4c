// Stands in for vehicle movement until that subsystem is built.
#include "driver/call_trace.h"
#include "movement/movement.h"

namespace mervalton {

void VEHICLE_MOVING(Model& m, float t0) { note_call(m, "VEHICLE_MOVING", t0); }
void VEHICLE_TRANSFER(Model& m, int32_t i, float t0, float t1) {
  note_call(m, "VEHICLE_TRANSFER", i, t0, t1);
}
void VEHICLE_LOCATION(Model& m, int32_t i) { note_call(m, "VEHICLE_LOCATION", i); }

}  // namespace mervalton
