// TEMPORARY: stands in for the per-iteration policy writer until its own
// file arrives; it only records the call. Drop this file when
// policy_output.cpp is merged.
#include "assignment/policy_output.h"
#include "driver/call_trace.h"

namespace mervalton {

void write_policy_iteration(Model& m, PolicyMember member, FArray<int32_t, 1>& testpath) {
  (void)testpath;
  note_call(m, "write_policy_iteration", static_cast<int32_t>(member));
}

}  // namespace mervalton
