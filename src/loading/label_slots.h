// How a vehicle addresses the stored k-shortest-path tables: the approach
// slot of the link it arrives by and the occupancy class whose tables it
// reads. Shared by the toll-lane choice and the path retrieval, which must
// read the same labels.
#pragma once

#include <algorithm>
#include <cstdint>

#include "model/model.h"

namespace mervalton {

// The link's 1-based position among the links entering its downstream node.
inline int32_t approach_slot(const Model& m, int32_t link) {
  return m.FORTOBACKLINK(link) - m.BACKPOINTR(m.IDNOD(link)) + 1;
}

// Without high-occupancy tables every vehicle, a bus included, reads the
// low-occupancy ones.
inline int32_t occupancy_class(const Model& m, int32_t v) {
  return std::min<int32_t>(m.IOC(v), m.NOOFIOC);
}

}  // namespace mervalton
