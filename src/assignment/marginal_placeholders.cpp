// Stands in for the system-optimal marginal costs until that subsystem is built.
#include "assignment/assignment.h"
#include "driver/call_trace.h"

namespace mervalton {

void CALAVG(Model& m, int32_t i) { note_call(m, "CALAVG", i); }
void SOMARGINAL_SIMINTERVAL(Model& m) { note_call(m, "SOMARGINAL_SIMINTERVAL"); }

}  // namespace mervalton
