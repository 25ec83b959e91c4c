// Travel-risk factors from the travel-risk signs: a surcharge on a link's
// cost in the path search, for links that are risky to drive, say in bad
// weather.
#include <cstdint>

#include "events/events.h"
#include "events/kept_cost_tables.h"
#include "model/call_trace.h"

namespace mervalton {

namespace {

// The factor of sign s as a fraction. The product of the two factors is
// formed in 64 bits, so that no pair of factors the file can hold wraps
// round to a discount.
float sign_risk(const Model& m, int32_t s) {
  const int64_t product = int64_t{m.VMS(s, 2)} * int64_t{m.VMS(s, 3)};
  return static_cast<float>(product) / 100.0f;
}

void store(Model& m, int32_t b, int32_t first, int32_t last, float r) {
  for (int32_t t = first; t <= last; ++t)
    for (int32_t ioc = 1; ioc <= m.NOOFIOC; ++ioc)
      for (int32_t lt = 1; lt <= m.NOOFLT; ++lt) m.RISK(b, lt, ioc, t) = r;
}

void build_risk(Model& m, float t0) {
  m.RISK.fill(0.0f);
  if (m.RISKFLAG != 1 || m.NOOFVMS <= 0) return;
  for (int32_t s = 1; s <= m.NOOFVMS; ++s) {
    if (m.VMSTYPE(s) != VMSTYPE_TRAVELRISK) continue;
    const int32_t b = m.FORTOBACKLINK(m.VMS(s, 1));
    if (m.ITERATION == 0) {
      // The first run's paths leave now: only their first interval carries
      // the signs in force.
      if (m.VMS_START(s) * 60.0f <= t0 && t0 < m.VMS_END(s) * 60.0f)
        store(m, b, 1, 1, sign_risk(m, s));
    } else {
      const PathIntervalSpan span = path_interval_span(m, m.VMS_START(s), m.VMS_END(s));
      store(m, b, span.first, span.last, sign_risk(m, s));
    }
  }
}

// What the factors are built from: the clock in the first run, the
// backward star by the version its writers raise, and every travel-risk
// sign by value, since the shoulder schedule moves sign windows during a
// run and the event reload reads the table again.
void gather_risk_inputs(Model& m, float t0) {
  BuildInputs in(m.kept_risk);
  in.array(m.RISK) << m.ITERATION << (m.ITERATION == 0 ? t0 : 0.0f) << m.SIMINTERVAL
                   << m.AGGINTERVAL << m.NOOFPATHINT << m.NOOFLT << m.NOOFIOC << m.NOOFARCS;
  in << m.network_version;
  in.array(m.FORTOBACKLINK);
  in << m.RISKFLAG << m.NOOFVMS;
  if (m.RISKFLAG != 1) return;
  for (int32_t s = 1; s <= m.NOOFVMS; ++s) {
    if (m.VMSTYPE(s) != VMSTYPE_TRAVELRISK) continue;
    in << s << m.VMS(s, 1) << m.VMS(s, 2) << m.VMS(s, 3) << m.VMS_START(s) << m.VMS_END(s);
  }
}

}  // namespace

void LINK_RISK(Model& m) {
  note_call(m, "LINK_RISK");
  if (!m.RISK.allocated()) return;
  const float t0 = pricing_clock(m);
  gather_risk_inputs(m, t0);
  build_unless_kept(m.kept_risk, m.RISK, "RISK", [&] { build_risk(m, t0); });
}

}  // namespace mervalton
