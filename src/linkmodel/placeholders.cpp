// Stands in for the link flow model until that subsystem is built: every
// real link may discharge its service rate over the whole step by every
// movement, origin connectors their fixed rate, speeds stay as read, and
// the link's mean discharge rate is its service rate.
#include <algorithm>

#include "core/fortran_math.h"
#include "driver/call_trace.h"
#include "linkmodel/linkmodel.h"

namespace mervalton {

namespace {

constexpr int32_t kDestConnector = 99;
constexpr int32_t kOriginConnector = 100;

}  // namespace

void FLOW_MODEL_UPDATE(Model& m, float t0) {
  note_call(m, "FLOW_MODEL_UPDATE", t0);
}

void GET_LINK_CAPACITY(Model& m) {
  note_call(m, "GET_LINK_CAPACITY");
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    m.CAPTOT(l) = 0.0f;
    m.C(l) = m.XL(l) >= 0.001f ? std::min(m.PARTOTAL(l) / m.XL(l), m.CMAX(l)) : m.CMAX(l);
  }
  // The whole step is green: its length in whole seconds.
  const float green = static_cast<float>(INT(m.SIMINTERVAL * 60.0f));
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    const int32_t type = m.LINK_IDEN(l);
    if (type == kDestConnector) continue;
    const float cap = type == kOriginConnector
                          ? m.SIMINTERVAL * m.MAXFLOWRATE(l)
                          : static_cast<float>(NINT(green * m.MAXFLOWRATEORIG(l)));
    m.CAPTOT(l) = cap;
    for (int32_t k = 1; k <= m.LLINK(l, 12); ++k) m.CAPACITY(l, k) = cap;
    if (type < kDestConnector) {
      m.LEFT_CAPACITY(l) = 0.0f;
      m.RIGHT_CAPACITY(l) = 0.0f;
    }
  }
}

void PENALTY_CALCULATION(Model& m, int32_t i) {
  note_call(m, "PENALTY_CALCULATION", i);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) m.AVEOUTFLOW(l) = m.MAXFLOWRATEORIG(l);
}

void LINK_PERFORMANCE(Model& m, int32_t i, float t0, float t1) {
  note_call(m, "LINK_PERFORMANCE", i, t0, t1);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    m.OUTFLOW(l) = 0;
    m.OUTLEFT(l) = 0;
  }
}

}  // namespace mervalton
