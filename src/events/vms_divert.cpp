// A congestion-warning sign asks the responsive vehicles reaching the end of
// its link to leave their path: each one draws, and with the sign's share
// takes a stored path from the node ahead to its destination, random or its
// own best by the sign's path mode.
#include "events/events.h"
#include "loading/loading.h"
#include "model/random.h"

namespace mervalton {

void VMS_DIVERT(Model& m, int32_t l, int32_t v, int32_t s) {
  const int32_t mode = m.VMS(s, 3);
  // The draw is made at every call, also at 0 % and 100 %: the capacity
  // rounding that shares the generator sees the same stream either way.
  float x = 0.0f;
  KOLT_RANDOM_NUMBER(m, x, 0);
  const float share = static_cast<float>(m.VMS(s, 2)) * 0.01f;
  if (share >= x) GET_VEH_PATH(m, v, l, mode, m.ICURRNT(v));
}

void VMS_PATH(Model& m, int32_t l, int32_t v, int32_t s) {
  const int32_t mode = m.VMS(s, 2);
  // The path modes (0 random, 1 the vehicle's own best) and the ranks the
  // stored tables hold; any other value names no stored path.
  if (mode < 0 || mode > m.NOOFKPATHS) return;
  GET_VEH_PATH(m, v, l, mode, m.ICURRNT(v));
}

}  // namespace mervalton
