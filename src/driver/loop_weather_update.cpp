// Adverse weather lowers speeds, densities and capacities. At the start of
// every interval the visibility, rain and snow in force turn into 18
// factors per link, each between 0.1 and 1.0, that the flow model, the
// capacity routines and the mover multiply into their parameters.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "driver/loop_steps.h"
#include "model/model.h"
#include "model/network_lookups.h"

namespace mervalton {

namespace {

constexpr int32_t kFactors = 18;

using Factors = std::array<float, kFactors>;

// The coefficients are constant, visibility, rain, snow, rain x visibility
// and snow x visibility; the sum is formed in double and rounded once.
Factors weather_factors(const Model& m, float vis, float rain, float snow) {
  Factors f{};
  const double v = vis, r = rain, s = snow;
  for (int32_t k = 1; k <= kFactors; ++k) {
    const double x = static_cast<double>(m.WAF(k, 1)) + static_cast<double>(m.WAF(k, 2)) * v +
                     static_cast<double>(m.WAF(k, 3)) * r + static_cast<double>(m.WAF(k, 4)) * s +
                     static_cast<double>(m.WAF(k, 5)) * r * v +
                     static_cast<double>(m.WAF(k, 6)) * s * v;
    f[k - 1] = static_cast<float>(x);
  }
  return f;
}

void set_link(Model& m, int32_t l, const Factors& f) {
  for (int32_t k = 1; k <= kFactors; ++k) m.LINKWAF(l, k) = f[k - 1];
}

void clamp_link(Model& m, int32_t l) {
  for (int32_t k = 1; k <= kFactors; ++k) {
    float& x = m.LINKWAF(l, k);
    if (x > 1.0f) x = 1.0f;
    if (x < 0.1f) x = 0.1f;
  }
}

void clamp_all(Model& m) {
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) clamp_link(m, l);
}

// Network weather leaves the zone connectors as they are.
void set_network_weather(Model& m, float vis, float rain, float snow) {
  const Factors f = weather_factors(m, vis, rain, snow);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    const int32_t type = m.LINK_IDEN(l);
    if (type != LINKTYPE_DESTCONNECTOR && type != LINKTYPE_ORIGINCONNECTOR) set_link(m, l, f);
  }
}

void update_factors(Model& m, float t0) {
  m.LINKWAF.fill(1.0f);

  // A visibility of 0 or less switches a network period off, whatever its
  // rain and snow. Of overlapping periods the last active one decides.
  if (m.NOOFNETWEATHER == 1) {
    if (m.WEATHER_VISIBILITY > 0.0f && m.WEATHER_ST <= t0 && t0 < m.WEATHER_ET) {
      set_network_weather(m, m.WEATHER_VISIBILITY, m.WEATHER_RAIN, m.WEATHER_SNOW);
      clamp_all(m);
    }
  } else if (m.NOOFNETWEATHER > 1) {
    for (int32_t p = 1; p <= m.NOOFNETWEATHER; ++p) {
      if (m.NETWORK_VISIBILITY(p) > 0.0f && m.NETWORK_ST(p) <= t0 && t0 < m.NETWORK_ET(p)) {
        set_network_weather(m, m.NETWORK_VISIBILITY(p), m.NETWORK_RAIN(p), m.NETWORK_SNOW(p));
        clamp_all(m);
      }
    }
  }

  // A link's own weather replaces the network weather there, connectors
  // included and without a visibility test.
  if (m.NOOFLINKWEATHERS > 0) {
    for (int32_t w = 1; w <= m.NOOFLINKWEATHERS; ++w) {
      const LINKWEATHERS_REC& rec = m.LINKWEATHERS(w);
      const int32_t l = link_of_nodes(m, rec.LW_UNODE, rec.LW_DNODE);
      if (l == 0) continue;
      const int32_t periods =
          std::min<int32_t>(rec.LW_NOOFPERIODS, static_cast<int32_t>(rec.WEATHERS.size()));
      for (int32_t j = 1; j <= periods; ++j) {
        const auto& p = rec.WEATHERS[j - 1];
        if (p.LW_START <= t0 && t0 < p.LW_END)
          set_link(m, l, weather_factors(m, p.LW_VISIBILITY, p.LW_RAIN, p.LW_SNOW));
      }
    }
    clamp_all(m);
  }
}

// The link passes work out afresh every link whose factors changed.
void mark_changed_factors(Model& m, const std::vector<float>& before) {
  size_t i = 0;
  for (int32_t k = 1; k <= kFactors; ++k)
    for (int32_t l = 1; l <= m.NOOFARCS; ++l, ++i)
      if (!same_bits(m.LINKWAF(l, k), before[i])) mark_link_changed(m, l);
}

}  // namespace

void loop_weather_update(Model& m, float t0) {
  if (m.link_marks.empty() || !m.LINKWAF.allocated() || m.LINKWAF.ubound(1) != m.NOOFARCS) {
    update_factors(m, t0);
    return;
  }
  std::vector<float> before;
  before.reserve(static_cast<size_t>(m.NOOFARCS) * kFactors);
  for (int32_t k = 1; k <= kFactors; ++k)
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) before.push_back(m.LINKWAF(l, k));
  update_factors(m, t0);
  mark_changed_factors(m, before);
}

}  // namespace mervalton
