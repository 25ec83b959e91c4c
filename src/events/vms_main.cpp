// Message signs act in windows of simulation time. Once per interval, before
// the step, the dispatch moves the shoulder signs to their next window and
// hands every active sign that acts on link speeds or limits to its
// handler; a variable-speed-limit sign whose window is over gives its link
// back the limit it has without it. The window test is one rule for the
// dispatch (at the interval start), the vehicles' responses at link ends
// (at its end) and the status blocks.
#include "core/fortran_math.h"
#include "events/events.h"
#include "events/sign_steps.h"
#include "model/call_trace.h"

namespace mervalton {

namespace {

// The interval before the one starting at t, formed as the loop forms
// interval starts, so that a schedule row ending between two starts is met
// exactly once.
float previous_start(const Model& m, float t) {
  const int32_t i = NINT(t / m.SIMINTERVAL) + 1;
  return static_cast<float>(i - 2) * m.SIMINTERVAL;
}

// A schedule row hands over to the next one in the first interval whose
// start reaches its end; of several rows ending there the last decides.
void shoulder_schedule(Model& m, float t) {
  const float before = m.SIMINTERVAL > 0.0f ? previous_start(m, t) : t;
  for (int32_t q = 1; q <= m.NOOFSHOULDERLINKS - 1; ++q) {
    const float end = static_cast<float>(m.SE_SHLANE(q, 2));
    const bool reached = m.SIMINTERVAL > 0.0f ? before < end && end <= t : end == t;
    if (!reached) continue;
    for (int32_t s = 1; s <= m.NOOFSHOULDERSIGNS; ++s) {
      m.VMS_START(s) = static_cast<float>(m.SE_SHLANE(q + 1, 1));
      m.VMS_END(s) = static_cast<float>(m.SE_SHLANE(q + 1, 2));
    }
  }
}

// Without its sign the link has the limit of "network.dat", or that of a
// work zone in effect there.
void restore_limit(Model& m, int32_t link) {
  int32_t zone = 0;
  const int32_t limit = work_zone_limit(m, link, zone) ? zone : m.SPEEDLIMIT_ORG(link);
  if (m.SPEEDLIMIT(link) != limit) mark_link_changed(m, link);
  m.SPEEDLIMIT(link) = limit;
}

}  // namespace

bool vms_active(const Model& m, int32_t s, float t) {
  return m.VMS_START(s) <= t && t < m.VMS_END(s);
}

bool vms_expired(const Model& m, int32_t s, float t) {
  return m.VMS_END(s) <= t;
}

void VMS_MAIN(Model& m, float t) {
  note_call(m, "VMS_MAIN", t);
  if (m.NOOFVMS <= 0) return;
  if (m.SHOULDERFLAG == 1) shoulder_schedule(m, t);
  // In table order: each sign acts on what the signs before it left.
  for (int32_t s = 1; s <= m.NOOFVMS; ++s) {
    const int32_t type = m.VMSTYPE(s);
    if (vms_active(m, s, t)) {
      if (type == VMSTYPE_SPEEDADVISORY) VMS_SPEED(m, s);
      if (type == VMSTYPE_SPEEDREDUCTION) VMS_WEATHER_SPEED(m, s);
      if (type == VMSTYPE_VSL) VSL(m, s, t);
    } else if (type == VMSTYPE_VSL && vms_expired(m, s, t)) {
      restore_limit(m, m.VMS(s, 1));
    }
  }
}

}  // namespace mervalton
