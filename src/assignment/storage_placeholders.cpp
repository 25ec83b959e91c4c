// Stands in for the routing-policy storage until that subsystem is built.
#include "assignment/assignment.h"
#include "driver/call_trace.h"

namespace mervalton {

void BUILD_MUCPATH_LOV(Model& m, int32_t h) { note_call(m, "BUILD_MUCPATH_LOV", h); }
void BUILD_MUCPATH_HOV(Model& m, int32_t h) { note_call(m, "BUILD_MUCPATH_HOV", h); }

}  // namespace mervalton
