// Numbers the stored labels of one destination slot and class pair so
// that every label's successor carries a smaller number: the re-costing
// between full searches can then update them all in one ascending pass.
#include <algorithm>
#include <type_traits>

#include "model/model.h"
#include "paths/ksp_views.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

struct LabelRef {
  int32_t node, slot, approach, interval;
};

// The extents of the tables, read once: the walk's stores could otherwise
// alias the model's own fields and force them to be read at every step.
struct Extents {
  int32_t N, K, T;
  // A successor with a coordinate outside the tables, or at an approach
  // slot its node does not have, ends its chain like a missing one, so a
  // corrupt pointer can never index past them.
  template <class Index>
  bool valid(const LabelRef& l, const Index& ix) const {
    return l.node >= 1 && l.node <= N && l.slot >= 1 && l.slot <= K && l.approach >= 1 &&
           l.approach <= ix.slots(l.node) && l.interval >= 1 && l.interval <= T;
  }
};

// A place's successor as a place of the tree (an offset as the index gives
// it), in a table of one entry per place; or this, where the chain ends
// after the label.
constexpr int32_t kNoSuccessor = -1;

// The numbering of one tree: from every label of every reached node along
// its successors until a numbered label, numbering the chain back from
// there.
struct Walk {
  Extents ext;
  int8_t* priority;  // set once a label is on the chain or numbered
  const float* cost;
  const int32_t* next_node;
  const int8_t* next_slot;
  const int8_t* next_approach;
  const int16_t* next_interval;
  // Each place's successor as a place.
  int32_t* succ;
  // Node n's first cell at n - 1, the cells of every node at N.
  const int64_t* cells;
  int64_t places;
  // The numbered labels of this slot and class, by their places plus one.
  int32_t* pp;
  int64_t pp_limit;

  // The successor columns as places, in one sweep through the tree: the
  // chains then jump about one table instead of three and the node
  // offsets.
  template <class Index>
  void link(const Index& ix) const {
    const int32_t N = ext.N, K = ext.K, T = ext.T;
    if constexpr (std::is_same_v<Index, ksp::ListIndex<true>>)
      if (!next_slot && !next_interval) return link_lists();
    for (int32_t n = 1; n <= N; ++n)
      for (int32_t a = 1, A = ix.slots(n); a <= A; ++a)
        for (int32_t t = 1; t <= T; ++t)
          for (int32_t k = 1; k <= K; ++k) {
            const int64_t o = ix(n, t, k, a);
            const int32_t j = next_node[o];
            const int32_t derived = j != 0 ? 1 : 0;
            const LabelRef l{j, next_slot ? next_slot[o] : derived, next_approach[o],
                             next_interval ? next_interval[o] : derived};
            ksp::check_index("TRACK", 1, o + 1, 1, places);
            succ[o] = ext.valid(l, ix)
                          ? static_cast<int32_t>(ix(l.node, l.interval, l.slot, l.approach))
                          : kNoSuccessor;
          }
  }

  // The same for a tree of one label per list and one interval, whose
  // places are its lists: node n's approach slot a at n's first cell plus
  // a - 1. Without the slot and interval columns a successor is named by
  // its node and approach slot alone.
  void link_lists() const {
    const int32_t N = ext.N;
    ksp::check_index("TRACK", 1, cells[N], 0, places);
    for (int64_t o = 0, end = cells[N]; o < end; ++o) {
      const int32_t j = next_node[o];
      const int32_t a = next_approach[o];
      succ[o] = j >= 1 && j <= N && a >= 1 && a <= cells[j] - cells[j - 1]
                    ? static_cast<int32_t>(cells[j - 1] + (a - 1))
                    : kNoSuccessor;
    }
  }

  // The last number given, from the destination's 1.
  template <class Index>
  int32_t run(const Model& m, int32_t destnode, const Index& ix) const {
    const int32_t N = ext.N, K = ext.K, T = ext.T, A = m.NOOFAPPROACH;
    int32_t number = 1;
    for (int32_t i = 1; i <= N; ++i) {
      if (i == destnode) continue;
      if (!(cost[ix(i, 1, 1, 1)] < KSP_EMPTY_COST)) continue;
      // Its entering links and the slot of paths that begin there.
      int32_t used = m.BACKPOINTR(i + 1) - m.BACKPOINTR(i) + 1;
      if (used > A) used = A;
      if (used > ix.slots(i)) used = ix.slots(i);
      for (int32_t a = 1; a <= used; ++a) {
        for (int32_t k = 1; k <= K; ++k) {
          for (int32_t t = 1; t <= T; ++t) {
            // The chain is listed from its start as it is walked, then
            // turned round: the label nearest the numbered end takes the
            // smallest number, the starting label the largest.
            int64_t o = ix(i, t, k, a);
            if (priority[o] != 0) continue;
            const int32_t first = number;
            for (;;) {
              ++number;
              ksp::check_index("PP", 4, number, 1, pp_limit);
              pp[number - 1] = static_cast<int32_t>(o + 1);
              // A label on the current chain is marked, so successor
              // columns that loop back end the chain instead of walking
              // for ever; the mark stays once it is numbered.
              priority[o] = 1;
              // Whether the successor is numbered is asked of the marks,
              // a quarter the size of the successors and so more often at
              // hand: most chains end at once.
              const int32_t next = succ[o];
              if (next == kNoSuccessor) break;
              ksp::check_index("TRACK", 1, int64_t{next} + 1, 1, places);
              if (priority[next] != 0) break;
              o = next;
            }
            std::reverse(pp + first, pp + number);
          }
        }
      }
    }
    return number;
  }

  // The whole numbering: the destination's labels carry number 1 in every
  // approach slot it keeps, then the walks.
  template <class Index>
  int32_t order(const Model& m, int32_t dest, int32_t destnode, const Index& ix) const {
    link(ix);
    if (dest >= 1)
      for (int32_t a = 1; a <= ix.slots(dest); ++a)
        for (int32_t t = 1; t <= ext.T; ++t)
          for (int32_t k = 1; k <= ext.K; ++k) {
            const int64_t o = ix(dest, t, k, a);
            priority[o] = 1;
          }
    return run(m, destnode, ix);
  }
};

}  // namespace

void KSPCOST_PRIORITIES(const Model& m, KspContext& c, const SlotRows& rows) {
  const int32_t lt = c.CURLT, ioc = c.CURIOC, d = c.CURDESTSLOT;
  const int32_t K = m.KAY, T = m.NOOFPATHINT, N = m.NOOFNODES;
  const ksp::TreeIndex ix(m.LABELOUTCOST);

  // The marks lie as one tree does, so the tree's offsets serve them; the
  // context's last numbering's marks go.
  LabelTable<int8_t>& marks = c.PRIORITY;
  for (int r = 4; r <= 7; ++r)
    if (marks.size(r - 3) != m.LABELOUTCOST.size(r) ||
        (r != 4 && marks.size(r - 3) > 1 && marks.stride(r - 3) != m.LABELOUTCOST.stride(r)))
      detail::farray_bounds_failure("PRIORITY", r - 3, marks.stride(r - 3),
                                    m.LABELOUTCOST.stride(r), m.LABELOUTCOST.stride(r));
  if (!marks.rows()->same_as(*m.LABELOUTCOST.rows()))
    detail::farray_bounds_failure("PRIORITY", 1, marks.rows()->cells(),
                                  m.LABELOUTCOST.rows()->cells(), m.LABELOUTCOST.rows()->cells());
  marks.fill(0);

  int8_t* priority = marks.data();
  const float* cost = ix.base(m.LABELOUTCOST, lt, ioc, d);
  const int32_t* next_node = ix.base(m.PATHPOINTEROUT1, lt, ioc, d);
  // Null where the columns are not kept (StoredTrees).
  const int8_t* next_slot =
      m.PATHPOINTEROUT2.allocated() ? ix.base(m.PATHPOINTEROUT2, lt, ioc, d) : nullptr;
  const int8_t* next_approach = ix.base(m.PATHPOINTEROUT3, lt, ioc, d);
  const int16_t* next_interval =
      m.PATHPOINTEROUT4.allocated() ? ix.base(m.PATHPOINTEROUT4, lt, ioc, d) : nullptr;

  const Extents ext{N, K, T};
  ksp::check_index("PP", 1, lt, 1, m.PP.size(1));
  ksp::check_index("PP", 2, ioc, 1, m.PP.size(2));
  ksp::check_index("PP", 3, d, 1, m.PP.size(3));
  // The list's entries hold places of this tree's layout (the offsets the
  // index gives): the numbering list reads their coordinates by them.
  if (m.PP.shape.places() != m.PP.size(4) || m.PP.place.stride(4) != 1)
    detail::farray_bounds_failure("PP", 4, m.PP.place.stride(4), 1, 1);
  // The walk's table (TRACK) holds a successor for every place of a tree.
  const int64_t places = m.PP.shape.places();
  if (c.TRACK.size(1) < places)
    detail::farray_bounds_failure("TRACK", 1, c.TRACK.size(1), places, places);
  const Walk walk{ext,
                  priority,
                  cost,
                  next_node,
                  next_slot,
                  next_approach,
                  next_interval,
                  c.TRACK.data(),
                  ix.cells(),
                  places,
                  &rows.PP.place(lt, ioc, d, 1),
                  m.PP.size(4)};
  // A run without predicted travel times keeps one interval: its places
  // take two products instead of four, one with one label per list.
  const int64_t labels = m.LABELOUTCOST.size(6);
  const int32_t dest = m.DESTINATION(d), to = c.KSP_DESTNODE;
  const int32_t number = !ix.like_workspace(1, labels) ? walk.order(m, dest, to, ix)
                         : labels == 1
                             ? walk.order(m, dest, to, ksp::ListIndex<true>(m.LABELOUTCOST))
                             : walk.order(m, dest, to, ksp::ListIndex<false>(m.LABELOUTCOST));
  rows.TOTALPRIORITY(lt, ioc, d) = number;
}

void KSPCOST_PRIORITIES(Model& m) {
  KSPCOST_PRIORITIES(m, m, slot_rows(m));
}

}  // namespace mervalton
