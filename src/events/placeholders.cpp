// Stands in for traffic events and pricing until that subsystem is built.
#include "driver/call_trace.h"
#include "events/events.h"

namespace mervalton {

void REVERSIBLE_LANE(Model& m, int32_t i) {
  note_call(m, "REVERSIBLE_LANE", i);
}

}  // namespace mervalton
