// Movement capacities on the approaches of a signal: green seconds times a
// rate, left turns at the permitted left-turn rate (opposed when the
// opposing approach has green towards this link's upstream node), the
// other movements at a rate lowered for the left turners among them.
#include "linkmodel/capacity_branches.h"
#include "linkmodel/linkmodel.h"

namespace mervalton::capacity {

namespace {

constexpr int8_t MOVE_LEFT = 1;
constexpr int8_t MOVE_RIGHT = 3;

}  // namespace

// The opposing approach counts only while it moves back along this link.
int32_t moving_opposite(const Model& m, int32_t l) {
  const int32_t o = m.OPP_LINKP(l);
  if (o <= 0) return 0;
  for (int32_t p = 1; p <= m.LLINK(o, TURN_COUNT); ++p) {
    if (m.GREEN(o, p) == 0) continue;
    const int32_t k = m.LLINK(o, p);
    if (m.IUNOD(k) == m.IDNOD(l) && m.IDNOD(k) == m.IUNOD(l)) return o;
  }
  return 0;
}

void signalised(const Model& m, int32_t l, float r, int32_t opp, LinkCapacities& out) {
  out.opp_links = opp;
  // The left-turn rate is taken once, for the first left movement (and
  // stands in the left pool until a left movement's green multiplies it);
  // every left movement then gets its own green times that rate (the later
  // one stands), never the green times a pool already in vehicles.
  float left_rate = 0.0f;
  for (int32_t k = 1; k <= m.MOVE(l, 12); ++k) {
    if (m.MOVE(l, k) != MOVE_LEFT) continue;
    if (m.GREEN(l, k) > 0) r = adjusted_saturation_rate(m, l, out.maxflowrate);
    left_rate = left_turn_rate(m, l, opp > 0, opp);
    out.store(Pool::Left, k, left_rate, false);
    break;
  }
  for (int32_t k = 1; k <= m.LLINK(l, TURN_COUNT); ++k) {
    const float g = static_cast<float>(m.GREEN(l, k));
    switch (m.MOVE(l, k)) {
      case MOVE_LEFT:
        out.store(Pool::Left, k, g * left_rate, true);
        break;
      case MOVE_RIGHT:
        out.store(Pool::Right, k, g * r, true);
        break;
      default:
        out.store(Pool::Movement, k, g * r, true);
        break;
    }
  }
}

}  // namespace mervalton::capacity
