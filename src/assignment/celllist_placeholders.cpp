// Stands in for the vehicle counts of the routing-policy form until that
// subsystem is built.
#include "assignment/assignment.h"
#include "driver/call_trace.h"

namespace mervalton {

void OUTPUTMUC_GPS(Model& m) { note_call(m, "OUTPUTMUC_GPS"); }

}  // namespace mervalton
