// The stop line: a vehicle at the end of its link may cross the node in
// this step only while the movement capacities of the step last. It then
// files a crossing request into its next link, which the node transfer
// settles after the walk; otherwise it waits at the stop line and asks
// again in the next step. Fractional capacities left over become one whole
// crossing with their own probability.
#include "control/control.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "events/events.h"
#include "model/random.h"
#include "model/record_lists.h"
#include "movement/vehicle_moving_steps.h"

namespace mervalton {

namespace {

constexpr float kRoundFloor = 0.00001f;

[[noreturn]] void stop_not_a_successor(Model& m, const LinkEnd& e) {
  const int32_t v = e.v, l = e.l;
  STOP_RUN(m, free_line("ERROR:   next link"),
           free_line("J I idnod(i) NL iunod(nl)", v, l, m.IDNOD(l), e.nextlink,
                     destination_node(m, m.JDEST(v)), m.ISEC(v), m.JDEST(v), m.VEHCLASS2(v),
                     m.DESTVISIT(v), m.NOOFINTDST(v)),
           free_line("icu info vehclass", m.ICURRNT(v), m.INFO(v), m.VEHCLASS(v)));
}

// The slot of the next link among l's successors: its movement index.
int32_t movement_slot(Model& m, const LinkEnd& e) {
  const int32_t l = e.l;
  const int32_t n = m.LLINK(l, TURN_COUNT);
  for (int32_t k = 1; k <= n; ++k)
    if (m.LLINK(l, k) == e.nextlink) return k;
  stop_not_a_successor(m, e);
}

// A remainder below one vehicle becomes one vehicle with its own
// probability; whole values and remainders too small to matter take no draw.
void round_remainder(Model& m, float& c) {
  if (c >= kRoundFloor && c < 1.0f) {
    const float u = second_generator_draw(m);
    c = c > u ? 1.0f : 0.0f;
  }
}

// Capacity a crossing takes: a vehicle that has waited leaves at the
// link's service rate, not its saturation rate, and on freeways a vehicle
// counts by its passenger-car equivalents. A meter lets its queue go one
// vehicle at a time at the metered rate: the service-over-saturation share
// would cancel that rate out of the queue's discharge (capacity and share
// both scale with it), so a standing queue would pass the meter at the
// saturation flow. An incident or a work zone that lowers the link's rate
// would cancel out the same way, so the share is taken at the rate the
// link had before them, and their queue leaves at the saturation flow
// scaled by the lowered rate over that one.
float crossing_share(const Model& m, int32_t l, int32_t v) {
  float s = 1.0f;
  if (m.QFLAG(v) && !meter_holds(m, l))
    s = rate_before_events(m, l) * m.LINKWAF(l, 6) / (m.SATFLOWRATE(l) * m.LINKWAF(l, 7));
  return is_freeway_class(m.LINK_IDEN(l)) ? s * m.MTNUM(v) : s;
}

void file_request(Model& m, const LinkEnd& e) {
  const int32_t r = e.nextlink;
  m.INTOO(r).NTRAN += 1;
  const int32_t k = m.INTOO(r).NTRAN;
  // The first field grows the link's records when they are full; the
  // record then exists, and its other two fields are written in place.
  TRANLINK_INSERT(m, r, k, 1, e.v);
  TranLink& rec = m.TRANLINK_ARRAY(r).P.at(static_cast<size_t>(k) - 1);
  rec.FROMLINK = e.l;
  rec.VEHORDER = e.vehorder;
}

// The wait at the stop line: the rest of the step is queue time.
void hold(Model& m, int32_t v) {
  m.QFLAG(v) = true;
  m.XPAR(v) = 0.0f;
  const float rest = m.TLEFT(v);
  m.TQWAIT(v) += rest;
  m.TTILNOW(v) += rest;
  m.TTSTOP(v) += rest;
  m.TOTVEHMINUTES += rest;
}

// Takes the step's capacity for the crossing; false when none is left.
bool take_capacity(Model& m, int32_t l, int32_t slot, float share) {
  const int32_t move = m.MOVE(l, slot);
  if ((move == 1 || move == 6) && m.LEFT_CAPACITY(l) > 0.0f) {
    if (m.BAY(l) > 0) {
      m.LEFT_CAPACITY(l) -= 1.0f;
      return true;
    }
    if (m.CAPTOT(l) > 0.0f) {
      m.LEFT_CAPACITY(l) -= 1.0f;
      m.CAPTOT(l) -= 1.0f;
      return true;
    }
    // No bay and the link's total used up: the turner waits like any
    // other vehicle, or its time and distance would be counted twice.
    return false;
  }
  if (move == 3 && m.RIGHT_CAPACITY(l) > 0.0f) {
    if (m.BAYR(l) > 0) {
      m.RIGHT_CAPACITY(l) -= share;
      return true;
    }
    if (m.CAPTOT(l) > 0.0f) {
      m.RIGHT_CAPACITY(l) -= share;
      if (!is_freeway_class(m.LINK_IDEN(l))) m.CAPTOT(l) -= share;
      return true;
    }
    return false;
  }
  if (m.CAPACITY(l, slot) > 0.0f && m.CAPTOT(l) > 0.0f) {
    m.CAPACITY(l, slot) -= share;
    m.CAPTOT(l) -= share;
    return true;
  }
  return false;
}

}  // namespace

void request_or_hold(Model& m, const LinkEnd& e) {
  const int32_t l = e.l, v = e.v;
  const int32_t next_type = m.LINK_IDEN(e.nextlink);
  if (has_hov_lanes(next_type)) m.HOVFLAG(v) = true;
  if (has_hot_lanes(next_type)) m.HOTFLAG(v) = true;

  const int32_t slot = movement_slot(m, e);
  // Every request rounds all three, whatever its movement: the draws are
  // part of the run's random sequence.
  round_remainder(m, m.LEFT_CAPACITY(l));
  round_remainder(m, m.RIGHT_CAPACITY(l));
  round_remainder(m, m.CAPACITY(l, slot));

  if (take_capacity(m, l, slot, crossing_share(m, l, v)))
    file_request(m, e);
  else
    hold(m, v);
}

}  // namespace mervalton
