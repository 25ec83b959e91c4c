// Stands in for the routing-policy assignment until that subsystem is built.
#include "assignment/assignment.h"
#include "driver/call_trace.h"

namespace mervalton {

void UEASSIGN_LOV_GPS(Model& m) { note_call(m, "UEASSIGN_LOV_GPS"); }
void UEASSIGN_HOV_GPS(Model& m) { note_call(m, "UEASSIGN_HOV_GPS"); }
void SOASSIGN_LOV_GPS(Model& m) { note_call(m, "SOASSIGN_LOV_GPS"); }
void SOASSIGN_HOV_GPS(Model& m) { note_call(m, "SOASSIGN_HOV_GPS"); }

}  // namespace mervalton
