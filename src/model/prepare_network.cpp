// The derived network topology: successor links, the backward star of
// every node and the predecessor links, built from the link ends once the
// links are sorted. A successor's column is the movement index; an inbound
// link's place in its node's backward star is its approach slot.
#include <algorithm>
#include <string>
#include <vector>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/model.h"
#include "model/storage.h"

namespace mervalton {

namespace {

// A link has at most MAX_TURNS successors and as many predecessors, so a
// node has at most as many links each way and keeps at most 12 approach
// slots.
std::string external_node(const Model& m, int32_t v) {
  if (m.NODENUM.contains(v) && m.NODENUM(v) != 0) return std::to_string(m.NODENUM(v));
  return std::to_string(v);
}

[[noreturn]] void stop_degree(Model& m, int32_t v, int32_t count, const char* direction) {
  STOP_RUN(m,
           free_line("Node " + external_node(m, v) + " has " + std::to_string(count) + " " +
                     direction + " links; a node may have at most " + std::to_string(MAX_TURNS)));
}

// Links of each node in ascending link number, as offsets into one array
// (a counting sort: linear in nodes plus links).
struct NodeBuckets {
  std::vector<int32_t> start;  // start[v - 1] .. start[v] - 1 index links
  std::vector<int32_t> links;
};

template <class NodeOf>
NodeBuckets bucket_links(int32_t nodes, int32_t arcs, NodeOf node_of) {
  NodeBuckets b;
  b.start.assign(static_cast<size_t>(nodes) + 1, 0);
  for (int32_t l = 1; l <= arcs; ++l) ++b.start[static_cast<size_t>(node_of(l))];
  for (int32_t v = 1; v <= nodes; ++v) b.start[v] += b.start[v - 1];
  b.links.resize(static_cast<size_t>(arcs));
  std::vector<int32_t> next(b.start.begin(), b.start.end() - 1);
  for (int32_t l = 1; l <= arcs; ++l) b.links[next[node_of(l) - 1]++] = l;
  return b;
}

}  // namespace

void PREPARE_NETWORK(Model& m) {
  ++m.network_version;  // successors and the backward star
  const int32_t arcs = std::max<int32_t>(m.NOOFARCS, 0);
  const int32_t nodes = std::max<int32_t>(m.NOOFNODES, 0);

  // Every link end must be an internal node, or the tables below would be
  // indexed outside their extents.
  for (int32_t l = 1; l <= arcs; ++l) {
    const int32_t u = m.IUNOD(l), d = m.IDNOD(l);
    if (u < 1 || u > nodes || d < 1 || d > nodes)
      STOP_RUN(
          m, free_line("Link " + std::to_string(l) + " joins nodes " + std::to_string(u) + " and " +
                       std::to_string(d) + ", outside 1 to " + std::to_string(nodes)));
  }

  const NodeBuckets out = bucket_links(nodes, arcs, [&](int32_t l) { return m.IUNOD(l); });
  const NodeBuckets in = bucket_links(nodes, arcs, [&](int32_t l) { return m.IDNOD(l); });

  // The limits are checked before anything is written.
  for (int32_t v = 1; v <= nodes; ++v) {
    const int32_t nout = out.start[v] - out.start[v - 1];
    if (nout > MAX_TURNS) stop_degree(m, v, nout, "outbound");
    const int32_t nin = in.start[v] - in.start[v - 1];
    if (nin > MAX_TURNS) stop_degree(m, v, nin, "inbound");
  }

  // Successors: the links leaving the downstream node, in ascending order.
  for (int32_t j = 1; j <= arcs; ++j) {
    const int32_t d = m.IDNOD(j);
    const int32_t first = out.start[d - 1], n = out.start[d] - first;
    int32_t smaller = 0;
    for (int32_t c = 1; c <= MAX_TURNS; ++c) {
      const int32_t k = c <= n ? out.links[first + c - 1] : 0;
      m.LLINK(j, c) = k;
      if (c <= n && k < j) ++smaller;
    }
    m.LLINK(j, TURN_COUNT) = n;
    m.TOPOCONT(j) = smaller;
  }

  // Backward star: the inbound links of node 1, then node 2, and so on.
  for (int32_t v = 1; v <= nodes; ++v) {
    m.BACKPOINTR(v) = in.start[v - 1] + 1;
    for (int32_t p = in.start[v - 1]; p < in.start[v]; ++p) {
      const int32_t k = in.links[p];
      m.UNODEOFBACKLINK(p + 1) = m.IUNOD(k);
      m.BACKTOFORLINK(p + 1) = k;
      m.FORTOBACKLINK(k) = p + 1;
    }
  }
  m.BACKPOINTR(nodes + 1) = arcs + 1;

  // Predecessors: the backward star of the upstream node, so column a of
  // INLINK is approach slot a at that node.
  for (int32_t k = 1; k <= arcs; ++k) {
    const int32_t u = m.IUNOD(k);
    const int32_t b = m.BACKPOINTR(u), n = m.BACKPOINTR(u + 1) - b;
    for (int32_t a = 1; a <= MAX_TURNS; ++a)
      m.INLINK(k, a) = a <= n ? m.BACKTOFORLINK(b + a - 1) : 0;
    m.INLINK(k, TURN_COUNT) = n;
  }

  // The path tables keep a place for every approach slot a node can
  // have: its entering links and the slot of paths that begin there. The
  // slots no node has would only be carried, copied and swept, so the
  // tables are sized by the busiest node, never beyond the fixed limit
  // (a node past it is refused when the tables are created).
  int32_t most = 0;
  for (int32_t v = 1; v <= nodes; ++v) most = std::max(most, m.BACKPOINTR(v + 1) - m.BACKPOINTR(v));
  m.NOOFAPPROACH = std::min(most + 1, kNoOfApproach);
}

}  // namespace mervalton
