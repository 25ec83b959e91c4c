// Snow on the road: while snow falls or lies anywhere, every lane of every
// link gathers it, a daily plow schedule clears lanes, and the depths turn
// into the speed factor and the usable lane-miles of each link.
#include <cstdint>
#include <vector>

#include "core/fortran_math.h"
#include "events/events.h"
#include "model/call_trace.h"
#include "model/network_lookups.h"

namespace mervalton {

namespace {

constexpr int32_t kLaneCells = 10;
// Minutes a plowed lane stays clear.
constexpr float kClearMinutes = 120.0f;
constexpr int32_t kMinutesPerDay = 1440;

bool falls(float snow, float start, float end, float t) {
  return snow > 0.0f && start <= t && t < end;
}

// The snow intensity falling at t, per hour: of the periods in force, the
// last in the table.
float intensity(const Model& m, float t) {
  float s = 0.0f;
  if (m.NOOFNETWEATHER == 1) {
    if (falls(m.WEATHER_SNOW, m.WEATHER_ST, m.WEATHER_ET, t)) s = m.WEATHER_SNOW;
  } else if (m.NOOFNETWEATHER >= 2) {
    for (int32_t p = 1; p <= m.NOOFNETWEATHER; ++p)
      if (falls(m.NETWORK_SNOW(p), m.NETWORK_ST(p), m.NETWORK_ET(p), t)) s = m.NETWORK_SNOW(p);
  }
  return s;
}

// The plow slot of the day that t lies in; the schedule repeats every day.
int32_t plow_slot(const Model& m, float t) {
  const int32_t minute = MOD(FLOOR(t), kMinutesPerDay);
  const float slot_length =
      static_cast<float>(kMinutesPerDay) / static_cast<float>(m.NOOFPLOWCYCLES);
  const int32_t slot = INT(static_cast<float>(minute) / slot_length + 1.0f);
  return slot < 1 ? 1 : (slot > m.NOOFPLOWCYCLES ? m.NOOFPLOWCYCLES : slot);
}

bool has_plow_schedule(const Model& m) {
  return m.NOOFPLOWCYCLES >= 1 && m.NOOFSERVEDCOLS >= 1;
}

// A lane plowed within the last two hours is still clear.
bool kept_clear(const Model& m, int32_t l, int32_t j, float t) {
  const float served = m.LINKSERVEDTIME(l, j);
  return m.SNOWPLOWFLAG == 1 && served > 0.0f && t - served <= kClearMinutes;
}

// Clears the deepest cell of link l (the lowest cell of equal depths).
void plow_once(Model& m, int32_t l, float t) {
  int32_t k = 1;
  for (int32_t c = 2; c <= kLaneCells; ++c)
    if (m.SNOWDEPTH(l, c) > m.SNOWDEPTH(l, k)) k = c;
  m.SNOWDEPTH(l, k) = 0.0f;
  m.LINKSERVEDTIME(l, k) = t;
}

// The look-up row of a depth: the first bound at or above it, the last row
// past all the others' bounds.
int32_t factor_row(const Model& m, float depth) {
  for (int32_t r = 1; r <= m.NOOFSNOWROWS - 1; ++r)
    if (m.SAFACTOR(r, 1) >= depth) return r;
  return m.NOOFSNOWROWS;
}

// One link's update. `plowings` is how often the current plow slot lists
// the link, `zone` the work zone in force on it (0 for none).
void update_link(Model& m, int32_t l, float t, float snow, int32_t plowings, int32_t zone) {
  const int32_t lanes = m.NLANES(l);
  const float fall = (snow * m.SIMINTERVAL) / 60.0f;
  for (int32_t j = 1; j <= lanes; ++j) {
    if (kept_clear(m, l, j, t))
      m.SNOWDEPTH(l, j) = 0.0f;
    else
      m.SNOWDEPTH(l, j) = fall + m.SNOWDEPTH(l, j);
  }
  for (int32_t c = 0; c < plowings; ++c) plow_once(m, l, t);

  float speed = 0.0f, capacity = 0.0f;
  for (int32_t j = 1; j <= lanes; ++j) {
    const int32_t r = factor_row(m, m.SNOWDEPTH(l, j));
    speed += m.SAFACTOR(r, 2);
    capacity += m.SAFACTOR(r, 3);
  }
  m.SPEEDREDUCTION(l) = speed / static_cast<float>(lanes);
  m.CAPACITYREDUCTION(l) = capacity / static_cast<float>(lanes);
  // Snow sets the lane-miles afresh, together with a work zone in force.
  const float lane_miles = static_cast<float>(lanes) * m.S(l);
  m.XL(l) = zone == 0
                ? lane_miles * m.CAPACITYREDUCTION(l)
                : lane_miles * (1.0f - m.WORKZONE(zone).WZ_CAPREDUCTION) * m.CAPACITYREDUCTION(l);
  mark_link_changed(m, l);
}

int32_t zone_link(Model& m, int32_t w) {
  return GETFLINKFROMNODE(m, m.WORKZONE(w).WZ_UNODE, m.WORKZONE(w).WZ_DNODE);
}

int32_t zone_in_force(Model& m, int32_t l, float t) {
  int32_t found = 0;
  for (int32_t w = 1; w <= m.NOOFWORKZONES; ++w) {
    const WORKZONE_REC& z = m.WORKZONE(w);
    if (z.WZ_START <= t && t < z.WZ_END && zone_link(m, w) == l) found = w;
  }
  return found;
}

bool any_snow_lying(const Model& m) {
  for (float d : m.SNOWDEPTH)
    if (d > 0.0f) return true;
  return false;
}

}  // namespace

void SNOWACCU_IMPACT(Model& m, int32_t link, float t) {
  int32_t plowings = 0;
  if (has_plow_schedule(m)) {
    const int32_t slot = plow_slot(m, t);
    for (int32_t c = 1; c <= m.NOOFSERVEDCOLS; ++c)
      if (m.LINKTOBESERVED(slot, c) == link) ++plowings;
  }
  update_link(m, link, t, intensity(m, t), plowings, zone_in_force(m, link, t));
}

void SNOWACCU_CHECK(Model& m, float t) {
  note_call(m, "SNOWACCU_CHECK", t);
  const float snow = intensity(m, t);
  if (!(snow > 0.0f) && !any_snow_lying(m)) return;

  // The plow slot's entries and the work zones in force are read once for
  // all links rather than once a link.
  std::vector<int32_t>& listed = m.snow_plowings;
  listed.assign(static_cast<size_t>(m.NOOFARCS) + 1, 0);
  if (has_plow_schedule(m)) {
    const int32_t slot = plow_slot(m, t);
    for (int32_t c = 1; c <= m.NOOFSERVEDCOLS; ++c) {
      const int32_t l = m.LINKTOBESERVED(slot, c);
      if (l >= 1 && l <= m.NOOFARCS) ++listed[static_cast<size_t>(l)];
    }
  }
  std::vector<int32_t>& zone_of = m.snow_zone_of_link;
  if (zone_of.size() < static_cast<size_t>(m.NOOFARCS) + 1)
    zone_of.assign(static_cast<size_t>(m.NOOFARCS) + 1, 0);
  for (int32_t w = 1; w <= m.NOOFWORKZONES; ++w) {
    const WORKZONE_REC& z = m.WORKZONE(w);
    if (!(z.WZ_START <= t && t < z.WZ_END)) continue;
    const int32_t l = zone_link(m, w);
    if (l < 1) continue;
    zone_of[static_cast<size_t>(l)] = w;
    m.snow_zone_links.push_back(l);
  }
  for (int32_t l = 1; l <= m.NOOFARCS; ++l)
    update_link(m, l, t, snow, listed[static_cast<size_t>(l)], zone_of[static_cast<size_t>(l)]);
  for (int32_t l : m.snow_zone_links) zone_of[static_cast<size_t>(l)] = 0;
  m.snow_zone_links.clear();
}

}  // namespace mervalton
