// Event state that the run driver resets between runs.
#pragma once

#include <cstdint>

namespace mervalton {

struct EventsState {
  int32_t NOOFACTINCIDENTS = 0;  // incidents started so far in the run
};

}  // namespace mervalton
