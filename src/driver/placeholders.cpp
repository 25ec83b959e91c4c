// Stand in for the online signal-plan and network updates until they are
// built.
#include "driver/call_trace.h"
#include "driver/loop_steps.h"

namespace mervalton {

void CHECK_CONTROL_UPDATE(Model& m) { note_call(m, "CHECK_CONTROL_UPDATE"); }
void CHECK_NETWORK_UPDATE(Model& m) { note_call(m, "CHECK_NETWORK_UPDATE"); }

}  // namespace mervalton
