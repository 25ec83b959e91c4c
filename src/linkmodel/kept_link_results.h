// What the link passes keep of each link between their calls (see
// core/link_marks.h).
#pragma once

#include <cstdint>

namespace mervalton {

// What the flow model keeps of each link between steps: the vehicles it
// last worked the link out for, and the density it gave, which the capacity
// update overwrites in between and which it gives again.
struct KeptFlowLink {
  float partotal = 0.0f;
  int32_t queue = 0;
  float queue_pce = 0.0f;
  float density = 0.0f;
};

}  // namespace mervalton
