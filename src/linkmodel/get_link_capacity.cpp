// How many vehicles may leave each link in this interval, and by which
// movement: green time, the downstream node's control type, the discharge
// rate and the capacity tables become whole-vehicle capacities that the
// vehicle walk then draws down.
#include <algorithm>

#include "driver/call_trace.h"
#include "linkmodel/capacity_branches.h"
#include "linkmodel/linkmodel.h"

namespace mervalton {

namespace {

enum ControlType : int32_t {
  CONTROL_NONE = 1,
  CONTROL_YIELD = 2,
  CONTROL_4WAYSTOP = 3,
  CONTROL_PRETIMED = 4,
  CONTROL_ACTUATED = 5,
  CONTROL_2WAYSTOP = 6,
  CONTROL_DUALRING = 7,
};

// Density as the link statistics report it: a link without usable lane
// space counts as jammed.
void density_pass(Model& m) {
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    m.CAPTOT(l) = 0.0f;
    m.C(l) = m.XL(l) >= 0.001f ? std::min(m.PARTOTAL(l) / m.XL(l), m.CMAX(l)) : m.CMAX(l);
  }
}

// Entries no branch writes would keep a pool of an earlier plan's control
// type (a left turner could cross at red on it): every real link starts
// its branch from nothing.
void clear_movement_pools(Model& m, int32_t l) {
  for (int32_t k = 1; k <= 11; ++k) m.CAPACITY(l, k) = 0.0f;
  m.LEFT_CAPACITY(l) = 0.0f;
  m.RIGHT_CAPACITY(l) = 0.0f;
}

void real_link_pass(Model& m) {
  bool four_way_checked = false, two_way_checked = false, yield_checked = false;
  const capacity::SignTable two_way = capacity::two_way_stop_table(m);
  const capacity::SignTable yield = capacity::yield_table(m);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    if (is_connector(m.LINK_IDEN(l))) continue;
    float g = 0.0f;
    for (int32_t k = 1; k <= m.LLINK(l, TURN_COUNT); ++k) g = std::max(g, static_cast<float>(m.GREEN(l, k)));
    // Trucks take more of the discharge than cars.
    const float h = 1.0f / (1.0f + m.TRUCKPCT(l) * (m.DYNPCE(l) - 1.0f));
    m.MAXFLOWRATE(l) = m.MAXFLOWRATEORIG(l) * h * m.LINKWAF(l, 6);
    m.CAPTOT(l) = static_cast<float>(NINT(g * m.MAXFLOWRATE(l)));
    const float r = m.MAXFLOWRATE(l);
    clear_movement_pools(m, l);
    switch (m.NODE(m.IDNOD(l), 2)) {
      case CONTROL_PRETIMED:
      case CONTROL_ACTUATED:
      case CONTROL_DUALRING:
        capacity::signalised(m, l, r);
        break;
      case CONTROL_NONE:
        capacity::uncontrolled(m, l);
        break;
      case CONTROL_4WAYSTOP:
        if (!four_way_checked) capacity::check_four_way_table(m);
        four_way_checked = true;
        capacity::four_way_stop(m, l);
        break;
      case CONTROL_2WAYSTOP:
        if (!two_way_checked) capacity::check_sign_table(m, two_way);
        two_way_checked = true;
        capacity::major_minor(m, l, r, two_way);
        break;
      case CONTROL_YIELD:
        if (!yield_checked) capacity::check_sign_table(m, yield);
        yield_checked = true;
        capacity::major_minor(m, l, r, yield);
        break;
      default:
        break;
    }
  }
}

// Origin connectors feed the network at their fixed rate whatever the
// control; the rate is taken per minute of the step, unrounded.
void origin_connector_pass(Model& m) {
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    if (m.LINK_IDEN(l) != LINKTYPE_ORIGINCONNECTOR) continue;
    const float cap = m.SIMINTERVAL * m.MAXFLOWRATE(l);
    m.CAPTOT(l) = cap;
    for (int32_t k = 1; k <= m.LLINK(l, TURN_COUNT); ++k) m.CAPACITY(l, k) = cap;
  }
}

}  // namespace

namespace capacity {

void link_capacity_passes(Model& m) {
  density_pass(m);
  index_sign_records(m);
  real_link_pass(m);
  clear_sign_record_index(m);
  origin_connector_pass(m);
}

}  // namespace capacity

void GET_LINK_CAPACITY(Model& m) {
  note_call(m, "GET_LINK_CAPACITY");
  capacity::link_capacity_passes(m);
}

}  // namespace mervalton
