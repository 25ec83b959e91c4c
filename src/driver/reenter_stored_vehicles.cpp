// In the runs after the first, no vehicle is created: the vehicles of the
// previous run enter again at their original start times, on the paths the
// assignment gave them, through the same per-link generation lists as new
// vehicles. Stored vehicles are numbered in start-time order, so each
// interval releases one consecutive block.
#include <cmath>
#include <string>

#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/record_lists.h"
#include "core/run_stop.h"
#include "driver/driver.h"
#include "core/network_lookups.h"
#include "loading/loading.h"

namespace mervalton {

namespace {

constexpr int32_t IMPACT_ONPATH = 2;  // the event's link lies on the vehicle's path

int32_t path_node(Model& m, int32_t v, int32_t k) {
  return NINT(VHCATT_VALUE(m, v, k, 1));
}

// Marks in `marks` every link of v's path, from the link of path positions
// 2-3 up to the link that ends at its destination, that equals event_link;
// element n_events + 1 counts the marks. The generation link and the link of
// positions 1-2 are never compared.
void mark_event_on_path(Model& m, int32_t v, int32_t event, int32_t event_link, int32_t n_events,
                        FArray<int32_t, 1>& marks) {
  if (!marks.contains(n_events + 1)) return;  // no impact record for this many events
  const int32_t dest_node = m.DESTINATION(m.MASTERDEST(m.JDEST(v)));
  int32_t k = 1;
  int32_t link = m.NNPATH(v) >= 2 ? GETFLINKFROMNODE(m, path_node(m, v, 1), path_node(m, v, 2)) : 0;
  while (link != 0 && m.IDNOD(link) != dest_node && k + 2 <= m.NNPATH(v)) {
    ++k;
    link = GETFLINKFROMNODE(m, path_node(m, v, k), path_node(m, v, k + 1));
    if (link != 0 && link == event_link) {
      marks(event) = IMPACT_ONPATH;
      marks(n_events + 1) += 1;
    }
  }
}

}  // namespace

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

    const int32_t g = m.ISEC(v);
    if (m.VLG(g) >= m.VLG_VHCID.ubound(2))
      STOP_RUN(m, free_line("More than", static_cast<int32_t>(m.VLG_VHCID.ubound(2)),
                            "vehicles re-enter generation link", m.NODENUM(m.IUNOD(g)), "->",
                            m.NODENUM(m.IDNOD(g)), "in the interval starting at", t0,
                            "minutes"));
    m.VLG(g) = m.VLG(g) + 1;
    m.VLG_VHCID(g, m.VLG(g)) = v;
    m.ICURRNT(v) = 1;

    if (m.STATSTART <= m.STIME(v) && m.STIME(v) < m.STATEND) {
      m.ITAG(v) = 1;
      ++tagged;
    } else {
      m.ITAG(v) = 0;
    }

    if (m.NOOFINCIDENTS > 0 && m.IMPACTTYPE.contains(v)) {
      auto& marks = m.IMPACTTYPE(v).INCIMODE;
      marks.fill(0);
      for (int32_t n = 1; n <= m.NOOFINCIDENTS; ++n)
        mark_event_on_path(m, v, n, m.INCIL(n), m.NOOFINCIDENTS, marks);
    }
    if (m.NOOFWORKZONES > 0 && m.IMPACTTYPE.contains(v)) {
      auto& marks = m.IMPACTTYPE(v).WZMODE;
      marks.fill(0);
      for (int32_t w = 1; w <= m.NOOFWORKZONES; ++w) {
        const int32_t link = GETFLINKFROMNODE(m, m.WORKZONE(w).WZ_UNODE, m.WORKZONE(w).WZ_DNODE);
        mark_event_on_path(m, v, w, link, m.NOOFWORKZONES, marks);
      }
    }
  }
  m.NEXTVEH = v;
  m.NOOFTARGETS = m.NOOFTARGETS + tagged;
}

}  // namespace mervalton
