// Event state that the run driver resets between runs.
#pragma once

#include <cstdint>
#include <vector>

namespace mervalton {

struct EventsState {
  int32_t NOOFACTINCIDENTS = 0;  // incidents started so far in the run
  // Listings of each link in the current plow slot, made once per snow
  // update.
  std::vector<int32_t> snow_plowings;
};

}  // namespace mervalton
