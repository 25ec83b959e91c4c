// Stands in for vehicle loading until that subsystem is built.
#include "driver/call_trace.h"
#include "loading/loading.h"

namespace mervalton {

void VEHICLE_LOADING(Model& m, float t0) {
  note_call(m, "VEHICLE_LOADING", t0);
}
void VEHICLE_LOADING_SEQ(Model& m, float t0) {
  note_call(m, "VEHICLE_LOADING_SEQ", t0);
}
}  // namespace mervalton
