// The run summary: one pass over the vehicles of the statistics window sums
// the arrived ones per user class and occupancy class and the travelling
// and arrived ones per group, and counts for every incident and work zone
// the vehicles it concerned, split by whether they still took its link.
#include <algorithm>
#include <cassert>
#include <cstdint>

#include "core/alloc.h"
#include "model/call_trace.h"
#include "model/record_lists.h"
#include "reports/reports.h"
#include "reports/summary_parts.h"
#include "reports/tagged_groups.h"

namespace mervalton {

namespace {

// Only the departure time selects: a time that does not compare (NaN)
// fails both tests.
bool in_statistics_window(const Model& m, int32_t v) {
  return m.STATSTART <= m.STIME(v) && m.STIME(v) < m.STATEND;
}

// The stop time recorded when the vehicle crossed the node before its
// destination node; a path list with no such node adds nothing.
float stop_time(Model& m, int32_t v) {
  const int32_t pos = VHCATT_SIZE(m, v) - 1;
  return pos >= 1 ? VHCATT_VALUE(m, v, pos, 2) : 0.0f;
}

void create_impact_arrays(Model& m, ImpactSums& s) {
  if (m.NOOFINCIDENTS > 0) {
    const int32_t n = m.NOOFINCIDENTS;
    ALLOC(m, s.TIMEIMP, "allocate TimeImp error - insufficient memory", 2, n, 0.0f);
    ALLOC(m, s.DISTIMP, "allocate DistImp error - insufficient memory", 2, n, 0.0f);
    ALLOC(m, s.STOPIMP, "allocate StopImp error - insufficient memory", 2, n, 0.0f);
    ALLOC(m, s.NUMBERIMP, "allocate NumberImp error - insufficient memory", 2, n, 0);
  }
  if (m.NOOFWORKZONES > 0) {
    const int32_t n = m.NOOFWORKZONES;
    ALLOC(m, s.WZTIMEIMP, "allocate WZTimeImp error - insufficient memory", 2, n, 0.0f);
    ALLOC(m, s.WZDISTIMP, "allocate WZDistImp error - insufficient memory", 2, n, 0.0f);
    ALLOC(m, s.WZSTOPIMP, "allocate WZStopImp error - insufficient memory", 2, n, 0.0f);
    ALLOC(m, s.WZNUMBERIMP, "allocate WZNumberImp error - insufficient memory", 2, n, 0);
  }
}

void clear_class_statistics(Model& m) {
  m.TIMECLASS.fill(0.0f);
  m.NUMBERCLASS.fill(0);
  m.DISCLASS.fill(0.0f);
  m.STOPTIMECLASS.fill(0.0f);
  m.TIMEENTRY.fill(0.0f);
  m.TOTALTIMECLASS.fill(0.0f);
}

void add_arrived_to_class(Model& m, int32_t v, float stop) {
  const int32_t c = m.VEHCLASS(v);
  const int32_t o = m.IOC(v);
  // The demand input admits no other class; a vehicle outside the cells is
  // a program fault (the checked build stops on the index as well).
  assert(c >= 1 && c <= 5 && o >= 1 && o <= 2);
  const double trip = static_cast<double>(m.ATIME(v)) - m.STIME(v);
  m.TOTALTIMECLASS(c, o) = static_cast<float>(m.TOTALTIMECLASS(c, o) + trip);
  m.TIMECLASS(c, o) += m.TTILNOW(v);
  m.NUMBERCLASS(c, o) += 1;
  m.DISCLASS(c, o) += m.DISTANS(v);
  m.STOPTIMECLASS(c, o) += stop;
  const double entry = trip - m.TTILNOW(v);
  if (entry >= 0.0) m.TIMEENTRY(c, o) = static_cast<float>(m.TIMEENTRY(c, o) + entry);
}

void add_to_groups(Model& m, int32_t v, float stop, RunGroupSums& g) {
  if (m.ITAG(v) == ITAG_TARGET) {
    g.NUMBERINNET += 1;
    g.TIMEINNET += m.TTILNOW(v);
    g.DISINNET += m.DISTANS(v);
    g.STOPTIMEINNET += stop;
  } else if (m.ITAG(v) == ITAG_ARRIVED) {
    g.NUMBEROUTNET += 1;
    g.TOTALTIMEOUTNET =
        static_cast<float>(g.TOTALTIMEOUTNET + (static_cast<double>(m.ATIME(v)) - m.STIME(v)));
    g.TIMEOUTNET += m.TTILNOW(v);
    g.DISOUTNET += m.DISTANS(v);
    g.STOPTIMEOUTNET += stop;
  }
}

// The vehicle's marks of one event kind, when it was given at least one
// such event on its path (the last element counts them).
const FArray<int32_t, 1>* marks_of(const Model& m, int32_t v, FArray<int32_t, 1> IMPACTREC::*field,
                                   int32_t events) {
  if (events <= 0 || !m.IMPACTTYPE.allocated() || v > m.IMPACTTYPE.ubound(1)) return nullptr;
  const FArray<int32_t, 1>& marks = m.IMPACTTYPE(v).*field;
  if (!marks.allocated() || marks(events + 1) == 0) return nullptr;
  return &marks;
}

// The mark is the row: 1 the vehicle took the event's link after all (or
// still has it ahead), 2 it only lay on the path it was given.
void add_impact(const Model& m, int32_t v, float stop, const FArray<int32_t, 1>& marks,
                int32_t events, FArray<float, 2>& time, FArray<float, 2>& dist,
                FArray<float, 2>& stops, FArray<int32_t, 2>& count) {
  for (int32_t e = 1; e <= events; ++e) {
    const int32_t row = marks(e);
    if (row == 0) continue;
    time(row, e) += m.TTILNOW(v);
    dist(row, e) += m.DISTANS(v);
    stops(row, e) += stop;
    count(row, e) += 1;
  }
}

void add_vehicle(Model& m, int32_t v, RunGroupSums& g, ImpactSums& s) {
  if (!in_statistics_window(m, v)) return;
  const float stop = stop_time(m, v);
  if (m.ITAG(v) == ITAG_ARRIVED) add_arrived_to_class(m, v, stop);
  add_to_groups(m, v, stop, g);
  if (const auto* inci = marks_of(m, v, &IMPACTREC::INCIMODE, m.NOOFINCIDENTS))
    add_impact(m, v, stop, *inci, m.NOOFINCIDENTS, s.TIMEIMP, s.DISTIMP, s.STOPIMP, s.NUMBERIMP);
  if (const auto* wz = marks_of(m, v, &IMPACTREC::WZMODE, m.NOOFWORKZONES))
    add_impact(m, v, stop, *wz, m.NOOFWORKZONES, s.WZTIMEIMP, s.WZDISTIMP, s.WZSTOPIMP,
               s.WZNUMBERIMP);
}

void form_group_totals(RunGroupSums& g) {
  g.NUMBERALLNET = g.NUMBEROUTNET + g.NUMBERINNET;
  g.TIMEALLNET = g.TIMEINNET + g.TIMEOUTNET;
  g.DISALLNET = g.DISINNET + g.DISOUTNET;
  g.STOPTIMEALLNET = g.STOPTIMEINNET + g.STOPTIMEOUTNET;
}

}  // namespace

void SUMMARY(Model& m, int32_t last) {
  ImpactSums impact;
  create_impact_arrays(m, impact);
  clear_class_statistics(m);
  RunGroupSums groups;
  // Vehicle numbers past the vehicle arrays have no vehicle behind them.
  const int32_t n = std::min(m.NOOFGENERATED, m.MAXVEHICLES);
  for (int32_t v = 1; v <= n; ++v) add_vehicle(m, v, groups, impact);
  form_group_totals(groups);
  write_run_summary(m, last, groups);
  write_impact_report(m, impact);
  // The impact arrays go with `impact`. The call is noted last, so that a
  // test standing in for the run's vehicles can set the average it leaves.
  note_call(m, "SUMMARY", last);
}

}  // namespace mervalton
