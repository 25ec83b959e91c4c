// Freeway on-ramps metered by occupancy feedback: every metering period the
// detector measure of each ramp in its window moves the ramp link's
// discharge rate towards what keeps the freeway at its target occupancy,
// within a maximum and a floor. After the window the unmetered rate
// returns. The capacity update derives the link's discharge from this rate.
#include "control/control.h"
#include "events/events.h"
#include "model/call_trace.h"

namespace mervalton {

namespace {

// The least a metered ramp link discharges, vehicles per second, whatever
// its lanes.
constexpr float MINRAMPRATE = 0.14f;

// The ramps name their links by "network.dat" position; the internal
// numbers are found once per run (a later run orders the links afresh, so a
// position that no longer matches is looked up again).
void find_ramp_links(Model& m) {
  const size_t n = static_cast<size_t>(m.NOOFRAMPS) + 1;
  bool fresh = m.ramp_detector_link.size() == n && m.ramp_metered_link.size() == n;
  for (int32_t r = 1; fresh && r <= m.NOOFRAMPS; ++r) {
    const int32_t d = m.ramp_detector_link[static_cast<size_t>(r)];
    const int32_t h = m.ramp_metered_link[static_cast<size_t>(r)];
    fresh = d >= 1 && d <= m.NOOFARCS && h >= 1 && h <= m.NOOFARCS &&
            m.ORIGINLINKINDEX(d) == m.DET_LINK(r) && m.ORIGINLINKINDEX(h) == m.DETECTOR_RAMP(r);
  }
  if (fresh) return;
  m.ramp_detector_link.assign(n, 0);
  m.ramp_metered_link.assign(n, 0);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    const int32_t pos = m.ORIGINLINKINDEX(l);
    if (pos == 0) continue;
    for (int32_t r = 1; r <= m.NOOFRAMPS; ++r) {
      if (m.DET_LINK(r) == pos) m.ramp_detector_link[static_cast<size_t>(r)] = l;
      if (m.DETECTOR_RAMP(r) == pos) m.ramp_metered_link[static_cast<size_t>(r)] = l;
    }
  }
}

void set_meter_hold(Model& m, int32_t h, bool holds) {
  const size_t n = static_cast<size_t>(m.NOOFARCS) + 1;
  if (m.ramp_meter_holds.size() != n) m.ramp_meter_holds.assign(n, 0);
  m.ramp_meter_holds[static_cast<size_t>(h)] = holds ? 1 : 0;
}

}  // namespace

bool meter_holds(const Model& m, int32_t l) {
  const auto k = static_cast<size_t>(l);
  return k < m.ramp_meter_holds.size() && m.ramp_meter_holds[k] != 0;
}

void RAMP_METERING(Model& m, float t0) {
  note_call(m, "RAMP_METERING", t0);
  find_ramp_links(m);
  const auto detector = [&](int32_t r) { return m.ramp_detector_link[static_cast<size_t>(r)]; };
  const auto ramp = [&](int32_t r) { return m.ramp_metered_link[static_cast<size_t>(r)]; };

  // Every call after a window has passed puts the unmetered rate back.
  for (int32_t r = 1; r <= m.NOOFRAMPS; ++r) {
    const int32_t h = ramp(r);
    if (m.RAMP_END(r) < t0 && h > 0) {
      m.MAXFLOWRATEORIG(h) = m.INPUT_FLOW_RATE_ORIG(h);
      mark_link_changed(m, h);
      set_meter_hold(m, h, false);
      // The rate is put back over any incident or work zone on the ramp,
      // whose rate from before may be the metered one.
      drop_rate_before_events(m, h);
    }
  }

  for (int32_t r = 1; r <= m.NOOFRAMPS; ++r) {
    const int32_t d = detector(r);
    const int32_t h = ramp(r);
    if (m.RAMP_START(r) <= t0 && t0 <= m.RAMP_END(r) && d > 0 && h > 0) {
      // Feet of travel in the zone per foot of zone, per lane and interval
      // of the period.
      m.OCCUP(r) = m.OCCUP(r) / m.DETECTOR_LENGTH(r);
      m.OCCUP(r) =
          m.OCCUP(r) / (static_cast<float>(int64_t{m.NLANES(d)} * m.RAMPUPDATEMIN) / m.SIMINTERVAL);
      const float lanes = static_cast<float>(m.NLANES(h));
      const float alpha = m.RAMP_PAR(r, 1);
      const float beta = m.RAMP_PAR(r, 2);
      const float satflow = m.RAMP_PAR(r, 3);
      // The law is incremental: the rate per lane moves with the gap
      // between the target and the measured occupancy.
      m.MAXFLOWRATEORIG(h) = m.MAXFLOWRATEORIG(h) / lanes + alpha * (beta - m.OCCUP(r));
      m.MAXFLOWRATEORIG(h) = lanes * m.MAXFLOWRATEORIG(h);
      if (m.MAXFLOWRATEORIG(h) > satflow * lanes) m.MAXFLOWRATEORIG(h) = satflow * lanes;
      if (m.MAXFLOWRATEORIG(h) < MINRAMPRATE) m.MAXFLOWRATEORIG(h) = MINRAMPRATE;
      mark_link_changed(m, h);
      set_meter_hold(m, h, true);
    }
    m.OCCUP(r) = 0.0f;
  }
}

}  // namespace mervalton
