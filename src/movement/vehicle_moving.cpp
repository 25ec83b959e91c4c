// The movement step: every vehicle on every link advances by its link's
// speed over one step. A vehicle that stays on the link keeps its clocks
// and feeds the ramp detectors; one that reaches the link end stops,
// arrives, or chooses its next link and asks to cross the node. Links are
// walked in ascending number and each list in entry order, because the
// crossing requests, and every random draw, follow that order.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/array_views.h"
#include "core/free_format.h"
#include "model/call_trace.h"
#include "model/linklist.h"
#include "movement/movement.h"
#include "movement/vehicle_moving_steps.h"

namespace mervalton {

namespace {

constexpr float kFeetPerMile = 5280.0f;

// Whether a vehicle's trip may end at node n. Later runs know some stops
// by the path position where they were reached, at any node.
bool trip_may_end_at(const Model& m, int32_t n) {
  return m.ITERATION != 0 || may_be_destination_node(m, n);
}

bool stops_or_arrives(Model& m, const LinkEnd& e, int32_t n) {
#ifdef MERVALTON_CHECK_BOUNDS
  if (!trip_may_end_at(m, n) && stop_or_arrive(m, e, n)) {
    std::fprintf(stderr, "vehicle %d ended a trip at node %d, where no destination lies\n", e.v, n);
    std::abort();
  }
#endif
  return trip_may_end_at(m, n) && stop_or_arrive(m, e, n);
}

void clear_step_state(Model& m) {
  mark_destination_nodes(m);
  std::fill(m.NODE_SEQUENCE_TMP.begin(), m.NODE_SEQUENCE_TMP.end(), 0);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) m.INTOO(l).NTRAN = 0;
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) m.INTOO(l).NREACH = 0;
  ++m.movement_step;
}

// Feet travelled inside the detector zone of ramp r in this step, by a
// vehicle that went from `from` to `to` feet before the link end. An edge
// met exactly counts nothing.
float detector_feet(const Model& m, int32_t r, float from, float to) {
  const float up = static_cast<float>(m.DETECTOR(r, 4));
  const float down = static_cast<float>(m.DETECTOR(r, 5));
  if (from > up && to < down) return m.DETECTOR_LENGTH(r);
  if (from < up && to > down) return m.QVEHLENGTH;
  if (from > up && down < to && to < up) return up - to;
  if (down < from && from < up && to < down) return from - down;
  return 0.0f;
}

// The metered ramps whose freeway detector lies on link l, as a range of
// detector_ramps; empty for most links.
struct DetectorRamps {
  int32_t first = 0, last = 0;
};

DetectorRamps detector_ramps_of(const Model& m, int32_t l) {
  const int32_t pos = m.ORIGINLINKINDEX(l);
  if (pos <= 0 || static_cast<size_t>(pos) + 1 >= m.detector_ramp_start.size()) return {};
  return {m.detector_ramp_start[static_cast<size_t>(pos)],
          m.detector_ramp_start[static_cast<size_t>(pos) + 1]};
}

// Occupancy of every metered ramp whose freeway detector lies on the link.
void add_detector_occupancy(Model& m, DetectorRamps ramps, float xparold, float xparnew) {
  if (ramps.first == ramps.last) return;
  const float from = xparold * kFeetPerMile;
  const float to = xparnew * kFeetPerMile;
  for (int32_t k = ramps.first; k < ramps.last; ++k) {
    const int32_t r = m.detector_ramps[static_cast<size_t>(k)];
    m.OCCUP(r) += detector_feet(m, r, from, to);
  }
}

// What is the same for every vehicle of link l in the step: nothing the walk
// does to one vehicle changes the link's speed, length or detectors, and a
// list only loses vehicles during the walk, so a link that counts no truck
// or bus (buses count with the trucks) carries none all through it.
struct LinkStep {
  float speed = 0.0f;
  float advance = 0.0f;  // miles a vehicle covers in the step at the link's speed
  float half = 0.0f;     // the midpoint, where the link volume is counted
  bool counted = false;  // the step lies in the statistics period
  bool may_carry_bus = false;
  DetectorRamps ramps;
};

LinkStep link_step(const Model& m, int32_t l, float t) {
  LinkStep k;
  k.speed = m.V(l);
  k.advance = k.speed > 0.0f ? k.speed * m.SIMINTERVAL : 0.0f;
  k.half = m.S(l) * 0.5f;
  k.counted = m.STATSTART <= t && t < m.STATEND;
  k.may_carry_bus = m.NTRUCK(l) != 0;
  k.ramps = detector_ramps_of(m, l);
  return k;
}

// Minutes to the link end in the step from xpar miles before it. A link at
// a standstill: a vehicle at the stop line is at the end at once, any other
// stays where it is for the whole step.
float time_to_end(float xpar, float speed, float step) {
  if (speed > 0.0f) return xpar / speed;
  return xpar > 0.0f ? step : 0.0f;
}

void set_step_times(Model& m, int32_t v, float tocross, float step) {
  m.TOCROSS(v) = tocross;
  m.TLEFT(v) = step - tocross;
}

// The link-end sequence. True when the vehicle left the link.
bool reach_link_end(Model& m, LinkEnd& e) {
  const int32_t l = e.l, v = e.v;
  m.INTOO(l).NREACH += 1;
  m.TTILNOW(v) += m.TOCROSS(v);
  m.TOTVEHMINUTES += m.TOCROSS(v);
  // XPAR stays: an arrival or a wait sets it to 0, a crossing sets it on
  // the new link, and a dwelling vehicle keeps it until its dwell ends.

  if (stops_or_arrives(m, e, m.IDNOD(l))) return true;

  int32_t next = 0;
  GETLINK(m, e.t, v, l, m.ICURRNT(v), next, 1);
  m.NEXLINK(v) = next;
  // The choice may have rewritten the path while naming the same link.
  forget_kept_turn(m, v);
  e.nextlink = next;

  // A next link that ends at the stop or destination (a destination
  // connector) is never entered: the vehicle stops or arrives here.
  if (stops_or_arrives(m, e, m.IDNOD(e.nextlink))) return true;

  respond_to_signs(m, e);
  request_or_hold(m, e);
  return false;
}

// A vehicle that reaches the link end or may be a bus, after its midpoint
// count. True when it left the link, so that the walk, already on the
// vehicle behind, does not move on.
bool move_vehicle_on(Model& m, LinkEnd& e, const LinkStep& k, float xparold, float xparnew) {
  const int32_t l = e.l, v = e.v;
  const float step = m.SIMINTERVAL;
  const float speed = k.speed;
  const float advance = k.advance;

  if (k.may_carry_bus && m.VEHCLASS2(v) == 7) {
    set_step_times(m, v, time_to_end(xparold, speed, step), step);
    int32_t busheld = 0;
    BUS_IMPACT(m, l, v, xparnew, busheld);
    if (busheld == 1) return false;
  }

  m.DISTANS(v) += std::max(0.0f, std::min(advance, xparold));

  if (xparnew > 0.0f) {
    m.XPAR(v) = xparnew;
    m.TTILNOW(v) += step;
    m.TOTVEHMINUTES += step;
    add_detector_occupancy(m, k.ramps, xparold, xparnew);
    return false;
  }
  // The step's times are read only at the link end (the crossing request,
  // a stop, an arrival) and in the transfer of the vehicles that asked to
  // cross in this step, so a vehicle that stays on its link is not given them.
  set_step_times(m, v, time_to_end(xparold, speed, step), step);
  return reach_link_end(m, e);
}

// What the walk of one link holds between the vehicles that only advance:
// the list pool, the columns and the vehicle-minutes total, taken afresh
// after every vehicle that goes to the link end or may be a bus, since
// what that vehicle's handling calls may move or change any of them.
struct Walk {
  explicit Walk(Model& m)
      : pool(m.VEHLIST_POOL.data()),
        xpar(m.XPAR),
        distans(m.DISTANS),
        ttilnow(m.TTILNOW),
        vehclass2(m.VEHCLASS2),
        total(m.TOTVEHMINUTES) {}
  const VEHLISTNODE* pool;
  // Vehicle columns: the walk touches a few for every vehicle, and going
  // through the arrays' own bounds and strides at each touch costs more
  // than the move itself.
  ArrayColumn<float> xpar, distans, ttilnow;
  ArrayColumn<int32_t> vehclass2;
  float total;
};

// The vehicles of link l in list order. Every vehicle is counted at the
// midpoint first; one that neither reaches the link end nor may be a bus
// only advances, which the loop does on its own; every other one goes
// through move_vehicle_on with the shared cursor and total in the model.
void walk_link(Model& m, LinkEnd& e, const LinkStep& k) {
  const int32_t l = e.l;
  const float step = m.SIMINTERVAL;
  const float advance = k.advance;
  Walk w(m);
  const bool detectors = k.ramps.first != k.ramps.last;
  int32_t cursor = m.MTXJ_CURSOR;
  int32_t vehorder = e.vehorder;
  for (;;) {
    const int32_t v = w.pool[cursor].VHCID;
    if (v <= 0) break;
    vehorder += 1;
    const float xparold = w.xpar(v);
    const float xparnew = xparold - advance;

    if (k.counted && xparold > k.half && k.half >= xparnew) {
      m.ACCUVOL(l) += 1;
      m.LINKVOLUME(l) += 1;
    }

    if (xparnew > 0.0f && !(k.may_carry_bus && w.vehclass2(v) == 7)) {
      w.distans(v) += std::max(0.0f, std::min(advance, xparold));
      w.xpar(v) = xparnew;
      w.ttilnow(v) += step;
      w.total += step;
      if (detectors) add_detector_occupancy(m, k.ramps, xparold, xparnew);
    } else {
      e.v = v;
      e.vehorder = vehorder;
      e.nextlink = m.NEXLINK(v);
      m.MTXJ_CURSOR = cursor;
      m.TOTVEHMINUTES = w.total;
      const bool left = move_vehicle_on(m, e, k, xparold, xparnew);
      w = Walk(m);
      cursor = m.MTXJ_CURSOR;
      // A removal at the link end leaves the cursor on the vehicle behind.
      if (left) continue;
    }
    const int32_t next = w.pool[cursor].NEXT;
    if (next == 0) break;
    cursor = next;
  }
  e.vehorder = vehorder;
  m.MTXJ_CURSOR = cursor;
  m.TOTVEHMINUTES = w.total;
}

}  // namespace

// Every stop and destination a vehicle heads for is some destination's
// node, so at any other node the first run's stop and arrival tests fail
// for every vehicle, and need not read its stops.
void mark_destination_nodes(Model& m) {
  int32_t top = std::max(m.NOOFNODES, 0);
  for (const int32_t n : m.DESTINATION) top = std::max(top, n);
  std::vector<uint8_t>& mark = m.destination_at_node;
  mark.assign(static_cast<size_t>(top) + 1, 0);
  for (const int32_t n : m.DESTINATION)
    if (n >= 0) mark[static_cast<size_t>(n)] = 1;
}

void VEHICLE_MOVING(Model& m, float t0) {
  note_call(m, "VEHICLE_MOVING", t0);
  clear_step_state(m);

  LinkEnd e;
  e.t = t0;
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    e.l = l;
    e.vehorder = 0;
    const LinkStep k = link_step(m, l, t0);
    m.MTXJ_CURSOR = m.LINKVEHLIST(l);
    if (m.NPAR(l) > 0 && m.LISTNODE(m.MTXJ_CURSOR).VHCID <= 0)
      m.console(free_line("error in npar and mtxj"));
    walk_link(m, e, k);
  }
}

}  // namespace mervalton
