// A vehicle's node path from the stored k-shortest-path trees: from the
// end of a link, follow the successors of one label slot to the
// destination. Loading, trip-chain restarts and en-route switching all take
// their paths this way, so a tree that cannot be followed is reported here.
#include <algorithm>
#include <cstdint>

#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "loading/label_slots.h"
#include "loading/loading.h"
#include "model/random.h"
#include "model/record_lists.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

using Label = TreeLabel;
using TableKey = TreeKey;

// A walk visits each (node, interval, slot, approach) at most once unless
// stale pointers close a circle; past this many steps it has.
int64_t walk_limit(const Model& m, const StoredTree& tree) {
  return int64_t{m.NOOFNODES} * m.NOOFKPATHS * kNoOfApproach *
         std::max<int64_t>(tree.intervals(), 1);
}

// Slots fill from 1, so a drawn slot beyond the labels a node holds is
// taken down to the node's last label; only a node without any label
// leaves the chain broken.
int32_t filled_slot(const StoredTree& tree, Label c) {
  Label next;
  while (c.slot > 1 && !tree.successor(c, next)) --c.slot;
  return c.slot;
}

int32_t external_node(const Model& m, int32_t node) {
  return m.NODENUM.contains(node) ? m.NODENUM(node) : 0;
}

// The link's end nodes by external number (0 for no link).
int32_t link_up(const Model& m, int32_t l) {
  return m.IUNOD.contains(l) ? external_node(m, m.IUNOD(l)) : 0;
}
int32_t link_down(const Model& m, int32_t l) {
  return m.IDNOD.contains(l) ? external_node(m, m.IDNOD(l)) : 0;
}

[[noreturn]] void stop_no_path(Model& m, int32_t v, int32_t node) {
  const int32_t g = m.ISEC(v);
  STOP_RUN(
      m, free_line("Error!"), free_line(), free_line("No path exists from:"),
      free_line("Node", external_node(m, node), "    to destination node",
                m.DESTINATION(m.MASTERDEST(m.JDEST(v))), "   in zone", m.JDEST(v)),
      free_line("For vehicle number", v),
      free_line("Generation link ", link_up(m, g), "    ->", link_down(m, g)), free_line(),
      free_line("Possible reasons:"), free_line("No physical path exists, or"),
      free_line("There is a prevented movement in movement.dat, or"),
      free_line("There is a prevented movement due to signal setting"), free_line(),
      free_line("If this error resulted from a detour VMS, then\t check the sequence of nodes"),
      free_line("along the detour path"));
}

// The random slot: x = u K, rounded half away from zero, so slot 1 takes
// x below 1.5 and slot K only x from K - 0.5 on.
int32_t random_slot(Model& m) {
  const float u = RAN1(m, m.SEED_GEN);
  const float x = u * static_cast<float>(m.NOOFKPATHS);
  int32_t k = NINT(x);
  if (k > m.NOOFKPATHS) k = m.NOOFKPATHS;
  return k;
}

}  // namespace

void GET_VEH_PATH(Model& m, int32_t v, int32_t link, int32_t mode, int32_t start) {
  int32_t k = mode;
  if (mode == 1) {
    k = m.IUSERPATH(v);
  } else if (mode == 0) {
    k = random_slot(m);
  }

  // Under sequential loading the tables hold one destination, the one
  // last searched; the vehicles handed over head for it.
  const bool one_destination = m.SEQLOADFLAG == 1;
  const int32_t own_dest_node = m.DESTINATION(m.MASTERDEST(m.JDEST(v)));
  const TableKey t{m.LT(v), occupancy_class(m, v), one_destination ? 1 : m.MASTERDEST(m.JDEST(v))};
  const int32_t stop_node = one_destination ? m.DESTINATION(m.CURDEST) : own_dest_node;

  Label c{m.IDNOD(link), k, approach_slot(m, link)};
  int32_t p = start;
  if (c.node != stop_node) {
    const StoredTree tree(m, t);
    if (c.slot == 0) c.slot = 1;
    c.slot = filled_slot(tree, c);
    const int64_t limit = walk_limit(m, tree);
    for (int64_t steps = 1;; ++steps) {
      VHCATT_INSERT(m, v, p, 1, static_cast<float>(c.node));
      ++p;
      Label next;
      if (!tree.successor(c, next) || steps > limit) {
        if (!one_destination) stop_no_path(m, v, c.node);
        // No path yet: the records walked so far stay as written.
        m.NNPATH(v) = -1;
        return;
      }
      c = next;
      if (c.node == stop_node) break;
    }
  }
  VHCATT_INSERT(m, v, p, 1, static_cast<float>(own_dest_node));
  VHCATT_CLEAR(m, v, p + 1);
  m.NNPATH(v) = p;
}

void GET_VMS_PATH_COST(Model& m, int32_t v, int32_t link, int32_t /*third*/, int32_t /*fourth*/,
                       int32_t /*start*/, float& time) {
  const int32_t d = m.MASTERDEST(m.JDEST(v));
  const TableKey t{m.LT(v), occupancy_class(m, v), d};
  const int32_t stop_node = m.DESTINATION(d);
  Label c{m.IDNOD(link), 1, approach_slot(m, link)};
  const StoredTree tree(m, t);
  if (!tree.contains(c)) stop_no_path(m, v, c.node);
  expect_stored_times(m, t.d);
  time = m.LABELOUT(t.lt, t.ioc, t.d, c.node, 1, c.slot, c.approach);
  const int64_t limit = walk_limit(m, tree);
  for (int64_t steps = 1; c.node != stop_node; ++steps) {
    Label next;
    if (!tree.successor(c, next) || steps > limit) stop_no_path(m, v, c.node);
    c = next;
  }
}

}  // namespace mervalton
