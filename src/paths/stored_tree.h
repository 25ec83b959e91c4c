// The stored path trees as the rest of the program walks them: a label's
// successor, read in the tables' own layout, for the loader, the
// trip-chain restarts and the en-route switches that follow a tree to its
// destination.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "paths/ksp_views.h"

namespace mervalton {

// A label of the stored tables: node, path interval, label slot, approach
// slot. A walk starts in interval 1, the interval that begins now.
struct TreeLabel {
  int32_t node = 0;
  int32_t slot = 0;
  int32_t approach = 0;
  int32_t interval = 1;
};

// The toll option, occupancy class and destination slot a walk reads.
struct TreeKey {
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
  StoredTree(const Model& m, const TreeKey& t) : ix_(m.PATHPOINTEROUT1) {
    const auto& p1 = m.PATHPOINTEROUT1;
    if (!p1.contains(t.lt, t.ioc, t.d, 1, 1, 1, 1)) return;
    nodes_ = ix_.base(p1, t.lt, t.ioc, t.d);
    // An absent slot or interval column follows from the node column
    // (StoredTrees).
    if (m.PATHPOINTEROUT2.allocated()) slots_ = ix_.base(m.PATHPOINTEROUT2, t.lt, t.ioc, t.d);
    approaches_ = ix_.base(m.PATHPOINTEROUT3, t.lt, t.ioc, t.d);
    if (m.PATHPOINTEROUT4.allocated()) intervals_ = ix_.base(m.PATHPOINTEROUT4, t.lt, t.ioc, t.d);
    cells_ = p1.rows()->starts();
    N_ = p1.size(4);
    T_ = p1.size(5);
    K_ = p1.size(6);
  }

  int64_t intervals() const { return T_; }

  // Whether label c lies within the tables, at an approach slot its node
  // has (nothing does for a key outside them).
  bool contains(const TreeLabel& c) const {
    return c.node >= 1 && c.node <= N_ && c.slot >= 1 && c.slot <= K_ && c.approach >= 1 &&
           c.approach <= cells_[c.node] - cells_[c.node - 1] && c.interval >= 1 && c.interval <= T_;
  }

  // The successor of label c. False where the tables hold none (an empty
  // slot carries zeros) or name a place outside themselves.
  bool successor(const TreeLabel& c, TreeLabel& next) const {
    if (!contains(c)) return false;
    const int64_t at = ix_(c.node, c.interval, c.slot, c.approach);
    next.approach = approaches_[at];
    next.node = nodes_[at];
    next.slot = slots_ ? slots_[at] : (next.node != 0 ? 1 : 0);
    next.interval = T_ == 1 || !intervals_ ? 1 : intervals_[at];
    return next.approach >= 1 && next.slot >= 1 && next.node >= 1 && contains(next);
  }

 private:
  ksp::TreeIndex ix_;
  const int32_t* nodes_ = nullptr;
  const int8_t* slots_ = nullptr;
  const int8_t* approaches_ = nullptr;
  const int16_t* intervals_ = nullptr;
  // Node n's first approach slot's cell at n - 1.
  const int64_t* cells_ = nullptr;
  int64_t N_ = 0, T_ = 0, K_ = 0;
};

}  // namespace mervalton
