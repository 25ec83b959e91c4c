// The end of a run's statistics: the vehicles still in the network are
// dumped to the trajectory files, the tagged ones among them are added to
// the groups (up to the run's end), the averages are formed and reported,
// and the vehicles are written out for a replay.
#include <string>

#include "core/free_format.h"
#include "core/number_format.h"
#include "model/call_trace.h"
#include "model/unit_numbers.h"
#include "reports/report_sections.h"
#include "reports/reports.h"
#include "reports/tagged_groups.h"

namespace mervalton {

namespace {

void write_band_line(Model& m) {
  std::string s = "AVG.IB-FRACTION =";
  append_fixed(s, m.RIBF_DEFAULT, 5, 2);
  s += "   BOUND =";
  append_fixed(s, m.IB_BOUND, 5, 2);
  UnitFile& f = m.units.at(SUMMARY_UNIT);
  f.write_line(s);
  f.write_line("");
}

// A tagged vehicle still travelling counts up to the end of the run (or
// its arrival time, should it have one). Its planned dwells come off every
// stop of its chain, reached or not, and neither time goes below 0.
TaggedTrip unfinished_trip(const Model& m, int32_t v, int32_t last) {
  const float dwell = intermediate_dwell(m, v);
  const float end = m.ATIME(v) > 0.0f ? m.ATIME(v) : static_cast<float>(last) * m.SIMINTERVAL;
  const double elapsed = static_cast<double>(end) - m.STIME(v);
  const double queue = elapsed - m.TTILNOW(v) - dwell;
  const double trip = elapsed - dwell;
  TaggedTrip q;
  q.travel = m.TTILNOW(v);
  q.trip = trip > 0.0 ? static_cast<float>(trip) : 0.0f;
  q.queue = queue > 0.0 ? static_cast<float>(queue) : 0.0f;
  q.stop = m.TTSTOP(v);
  q.distance = m.DISTANS(v);
  return q;
}

void add_vehicles_in_network(Model& m, int32_t last) {
  m.units.at(SUMMARY_UNIT)
      .write_line(
          free_line("NOTE : There are", m.NOOFTARGETS, "  target vehicles still in the network"));
  const int32_t n = std::min(m.NOOFGENERATED, m.MAXVEHICLES);
  for (int32_t v = 1; v <= n; ++v) {
    if (m.NOTIN(v) == 1) continue;
    if (m.ITAG(v) == ITAG_NONE) {
      m.NOOFNONTAGGED += 1;
      continue;
    }
    if (m.ITAG(v) != ITAG_TARGET) continue;
    m.NOOFTAGGED_IN += 1;
    add_tagged_trip(m, m.INFO(v), m.NOOFINTDST(v), unfinished_trip(m, v, last));
  }
}

void form_averages(Model& m) {
  for (const TaggedGroup& g : kTaggedGroups) {
    const int32_t count = g.count ? m.*g.count : m.NOOFVEH_INFO + m.NOOFVEH_NOINFO;
    if (count <= 0) continue;
    const double c = static_cast<float>(count);
    m.*g.avg_travel = static_cast<float>(m.*g.travel / c);
    m.*g.avg_distance = static_cast<float>(m.*g.distance / c);
    m.*g.avg_queue = static_cast<float>(m.*g.queue / c);
    m.*g.avg_trip = static_cast<float>(m.*g.trip / c);
    m.*g.avg_stop = static_cast<float>(m.*g.stop / c);
  }
}

// The first run always leaves its vehicles for a replay; a later one
// unless nearly all loaded vehicles are system-optimal users, whose best
// run the run driver keeps instead.
bool replay_files_wanted(const Model& m) {
  if (m.ITERATION == 0) return true;
  int32_t loaded = 0;
  for (int c = 1; c <= 5; ++c) loaded += m.MUC_VEH(c);
  if (loaded == 0) return false;
  const float share =
      static_cast<float>(100.0 * static_cast<float>(m.MUC_VEH(2)) / static_cast<float>(loaded));
  return share < 99.99f;
}

}  // namespace

void FINAL_STATISTICS(Model& m, int32_t last) {
  note_call(m, "FINAL_STATISTICS", last);
  if (m.TRAJFLAG == 1) VEHICLE_TRAJECTORY(m);
  write_band_line(m);
  if (m.NOOFTARGETS != 0) add_vehicles_in_network(m, last);
  form_averages(m);
  write_overall_statistics(m, last);
  if (replay_files_wanted(m)) WRITE_VEHICLES(m);
}

}  // namespace mervalton
