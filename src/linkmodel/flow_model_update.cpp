// Link speeds from density: each link's speed-density curve, scaled by the
// weather, gives the speed of the whole link (which moves its vehicles in
// the next step) and of its moving part upstream of the queue (whose travel
// time the path search and en-route choice use).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/free_format.h"
#include "linkmodel/linkmodel.h"
#include "model/call_trace.h"
#include "model/constants.h"
#include "model/network_lookups.h"

namespace mervalton {

namespace {

// What the speed-density curve of link l takes from its flow model and the
// weather: the same for the whole link and for its moving part, so it is
// read once for both.
struct Curve {
  float kb, kj, a, vmin, vf, intercept;
  int8_t type;
};

Curve link_curve(const Model& m, int32_t l) {
  const int32_t fm = m.FLOWMODELNUM(l);
  const MGREENS_REC& g = m.MGREENS(fm);
  Curve c{};
  c.kb = static_cast<float>(g.MG_BREAKDENSITY) * m.LINKWAF(l, 3);
  c.kj = static_cast<float>(g.MG_JAMDENSITY) * m.LINKWAF(l, 4);
  c.a = g.MG_ALPHA * m.LINKWAF(l, 5);
  c.vmin = static_cast<float>(g.MG_MINSPEED) * m.LINKWAF(l, 2);
  c.vf = static_cast<float>(m.SPEEDLIMIT(l) + m.VFADJUST(l)) * m.LINKWAF(l, 8);
  c.intercept = static_cast<float>(g.MG_SPEEDINTERCEPT) * m.LINKWAF(l, 1);
  c.type = m.FLOWMODELTYPE(fm);
  return c;
}

// Speed in miles per minute at density k; false when the model's type has
// no congested curve (the caller keeps its previous speed). wz_drop lowers
// the intercept of a two-regime curve in a work zone.
bool curve_speed(const Curve& c, float k, float wz_drop, float& speed) {
  if (k <= c.kb) {
    speed = c.vf / 60.0f;
  } else if (k <= c.kj) {
    float vi;
    if (c.type == 1)
      vi = c.intercept - wz_drop;
    else if (c.type == 2)
      vi = c.vf;
    else
      return false;
    speed = ((vi - c.vmin) / 60.0f) * powf(1.0f - k / c.kj, c.a) + c.vmin / 60.0f;
  } else {
    speed = c.vmin / 60.0f;
  }
  return true;
}

// Work zones by link (the highest-numbered active zone of each link), and
// the harmonisation events due at clock t by link, in event order.
void index_events(Model& m, float t) {
  if (m.NOOFWORKZONES > 0) {
    if (m.workzone_of_link.size() < static_cast<size_t>(m.NOOFARCS) + 1)
      m.workzone_of_link.assign(static_cast<size_t>(m.NOOFARCS) + 1, 0);
    for (int32_t j = 1; j <= m.NOOFWORKZONES; ++j) {
      if (!m.WZSTARTFLAG(j)) continue;
      const int32_t l = GETFLINKFROMNODE(m, m.WORKZONE(j).WZ_UNODE, m.WORKZONE(j).WZ_DNODE);
      if (l < 1) continue;
      m.workzone_of_link[static_cast<size_t>(l)] = j;
      m.event_index_links.push_back(l);
    }
  }
  if (m.SHFLAG == 1 && m.NOOFSHEVENTS > 0) {
    if (m.sh_first_event.size() < static_cast<size_t>(m.NOOFARCS) + 1)
      m.sh_first_event.assign(static_cast<size_t>(m.NOOFARCS) + 1, 0);
    if (m.sh_next_event.size() < static_cast<size_t>(m.NOOFSHEVENTS) + 1)
      m.sh_next_event.assign(static_cast<size_t>(m.NOOFSHEVENTS) + 1, 0);
    for (int32_t k = m.NOOFSHEVENTS; k >= 1; --k) {
      const int32_t l = m.LINK_SH(k);
      if (!(m.TIME_SH(k) - t < m.SH_TIMEMARGIN) || l < 1 || l > m.NOOFARCS) continue;
      m.sh_next_event[static_cast<size_t>(k)] = m.sh_first_event[static_cast<size_t>(l)];
      m.sh_first_event[static_cast<size_t>(l)] = k;
      m.event_index_links.push_back(l);
    }
  }
}

void clear_event_index(Model& m) {
  for (int32_t l : m.event_index_links) {
    if (!m.workzone_of_link.empty()) m.workzone_of_link[static_cast<size_t>(l)] = 0;
    if (!m.sh_first_event.empty()) m.sh_first_event[static_cast<size_t>(l)] = 0;
  }
  m.event_index_links.clear();
}

float work_zone_drop(const Model& m, int32_t l) {
  if (m.workzone_of_link.empty()) return 0.0f;
  const int32_t j = m.workzone_of_link[static_cast<size_t>(l)];
  return j > 0 ? static_cast<float>(m.WORKZONE(j).WZ_SPEEDDROP) : 0.0f;
}

// What the flow model gives link l, formed from the link's inputs alone.
// `fallback` is the link speed kept when the model's type has no
// congested curve.
struct LinkFlow {
  float c = 0.0f, ctmp = 0.0f, v = 0.0f, vtmp = 0.0f;
  float back_time = 0.0f;  // TTIMEOFBACKLINK of the link
  float statmpt = 0.0f;
  int curve_errors = 0;  // curves the model's type has none of
};

LinkFlow link_flow(const Model& m, int32_t l, float fallback) {
  LinkFlow f;
  const float xl = m.XL(l);
  const float lane_miles = static_cast<float>(m.NLANES(l)) * m.S(l);
  const bool usable = xl / lane_miles > 0.1f;
  float c = usable ? m.PARTOTAL(l) / xl : 0.0f;
  float free_len = xl - static_cast<float>(m.VEHICLE_QUEUE(l)) * m.QVEHLENGTH / 5280.0f;
  // A queue that fills the link leaves no moving part: it keeps the room of
  // one queued vehicle per lane, so that density and time stay finite.
  if (free_len <= 0.0f) free_len = static_cast<float>(m.NLANES(l)) * m.QVEHLENGTH / 5280.0f;
  float ctmp = (m.PARTOTAL(l) - m.VEHICLE_QUEUE_PCE(l)) / free_len;
  f.c = std::min(c, m.CMAX(l));
  f.ctmp = std::min(ctmp, m.CMAX(l));

  const Curve curve = link_curve(m, l);
  const float vf = curve.vf / 60.0f;
  float v = fallback;
  float vtmp = 0.0f;
  float speed = 0.0f;
  if (curve_speed(curve, f.c, work_zone_drop(m, l), speed))
    v = speed;
  else
    ++f.curve_errors;
  v = std::min(v, vf);
  if (curve_speed(curve, f.ctmp, 0.0f, speed))
    vtmp = speed;
  else
    ++f.curve_errors;
  vtmp = std::min(vtmp, vf);
  if (m.SNOWACCUFLAG) {
    v = v * m.SPEEDREDUCTION(l);
    vtmp = vtmp * m.SPEEDREDUCTION(l);
  }
  f.v = v;
  f.vtmp = vtmp;

  // Lane space taken by an incident, a work zone, snow or a dwelling bus
  // narrows the link but leaves its length: the moving part's lane-miles
  // run on the lanes left, so that the cut never makes the link look
  // shorter, and an empty link keeps its length over its speed.
  const float lanes = xl > 0.0f && xl < lane_miles ? xl / m.S(l) : static_cast<float>(m.NLANES(l));
  // A standing moving part never clears: it gets the time of a closed link.
  const float t = vtmp > 0.0f ? free_len / (lanes * vtmp) : CLOSED_LINK_TIME;
  f.back_time = usable ? t : CLOSED_LINK_TIME;
  f.statmpt = t;
  if (is_freeway_class(m.LINK_IDEN(l))) {
    f.back_time = f.back_time * (1.0f - m.FREEWAYBIAS);
    f.statmpt = f.statmpt * (1.0f - m.FREEWAYBIAS);
  }
  return f;
}

// The link's values are formed in locals and stored once: every store to
// one of the link arrays would make the compiler read the others again.
// True when the link's values follow from its inputs alone (its model has
// both curves), so that they hold until one of them changes.
bool update_link(Model& m, int32_t l) {
  const LinkFlow f = link_flow(m, l, m.V(l));
  m.C(l) = f.c;
  m.CTMP(l) = f.ctmp;
  for (int e = 0; e < f.curve_errors; ++e)
    m.units.write_line(Units::ERROR_LOG, free_line("error in flow_model_update"));
  m.V(l) = f.v;
  m.VTMP(l) = f.vtmp;
  m.TTIMEOFBACKLINK(m.FORTOBACKLINK(l)) = f.back_time;
  m.STATMPT(l) = f.statmpt;
  return f.curve_errors == 0;
}

// The link's vehicles, as far as the flow model sees them, are the ones
// it was last worked out for.
bool same_vehicles(const Model& m, int32_t l, const KeptFlowLink& k) {
  return same_bits(m.PARTOTAL(l), k.partotal) && m.VEHICLE_QUEUE(l) == k.queue &&
         same_bits(m.VEHICLE_QUEUE_PCE(l), k.queue_pce);
}

#ifdef MERVALTON_CHECK_BOUNDS
void check_kept_link(const Model& m, int32_t l) {
  const LinkFlow f = link_flow(m, l, m.V(l));
  const bool same = same_bits(f.c, m.C(l)) && same_bits(f.ctmp, m.CTMP(l)) &&
                    same_bits(f.v, m.V(l)) && same_bits(f.vtmp, m.VTMP(l)) &&
                    same_bits(f.back_time, m.TTIMEOFBACKLINK(m.FORTOBACKLINK(l))) &&
                    same_bits(f.statmpt, m.STATMPT(l)) && f.curve_errors == 0;
  if (same) return;
  std::fprintf(stderr,
               "flow model update: link %d kept speed %.9g, time %.9g; its inputs give %.9g, "
               "%.9g: an input changed without a mark\n",
               l, m.V(l), m.TTIMEOFBACKLINK(m.FORTOBACKLINK(l)), f.v, f.back_time);
  std::abort();
}
#endif

}  // namespace

void FLOW_MODEL_UPDATE(Model& m, float t0) {
  note_call(m, "FLOW_MODEL_UPDATE", t0);
  index_events(m, t0);
  const bool harmonise = m.SHFLAG == 1 && !m.sh_first_event.empty();
  const bool keeping = keep_per_link(m, m.NOOFARCS, m.kept_flow);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    if (!keeping) {
      update_link(m, l);
    } else if (KeptFlowLink& k = m.kept_flow[static_cast<size_t>(l)];
               (link_marks_of(m, l) & LINKPASS_FLOW_MODEL) != 0 || !same_vehicles(m, l, k)) {
      if (update_link(m, l)) link_work_done(m, l, LINKPASS_FLOW_MODEL);
      k = {m.PARTOTAL(l), m.VEHICLE_QUEUE(l), m.VEHICLE_QUEUE_PCE(l), m.C(l)};
    } else {
      m.C(l) = k.density;
#ifdef MERVALTON_CHECK_BOUNDS
      check_kept_link(m, l);
#endif
    }
    if (!harmonise) continue;
    for (int32_t k = m.sh_first_event[static_cast<size_t>(l)]; k != 0;
         k = m.sh_next_event[static_cast<size_t>(k)])
      SPEED_HARMONIZATION(m, l, m.FLOWMODEL_SH(k));
  }
  clear_event_index(m);
}

}  // namespace mervalton
