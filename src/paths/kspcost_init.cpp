// Start state of one destination's label search: every list empty, the
// destination seeded with a zero label in every approach slot and interval,
// and the deque holding the destination alone.
#include "model/model.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

// Clears what the previous search wrote. Only the nodes it labelled hold
// anything but the empty state, and within a list only the slots in use
// (new-label entries and successors never lie beyond them), so the reset
// costs what that search touched rather than the whole workspace.
void clear_touched(Model& m) {
  const int32_t T = m.NOOFPATHINT, A = m.NOOFAPPROACH;
  const float big = m.KSP_BIG;
  for (int32_t n : m.ksp_touched_nodes) {
    for (int32_t a = 1; a <= A; ++a) {
      for (int32_t t = 1; t <= T; ++t) {
        const int32_t used = m.FIRSTGOODLABEL(n, t, a);
        for (int32_t s = 1; s <= used; ++s) {
          m.LABEL(n, t, s, a) = big;
          m.LABELCOST(n, t, s, a) = big;
          for (int32_t c = 1; c <= 4; ++c) m.PATHPOINTER(n, t, s, c, a) = 0;
          m.DEQUELABEL2(n, t, s, a) = 0;
        }
        m.FIRSTLABEL(n, t, a) = 0;
        m.FIRSTGOODLABEL(n, t, a) = 0;
        m.DEQUELABELCOUNTER(n, t, a) = 0;
      }
    }
    m.STATUSINDEQUE(n) = 0;
  }
}

}  // namespace

void KSPCOST_INIT(Model& m) {
  m.KSP_BIG = KSP_EMPTY_COST;
  m.KSP_NULL = 0.0f;

  // Lists are laid out node by node within each slot, so clearing many
  // nodes one by one costs more than one sweep over the workspace; the
  // node-by-node reset pays only when the last search touched few nodes.
  const bool sweep = m.ksp_workspace_fresh ||
                     static_cast<int64_t>(m.ksp_touched_nodes.size()) * 16 > m.NOOFNODES;
  if (sweep) {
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
