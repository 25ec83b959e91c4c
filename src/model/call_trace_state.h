// What the call trace of the tests records (model/call_trace.h): the
// routines of nearly every folder note their calls, so its state lives
// with the Model rather than with any one of them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mervalton {

struct Model;

struct CallTraceState {
  // Test hook: with trace_calls on, the routines that note their calls
  // (note_call) record each call here, so a test can check the order of a run.
  bool trace_calls = false;
  std::vector<std::string> call_trace;
  // Called with each noted call (after it is recorded); a test may stop the
  // run from here.
  std::function<void(Model&, const std::string&)> on_call;
};

}  // namespace mervalton
