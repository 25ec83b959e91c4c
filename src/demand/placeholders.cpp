// Stands in for demand and vehicle generation until that subsystem is built.
#include "demand/demand.h"
#include "driver/call_trace.h"

namespace mervalton {

void DEMAND_GENERATION(Model& m, int32_t i) {
  note_call(m, "DEMAND_GENERATION", i);
}
void DEMAND_GENERATION_FROM_ODP(Model& m, int32_t i) {
  note_call(m, "DEMAND_GENERATION_FROM_ODP", i);
}
void VEHICLE_ATT_GENERATION(Model& m) {
  note_call(m, "VEHICLE_ATT_GENERATION");
}

}  // namespace mervalton
