// Message-sign responses at a link end: a vehicle at the end of the link of
// an active detour, congestion-warning or travel-risk sign has the rest of
// its path rewritten as the sign prescribes and asks again for its next
// link, so the response takes effect at the node ahead. Before and after
// each response the vehicle is marked for the incidents and work zones its
// next link leads onto, for the per-event trip-time reports.
#include <algorithm>

#include "core/fortran_math.h"
#include "events/events.h"
#include "loading/loading.h"
#include "model/network_lookups.h"
#include "model/record_lists.h"
#include "movement/movement.h"
#include "movement/vehicle_moving_steps.h"

namespace mervalton {

namespace {

constexpr int32_t kImpactEnroute = 1;
constexpr const char* kBrokenDetourPath = "error in vehicle path impacted by type 4 VMS";

// The next link again after a response; the walk's copy follows it.
void choose_next_again(Model& m, LinkEnd& e, int32_t mode) {
  int32_t next = 0;
  GETLINK(m, e.t, e.v, e.l, m.ICURRNT(e.v), next, mode);
  m.NEXLINK(e.v) = next;
  forget_kept_turn(m, e.v);
  e.nextlink = next;
}

// Internal number of the node at subpath position j of sign s; 0 for a
// number that is no node, which the next-link choice then refuses.
int32_t subpath_node(const Model& m, int32_t s, int32_t j) {
  const int32_t x = m.VMSTYPETWOPATH(s, j).SUBPATH_NODE;
  return m.IDNUM.contains(x) ? m.IDNUM(x) : 0;
}

// Lays the subpath of sign s from path position c and continues it with the
// vehicle's stored path from the subpath's last node to its destination.
void lay_detour(Model& m, int32_t v, int32_t s, int32_t c) {
  const int32_t k = m.VMS(s, 3);
  for (int32_t j = 1; j <= k; ++j)
    VHCATT_INSERT(m, v, c + j - 1, 1, static_cast<float>(subpath_node(m, s, j)));
  GET_VEH_PATH(m, v, m.VMSTYPETWOPATH(s, k - 1).SUBPATH_LINK, 1, c + k - 1);
}

void congestion_warning(Model& m, LinkEnd& e, int32_t s) {
  VMS_DIVERT(m, e.l, e.v, s);
  choose_next_again(m, e, 1);
}

void travel_risk(Model& m, LinkEnd& e) {
  GET_VEH_PATH(m, e.v, e.l, 1, m.ICURRNT(e.v));
  choose_next_again(m, e, 1);
}

void mandatory_detour(Model& m, LinkEnd& e, int32_t s) {
  lay_detour(m, e.v, s, m.ICURRNT(e.v));
  choose_next_again(m, e, 0);
}

// The cost tables are rebuilt from the same clock and tables by every
// response of one step, so once per step gives the same values.
void refresh_cost_tables(Model& m) {
  if (m.detour_tables_step == m.movement_step) return;
  m.detour_tables_step = m.movement_step;
  if (m.RISKFLAG == 1) LINK_RISK(m);
  LINK_PRICING(m);
}

bool keep_detour(const Model& m, int32_t v, float c0, float c1) {
  if (m.VEHCLASS(v) == 1) {
    // Only a path at least as costly as one closed link makes a
    // pre-specified vehicle take the detour.
    return c0 >= CLOSED_LINK_TIME;
  }
  // Every test fails on a cost that is not a number: the old path stays.
  const float band = c0 * (1.0f - m.RIBF_DEFAULT);
  const float bound = c0 - m.IB_BOUND;
  return c1 < c0 && c1 < band && c1 < bound;
}

void optional_detour(Model& m, LinkEnd& e, int32_t s) {
  const int32_t v = e.v, l = e.l;
  const int32_t c = m.ICURRNT(v);
  refresh_cost_tables(m);

  const int32_t n0 = m.NNPATH(v);
  if (static_cast<int64_t>(m.NODE_SEQUENCE_TMP.size()) <= n0)
    m.NODE_SEQUENCE_TMP.resize(static_cast<size_t>(n0) + 1, 0);
  const float c0 = remaining_path_cost(m, v, l, c, n0, kBrokenDetourPath, true);

  VHCATT_CLEAR(m, v, c);
  lay_detour(m, v, s, c);
  const float c1 = remaining_path_cost(m, v, l, c, m.NNPATH(v), kBrokenDetourPath, false);

  if (!keep_detour(m, v, c0, c1)) {
    m.NNPATH(v) = n0;
    VHCATT_CLEAR(m, v, c + 1);
    for (int32_t p = c; p <= n0 - 1; ++p)
      VHCATT_INSERT(m, v, p + 1, 1,
                    static_cast<float>(m.NODE_SEQUENCE_TMP[static_cast<size_t>(p) + 1]));
  }
  choose_next_again(m, e, 0);
}

bool sign_active(const Model& m, int32_t s, float now) {
  return m.VMS_START(s) <= now && now < m.VMS_END(s);
}

}  // namespace

void mark_events(Model& m, int32_t v) {
  if (m.NOOFINCIDENTS <= 0 && m.NOOFWORKZONES <= 0) return;
  const int32_t next = m.NEXLINK(v);
  IMPACTREC& marks = m.IMPACTTYPE(v);
  const int32_t ni = m.NOOFINCIDENTS;
  if (ni > 0 && marks.INCIMODE(ni + 1) > 0) {
    for (int32_t i = 1; i <= ni; ++i)
      if (next == m.INCIL(i)) marks.INCIMODE(i) = kImpactEnroute;
  }
  const int32_t nz = m.NOOFWORKZONES;
  if (nz > 0 && marks.WZMODE(nz + 1) > 0) {
    for (int32_t z = 1; z <= nz; ++z) {
      const WORKZONE_REC& w = m.WORKZONE(z);
      if (next == GETFLINKFROMNODE(m, w.WZ_UNODE, w.WZ_DNODE)) marks.WZMODE(z) = kImpactEnroute;
    }
  }
}

void respond_to_signs(Model& m, LinkEnd& e) {
  const int32_t v = e.v;
  // Without signs the class is not needed: a read of a per-vehicle table
  // the rest of the link end does not touch in the first run.
  if (m.NOOFVMS < 1) {
    mark_events(m, v);
    return;
  }
  const int32_t cls = m.VEHCLASS(v);
  // Equilibrium and system-optimal vehicles keep the paths the assignment
  // gives them.
  if (cls == 2 || cls == 3) {
    mark_events(m, v);
    return;
  }
  const bool preempt = m.VMSPREEMPTMODE == 1;
  const bool responsive = (!preempt && cls == 5) || (preempt && cls != 1);
  for (int32_t s = 1; s <= m.NOOFVMS; ++s) {
    const float now = m.SIMCLOCK / 60.0f;
    if (!sign_active(m, s, now) || m.VMS(s, 1) != e.l) {
      mark_events(m, v);
      continue;
    }
    const int32_t type = m.VMSTYPE(s);
    if (responsive) {
      if (type == VMSTYPE_CONGESTIONWARNING) congestion_warning(m, e, s);
      if (type == VMSTYPE_TRAVELRISK) travel_risk(m, e);
    }
    mark_events(m, v);
    if (type == VMSTYPE_MANDATORYDETOUR) {
      mandatory_detour(m, e, s);
      mark_events(m, v);
    }
    if ((cls == 1 || cls == 5 || preempt) && type == VMSTYPE_OPTIONALDETOUR) {
      optional_detour(m, e, s);
      mark_events(m, v);
    }
  }
}

}  // namespace mervalton
