// Transit buses at their stops. The stop code of the route record ahead of
// the bus's current link says where on the link it stops: in a lane just
// before the link end, in a lane at mid-link, or in a bay at mid-link. A
// standing bus takes half a lane of the link's lane-miles (a bay stop only
// while it pulls in) and, at a link-end stop, one lane's share of every
// movement capacity, and it does its own time bookkeeping while it stands.
#include <algorithm>

#include "model/record_lists.h"
#include "movement/movement.h"
#include "movement/vehicle_moving_steps.h"

namespace mervalton {

namespace {

constexpr int32_t kStopEnd = 1;
constexpr int32_t kStopMid = 2;
constexpr int32_t kStopBay = 3;
constexpr int32_t kServed = 99;
constexpr float kEndStopPoint = 0.0075f;  // miles before the link end
constexpr float kPullInMinutes = 0.067f;

struct BusAtStop {
  int32_t l = 0, v = 0, b = 0, p = 0;
};

// The last bus whose vehicle index is v, 0 for none.
int32_t bus_of(const Model& m, int32_t v) {
  int32_t b = 0;
  for (int32_t k = 1; k <= m.NOOFBUSES; ++k)
    if (m.BUSID(k) == v) b = k;
  return b;
}

// Lane-miles the link's present vehicles fill at jam density: a stop
// never takes the link below it.
float lane_mile_floor(const Model& m, int32_t l) {
  return m.PARTOTAL(l) / jam_density(m, l);
}

float full_lane_miles(const Model& m, int32_t l) {
  return static_cast<float>(m.NLANES(l)) * m.S(l);
}

void add_stopped(Model& m, int32_t v, float minutes) {
  m.TTSTOP(v) += minutes;
  m.TTILNOW(v) += minutes;
  m.TOTVEHMINUTES += minutes;
}

// The bus reaches the stop point in this step: the rest of the step is
// spent at the stop. On a link at a standstill the whole step is.
void arrive_at_stop(Model& m, const BusAtStop& s, int32_t dwell_code, float point, float xparnew) {
  BUSATT_INSERT(m, s.b, s.p, 2, dwell_code);
  m.BUSTIME(s.b) = -m.BUSDWELL(s.b);
  const float speed = m.V(s.l);
  const float at_stop = speed > 0.0f ? (point - xparnew) / speed : m.SIMINTERVAL;
  m.DISTANS(s.v) += m.XPAR(s.v) - point;
  add_stopped(m, s.v, at_stop);
  m.BUSTIME(s.b) += at_stop;
  m.XPAR(s.v) = point;
}

// The dwell ends inside this step, BUSTIME minutes before its end: the bus
// stood for the part of the step before that, and moves on from the next
// step. A dwell shorter than the time at the stop in the arrival step would
// give back more than the link has: its lane-miles are capped at the full.
void release(Model& m, const BusAtStop& s, bool lane_stop) {
  const float stood = m.SIMINTERVAL - m.BUSTIME(s.b);
  add_stopped(m, s.v, stood);
  BUSATT_INSERT(m, s.b, s.p, 2, kServed);
  if (!lane_stop) return;
  const int32_t l = s.l;
  const float full = full_lane_miles(m, l);
  const float left = full - 0.5f * m.S(l) * stood / m.SIMINTERVAL;
  m.XL(l) = std::max(std::min(left, full), lane_mile_floor(m, l));
}

void still_dwelling_in_lane(Model& m, const BusAtStop& s, float point) {
  const int32_t l = s.l;
  m.XPAR(s.v) = point;
  add_stopped(m, s.v, m.SIMINTERVAL);
  m.XL(l) = std::max(m.S(l) * (static_cast<float>(m.NLANES(l)) - 0.5f), lane_mile_floor(m, l));
}

// Steps 4, 6 and 8: one more step at the stop; true when the bus stands
// there (which is every step of the dwell, the releasing one included).
bool dwell(Model& m, const BusAtStop& s, int32_t code) {
  const int32_t l = s.l;
  if (code == -kStopEnd || code == -kStopMid) {
    m.BUSTIME(s.b) += m.SIMINTERVAL;
    if (m.BUSTIME(s.b) > 0.0f) {
      release(m, s, true);
      return true;
    }
    const float point = code == -kStopEnd ? kEndStopPoint : 0.5f * m.S(l);
    still_dwelling_in_lane(m, s, point);
    if (code == -kStopEnd) {
      // The bus blocks one lane at the stop line for the whole step.
      const float lanes = static_cast<float>(m.NLANES(l));
      for (int32_t j = 1; j <= m.LLINK(l, TURN_COUNT); ++j)
        m.CAPACITY(l, j) -= m.CAPACITY(l, j) / lanes;
    }
    return true;
  }
  if (code == -kStopBay) {
    m.BUSTIME(s.b) += m.SIMINTERVAL;
    if (m.BUSTIME(s.b) >= 0.0f) {
      release(m, s, false);
      return true;
    }
    add_stopped(m, s.v, m.SIMINTERVAL);
    m.XL(l) = full_lane_miles(m, l);
    m.XPAR(s.v) = 0.5f * m.S(l);
    return true;
  }
  return false;
}

}  // namespace

void BUS_IMPACT(Model& m, int32_t l, int32_t v, float& XPARNEW, int32_t& BUSHELD) {
  BusAtStop s;
  s.l = l;
  s.v = v;
  s.b = bus_of(m, v);
  if (s.b == 0) return;
  // On the k-th link of its route the bus obeys the code of route node k+1.
  s.p = m.ICURRNT(v) + 1;
  const int32_t c0 = BUSATT_VALUE(m, s.b, s.p, 2);
  if (c0 == 0) return;
  // A stop changes the link's lane space and capacities.
  mark_link_changed(m, l);

  const float mid = 0.5f * m.S(l);
  if (c0 == kStopEnd && XPARNEW < kEndStopPoint) {
    arrive_at_stop(m, s, -kStopEnd, kEndStopPoint, XPARNEW);
    XPARNEW = kEndStopPoint;
    BUSHELD = 1;
  } else if (c0 == kStopMid && mid > XPARNEW) {
    arrive_at_stop(m, s, -kStopMid, mid, XPARNEW);
    XPARNEW = mid;
    BUSHELD = 1;
  } else if (c0 == kStopBay && mid > XPARNEW) {
    arrive_at_stop(m, s, -kStopBay, mid, XPARNEW);
    XPARNEW = mid;
    BUSHELD = 1;
    // Pulling into the bay takes part of a lane for a moment of the step.
    m.XL(l) = std::max(full_lane_miles(m, l) - 0.5f * m.S(l) * kPullInMinutes / m.SIMINTERVAL,
                       lane_mile_floor(m, l));
  }
  if (dwell(m, s, BUSSTOP(m, s.b, s.p))) BUSHELD = 1;
}

}  // namespace mervalton
