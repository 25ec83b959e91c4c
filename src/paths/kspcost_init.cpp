// Start state of one destination's label search: every list empty, the
// destination seeded with a zero label in every approach slot and interval,
// and the deque holding the destination alone.
#include <algorithm>

#include "model/model.h"
#include "paths/ksp_views.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

// Clears what the previous search wrote. Only the nodes it labelled hold
// anything but the empty state, so the reset costs what that search
// touched rather than the whole workspace; a node's elements lie together,
// so each is one short sweep over the approach slots it has (LABELPOINTER
// is left: a free slot's pointer is never followed).
void clear_touched(Model& m) {
  const float big = m.KSP_BIG;
  const ksp::Workspace w(m);
  // The first of them was the destination, seeded in every approach slot;
  // a search writes no other node beyond its entering links and the slot
  // of trips that begin there.
  bool destination = true;
  for (int32_t n : m.ksp_touched_nodes) {
    int64_t slots = m.NOOFAPPROACH;
    if (!destination) slots = std::min<int64_t>(m.BACKPOINTR(n + 1) - m.BACKPOINTR(n) + 1, slots);
    destination = false;
    const ksp::Workspace::NodeSpan sp = w.node_span(n, slots);
    // One pass over each group of arrays that share a shape: a node's
    // stretch is a few dozen bytes, less than a call to clear it costs.
    float* const time = w.time() + sp.label;
    float* const cost = w.cost() + sp.label;
    int32_t* const fresh = w.fresh() + sp.label;
    int32_t* const succ = w.succ() + sp.succ;
    for (int64_t e = 0; e < sp.label_len; ++e) {
      time[e] = big;
      cost[e] = big;
      fresh[e] = 0;
      for (int c = 0; c < 4; ++c) succ[4 * e + c] = 0;
    }
    int32_t* const head = w.head() + sp.list;
    int32_t* const count = w.count() + sp.list;
    int32_t* const nfresh = w.nfresh() + sp.list;
    for (int64_t e = 0; e < sp.list_len; ++e) {
      head[e] = 0;
      count[e] = 0;
      nfresh[e] = 0;
    }
    m.STATUSINDEQUE(n) = 0;
  }
}

}  // namespace

void KSPCOST_INIT(Model& m) {
  m.KSP_BIG = KSP_EMPTY_COST;
  m.KSP_NULL = 0.0f;

  if (m.ksp_workspace_fresh) {
    m.LABEL.fill(m.KSP_BIG);
    m.LABELCOST.fill(m.KSP_BIG);
    m.PATHPOINTER.fill(0);
    m.DEQUELABEL2.fill(0);
    m.FIRSTLABEL.fill(0);
    m.FIRSTGOODLABEL.fill(0);
    m.DEQUELABELCOUNTER.fill(0);
    m.STATUSINDEQUE.fill(0);
    m.ksp_workspace_fresh = false;
  } else {
    clear_touched(m);
  }

  const int32_t d = m.KSP_DESTNODE;
  for (int32_t a = 1; a <= m.NOOFAPPROACH; ++a) {
    for (int32_t t = 1; t <= m.NOOFPATHINT; ++t) {
      m.LABEL(d, t, 1, a) = 0.0f;
      m.LABELCOST(d, t, 1, a) = 0.0f;
      m.LABELPOINTER(d, t, 1, a) = 0;
      for (int32_t c = 1; c <= 4; ++c) m.PATHPOINTER(d, t, 1, c, a) = 0;
      m.FIRSTLABEL(d, t, a) = 1;
      m.FIRSTGOODLABEL(d, t, a) = 1;
      m.DEQUELABEL2(d, t, 1, a) = 1;
      m.DEQUELABELCOUNTER(d, t, a) = 1;
    }
  }
  m.ksp_touched_nodes.clear();
  m.ksp_touched_nodes.push_back(d);

  m.DEQUEHEAD = d;
  m.DEQUETAIL = d;
  m.STATUSINDEQUE(d) = KSP_DEQUE_END;

  m.UPDATE.fill(false);
  m.ksp_raised_flags.clear();
}

}  // namespace mervalton
