// Stand in for the online updates, the exchange files,
// the front-end status block and the traffic-event reload until the rest of
// the run driver is built.
#include "driver/call_trace.h"
#include "driver/loop_steps.h"

namespace mervalton {

void CHECK_CONTROL_UPDATE(Model& m) { note_call(m, "CHECK_CONTROL_UPDATE"); }
void CHECK_NETWORK_UPDATE(Model& m) { note_call(m, "CHECK_NETWORK_UPDATE"); }
void CHECK_PREDICTIVEINFO(Model& m) { note_call(m, "CHECK_PREDICTIVEINFO"); }

}  // namespace mervalton
