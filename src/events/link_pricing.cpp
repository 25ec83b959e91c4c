// The link costs the path search adds to travel time: tolls turned into
// minutes by the value of time, the prohibitive cost that keeps lone
// drivers off high-occupancy lanes, and, in the first run, the travel time
// that makes the search avoid links an incident or work zone closes.
#include <cstdint>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "events/events.h"
#include "events/kept_cost_tables.h"
#include "model/call_trace.h"
#include "model/constants.h"
#include "model/network_lookups.h"

namespace mervalton {

namespace {

// Minutes that make a high-occupancy link useless to class 1.
constexpr float HOVLANEPENALTY = 99999.0f;

// Stores c for one class at backward-star position b over the path
// intervals first..last of every toll option.
void store(Model& m, int32_t b, int32_t ioc, int32_t first, int32_t last, float c) {
  for (int32_t t = first; t <= last; ++t)
    for (int32_t lt = 1; lt <= m.NOOFLT; ++lt) m.COST(b, lt, ioc, t) = c;
}

void lay_hov_penalty(Model& m) {
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    // By the link itself: a parallel link of the same node pair keeps its
    // own cost.
    if (has_hov_lanes(m.LINK_IDEN(l)))
      store(m, m.FORTOBACKLINK(l), 1, 1, m.NOOFPATHINT, HOVLANEPENALTY);
  }
}

void warn_wrong_link(Model& m, const LINKTOLLS_REC& r, int32_t type) {
  const int32_t u = m.NODENUM(r.TOLL_UNODE), d = m.NODENUM(r.TOLL_DNODE);
  if (m.ITERATION == 0)
    log_warning(m, free_line("HOT toll can apply only on either HOT/HOV lane"));
  else if (type == TOLLTYPE_HOT)
    log_warning(m, free_line("HOT toll can apply only on HOT/HOV lane"));
  log_warning(
      m, free_line(u, "->", d, type == TOLLTYPE_HOT ? "is not a HOT link!" : "is not a HOV link!"));
}

// The first run prices by the tolls in force at t0, over every interval.
bool in_force(const TOLLPERIOD& p, float t0) {
  return p.TOLL_START * 60.0f <= t0 && t0 < p.TOLL_END * 60.0f;
}

void lay_toll_period(Model& m, int32_t record, int32_t period, int32_t b, int32_t f, float t0) {
  const TOLLPERIOD& p = m.LINKTOLLS(record).TOLLS[period - 1];
  // A class toll on a link that is no managed lane stores nothing; it
  // warns at every call, kept or built.
  if (is_class_toll(p.TOLL_TYPE) && !has_managed_lanes(m.LINK_IDEN(f))) {
    m.misplaced_tolls.push_back({record, period});
    return;
  }
  int32_t first = 1, last = m.NOOFPATHINT;
  if (m.ITERATION == 0) {
    if (!in_force(p, t0)) return;
  } else {
    const PathIntervalSpan s = path_interval_span(m, p.TOLL_START, p.TOLL_END);
    first = s.first;
    last = s.last;
  }
  const float c = p.TOLL_AMOUNT * 60.0f / m.VALUEOFTIME;
  if (p.TOLL_TYPE == TOLLTYPE_ALL) {
    for (int32_t ioc = 1; ioc <= m.NOOFIOC; ++ioc) store(m, b, ioc, first, last, c);
  } else if (is_class_toll(p.TOLL_TYPE) && p.TOLL_TYPE <= m.NOOFIOC) {
    store(m, b, p.TOLL_TYPE, first, last, c);
  }
}

void lay_tolls(Model& m, float t0) {
  for (int32_t i = 1; i <= m.NOOFTOLLLINKS; ++i) {
    const LINKTOLLS_REC& r = m.LINKTOLLS(i);
    if (r.TOLL_NOOFPERIODS < 1) continue;
    // The input refuses a tolled pair that is no link.
    const int32_t b = GETBLINKFROMNODE(m, r.TOLL_UNODE, r.TOLL_DNODE);
    const int32_t f = m.BACKTOFORLINK(b);
    for (int32_t k = 1; k <= r.TOLL_NOOFPERIODS; ++k) lay_toll_period(m, i, k, b, f, t0);
  }
}

// In the first run only while the period is in force, afterwards always.
void warn_misplaced_tolls(Model& m, float t0) {
  for (const MisplacedToll& w : m.misplaced_tolls) {
    const LINKTOLLS_REC& r = m.LINKTOLLS(w.record);
    const TOLLPERIOD& p = r.TOLLS[w.period - 1];
    if (m.ITERATION != 0 || in_force(p, t0)) warn_wrong_link(m, r, p.TOLL_TYPE);
  }
}

void lay_flat_costs(Model& m) {
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    const int32_t iden = m.LINK_IDEN(l), b = m.FORTOBACKLINK(l);
    float lov = m.TOLLTIME_ALL, hov = m.TOLLTIME_ALL;
    if (has_hov_lanes(iden)) {
      lov = HOVLANEPENALTY;
      hov = 0.0f;
    } else if (has_hot_lanes(iden)) {
      lov = m.TOLLTIME_HOTLOV;
      hov = m.TOLLTIME_HOTHOV;
    }
    store(m, b, 1, 1, m.NOOFPATHINT, lov);
    if (m.NOOFIOC >= 2) store(m, b, 2, 1, m.NOOFPATHINT, hov);
  }
}

// A link an event closes now gets a travel time no path takes; the flow
// model gives it its own time back at its next update.
void close_blocked_links(Model& m, float t0) {
  for (int32_t w = 1; w <= m.NOOFWORKZONES; ++w) {
    const WORKZONE_REC& z = m.WORKZONE(w);
    if (!(z.WZ_START * 60.0f <= t0 && t0 <= z.WZ_END * 60.0f && z.WZ_CAPREDUCTION >= CLOSING_SHARE))
      continue;
    const int32_t l = GETFLINKFROMNODE(m, z.WZ_UNODE, z.WZ_DNODE);
    if (l < 1) continue;
    m.TTIMEOFBACKLINK(m.FORTOBACKLINK(l)) = CLOSED_LINK_TIME;
    mark_link_changed(m, l);
  }
  for (int32_t i = 1; i <= m.NOOFINCIDENTS; ++i) {
    if (!(m.INCI(i, 1) * 60.0f <= t0 && t0 <= m.INCI(i, 2) * 60.0f &&
          m.INCI(i, 3) >= CLOSING_SHARE))
      continue;
    m.TTIMEOFBACKLINK(m.FORTOBACKLINK(m.INCIL(i))) = CLOSED_LINK_TIME;
    mark_link_changed(m, m.INCIL(i));
  }
}

void build_costs(Model& m, float t0) {
  m.COST.fill(0.0f);
  m.misplaced_tolls.clear();
  if (m.TOLLFLAG == 1) {
    // Tolls are laid over the penalty, so a toll on a high-occupancy link
    // opens it to the lone drivers who pay it.
    lay_hov_penalty(m);
    lay_tolls(m, t0);
  } else {
    lay_flat_costs(m);
  }
}

// Everything the costs are built from. The clock counts only in the first
// run, whose tolls are those in force at t0; the network and the toll
// table count by the versions their writers raise, the flat costs and the
// extents by value.
void gather_cost_inputs(Model& m, float t0) {
  BuildInputs in(m.kept_cost);
  in.array(m.COST) << m.ITERATION << (m.ITERATION == 0 ? t0 : 0.0f) << m.SIMINTERVAL
                   << m.AGGINTERVAL << m.NOOFPATHINT << m.NOOFLT << m.NOOFIOC << m.NOOFARCS;
  in << m.network_version;
  in.array(m.LINK_IDEN)
      .array(m.FORTOBACKLINK)
      .array(m.BACKTOFORLINK)
      .array(m.BACKPOINTR)
      .array(m.UNODEOFBACKLINK);
  in << m.TOLLFLAG << m.VALUEOFTIME << m.TOLLTIME_ALL << m.TOLLTIME_HOTLOV << m.TOLLTIME_HOTHOV
     << m.NOOFTOLLLINKS << m.tolls_version;
  in.array(m.LINKTOLLS);
}

}  // namespace

void clear_link_costs(Model& m) {
  m.COST.fill(0.0f);
  m.kept_cost.built = false;
}

void LINK_PRICING(Model& m) {
  note_call(m, "LINK_PRICING");
  const float t0 = pricing_clock(m);
  gather_cost_inputs(m, t0);
  build_unless_kept(m.kept_cost, m.COST, "COST", [&] { build_costs(m, t0); });
  warn_misplaced_tolls(m, t0);
  if (m.ITERATION == 0 && (m.NOOFINCIDENTS > 0 || m.NOOFWORKZONES > 0)) close_blocked_links(m, t0);
}

}  // namespace mervalton
