// The left-turn rate of an approach per second of its green: one lane's
// saturation flow when nothing opposes the turn, else the permitted-turn
// tables by green share, opposing lanes and the flows on both approaches.
#include <algorithm>

#include "core/fortran_math.h"
#include "linkmodel/capacity_branches.h"
#include "linkmodel/linkmodel.h"

namespace mervalton {

namespace {

// Green-to-cycle class 1..5: a ratio on a common bound takes the higher
// class; ratios outside 0.3..0.8 take the nearest end class.
int32_t green_share_class(float gc) {
  int32_t k = 0;
  for (int32_t i = 1; i <= 5; ++i) {
    const float lo = 0.2f + 0.1f * static_cast<float>(i);
    const float hi = 0.3f + 0.1f * static_cast<float>(i);
    if (lo <= gc && gc <= hi) k = i;
  }
  if (gc < 0.3f) k = 1;
  if (gc > 0.8f) k = 5;
  return k;
}

// The per-lane flow of a link in hundreds of vehicles per hour, divided
// once more by its lanes.
float flow_value(const Model& m, int32_t l) {
  return m.C(l) * m.V(l) * 60.0f / (static_cast<float>(m.NLANES(l)) * 100.0f);
}

int32_t opposing_flow_class(float value) {
  const int32_t x = NINT(value);
  if (x <= 2) return 1;
  if (x <= 5) return x - 1;
  if (x <= 7) return 5;
  if (x <= 9) return 6;
  return 7;
}

}  // namespace

namespace capacity {

float left_turn_rate(const Model& m, int32_t l, bool opposed, int32_t o) {
  if (!opposed) return m.SATFLOWRATE(l) * m.LINKWAF(l, 7) / static_cast<float>(m.NLANES(l));
  const int32_t k = green_share_class(m.GCRATIO(l));
  const int32_t n = std::clamp<int32_t>(m.OPP_LANE(l), 1, 3);
  const int32_t q = opposing_flow_class(flow_value(m, o));
  float rate = 0.0f;
  if (m.BAY(l) > 0) {
    rate = static_cast<float>(m.LEFTCAPWB(k, n, q)) * m.LINKWAF(l, 9) *
           static_cast<float>(m.BAY(l)) / 3600.0f;
  } else {
    const int32_t f = std::clamp(INT(flow_value(m, l)), 1, 7);
    rate = static_cast<float>(m.LEFTCAPWOB(k, n, f, q)) * m.LINKWAF(l, 9) / 3600.0f;
  }
  // The tables give turns per hour of cycle; the pool is filled during green.
  if (m.GCRATIO(l) > 0.0f) rate = rate / m.GCRATIO(l);
  return rate;
}

}  // namespace capacity

void GET_LEFT_CAPACITY(Model& m, int32_t link, int32_t opposed) {
  m.LEFT_CAPACITY(link) = capacity::left_turn_rate(m, link, opposed > 0, m.OPP_LINKS(link));
}

}  // namespace mervalton
