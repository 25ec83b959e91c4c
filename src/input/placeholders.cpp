// Stands in for the input reader until it is built: the run keeps whatever
// run values the Model already holds.
#include "driver/call_trace.h"
#include "input/input.h"

namespace mervalton {

void INPUT(Model& m) { note_call(m, "INPUT"); }

int64_t GETFSIZE(Model& m, std::string_view name) { return m.file_size(name); }

}  // namespace mervalton
