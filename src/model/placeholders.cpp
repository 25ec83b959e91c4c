// Stands in for the release of the run's model until the storage life
// cycle is built.
#include "driver/call_trace.h"
#include "model/storage.h"

namespace mervalton {

void DEALLOCATE_KOLT(Model& m) { note_call(m, "DEALLOCATE_KOLT"); }

}  // namespace mervalton
