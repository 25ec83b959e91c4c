// What vehicle movement accumulates for the run driver's reports.
#pragma once

namespace mervalton {

struct MovementState {
  float TOTVEHMINUTES = 0.0f;  // vehicle-minutes travelled in the run
};

}  // namespace mervalton
