// In the runs after the first, no vehicle is created: the vehicles of the
// previous run enter again at their original start times, on the paths the
// assignment gave them, through the same per-link generation lists as new
// vehicles. Stored vehicles are numbered in start-time order, so each
// interval releases one consecutive block.
#include <cmath>
#include <string>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "demand/demand.h"
#include "driver/driver.h"
#include "loading/loading.h"

namespace mervalton {

void reenter_stored_vehicles(Model& m, float t0) {
  int32_t tagged = 0;
  int32_t v = m.NEXTVEH;
  for (; v <= m.NOOFGENERATED_PREV; ++v) {
    if (std::fabs(m.STIME(v) - t0) > 0.01f) {
      // A start time already passed matches no later interval either: the
      // vehicle and every one after it stay out for the rest of the run.
      if (m.STIME(v) < t0 && !m.reentry_blocked_warned) {
        m.reentry_blocked_warned = true;
        log_warning(m, free_line("Vehicle", v, "starts at", m.STIME(v),
                                 "minutes, which is no interval start; it and the",
                                 m.NOOFGENERATED_PREV - v, "vehicles after it do not re-enter"));
      }
      break;
    }
    // Sequential loading leaves out a vehicle its tables give no path
    // (marked NNPATH -1): it never entered, and without a path it cannot.
    if (m.NNPATH(v) < 0) {
      m.ITAG(v) = 0;
      continue;
    }
    m.NOOFREENTERED = m.NOOFREENTERED + 1;

    if (m.GPSFLAG == 1) {
      int32_t link = 0;
      if (m.VEHCLASS(v) == 3)
        m.IOC(v) == 1 ? GET_GENELINK_FROM_UEPATH_LOV(m, v, link)
                      : GET_GENELINK_FROM_UEPATH_HOV(m, v, link);
      else if (m.VEHCLASS(v) == 2)
        m.IOC(v) == 1 ? GET_GENELINK_FROM_SOPATH_LOV(m, v, link)
                      : GET_GENELINK_FROM_SOPATH_HOV(m, v, link);
      if (m.VEHCLASS(v) == 2 || m.VEHCLASS(v) == 3) {
        m.ISEC(v) = link;
        m.XPAR(v) = 0.5f * m.S(m.ISEC(v));
      }
    }
    // Equilibrium and system-optimal vehicles were put back by the driver
    // between the runs; the others start in the middle of their link.
    if (m.VEHCLASS(v) != 2 && m.VEHCLASS(v) != 3) m.XPAR(v) = 0.5f * m.S(m.ISEC(v));

    list_new_vehicle(m, m.ISEC(v), v, t0);
    m.ICURRNT(v) = 1;

    if (m.STATSTART <= m.STIME(v) && m.STIME(v) < m.STATEND) {
      m.ITAG(v) = 1;
      ++tagged;
    } else {
      m.ITAG(v) = 0;
    }

    mark_impacts_on_path(m, v);
  }
  m.NEXTVEH = v;
  m.NOOFTARGETS = m.NOOFTARGETS + tagged;
}

}  // namespace mervalton
