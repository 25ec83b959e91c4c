// Stands in for demand and vehicle generation until that subsystem is built.
#include "demand/demand.h"
#include "driver/call_trace.h"

namespace mervalton {

void PRESCAN_VEHICLE_FILE(Model& m) {
  note_call(m, "PRESCAN_VEHICLE_FILE");
}
void READ_VEHICLES(Model& m, float t0) {
  note_call(m, "READ_VEHICLES", t0);
}

}  // namespace mervalton
