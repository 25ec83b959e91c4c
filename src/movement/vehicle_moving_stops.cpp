// Link-end stops and arrivals: a vehicle whose current trip-chain stop, or
// final destination, lies at the tested node leaves its link here. At a
// stop it joins the link's dwell list; at its destination its arrival is
// booked and it leaves the network. The test runs at the end of the link
// and again at the end of the chosen next link, since destinations sit
// behind connectors that no vehicle travels.
#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/linklist.h"
#include "movement/vehicle_moving_steps.h"
#include "reports/reports.h"

namespace mervalton {

namespace {

// In the first run a stop is known by its node; in later runs vehicles of
// classes other than 2 and 3 (which the assignment gives new paths) know it
// by the path position where they reached it before. A position never
// written (an earlier run that did not get there) falls back on the node,
// or the vehicle would pass its stop and run off the end of its path.
bool stop_reached(const Model& m, int32_t v, int32_t k, int32_t n) {
  const int32_t cls = m.VEHCLASS(v);
  const bool by_node = m.ITERATION == 0 || cls == 2 || cls == 3 || m.INTDESTPATH(v, k) == 0;
  if (by_node) return n == destination_node(m, m.INTDESTZONE(v, k));
  return m.ICURRNT(v) == m.INTDESTPATH(v, k);
}

void begin_dwell(Model& m, const LinkEnd& e, int32_t k) {
  const int32_t l = e.l, v = e.v;
  TRIPCHAIN_INSERT(m, l, v);
  MTXJ_REMOVE(m, l, v);
  leave_link_counts(m, l, v);
  // The rest of the step after the link end already counts as dwell.
  m.REMAINDWELL(v) = m.INTDESTDWELL(v, k) - m.TLEFT(v);
  m.INTDESTPATH(v, k) = m.ICURRNT(v);
  m.TOCROSS(v) = 0.0f;
  m.TLEFT(v) = 0.0f;
}

void arrive(Model& m, const LinkEnd& e) {
  const int32_t l = e.l, v = e.v;
  GET_VEH_STAT(m, l, v, e.t);
  MTXJ_REMOVE(m, l, v);
  leave_link_counts(m, l, v);
  m.XPAR(v) = 0.0f;
  m.INTDESTPATH(v, m.DESTVISIT(v)) = m.ICURRNT(v);
}

}  // namespace

void leave_link_counts(Model& m, int32_t l, int32_t v) {
  m.NPAR(l) -= 1;
  if (is_heavy(m.VEHCLASS2(v))) m.NTRUCK(l) -= 1;
  m.VOLUME(l) -= 1;
  if (m.VOLUME(l) < 0)
    STOP_RUN(m, free_line("Negative volume on link", l), free_line("Please contact developers"));
  m.PARTOTAL(l) -= m.MTNUM(v);
}

bool stop_or_arrive(Model& m, const LinkEnd& e, int32_t n) {
  const int32_t v = e.v;
  const int32_t stops = m.NOOFINTDST(v);
  const int32_t k = m.DESTVISIT(v);
  if (stops > 1 && k < stops) {
    // While a stop remains the final destination is not tested.
    if (!stop_reached(m, v, k, n)) return false;
    begin_dwell(m, e, k);
    return true;
  }
  if (n != destination_node(m, m.INTDESTZONE(v, stops)) || k < stops) return false;
  arrive(m, e);
  return true;
}

}  // namespace mervalton
