// Stands in for the path-flow assignment until that subsystem is built.
#include "assignment/assignment.h"
#include "driver/call_trace.h"

namespace mervalton {

void BUILD_VEHICLE_NODESUM(Model& m) { note_call(m, "BUILD_VEHICLE_NODESUM"); }
void UEASSIGN_LOV(Model& m) { note_call(m, "UEASSIGN_LOV"); }
void UEASSIGN_HOV(Model& m) { note_call(m, "UEASSIGN_HOV"); }
void SOASSIGN_LOV(Model& m) { note_call(m, "SOASSIGN_LOV"); }
void SOASSIGN_HOV(Model& m) { note_call(m, "SOASSIGN_HOV"); }

}  // namespace mervalton
