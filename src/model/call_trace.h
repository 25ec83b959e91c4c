// Recording of calls for tests: the routines of a run note each call, with
// its arguments, so that a test can check the order in which a run calls
// them, and can make one of them fail.
#pragma once

#include <cstdio>
#include <string>

#include "model/model.h"

namespace mervalton {

namespace detail {
inline void append_trace_arg(std::string& s, int32_t v) {
  s += std::to_string(v);
}
inline void append_trace_arg(std::string& s, float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
  s += b;
}
}  // namespace detail

template <class... A>
void note_call(Model& m, const char* name, const A&... args) {
  if (!m.trace_calls && !m.on_call) return;
  std::string s(name);
  if constexpr (sizeof...(A) > 0) {
    s += '(';
    bool first = true;
    ((s += first ? "" : ",", first = false, detail::append_trace_arg(s, args)), ...);
    s += ')';
  }
  if (m.trace_calls) m.call_trace.push_back(s);
  if (m.on_call) m.on_call(m, s);
}

}  // namespace mervalton
