// The steps of a simulation interval that refresh what the rest of the
// interval reads or report to the outside world: the weather factors and
// the front-end status block. The steps that read files dropped in during
// the run are in input/run_inputs.h.
#pragma once

#include <cstdint>

namespace mervalton {

struct Model;

// After the shockwave exchange, when weather is on: the 18 weather factors
// of every link for the interval that starts at t0 minutes.
void loop_weather_update(Model& m, float t0);

// After the weather factors, before the signal-plan switch, every status
// period; and once after the last interval: the run-status block of
// "fort.800" for interval i.
void GUI_STAT(Model& m, int32_t i);

}  // namespace mervalton
