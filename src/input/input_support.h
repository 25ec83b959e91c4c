// Small helpers shared by the event readers: node numbers from files
// turned into internal ones with their range checked, and the link that
// joins two external nodes.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "model/network_lookups.h"

namespace mervalton {

// The internal node of an external number, 0 when the number is outside
// 1..999999 or names no node.
inline int32_t internal_node(const Model& m, int32_t ext_node) {
  if (ext_node < 1 || ext_node > MAX_NODE_NUMBER) return 0;
  return m.IDNUM(ext_node);
}

// The link from external node a to external node b in the current link
// order, 0 when either is no node or no link joins them.
inline int32_t link_between(Model& m, int32_t a, int32_t b) {
  const int32_t i = internal_node(m, a);
  const int32_t j = internal_node(m, b);
  if (i == 0 || j == 0) return 0;
  return GETFLINKFROMNODE(m, i, j);
}

}  // namespace mervalton
