// Start state of one destination's label search: every list empty, the
// destination seeded with a zero label in every approach slot and interval,
// and the deque holding the destination alone.
#include "model/model.h"
#include "paths/ksp_views.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

// Sets node n's approach slots 1 to slots to the empty state.
void clear_node(KspContext& c, const ksp::Workspace& w, int32_t n, int64_t slots) {
  const float big = c.KSP_BIG;
  const ksp::Workspace::NodeSpan sp = w.node_span(n, slots);
  // One pass over each group of arrays that share a shape: a node's
  // stretch is a few dozen bytes, less than a call to clear it costs.
  float* const time = w.time() + sp.label;
  float* const cost = w.cost() + sp.label;
  int8_t* const fresh = w.fresh() + sp.label;
  KspPointer* const succ = w.succ() + sp.label;
  for (int64_t e = 0; e < sp.label_len; ++e) {
    time[e] = big;
    cost[e] = big;
    fresh[e] = 0;
    succ[e] = KspPointer{};
  }
  int8_t* const head = w.head() + sp.list;
  int8_t* const count = w.count() + sp.list;
  int8_t* const nfresh = w.nfresh() + sp.list;
  for (int64_t e = 0; e < sp.list_len; ++e) {
    head[e] = 0;
    count[e] = 0;
    nfresh[e] = 0;
  }
  c.STATUSINDEQUE(n) = 0;
}

// Every place of every node at once: the elements the search can write,
// array by array.
void clear_all(KspContext& c) {
  c.LABEL.fill(c.KSP_BIG);
  c.LABELCOST.fill(c.KSP_BIG);
  c.DEQUELABEL2.fill(0);
  c.PATHPOINTER.fill(KspPointer{});
  c.FIRSTLABEL.fill(0);
  c.FIRSTGOODLABEL.fill(0);
  c.DEQUELABELCOUNTER.fill(0);
  c.STATUSINDEQUE.fill(0);
}

// Clears what the previous search wrote. Only the nodes it labelled hold
// anything but the empty state, so the reset costs what that search
// touched rather than the whole workspace; a node's elements lie together,
// so each is one short sweep over the approach slots it has (LABELPOINTER
// is left: a free slot's pointer is never followed). The nodes come in the
// order the search reached them, which jumps about memory: once they are a
// good part of the network, sweeping each array from end to end, which
// the processor streams, costs less, and leaves the same empty state
// (the nodes not reached hold it already).
void clear_touched(KspContext& c) {
  const ksp::Workspace w(c);
  if (4 * static_cast<int64_t>(c.ksp_touched_nodes.size()) > c.STATUSINDEQUE.size()) {
    clear_all(c);
    return;
  }
  for (int32_t n : c.ksp_touched_nodes) clear_node(c, w, n, w.slots(n));
}

// A new workspace: every place of every node.
void clear_fresh(const Model& m, KspContext& c) {
  const ksp::Workspace w(c);
  for (int32_t n = 1; n <= m.NOOFNODES; ++n) clear_node(c, w, n, w.slots(n));
}

}  // namespace

void KSPCOST_INIT(const Model& m, KspContext& c) {
  c.KSP_BIG = KSP_EMPTY_COST;
  c.KSP_NULL = 0.0f;

  if (c.ksp_workspace_fresh) {
    clear_fresh(m, c);
    c.STATUSINDEQUE.fill(0);
    c.ksp_workspace_fresh = false;
  } else {
    clear_touched(c);
  }

  // The destination is seeded in every approach slot it has: a node keeps
  // no other, and nothing reads the search's labels of another (a label's
  // successor lies at an entering link's slot, and a list is taken from
  // the slot of the link being relaxed).
  const int32_t d = c.KSP_DESTNODE;
  const int32_t seeded = ksp::Workspace(c).slots(d);
  for (int32_t a = 1; a <= seeded; ++a) {
    for (int32_t t = 1; t <= m.NOOFPATHINT; ++t) {
      c.LABEL(d, t, 1, a) = 0.0f;
      c.LABELCOST(d, t, 1, a) = 0.0f;
      c.LABELPOINTER(d, t, 1, a) = 0;
      c.PATHPOINTER(d, t, 1, a) = KspPointer{};
      c.FIRSTLABEL(d, t, a) = 1;
      c.FIRSTGOODLABEL(d, t, a) = 1;
      c.DEQUELABEL2(d, t, 1, a) = 1;
      c.DEQUELABELCOUNTER(d, t, a) = 1;
    }
  }
  c.ksp_touched_nodes.clear();
  c.ksp_touched_nodes.push_back(d);

  c.DEQUEHEAD = d;
  c.DEQUETAIL = d;
  c.STATUSINDEQUE(d) = KSP_DEQUE_END;

  c.UPDATE.fill(false);
  c.ksp_raised_flags.clear();
}

void KSPCOST_INIT(Model& m) {
  KSPCOST_INIT(m, m);
}

}  // namespace mervalton
