// A vehicle's node path from the stored k-shortest-path trees: from the
// end of a link, follow the successors of one label slot to the
// destination. Loading, trip-chain restarts and en-route switching all take
// their paths this way, so a tree that cannot be followed is reported here.
#include <algorithm>
#include <cstdint>

#include "core/fortran_math.h"
#include "core/free_format.h"
#include "model/random.h"
#include "model/record_lists.h"
#include "core/run_stop.h"
#include "loading/label_slots.h"
#include "loading/loading.h"
#include "paths/ksp_views.h"

namespace mervalton {

namespace {

// A label of the stored tables: node, path interval, label slot, approach
// slot. A walk starts in interval 1, the interval that begins now.
struct Label {
  int32_t node = 0;
  int32_t slot = 0;
  int32_t approach = 0;
  int32_t interval = 1;
};

// The toll option, occupancy class and destination slot a walk reads.
struct TableKey {
  int32_t lt = 0;
  int32_t ioc = 0;
  int32_t d = 0;
};

// The successor tables of one tree, read at one offset: the stored tables
// share one shape and layout.
//
// With predicted travel times the tables hold several path intervals, and
// a label's successor is the label of the interval in which the traveller
// reaches the next node. The walk goes on in that interval: read in
// interval 1 at every node, the chain would join labels priced for other
// departure times, giving a vehicle a path no label costed, or one that
// runs round in a circle between two nodes whose best routes go through
// each other at different minutes. With one interval every successor lies
// in it, whatever the tables hold there.
class StoredTree {
 public:
  StoredTree(const Model& m, const TableKey& t) : ix_(m.PATHPOINTEROUT1) {
    const auto& p1 = m.PATHPOINTEROUT1;
    if (!p1.contains(t.lt, t.ioc, t.d, 1, 1, 1, 1)) return;
    nodes_ = ix_.base(p1, t.lt, t.ioc, t.d);
    slots_ = ix_.base(m.PATHPOINTEROUT2, t.lt, t.ioc, t.d);
    approaches_ = ix_.base(m.PATHPOINTEROUT3, t.lt, t.ioc, t.d);
    intervals_ = ix_.base(m.PATHPOINTEROUT4, t.lt, t.ioc, t.d);
    N_ = p1.size(4);
    T_ = p1.size(5);
    K_ = p1.size(6);
    A_ = p1.size(7);
  }

  int64_t intervals() const { return T_; }

  // Whether label c lies within the tables (nothing does for a key outside
  // them).
  bool contains(const Label& c) const {
    return c.node >= 1 && c.node <= N_ && c.slot >= 1 && c.slot <= K_ && c.approach >= 1 &&
           c.approach <= A_ && c.interval >= 1 && c.interval <= T_;
  }

  // The successor of label c. False where the tables hold none (an empty
  // slot carries zeros) or name a place outside themselves.
  bool successor(const Label& c, Label& next) const {
    if (!contains(c)) return false;
    const int64_t at = ix_(c.node, c.interval, c.slot, c.approach);
    next.approach = approaches_[at];
    next.slot = slots_[at];
    next.node = nodes_[at];
    next.interval = T_ == 1 ? 1 : intervals_[at];
    return next.approach >= 1 && next.slot >= 1 && next.node >= 1 && contains(next);
  }

 private:
  ksp::TreeIndex ix_;
  const int32_t* nodes_ = nullptr;
  const int8_t* slots_ = nullptr;
  const int8_t* approaches_ = nullptr;
  const int32_t* intervals_ = nullptr;
  int64_t N_ = 0, T_ = 0, K_ = 0, A_ = 0;
};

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
  time = m.LABELOUT(t.lt, t.ioc, t.d, c.node, 1, c.slot, c.approach);
  const int64_t limit = walk_limit(m, tree);
  for (int64_t steps = 1; c.node != stop_node; ++steps) {
    Label next;
    if (!tree.successor(c, next) || steps > limit) stop_no_path(m, v, c.node);
    c = next;
  }
}

}  // namespace mervalton
