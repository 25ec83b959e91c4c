// Link tables of a synthetic network set straight into a Model, for the
// benchmarks that time one routine on its own, without reading files.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "model/model.h"
#include "model/storage.h"

namespace mervalton::bench {

using NodePair = std::pair<int32_t, int32_t>;

// Two-way streets between neighbours of a square grid, nodes numbered row
// by row from 1.
inline std::vector<NodePair> grid_links(int side) {
  std::vector<NodePair> links;
  auto id = [side](int r, int c) { return r * side + c + 1; };
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      if (c + 1 < side) {
        links.push_back({id(r, c), id(r, c + 1)});
        links.push_back({id(r, c + 1), id(r, c)});
      }
      if (r + 1 < side) {
        links.push_back({id(r, c), id(r + 1, c)});
        links.push_back({id(r + 1, c), id(r, c)});
      }
    }
  return links;
}

// Creates the tables the derived topology needs and fills the link ends
// from links, which must already be in the reader's order (by upstream,
// then downstream node). The topology itself is left to the caller.
inline void set_links(Model& m, int32_t nodes, const std::vector<NodePair>& links) {
  m.NOOFNODES = nodes;
  m.NOOFARCS = static_cast<int32_t>(links.size());
  const int32_t a = m.NOOFARCS;
  m.IUNOD.allocate(a);
  m.IDNOD.allocate(a);
  m.TOPOCONT.allocate(a);
  m.LLINK.allocate(a, 12);
  m.INLINK.allocate(a, 12);
  m.UNODEOFBACKLINK.allocate(a);
  m.BACKTOFORLINK.allocate(a);
  m.FORTOBACKLINK.allocate(a);
  m.BACKPOINTR.allocate(ext_plus1(nodes));
  for (int32_t l = 1; l <= a; ++l) {
    m.IUNOD(l) = links[static_cast<size_t>(l - 1)].first;
    m.IDNOD(l) = links[static_cast<size_t>(l - 1)].second;
  }
}

}  // namespace mervalton::bench
