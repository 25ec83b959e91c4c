// What the two link-proportion exports share: the observed-link marks of
// "linkwithobs.dat", which each export creates, reads (input/report_inputs.h)
// and frees per call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/model.h"
#include "model/record_lists.h"

namespace mervalton {

// Creates LINKINDEX_OBS with every link observed (mark 1), stopping with
// the given message when it cannot be had; false when the array already
// existed (it is then only reset and stays for its owner to free).
bool allocate_observed_links(Model& m, const char* message);

// The link between two path nodes, numbered as in "network.dat"; 0 for no
// link, a virtual connector or a node outside the network.
int32_t path_segment_link(Model& m, int32_t a, int32_t b);

// f(link, t1, t2) for every segment of vehicle v's path from the downstream
// node of its generation link to the node before its destination node (the
// generation link and the last link are never counted), with the minutes
// after departure at which it crossed the segment's two nodes; segments
// without a link are passed over.
template <class F>
void for_each_path_segment(Model& m, int32_t v, F f) {
  const int32_t segments = VHCATT_SIZE(m, v) - 2;
  if (segments <= 0) return;
  const auto& path = m.VHCATT_ARRAY(v).P;
  for (int32_t k = 1; k <= segments; ++k) {
    const VhcAtt& a = path[static_cast<size_t>(k - 1)];
    const VhcAtt& b = path[static_cast<size_t>(k)];
    const int32_t link = path_segment_link(m, a.PATHNODE, b.PATHNODE);
    if (link != 0) f(link, a.ACCUTIME, b.ACCUTIME);
  }
}

}  // namespace mervalton
