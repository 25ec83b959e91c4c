// Movement capacities where no signal divides the green: at an uncontrolled
// node every movement may run at the link's own rate (the link total holds
// the link to it), and at a four-way stop the table by the number of other
// queued approaches gives each turn its share.
#include <algorithm>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "linkmodel/capacity_branches.h"
#include "linkmodel/linkmodel.h"

namespace mervalton::capacity {

namespace {

constexpr int8_t MOVE_LEFT = 1;
constexpr int8_t MOVE_THROUGH = 2;
constexpr int8_t MOVE_RIGHT = 3;

}  // namespace

void uncontrolled(const Model& m, int32_t l, LinkCapacities& out) {
  const bool turn_pools = m.LINK_IDEN(l) == LINKTYPE_5;
  const float rate = out.maxflowrate;
  const int32_t moves = m.LLINK(l, TURN_COUNT);
  for (int32_t k = 1; k <= moves; ++k) {
    const float g = static_cast<float>(m.GREEN(l, k));
    const int8_t code = m.MOVE(l, k);
    if (turn_pools && code == MOVE_LEFT) {
      // One lane's saturation flow, whatever opposes it; the pool holds the
      // rate until the green multiplies it.
      const float left_rate = left_turn_rate(m, l, false, 0);
      out.store(Pool::Left, k, left_rate, false);
      out.store(Pool::Left, k, g * left_rate, true);
    } else if (turn_pools && code == MOVE_RIGHT) {
      out.store(Pool::Right, k, g * rate, true);
    } else {
      out.store(Pool::Movement, k, g * rate, true);
    }
  }
}

void check_four_way_table(Model& m) {
  if (m.STOPCAP4W_ROWS < 4 || m.STOPCAP4W_COLS < 3)
    STOP_RUN(m, free_line("Error in StopCap4Way.dat: a four-way stop needs 4 rows of 3 columns"));
}

// The link total is the largest pool, taken after each movement.
void four_way_stop(const Model& m, int32_t l, LinkCapacities& out) {
  out.captot = 0.0f;
  out.largest_pool_total = true;
  const int32_t q = std::min<int32_t>(m.TOTAL_COUNT(l) + 1, 4);
  const float thru = static_cast<float>(m.STOPCAP4W(q, 1));
  const float left = static_cast<float>(m.STOPCAP4W(q, 2));
  const float right = static_cast<float>(m.STOPCAP4W(q, 3));
  for (int32_t k = 1; k <= m.LLINK(l, TURN_COUNT); ++k) {
    const float s = static_cast<float>(static_cast<int32_t>(m.NLANES(l)) * m.GREEN(l, k));
    switch (m.MOVE(l, k)) {
      case MOVE_LEFT:
        out.store(Pool::Left, k, s * m.LINKWAF(l, 13) * left / 3600.0f, true);
        break;
      case MOVE_RIGHT:
        out.store(Pool::Right, k, s * m.LINKWAF(l, 15) * right / 3600.0f, true);
        break;
      case MOVE_THROUGH:
        out.store(Pool::Movement, k, s * m.LINKWAF(l, 14) * thru / 3600.0f, true);
        break;
      default: {
        // Half a left-side and half a right-side share; the left side takes
        // the table's first column, as the table is indexed for them.
        const float a = thru * m.LINKWAF(l, 13);
        out.store(Pool::Movement, k, s * (a + right * m.LINKWAF(l, 15)) * 0.5f / 3600.0f, true);
        break;
      }
    }
  }
}

}  // namespace mervalton::capacity
