// Arrival bookkeeping: a vehicle that reaches its final destination is
// stamped, marked as gone, given the last record of its path, written to
// the trajectory files and counted into the run's statistics. The mover
// takes it off its link only after this returns.
#include <string>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/record_lists.h"
#include "reports/reports.h"
#include "reports/tagged_groups.h"
#include "reports/trajectory_records.h"

namespace mervalton {

namespace {

// A vehicle cannot arrive before it left; if it seems to, the clock or the
// movement has gone wrong and nothing after it can be trusted.
void check_arrival(Model& m, int32_t v) {
  if (m.STIME(v) > m.ATIME(v))
    STOP_RUN(m, free_record("ERROR on arrival time for vehicle ", v),
             free_record("arrival time= ", m.ATIME(v), " start time= ", m.STIME(v)));
}

void settle_tag(Model& m, int32_t v) {
  if (m.ITAG(v) == ITAG_TARGET) {
    m.NOOFTARGETS -= 1;
    m.NOOFOUT_TAGGED += 1;
    m.ITAG(v) = ITAG_ARRIVED;
  } else if (m.ITAG(v) == ITAG_NONE) {
    m.NOOFOUT_UNTAGGED += 1;
  }
}

// The destination node's record, stored as node transfer stores every
// crossing: the times are taken at the interval start, like those before.
void close_path_record(Model& m, int32_t v, float t) {
  const int32_t k = m.ICURRNT(v);
  const double since = static_cast<double>(t) - m.STIME(v);
  VHCATT_INSERT(m, v, k, 3, static_cast<float>(since));
  VHCATT_INSERT(m, v, k, 2, m.TTSTOP(v));
  const float link_time =
      k == 1 ? m.TTILNOW(v) : static_cast<float>(since - VHCATT_VALUE(m, v, k - 1, 3));
  VHCATT_INSERT(m, v, k, 4, link_time);
}

// The whole path but the destination node: an arrived target shows Tag 2,
// any other arrival 3. The impact and bus files are looked up only when
// there is something to write to them.
void write_trajectory(Model& m, int32_t v) {
  VehicleLineValues x;
  x.tag = m.ITAG(v) != 0 ? m.ITAG(v) : 3;
  x.travel = m.TTILNOW(v);
  x.node_count = m.NNPATH(v) - 1;
  x.nodes = VHCATT_SIZE(m, v) - 1;
  x.times = x.nodes;
  write_trajectory_record(m, m.units.at(TRAJECTORY_UNIT), v, x.tag, x.nodes, x);
  if (m.NOOFWORKZONES > 0 || m.NOOFINCIDENTS > 0)
    write_impact_line(m, m.units.at(VEHIMPACT_UNIT), v);
  if (m.NOOFBUSES > 0) write_bus_records(m, m.units.at(BUSTRAJECTORY_UNIT), v, x);
}

// Arrivals by occupancy class, on and off the toll lanes; the last two
// totals run over every run of the program.
void count_by_occupancy(Model& m, int32_t v) {
  const float t = m.TTILNOW(v);
  const bool hot = m.HOTFLAG(v);
  const int8_t ioc = m.IOC(v);
  if (ioc == 1) {
    if (hot) {
      m.NOOFLOV_HOT += 1;
      m.TOTTIME_LOV_HOT += t;
    } else {
      m.NOOFLOV_NOHOT += 1;
      m.TOTTIME_LOV_NOHOT += t;
    }
    m.NOOFLOV_OUT += 1;
    m.TOTTIME_LOV += t;
    return;
  }
  if (ioc == 2) {
    if (hot) {
      m.NOOFHOV_HOT += 1;
      m.TOTTIME_HOV_HOT += t;
    } else {
      m.NOOFHOV_NOHOT += 1;
      m.TOTTIME_HOV_NOHOT += t;
    }
  }
  m.NOOFHOV_OUT += 1;
  m.TOTTIME_HOV += t;
}

// Trip time is the time from departure to arrival less the planned dwells
// of the trip chain; what is neither travel in the network nor dwell was
// spent in the entry queue.
TaggedTrip arrived_trip(const Model& m, int32_t v) {
  const float dwell = intermediate_dwell(m, v);
  const double elapsed = static_cast<double>(m.ATIME(v)) - m.STIME(v);
  const double queue = elapsed - m.TTILNOW(v) - dwell;
  TaggedTrip q;
  q.trip = static_cast<float>(elapsed - dwell);
  q.travel = m.TTILNOW(v);
  q.queue = queue < 0.0 ? 0.0f : static_cast<float>(queue);
  q.stop = m.TTSTOP(v);
  q.distance = m.DISTANS(v);
  return q;
}

void add_tagged_statistics(Model& m, int32_t v) {
  if (m.ITAG(v) == ITAG_ARRIVED) {
    m.NOOFTAGGED_OUT += 1;
    add_tagged_trip(m, m.INFO(v), m.NOOFINTDST(v), arrived_trip(m, v));
  } else if (m.ITAG(v) == ITAG_NONE) {
    m.NOOFNONTAGGED += 1;
  }
}

// A number above every vehicle number: the bus no longer answers to this
// vehicle, also when the number is later handed to a new bus.
void retire_bus_numbers(Model& m, int32_t v) {
  for (int32_t b = 1; b <= m.NOOFBUSES; ++b)
    if (m.BUSID(b) == v) m.BUSID(b) = m.MAXVEHICLES + 1;
}

}  // namespace

void GET_VEH_STAT(Model& m, int32_t /*link*/, int32_t v, float t) {
  m.ATIME(v) = static_cast<float>(static_cast<double>(t) + m.TOCROSS(v));
  check_arrival(m, v);
  m.NOTIN(v) = 1;
  settle_tag(m, v);
  close_path_record(m, v, t);
  if (m.TRAJFLAG > 0) write_trajectory(m, v);
  count_by_occupancy(m, v);
  add_tagged_statistics(m, v);
  retire_bus_numbers(m, v);
}

}  // namespace mervalton
