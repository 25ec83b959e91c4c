// A reversible facility: lanes that serve an inbound direction inside a
// daily window of minutes and an outbound direction outside it, each
// direction with its own message signs after those of "vms.dat". The lanes
// change over only once the direction being closed has no vehicle left on
// it; meanwhile the coming direction's signs are lit as soon as a trip over
// it, started now, would end past the window edge.
#include <cstdint>

#include "core/fortran_math.h"
#include "events/events.h"
#include "model/call_trace.h"

namespace mervalton {

namespace {

// Minutes a coming direction's signs stay lit once the lanes are its:
// until the next switch ends them.
constexpr float kAllDay = 1440.0f;

struct Direction {
  const FArray<int32_t, 1>* links;
  int32_t nlinks;
  int32_t first_sign;  // row of its first sign in the sign table
  int32_t nsigns;
};

Direction inbound(const Model& m) {
  return {&m.LINKS_FOR_INBOUND, m.NOOFREVLINKS_IN, m.NOOFVMS + 1, m.NOOFREVSIGNS_IN};
}

Direction outbound(const Model& m) {
  return {&m.LINKS_FOR_OUTBOUND, m.NOOFREVLINKS_OUT, m.NOOFVMS + m.NOOFREVSIGNS_IN + 1,
          m.NOOFREVSIGNS_OUT};
}

bool links_valid(const Model& m, const Direction& d) {
  if (d.nlinks > d.links->size()) return false;
  for (int32_t k = 1; k <= d.nlinks; ++k) {
    const int32_t l = (*d.links)(k);
    if (l < 1 || l > m.NOOFARCS) return false;
  }
  return true;
}

// The facility acts only when it is wholly described: a window, links of
// the network in both lists, and signs that lie within the rows the sign
// table keeps for it. Anything less leaves it idle rather than writing past
// the table or reading travel times of no link.
bool facility_configured(const Model& m) {
  if (m.REVWINDOWSTART >= m.REVWINDOWEND) return false;
  if (m.NOOFREVSIGNS_IN < 0 || m.NOOFREVSIGNS_OUT < 0) return false;
  const int64_t signs = int64_t{m.NOOFREVSIGNS_IN} + m.NOOFREVSIGNS_OUT;
  if (signs > m.NOOFREVVMS) return false;
  if (m.NOOFVMS + signs > m.VMS_START.size() || m.NOOFVMS + signs > m.VMS_END.size()) return false;
  // The re-simulation of an assignment iteration runs without the path
  // search's arrays when nothing in it searches paths: then no direction
  // with links can be estimated.
  const bool lists = m.NOOFREVLINKS_IN > 0 || m.NOOFREVLINKS_OUT > 0;
  if (lists && (m.NOOFPATHINT < 1 || !m.TTIME.allocated() || m.TTIME.size(1) < m.NOOFARCS ||
                m.TTIME.size(2) < m.NOOFPATHINT))
    return false;
  return links_valid(m, inbound(m)) && links_valid(m, outbound(m));
}

bool inside_window(const Model& m, float x) {
  return static_cast<float>(m.REVWINDOWSTART) <= x && x < static_cast<float>(m.REVWINDOWEND);
}

// The time at which a trip over the direction, leaving at t, ends: the
// path search's link times with a tenth to spare, in whole intervals.
float arrival_over(const Model& m, const Direction& d, float t) {
  const int32_t p = path_interval(m, t);
  float sum = 0.0f;
  for (int32_t k = 1; k <= d.nlinks; ++k)
    sum = sum + 1.1f * m.TTIME(m.FORTOBACKLINK((*d.links)(k)), p);
  const float intervals = AINT(sum / m.SIMINTERVAL);
  return t + intervals * m.SIMINTERVAL;
}

bool direction_empty(const Model& m, const Direction& d) {
  int64_t vehicles = 0;
  for (int32_t k = 1; k <= d.nlinks; ++k) vehicles += m.VOLUME((*d.links)(k));
  return vehicles == 0;
}

void light_from(Model& m, const Direction& d, float t) {
  for (int32_t s = d.first_sign; s < d.first_sign + d.nsigns; ++s) m.VMS_START(s) = t;
}

// The lanes go over to `to`: the closing direction's signs end now at the
// latest, the opening direction's are lit from now at the latest, for the
// rest of the day.
void switch_lanes(Model& m, const Direction& from, const Direction& to, float t) {
  for (int32_t s = from.first_sign; s < from.first_sign + from.nsigns; ++s)
    if (t < m.VMS_END(s)) m.VMS_END(s) = t;
  for (int32_t s = to.first_sign; s < to.first_sign + to.nsigns; ++s) {
    if (t < m.VMS_START(s)) m.VMS_START(s) = t;
    m.VMS_END(s) = t + kAllDay;
  }
}

}  // namespace

void REVERSIBLE_LANE(Model& m, float t) {
  note_call(m, "REVERSIBLE_LANE", t);
  if (!facility_configured(m)) return;
  const Direction in = inbound(m);
  const Direction out = outbound(m);

  if (m.REVLANESTATE == 1 && inside_window(m, arrival_over(m, in, t))) {
    light_from(m, in, t);
    m.REVLANESTATE = 0;
  }
  if (m.REVLANESTATE == 2 && !inside_window(m, arrival_over(m, out, t))) {
    light_from(m, out, t);
    m.REVLANESTATE = 0;
  }
  if (m.REVLANESTATE != 0) return;

  // Each switch waits for the direction it closes to be clear.
  if (!inside_window(m, t)) {
    if (direction_empty(m, in)) {
      m.REVLANESTATE = 1;
      switch_lanes(m, in, out, t);
    }
  } else if (direction_empty(m, out)) {
    m.REVLANESTATE = 2;
    switch_lanes(m, out, in, t);
  }
}

}  // namespace mervalton
