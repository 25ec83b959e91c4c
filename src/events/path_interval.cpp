// The path interval that a clock time in minutes falls in: the tolls, the
// travel-risk factors and the signs spread their windows over the path
// search's departure intervals by this one rule.
#include "core/fortran_math.h"
#include "events/events.h"

namespace mervalton {

int32_t path_interval(const Model& m, float x) {
  // The quotient is held in single precision before it is rounded, halves
  // away from zero; a time past the search horizon falls in its last
  // interval, one beyond the integer range too.
  const float q = x / m.SIMINTERVAL / static_cast<float>(m.AGGINTERVAL);
  const int64_t p = int64_t{NINT(q)} + 1;
  return p > m.NOOFPATHINT ? m.NOOFPATHINT : static_cast<int32_t>(p);
}

PathIntervalSpan path_interval_span(const Model& m, float start, float end) {
  // A window reaching back before time 0 starts in the first interval: the
  // search has none before it.
  const int32_t first = path_interval(m, start);
  return {first < 1 ? 1 : first, path_interval(m, end)};
}

float pricing_clock(const Model& m) {
  const float t0 = m.SIMCLOCK - 60.0f * m.SIMINTERVAL;
  return t0 < 0.0f ? 0.0f : t0;
}

}  // namespace mervalton
