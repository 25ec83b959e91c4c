// Signal-plan state that the run driver switches and resets: the plan in
// force and the scratch tables of the plan reader and actuated controllers.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/fixed_table.h"

namespace mervalton {

struct ControlState {
  int32_t CURSIGPLAN = 0;       // signal plan in force
  int32_t NOOFTWOWAYNODES = 0;  // yield and two-way stop nodes of the plan in force
  FArray<int32_t, 2> ALMOV = fixed_table<int32_t, 2>({Dim{1, 11}, Dim{1, 11}}, "ALMOV");
  FArray<float, 1> CMA = fixed_table<float>(8, "CMA");  // largest demand per actuated phase
  FArray<int32_t, 1> CMALINK = fixed_table<int32_t>(8, "CMALINK");  // its approach link
};

}  // namespace mervalton
