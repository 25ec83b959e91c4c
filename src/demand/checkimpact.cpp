// Which incidents and work zones lie on the path a vehicle was given: the
// marks feed the vehicle's event exposure, which the mover completes en
// route and the reports read. Two forms share one walk: over a node array
// handed in by a path copier, and over the vehicle's own path list.
#include <algorithm>
#include <cstdint>

#include "core/fortran_math.h"
#include "demand/demand.h"
#include "model/network_lookups.h"
#include "model/record_lists.h"

namespace mervalton {

namespace {

constexpr int32_t IMPACT_ONPATH = 2;  // the event's link lies on the vehicle's path

// The link from node i to node j; 0 when none joins them or j is no node
// (the zeroed tail of a path, an empty path).
int32_t link_between(Model& m, int32_t i, int32_t j) {
  if (j < 1 || !m.BACKPOINTR.contains(j + 1)) return 0;
  return GETFLINKFROMNODE(m, i, j);
}

int32_t destination_node(const Model& m, int32_t v) {
  const int32_t z = m.JDEST(v);
  if (!m.MASTERDEST.contains(z)) return 0;
  const int32_t d = m.MASTERDEST(z);
  return m.DESTINATION.contains(d) ? m.DESTINATION(d) : 0;
}

// Walks the path from the link of positions s + 1 and s + 2, which only
// tells whether the destination is already reached, to the link that ends
// at the destination node, and marks event e of `marks` at each link equal
// to event_link; the last element counts the marks. The walk also ends at
// position `last` and at a pair of nodes no link joins, so a path that
// never reaches the destination (a broken file, no path at all) ends it
// rather than running off the list.
template <class NodeAt>
void mark_event(Model& m, NodeAt node_at, int32_t s, int32_t last, int32_t dest, int32_t e,
                int32_t event_link, FArray<int32_t, 1>& marks) {
  const int32_t n = static_cast<int32_t>(marks.ubound(1)) - 1;
  if (e < 1 || e > n || s + 2 > last) return;
  int32_t p = s;
  int32_t link = link_between(m, node_at(p + 1), node_at(p + 2));
  while (link != 0 && m.IDNOD(link) != dest && p + 3 <= last) {
    ++p;
    link = link_between(m, node_at(p + 1), node_at(p + 2));
    if (link != 0 && link == event_link) {
      marks(e) = IMPACT_ONPATH;
      marks(n + 1) += 1;
    }
  }
}

template <class NodeAt>
void mark_all_events(Model& m, int32_t v, NodeAt node_at, int32_t s, int32_t last, bool clear) {
  if (!m.IMPACTTYPE.contains(v)) return;
  IMPACTREC& rec = m.IMPACTTYPE(v);
  const int32_t dest = destination_node(m, v);
  if (m.NOOFINCIDENTS > 0 && rec.INCIMODE.allocated()) {
    if (clear) rec.INCIMODE.fill(0);
    for (int32_t i = 1; i <= m.NOOFINCIDENTS; ++i)
      mark_event(m, node_at, s, last, dest, i, m.INCIL(i), rec.INCIMODE);
  }
  if (m.NOOFWORKZONES > 0 && rec.WZMODE.allocated()) {
    if (clear) rec.WZMODE.fill(0);
    for (int32_t w = 1; w <= m.NOOFWORKZONES; ++w) {
      const WORKZONE_REC& z = m.WORKZONE(w);
      const int32_t wl = link_between(m, z.WZ_UNODE, z.WZ_DNODE);
      mark_event(m, node_at, s, last, dest, w, wl, rec.WZMODE);
    }
  }
}

}  // namespace

void CHECKIMPACT(Model& m, const FArray<int32_t, 1>& path, int32_t v, int32_t s) {
  if (m.NOOFINCIDENTS <= 0 && m.NOOFWORKZONES <= 0) return;
  if (!path.allocated() || s + 1 < path.lbound(1)) return;
  auto node_at = [&path](int32_t k) { return path(k); };
  mark_all_events(m, v, node_at, s, static_cast<int32_t>(path.ubound(1)), false);
}

void mark_impacts_on_path(Model& m, int32_t v) {
  if (m.NOOFINCIDENTS <= 0 && m.NOOFWORKZONES <= 0) return;
  // A vehicle without a path (NNPATH -1 after a failed draw, or 0) has an
  // empty walk; its earlier marks are still cleared.
  const int32_t last = m.VHCATT_ARRAY.contains(v) ? std::min(m.NNPATH(v), VHCATT_SIZE(m, v)) : 0;
  auto node_at = [&m, v](int32_t k) { return NINT(VHCATT_VALUE(m, v, k, 1)); };
  mark_all_events(m, v, node_at, 0, last, true);
}

}  // namespace mervalton
