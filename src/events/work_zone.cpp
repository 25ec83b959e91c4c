// Scheduled road works: while a work zone is in effect its link has fewer
// usable lane-miles, discharges at the work zone's own rate and carries
// its speed limit; afterwards the link gets back what it had before.
#include <cstdint>

#include "events/capacity_events.h"
#include "events/events.h"
#include "model/call_trace.h"
#include "model/network_lookups.h"

namespace mervalton {

namespace {

constexpr float kBlockingShare = 0.99f;
// Below this severity an incident left under an ended work zone no longer
// governs its link.
constexpr float kGoverningSeverity = 0.01f;

int32_t zone_link(Model& m, int32_t w) {
  return GETFLINKFROMNODE(m, m.WORKZONE(w).WZ_UNODE, m.WORKZONE(w).WZ_DNODE);
}

}  // namespace

int32_t work_zone_in_effect(Model& m, int32_t l) {
  for (int32_t w = 1; w <= m.NOOFWORKZONES; ++w)
    if (m.WZSTARTFLAG(w) && zone_link(m, w) == l) return w;
  return 0;
}

void WZ_CHECK(Model& m, float t) {
  note_call(m, "WZ_CHECK", t);
  // Ends come first, so that a work zone starting where another on its
  // link ends saves the values the link had before both.
  const int32_t n = m.NOOFWORKZONES;
  for (int32_t i = 1; i <= n; ++i) {
    if (m.WORKZONE(i).WZ_END <= t && m.WZSTARTFLAG(i)) {
      m.WZSTARTFLAG(i) = false;
      WZ_RESTORE(m, i);
    }
  }
  for (int32_t i = 1; i <= n; ++i) {
    const WORKZONE_REC& z = m.WORKZONE(i);
    if (z.WZ_START <= t && t < z.WZ_END && !m.WZSTARTFLAG(i)) {
      m.WZSTARTFLAG(i) = true;
      WZ_EFFECT(m, i);
    }
  }
}

void WZ_EFFECT(Model& m, int32_t i) {
  WORKZONE_REC& z = m.WORKZONE(i);
  const float r = z.WZ_CAPREDUCTION;
  const int32_t l = zone_link(m, i);
  // The rate saved is the link's own, without the incidents active on it:
  // they take effect again when the work zone ends.
  z.WZ_SAVEDRATE =
      strongest_active_incident(m, l) != 0 ? m.INPUT_FLOW_RATE_ORIG(l) : m.MAXFLOWRATEORIG(l);
  z.WZ_SAVEDSPEEDLIMIT = m.SPEEDLIMIT(l);
  keep_rate_before_events(m, l, z.WZ_SAVEDRATE);
  const float lanes = static_cast<float>(m.NLANES(l));
  m.XL(l) = (lanes * m.S(l)) * (1.0f - r);
  // Vehicles per hour per lane to vehicles per second on all the link's
  // lanes, however many the work zone takes.
  m.MAXFLOWRATEORIG(l) = static_cast<float>(z.WZ_DISCHARGE) / 3600.0f * lanes;
  m.SPEEDLIMIT(l) = z.WZ_SPEEDLIMIT;
  z.WZ_SPEEDDROP = z.WZ_SAVEDSPEEDLIMIT - z.WZ_SPEEDLIMIT;
  mark_link_changed(m, l);
  if (r > kBlockingShare) warn_blocked_generation_link(m, l, "Please check workzone.dat", true);
}

void WZ_RESTORE(Model& m, int32_t i) {
  const WORKZONE_REC& z = m.WORKZONE(i);
  const int32_t l = zone_link(m, i);
  m.XL(l) = static_cast<float>(m.NLANES(l)) * m.S(l);
  m.MAXFLOWRATEORIG(l) = z.WZ_SAVEDRATE;
  m.SPEEDLIMIT(l) = z.WZ_SAVEDSPEEDLIMIT;
  mark_link_changed(m, l);
  drop_rate_before_events(m, l);
  // The incidents that the work zone overrode govern the link again.
  const int32_t j = strongest_active_incident(m, l);
  if (j != 0 && m.INCI(j, 3) > kGoverningSeverity) INCI_EFFECT(m, j);
}

}  // namespace mervalton
