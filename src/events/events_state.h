// Event state: what the run driver resets between runs, and the reversible
// facility's state, which lasts the whole program.
#pragma once

#include <cstdint>
#include <vector>

namespace mervalton {

struct EventsState {
  int32_t NOOFACTINCIDENTS = 0;  // incidents started so far in the run
  // Listings of each link in the current plow slot, made once per snow
  // update.
  std::vector<int32_t> snow_plowings;
  // The reversible facility: 1 (the start) and after a switch to the
  // outbound signs, 2 after a switch to the inbound signs, 0 once the coming
  // direction's signs have their start. Each run of an iterative assignment
  // goes on from the state the last one ended in.
  int32_t REVLANESTATE = 1;
};

}  // namespace mervalton
