// The end of the trajectory files: after the arrivals, the vehicles still
// in the network with the part of their path travelled so far. Their
// incident and work-zone marks are completed first, since the run summary
// that follows counts a vehicle as concerned by an event on the rest of its
// path.
#include <algorithm>
#include <string>
#include <vector>

#include "core/fortran_math.h"
#include "core/free_format.h"
#include "model/network_lookups.h"
#include "model/record_lists.h"
#include "model/vehicle_index.h"
#include "reports/reports.h"
#include "reports/trajectory_records.h"

namespace mervalton {

namespace {

constexpr int32_t IMPACT_ENROUTE = 1;

// Only vehicles that entered the network with a path that starts on their
// generation link and leads somewhere: a list of fewer than two nodes has
// no node before its destination to test.
bool still_travelling(Model& m, int32_t v) {
  if (m.LOADINGMODE == 1 && GET_INDEXACTIVESTATUS(m, v) == 0) return false;
  if (m.NOTIN(v) == 1) return false;
  const int32_t gen = m.ISEC(v);
  if (gen == 0) return false;
  if (NINT(VHCATT_VALUE(m, v, 1, 1)) != m.IDNOD(gen)) return false;
  const int32_t size = VHCATT_SIZE(m, v);
  if (size < 2) return false;
  return NINT(VHCATT_VALUE(m, v, size - 1, 1)) != m.IUNOD(gen);
}

// The work-zone links, looked up once per call.
std::vector<int32_t> work_zone_links(Model& m) {
  std::vector<int32_t> links;
  const auto is_node = [&](int32_t n) { return n >= 1 && n <= m.NOOFNODES; };
  for (int32_t w = 1; w <= m.NOOFWORKZONES; ++w) {
    const int32_t a = m.WORKZONE(w).WZ_UNODE;
    const int32_t b = m.WORKZONE(w).WZ_DNODE;
    links.push_back(is_node(a) && is_node(b) ? GETFLINKFROMNODE(m, a, b) : 0);
  }
  return links;
}

FArray<int32_t, 1>* marks_of(Model& m, int32_t v, FArray<int32_t, 1> IMPACTREC::*field,
                             int32_t events) {
  if (events <= 0 || !m.IMPACTTYPE.allocated() || v > m.IMPACTTYPE.ubound(1)) return nullptr;
  FArray<int32_t, 1>& marks = m.IMPACTTYPE(v).*field;
  // Only a vehicle that was given at least one such event on its path.
  if (!marks.allocated() || marks(events + 1) <= 0) return nullptr;
  return &marks;
}

// Every incident and work zone on a link still ahead of the vehicle (from
// the link after its current one) counts as met en route, also one that was
// marked as lying on the path it was given.
void mark_path_ahead(Model& m, int32_t v, const std::vector<int32_t>& wz_links) {
  FArray<int32_t, 1>* inci = marks_of(m, v, &IMPACTREC::INCIMODE, m.NOOFINCIDENTS);
  FArray<int32_t, 1>* wz = marks_of(m, v, &IMPACTREC::WZMODE, m.NOOFWORKZONES);
  if (!inci && !wz) return;
  const VhcAtt_1DArray& list = m.VHCATT_ARRAY(v);
  const int32_t last = m.NNPATH(v) - 1;
  if (last + 1 > list.PSize) VHCATT_VALUE(m, v, last + 1, 1);
  for (int32_t k = m.ICURRNT(v); k <= last; ++k) {
    const int32_t a = list.P[static_cast<size_t>(k - 1)].PATHNODE;
    const int32_t b = list.P[static_cast<size_t>(k)].PATHNODE;
    if (a <= 0 || b <= 0) continue;
    const int32_t link = GETFLINKFROMNODE(m, a, b);
    if (link == 0) continue;
    if (inci)
      for (int32_t j = 1; j <= m.NOOFINCIDENTS; ++j)
        if (m.INCIL(j) == link) (*inci)(j) = IMPACT_ENROUTE;
    if (wz)
      for (int32_t j = 1; j <= m.NOOFWORKZONES; ++j)
        if (wz_links[static_cast<size_t>(j - 1)] == link) (*wz)(j) = IMPACT_ENROUTE;
  }
}

}  // namespace

void VEHICLE_TRAJECTORY(Model& m) {
  UnitFile& traj = m.units.at(TRAJECTORY_UNIT);
  const std::string rule(45, '#');
  traj.write_line(free_record(rule));
  traj.write_line(free_record("######Vehicles still in the network   #######"));
  traj.write_line(free_record(rule));
  if (m.TRAJFLAG < 1) return;

  const bool events = m.NOOFWORKZONES > 0 || m.NOOFINCIDENTS > 0;
  const std::vector<int32_t> wz_links = work_zone_links(m);
  UnitFile& impact = m.units.at(VEHIMPACT_UNIT);
  UnitFile& bus = m.units.at(BUSTRAJECTORY_UNIT);
  // Vehicle numbers past the vehicle arrays have no vehicle behind them.
  const int32_t n = std::min(m.NOOFGENERATED, m.MAXVEHICLES);
  for (int32_t v = 1; v <= n; ++v) {
    if (!still_travelling(m, v)) continue;
    VehicleLineValues x;
    x.tag = m.ITAG(v);
    x.travel = m.TTILNOW(v) < 0.0f ? 999.0f : m.TTILNOW(v);
    x.node_count = m.ICURRNT(v);
    x.nodes = m.ICURRNT(v);
    x.times = m.ICURRNT(v) - 1;
    write_vehicle_line(m, traj, v, x.tag, x);
    if (events) {
      mark_path_ahead(m, v, wz_links);
      write_impact_line(m, impact, v);
    }
    write_trajectory_body(m, traj, v, x);
    write_bus_records(m, bus, v, x);
    bus.write_line(" ");
  }
}

}  // namespace mervalton
