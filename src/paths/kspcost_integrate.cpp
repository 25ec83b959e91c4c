// Keeps one finished search as the stored path tree of its destination
// slot and class pair, the routing state that loading, en-route switching
// and the assignment read, together with the cost ranks of every list.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "model/model.h"
#include "paths/destination_jobs.h"
#include "paths/ksp_views.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

// Approach slots a node has in the tables: its entering links and the slot
// of paths that begin there.
int32_t approach_cap(const Model& m, int32_t n) {
  const int32_t used = m.BACKPOINTR(n + 1) - m.BACKPOINTR(n) + 1;
  return used < m.NOOFAPPROACH ? used : m.NOOFAPPROACH;
}

#ifdef MERVALTON_CHECK_BOUNDS
// Ranks kept once for every approach slot of a node must agree: a fault
// of the program otherwise.
[[noreturn]] void rank_differs_failure(int32_t n, int32_t t, int32_t a) {
  std::fprintf(stderr,
               "LABELPOINTEROUT: node %d, interval %d: the head of approach slot %d differs from "
               "slot 1's\n",
               n, t, a);
  std::abort();
}
#endif

}  // namespace

void integrate_into(const Model& m, KspContext& c, const SlotRows& rows) {
  if (m.NOOFNODES <= 0 || m.NOOFPATHINT <= 0 || m.KAY <= 0) return;
  StoredTrees& into = rows.trees;
  const int32_t lt = c.CURLT, ioc = c.CURIOC, d = c.CURDESTSLOT;
  // The shape is the Model's: other trees are laid out as its own.
  const ksp::TreeIndex ix(m.LABELOUTCOST);
  // The times are kept while anything may read them (release_unread_times).
  const bool times = into.LABELOUT.allocated();
  if (times && &into == static_cast<const StoredTrees*>(&m) &&
      static_cast<size_t>(d) <= rows.stored_times_given_back.size())
    rows.stored_times_given_back[static_cast<size_t>(d - 1)] = 0;
  float* time = times ? ix.base(into.LABELOUT, lt, ioc, d) : nullptr;
  float* cost = ix.base(into.LABELOUTCOST, lt, ioc, d);
  int32_t* node = ix.base(into.PATHPOINTEROUT1, lt, ioc, d);
  // Absent columns follow from the node column (StoredTrees).
  int8_t* slot =
      into.PATHPOINTEROUT2.allocated() ? ix.base(into.PATHPOINTEROUT2, lt, ioc, d) : nullptr;
  int8_t* approach = ix.base(into.PATHPOINTEROUT3, lt, ioc, d);
  int16_t* interval =
      into.PATHPOINTEROUT4.allocated() ? ix.base(into.PATHPOINTEROUT4, lt, ioc, d) : nullptr;
  TreeTable<int8_t>& ranks = into.LABELPOINTEROUT;
  int8_t* rank = ranks.slots_alike() ? nullptr : ix.base(ranks, lt, ioc, d);
  const ksp::Workspace w(c);
  const int32_t T = m.NOOFPATHINT, K = m.KAY, KP = m.NOOFKPATHS;

  // The copy: every place of every node, used or not, so nothing of the
  // slot's previous tree remains; the columns are as narrow as the
  // workspace's own, and the slot and interval columns are written only
  // where the tree keeps them. The tree lies as the workspace does, so a
  // node's places are one stretch of each.
  const bool straight = K == w.K() && ix.like_workspace(T, w.K(), *c.LABEL.rows());
  for (int32_t n = 1; n <= m.NOOFNODES; ++n) {
    const int32_t cap = approach_cap(m, n);
    if (straight) {
      const ksp::Workspace::NodeSpan sp = w.node_span(n, cap);
      const int64_t o = ix(n, 1, 1, 1);
      std::copy_n(w.cost() + sp.label, sp.label_len, cost + o);
      if (times) std::copy_n(w.time() + sp.label, sp.label_len, time + o);
      const KspPointer* p = w.succ() + sp.label;
      for (int64_t e = 0; e < sp.label_len; ++e) {
        node[o + e] = p[e].node;
        if (slot) slot[o + e] = p[e].slot;
        approach[o + e] = p[e].approach;
        if (interval) interval[o + e] = p[e].interval;
      }
      continue;
    }
    for (int32_t t = 1; t <= T; ++t)
      for (int32_t a = 1; a <= cap; ++a) {
        const ksp::Cell cell = w.cell(n, t, a);
        const int64_t o = ix(n, t, 1, a);
        for (int32_t k = 1; k <= K; ++k) {
          const int64_t ok = o + ix.slot(k);
          const int64_t wk = cell.at(k);
          const KspPointer& p = *cell.succ_of(k);
          cost[ok] = cell.cost[wk];
          if (times) time[ok] = cell.time[wk];
          node[ok] = p.node;
          if (slot) slot[ok] = p.slot;
          approach[ok] = p.approach;
          if (interval) interval[ok] = p.interval;
        }
      }
  }

  // With one label per list the rank is the list's head, the same at every
  // approach slot of a node: every list of a labelled node holds a label
  // in every interval the search labels, and none in any other.
  if (!rank) {
    for (int32_t n = 1; n <= m.NOOFNODES; ++n) {
      if (!(w.cell(n, 1, 1).cost[0] < KSP_EMPTY_COST)) continue;
      for (int32_t t = 1; t <= T; ++t) {
        const int8_t head = *w.cell(n, t, 1).head;
#ifdef MERVALTON_CHECK_BOUNDS
        for (int32_t a = 2; a <= approach_cap(m, n); ++a)
          if (*w.cell(n, t, a).head != head) rank_differs_failure(n, t, a);
#endif
        ranks(lt, ioc, d, n, t, 1, 1) = head;
      }
    }
    return;
  }

  // The ranks count down from K along the list from its most expensive
  // label; a pointer outside 1..K is read as slot 1.
  for (int32_t n = 1; n <= m.NOOFNODES; ++n) {
    if (!(w.cell(n, 1, 1).cost[0] < KSP_EMPTY_COST)) continue;
    const int32_t cap = approach_cap(m, n);
    for (int32_t t = 1; t <= T; ++t) {
      for (int32_t a = 1; a <= cap; ++a) {
        const ksp::Cell cell = w.cell(n, t, a);
        const int64_t o = ix(n, t, 1, a);
        int32_t r = K;
        int32_t s = *cell.head;
        rank[o + ix.slot(r)] = static_cast<int8_t>(s);
        while (r > 1) {
          --r;
          s = (s >= 1 && s <= KP) ? cell.next[cell.at(s)] : 0;
          if (s < 1 || s > KP) s = 1;
          rank[o + ix.slot(r)] = static_cast<int8_t>(s);
        }
      }
    }
  }
}

void KSPCOST_INTEGRATE(Model& m) {
  integrate_into(m, m, slot_rows(m));
}

}  // namespace mervalton
