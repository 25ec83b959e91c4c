// The start record of a vehicle from the demand tables, completed as it is
// queued on its generation link: where on the link it starts, when it
// departs, whether it counts for the statistics, and its one-stop trip.
#include <cstdint>

#include "loading/loading.h"

namespace mervalton {

namespace {

constexpr float kTruckPce = 1.5f;

bool is_truck(int32_t type) {
  return type == 2 || type == 5;
}

}  // namespace

void VEHICLE_GENERATION(Model& m, float t, int32_t l, int32_t v) {
  // Vehicle-file vehicles bring these from the file; later runs keep the
  // first run's.
  if (m.LOADINGMODE != 1 || m.ITERATION >= 1) return;
  m.XPAR(v) = m.S(l) * 0.5f;  // the middle of the generation link
  if (m.STATSTART <= t && t < m.STATEND) {
    m.ITAG(v) = 1;
    m.NOOFTARGETS += 1;
  } else {
    m.ITAG(v) = 0;
  }
  m.MUC_VEH(m.VEHCLASS(v)) += 1;
  m.STIME(v) = t;
  m.DESTVISIT(v) = 1;
  m.NOOFINTDST(v) = 1;
  m.INTDESTZONE(v, m.NOOFINTDST(v)) = m.JDEST(v);
  if (is_truck(m.VEHCLASS2(v))) m.MTNUM(v) = kTruckPce;
}

}  // namespace mervalton
