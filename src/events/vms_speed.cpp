// A speed-advisory sign nudges the speed of its link towards its threshold
// for the movement of one interval: in raise mode a slower link is sped up,
// in reduce mode a faster link is slowed down, by the sign's percentage.
// The flow model sets the speed afresh after the step, so the advice is
// made again on the fresh speed in every interval of the window.
#include "core/fortran_math.h"
#include "events/events.h"
#include "events/sign_steps.h"
#include "linkmodel/linkmodel.h"

namespace mervalton {

void sign_speed_block(Model& m) {
  // The interval number comes from the clock, not from the loop's counter:
  // for some step lengths the float quotient falls just short and the block
  // carries the time of the interval before.
  const float q = static_cast<float>(static_cast<double>(m.SIMCLOCK) / 60.0 /
                                     static_cast<double>(m.SIMINTERVAL));
  const int32_t n = INT(q);
  if (m.GUISTATPERIOD < 1 || n % m.GUISTATPERIOD != 0) return;
  write_speed_block(m, n);
}

void VMS_SPEED(Model& m, int32_t s) {
  const int32_t l = m.VMS(s, 1);
  const int32_t p1 = m.VMS(s, 2);
  int32_t p2 = m.VMS(s, 3);
  // The flow model gives the link its own speed back after the step.
  mark_link_changed(m, l);
  // Thresholds are whole mph; speeds are miles per minute.
  if (p1 >= 1) {
    const float h = static_cast<float>(p1 / 60.0);
    if (m.V(l) < h) {
      const double factor = 1.0 + p2 / 100.0;
      m.V(l) = static_cast<float>(static_cast<double>(m.V(l)) * factor);
    }
  } else {
    const float h = static_cast<float>(-(p1 / 60.0));
    if (m.V(l) > h) {
      // A cut of 100 % or more would stop the link: 99 % is the most, and
      // the sign keeps it from then on.
      if (p2 >= 99) {
        m.VMS(s, 3) = 99;
        p2 = 99;
      }
      const double factor = 1.0 - p2 / 100.0;
      m.V(l) = static_cast<float>(static_cast<double>(m.V(l)) * factor);
    }
  }
  sign_speed_block(m);
}

}  // namespace mervalton
