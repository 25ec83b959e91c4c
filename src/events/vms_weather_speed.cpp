// A speed-reduction sign stands for bad weather on one link: the vehicles
// there drive a fixed number of mph slower in this interval's step, but
// never slower than the minimum speed of the link's speed-density model.
#include "events/events.h"
#include "events/sign_steps.h"

namespace mervalton {

void VMS_WEATHER_SPEED(Model& m, int32_t s) {
  const int32_t l = m.VMS(s, 1);
  const float r = static_cast<float>(m.VMS(s, 3));
  // The flow model gives the link its own speed back after the step.
  mark_link_changed(m, l);
  const float vmin = static_cast<float>(m.MGREENS(m.FLOWMODELNUM(l)).MG_MINSPEED);
  // Headroom above the minimum speed, mph.
  const float h = static_cast<float>(static_cast<double>(m.V(l)) * 60.0 - vmin);
  // A link already at or below the minimum speed is set to exactly it.
  if (r >= h)
    m.V(l) = static_cast<float>(vmin / 60.0);
  else
    m.V(l) = static_cast<float>(static_cast<double>(m.V(l)) - r / 60.0);
  sign_speed_block(m);
}

}  // namespace mervalton
