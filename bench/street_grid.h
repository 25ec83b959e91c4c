// A street grid set straight into a Model for the path-search benchmarks:
// two-way links between neighbours, a number of virtual destination nodes
// entered by connectors from grid nodes, and the turn penalties of a city
// grid (free straight on, 0.2 minutes right, 0.5 left, U-turns prohibited).
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "paths/paths.h"
#include "seeded_draws.h"
#include "topology.h"

namespace mervalton::bench {

using testing::draw_int;
using testing::draw_real;

struct StreetGrid {
  int width = 0, height = 0;  // grid nodes per row, rows
  int destinations = 0;       // virtual nodes after the grid nodes
  std::vector<int> row, col;  // per node, -1 for a virtual destination
  int grid_nodes() const { return width * height; }
  int destination_node(int d) const { return grid_nodes() + d; }
};

// connectors(d) is the number of grid nodes from which destination d is
// entered; the grid nodes are drawn from a fixed seed.
template <class Connectors>
StreetGrid make_street_grid(Model& m, int width, int height, int destinations,
                            Connectors connectors) {
  StreetGrid g;
  g.width = width;
  g.height = height;
  g.destinations = destinations;
  const int n = g.grid_nodes() + destinations;
  g.row.assign(static_cast<size_t>(n + 1), -1);
  g.col.assign(static_cast<size_t>(n + 1), -1);
  std::vector<NodePair> links;
  auto id = [width](int r, int c) { return r * width + c + 1; };
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      g.row[static_cast<size_t>(id(r, c))] = r;
      g.col[static_cast<size_t>(id(r, c))] = c;
      if (c + 1 < width) {
        links.push_back({id(r, c), id(r, c + 1)});
        links.push_back({id(r, c + 1), id(r, c)});
      }
      if (r + 1 < height) {
        links.push_back({id(r, c), id(r + 1, c)});
        links.push_back({id(r + 1, c), id(r, c)});
      }
    }
  std::mt19937 rng(12345);
  for (int d = 1; d <= destinations; ++d)
    for (int k = 0; k < connectors(d); ++k)
      links.push_back({draw_int(rng, 1, g.grid_nodes()), g.destination_node(d)});
  std::sort(links.begin(), links.end());
  links.erase(std::unique(links.begin(), links.end()), links.end());

  set_links(m, n, links);
  m.NODENUM.allocate(n);
  for (int32_t i = 1; i <= n; ++i) m.NODENUM(i) = i;
  PREPARE_NETWORK(m);
  m.LINK_IDEN.allocate(m.NOOFARCS);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l)
    m.LINK_IDEN(l) = g.row[static_cast<size_t>(m.IDNOD(l))] < 0 ? 99 : 1;
  return g;
}

// Penalty of turning at j from the link u -> j onto the link j -> i.
inline float turn_penalty(const StreetGrid& g, int u, int j, int i) {
  if (g.row[static_cast<size_t>(i)] < 0 || g.row[static_cast<size_t>(u)] < 0) return 0.0f;
  if (i == u) return 99999.0f;
  const int dx1 = g.col[static_cast<size_t>(j)] - g.col[static_cast<size_t>(u)];
  const int dy1 = g.row[static_cast<size_t>(j)] - g.row[static_cast<size_t>(u)];
  const int dx2 = g.col[static_cast<size_t>(i)] - g.col[static_cast<size_t>(j)];
  const int dy2 = g.row[static_cast<size_t>(i)] - g.row[static_cast<size_t>(j)];
  const int cross = dx1 * dy2 - dy1 * dx2;
  if (cross == 0) return 0.0f;
  return cross > 0 ? 0.5f : 0.2f;
}

// Penalty of entering the link at backward-star position b from approach
// slot a of its upstream node (0 for a slot the node does not have).
inline float slot_penalty(const Model& m, const StreetGrid& g, int32_t b, int32_t a) {
  const int32_t l = m.BACKTOFORLINK(b);
  const int32_t j = m.IUNOD(l), i = m.IDNOD(l);
  const int32_t first = m.BACKPOINTR(j), deg = m.BACKPOINTR(j + 1) - first;
  return a <= deg ? turn_penalty(g, m.UNODEOFBACKLINK(first + a - 1), j, i) : 0.0f;
}

// Link times drawn between 0.1 and 5 minutes from a fixed seed, and the
// grid's turn penalties at every approach slot.
inline void set_link_times(Model& m, const StreetGrid& g) {
  std::mt19937 rng(4242);
  m.TTIMEOFBACKLINK.allocate(m.NOOFARCS);
  m.PENALTY.allocate(m.NOOFARCS, 11);
  for (int32_t b = 1; b <= m.NOOFARCS; ++b) {
    m.TTIMEOFBACKLINK(b) = draw_real(rng, 0.1f, 5.0f);
    for (int32_t a = 1; a <= 11; ++a) m.PENALTY(b, a) = slot_penalty(m, g, b, a);
  }
}

}  // namespace mervalton::bench
