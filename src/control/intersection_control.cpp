// Once per interval, before the capacities: every movement starts the
// interval without green, and each node's controller grants what its
// control type allows. Each controller writes only the links entering its
// node, so the node order does not change the result.
//
// Nodes without a signal grant every movement the whole interval, the same
// in every interval of a run until a new plan is read. While the link
// passes keep results, those greens are granted in full once and then left
// standing, and only the signals' approaches are cleared and granted
// again; a link whose green changes is worked out afresh by the capacity
// update.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "control/control.h"
#include "control/signal_green.h"
#include "model/call_trace.h"

namespace mervalton {

namespace {

bool greens_kept(const Model& m) {
  return keeping_link_results(m, m.NOOFARCS) && m.GREEN.allocated() && m.GREEN.lbound(1) == 1 &&
         m.GREEN.ubound(1) == m.NOOFARCS && m.GREEN.lbound(2) == 1 && m.GREEN.ubound(2) == 11;
}

void run_controller(Model& m, int32_t n, int32_t i) {
  switch (m.NODE(n, 2)) {
    case CONTROL_NONE:
      NO_CONTROL(m, n);
      break;
    case CONTROL_YIELD:
      YIELD_CONTROL(m, n);
      break;
    case CONTROL_4WAYSTOP:
      STOP_CONTROL(m, n);
      break;
    case CONTROL_PRETIMED:
      PRETIMED_CONTROL(m, n);
      break;
    case CONTROL_ACTUATED:
      ACTUATED_CONTROL(m, n);
      break;
    case CONTROL_2WAYSTOP:
      STOP_CONTROL(m, n);
      break;
    case CONTROL_DUALRING:
      DUAL_RING_CONTROL(m, n, i);
      break;
    default:
      break;
  }
}

// The signal at node n: its approaches start from no green, as the full
// clearing would leave them, and each approach whose green differs from
// the interval before is marked.
void run_signal(Model& m, int32_t n, int32_t i) {
  const int32_t first = m.BACKPOINTR(n), end = m.BACKPOINTR(n + 1);
  m.green_before.clear();
  for (int32_t p = first; p < end; ++p) {
    const int32_t l = m.BACKTOFORLINK(p);
    for (int32_t s = 1; s <= 11; ++s) {
      m.green_before.push_back(m.GREEN(l, s));
      m.GREEN(l, s) = 0;
    }
  }
  run_controller(m, n, i);
  size_t k = 0;
  for (int32_t p = first; p < end; ++p) {
    const int32_t l = m.BACKTOFORLINK(p);
    for (int32_t s = 1; s <= 11; ++s, ++k)
      if (m.GREEN(l, s) != m.green_before[k]) mark_link_changed(m, l, LINKPASS_CAPACITY);
  }
}

#ifdef MERVALTON_CHECK_BOUNDS
// The greens left standing at node n are the whole-interval grant.
void check_standing_greens(const Model& m, int32_t n) {
  const int32_t type = m.NODE(n, 2);
  const bool grants = type == CONTROL_NONE || type == CONTROL_YIELD || type == CONTROL_4WAYSTOP ||
                      type == CONTROL_2WAYSTOP;
  const int8_t w = static_cast<int8_t>(whole_interval_seconds(m));
  for (int32_t p = m.BACKPOINTR(n); p < m.BACKPOINTR(n + 1); ++p) {
    const int32_t l = m.BACKTOFORLINK(p);
    for (int32_t s = 1; s <= 11; ++s) {
      const int8_t g = grants && s <= m.LLINK(l, TURN_COUNT) ? w : 0;
      if (m.GREEN(l, s) == g) continue;
      std::fprintf(stderr, "intersection control: link %d movement %d kept green %d, not %d\n", l,
                   s, m.GREEN(l, s), g);
      std::abort();
    }
  }
}
#endif

}  // namespace

void INTERSECTION_CONTROL(Model& m, int32_t i) {
  note_call(m, "INTERSECTION_CONTROL", i);
  const bool kept = greens_kept(m);
  const int32_t w = whole_interval_seconds(m);
  if (!kept || m.greens_granted != m.link_marks_made || m.greens_granted_seconds != w) {
    m.GREEN.fill(0);
    for (int32_t n = 1; n <= m.NOOFNODES_FILE; ++n) run_controller(m, n, i);
    if (!kept) return;
    mark_all_links_changed(m, LINKPASS_CAPACITY);
    m.greens_granted = m.link_marks_made;
    m.greens_granted_seconds = w;
    return;
  }
  for (int32_t n = 1; n <= m.NOOFNODES_FILE; ++n) {
    const int32_t type = m.NODE(n, 2);
    if (is_signal(type)) {
      run_signal(m, n, i);
      continue;
    }
    // A stop counts the other approaches' queues anew; its greens, granted
    // again, are those that stand.
    if (type == CONTROL_4WAYSTOP || type == CONTROL_2WAYSTOP) STOP_CONTROL(m, n);
#ifdef MERVALTON_CHECK_BOUNDS
    check_standing_greens(m, n);
#endif
  }
}

}  // namespace mervalton
