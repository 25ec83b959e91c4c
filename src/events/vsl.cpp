// A variable-speed-limit sign turns the weather on its link into a speed
// limit: the visibility, rain and snow in force are looked up in the sign's
// table, and the line that matches takes its reduction off the limit of
// "network.dat". The flow model then caps the link's free-flow speed at it.
#include <algorithm>

#include "core/fortran_math.h"
#include "events/events.h"
#include "events/sign_steps.h"
#include "model/network_lookups.h"

namespace mervalton {

namespace {

struct Weather {
  float visibility = 10.0f;  // miles; 10 or more is clear
  float rain = 0.0f;
  float snow = 0.0f;
};

// Network weather first, then the link's own periods, which replace it in
// all three values; of several periods in force the last one decides.
Weather prevailing_weather(Model& m, int32_t link, float t) {
  Weather w;
  // A network period without visibility is switched off.
  if (m.NOOFNETWEATHER == 1) {
    if (m.WEATHER_VISIBILITY > 0.0f && m.WEATHER_ST <= t && t < m.WEATHER_ET)
      w = {m.WEATHER_VISIBILITY, m.WEATHER_RAIN, m.WEATHER_SNOW};
  } else if (m.NOOFNETWEATHER >= 2) {
    for (int32_t k = 1; k <= m.NOOFNETWEATHER; ++k) {
      if (m.NETWORK_VISIBILITY(k) > 0.0f && m.NETWORK_ST(k) <= t && t < m.NETWORK_ET(k))
        w = {m.NETWORK_VISIBILITY(k), m.NETWORK_RAIN(k), m.NETWORK_SNOW(k)};
    }
  }
  for (int32_t r = 1; r <= m.NOOFLINKWEATHERS; ++r) {
    const LINKWEATHERS_REC& rec = m.LINKWEATHERS(r);
    // A record the reader left empty names no link.
    if (link_of_nodes(m, rec.LW_UNODE, rec.LW_DNODE) != link) continue;
    const int32_t periods =
        std::min<int32_t>(rec.LW_NOOFPERIODS, static_cast<int32_t>(rec.WEATHERS.size()));
    for (int32_t j = 1; j <= periods; ++j) {
      const WEATHERPERIOD& p = rec.WEATHERS[static_cast<size_t>(j - 1)];
      if (p.LW_START <= t && t < p.LW_END) w = {p.LW_VISIBILITY, p.LW_RAIN, p.LW_SNOW};
    }
  }
  return w;
}

bool clear(const Weather& w) {
  return w.visibility >= 10.0f && w.rain <= 0.0f && w.snow <= 0.0f;
}

// Dry weather matches only a line whose upper bound admits none.
bool in_range(float x, float lower, float upper) {
  return x > 0.0f ? lower <= x && x <= upper : upper <= 0.0f;
}

bool line_matches(const Model& m, int32_t k, int32_t line, const Weather& w) {
  return m.VSL_V_L(k, line) <= w.visibility && w.visibility <= m.VSL_V_U(k, line) &&
         in_range(w.rain, m.VSL_R_L(k, line), m.VSL_R_U(k, line)) &&
         in_range(w.snow, m.VSL_S_L(k, line), m.VSL_S_U(k, line));
}

// The reduction always comes off the limit of "network.dat", so the cuts of
// successive intervals never add up. A cut that leaves less than 1 mph
// gives the model's minimum speed instead.
int32_t reduced_limit(const Model& m, int32_t link, float reduction) {
  const int32_t original = m.SPEEDLIMIT_ORG(link);
  const int32_t floor_speed = m.MGREENS(m.FLOWMODELNUM(link)).MG_MINSPEED;
  if (reduction >= static_cast<float>(original)) return floor_speed;
  const int32_t limit = INT(static_cast<float>(original) - reduction);
  return limit < 1 ? floor_speed : limit;
}

}  // namespace

bool work_zone_limit(Model& m, int32_t l, int32_t& limit) {
  bool found = false;
  for (int32_t z = 1; z <= m.NOOFWORKZONES; ++z) {
    if (!m.WZSTARTFLAG(z)) continue;
    const WORKZONE_REC& w = m.WORKZONE(z);
    if (link_of_nodes(m, w.WZ_UNODE, w.WZ_DNODE) != l) continue;
    limit = found ? std::min(limit, w.WZ_SPEEDLIMIT) : w.WZ_SPEEDLIMIT;
    found = true;
  }
  return found;
}

void VSL(Model& m, int32_t sign, float t) {
  const int32_t link = m.VMS(sign, 1);
  const int32_t k = m.VMS(sign, 3);
  const Weather w = prevailing_weather(m, link, t);
  // In clear weather, or with no matching line, the limit in force stays.
  if (clear(w)) return;
  bool matched = false;
  int32_t limit = 0;
  for (int32_t line = 1; line <= m.VSL_NUM_LINE(k); ++line) {
    if (!line_matches(m, k, line, w)) continue;
    limit = reduced_limit(m, link, m.VSL_SPEED(k, line));
    matched = true;
  }
  if (!matched) return;
  // Road works keep their own limit where it is the lower one.
  int32_t zone = 0;
  if (work_zone_limit(m, link, zone)) limit = std::min(limit, zone);
  if (m.SPEEDLIMIT(link) != limit) mark_link_changed(m, link);
  m.SPEEDLIMIT(link) = limit;
}

}  // namespace mervalton
