// Transit buses become vehicles when their start time comes: a bus skips
// the entry queue and goes straight onto the middle of its starting link,
// with its route as its path, so its stops follow the route's stop codes.
#include <cstdint>
#include <vector>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "loading/loading.h"
#include "loading/loading_steps.h"
#include "model/linklist.h"
#include "model/record_lists.h"
#include "model/vehicle_index.h"

namespace mervalton {

namespace {

// A bus belongs to the first interval whose start is less than this many
// minutes before its own start.
constexpr float kStartTolerance = 0.05f;
constexpr float kBusPce = 2.0f;

// Storage left on link l, in passenger-car equivalents, once a bus is on it.
double storage_after_bus(const Model& m, int32_t l, float lane_miles) {
  const float load_after = m.PARTOTAL(l) + kBusPce;
  return static_cast<double>(jam_density(m, l)) * lane_miles - load_after;
}

// Whether bus b can start on link l now. A full link (a queue spilling
// back over it, an incident taking its lanes) holds the bus until it has
// room; only a link too short to take a bus even when empty is a setting
// that can never work.
bool link_has_room(Model& m, int32_t l) {
  if (storage_after_bus(m, l, m.XL(l)) >= 0.0) return true;
  const double empty = static_cast<double>(jam_density(m, l)) * m.ORIGINAL_XL(l) - kBusPce;
  if (empty < 0.0)
    STOP_RUN(m, "Error!! Possibly wrong setting in vehicle", " type in scenario.dat");
  return false;
}

// The route is the bus's path from its starting link on: its first node
// must be where that link ends, or the bus would have no next link.
void check_route_start(Model& m, int32_t b, int32_t l) {
  if (BUSATT_VALUE(m, b, 1, 1) != m.IDNOD(l)) {
    STOP_RUN(m, "Error in bus generation",
             free_line("The route does not begin at the end of the starting link for bus:", b));
  }
}

// The bus's vehicle index, with the counters the loading mode keeps.
int32_t take_vehicle_index(Model& m) {
  int32_t v = 0;
  if (m.LOADINGMODE == 1) {
    v = GET_VEHICLEINDEX(m);
    m.NOOFGENERATED = v;
  } else {
    // The vehicle file's numbering goes on through the buses. Beyond the
    // capacity no index is free: a departed vehicle's record still serves
    // the statistics, the vehicle output and the later runs.
    v = m.NEXTVEH + 1;
    if (v > m.MAXVEHICLES) {
      STOP_RUN(m, "ERROR", "Number of vehicles in the network > nu_ve",
               "To Resolve :", "Increase nu_ve in the paramter file");
    }
    m.NOOFGENERATED += 1;
  }
  m.NEXTVEH += 1;
  return v;
}

void create_bus(Model& m, int32_t b, int32_t l, float t) {
  m.NGENBUS(b) = 1;
  m.NOOFBUSGENERATED += 1;
  const int32_t v = take_vehicle_index(m);
  m.BUSID(b) = v;

  m.NPAR(l) += 1;
  m.VEHCLASS2(v) = 7;
  m.VEHCLASS(v) = 1;  // pre-specified: the bus keeps its route
  m.IOC(v) = 2;
  m.NTRUCK(l) += 1;  // buses count with the trucks
  m.VOLUME(l) += 1;
  m.MTNUM(v) = kBusPce;
  m.PARTOTAL(l) += m.MTNUM(v);
  MTXJ_INSERT(m, l, v);

  m.STIME(v) = t;
  m.TTILNOW(v) = 0.0f;
  m.TTSTOP(v) = 0.0f;
  m.ICURRNT(v) = 1;
  m.DISTANS(v) = 0.0f;
  m.XPAR(v) = m.S(l) * 0.5f;
  if (m.STATSTART <= t && t < m.STATEND) {
    m.ITAG(v) = 1;
    m.NOOFTARGETS += 1;
  } else {
    m.ITAG(v) = 0;
  }

  // Position 1 of the route is the downstream node of the starting link and
  // the last the virtual destination node, as in every vehicle path.
  const int32_t n = m.NOBUSNODE(b);
  m.ISEC(v) = m.BUSLINK(b);
  m.NNPATH(v) = n + 1;
  for (int32_t k = 1; k <= n + 1; ++k)
    VHCATT_INSERT(m, v, k, 1, static_cast<float>(BUSATT_VALUE(m, b, k, 1)));

  const int32_t last = BUSATT_VALUE(m, b, n, 1);
  m.JDEST(v) = m.ICONZONE(last, 2);
  if (m.JDEST(v) == 0)
    STOP_RUN(m, "Error in bus generation", free_line("Check the destination for bus:", b));
  m.DESTVISIT(v) = 1;
  m.NOOFINTDST(v) = 1;
  m.INTDESTZONE(v, m.NOOFINTDST(v)) = m.JDEST(v);
}

// The buses of every starting link, once: the loaders offer every link in
// every step until all buses exist, and most links start none.
void list_buses_by_link(Model& m) {
  const int32_t links = m.NOOFARCS;
  auto& start = m.bus_list_start;
  start.assign(static_cast<size_t>(links) + 2, 0);
  for (int32_t b = 1; b <= m.NOOFBUSES; ++b) {
    const int32_t l = m.BUSLINK(b);
    if (l >= 1 && l <= links) start[static_cast<size_t>(l) + 1] += 1;
  }
  for (size_t l = 1; l < start.size(); ++l) start[l] += start[l - 1];
  m.bus_list.resize(static_cast<size_t>(start.back()));
  std::vector<int32_t> next(start.begin(), start.end() - 1);
  for (int32_t b = 1; b <= m.NOOFBUSES; ++b) {
    const int32_t l = m.BUSLINK(b);
    if (l >= 1 && l <= links) m.bus_list[static_cast<size_t>(next[static_cast<size_t>(l)]++)] = b;
  }
  m.bus_list_buses = m.NOOFBUSES;
}

}  // namespace

void BUS_GENERATION(Model& m, int32_t l, float t) {
  if (m.bus_list_buses != m.NOOFBUSES ||
      m.bus_list_start.size() != static_cast<size_t>(m.NOOFARCS) + 2)
    list_buses_by_link(m);
  if (l < 1 || l > m.NOOFARCS) return;
  // In bus-number order, so of buses starting together on one link the
  // lower number gets the lower index and the place ahead on the link.
  const auto first = static_cast<size_t>(m.bus_list_start[static_cast<size_t>(l)]);
  const auto last = static_cast<size_t>(m.bus_list_start[static_cast<size_t>(l) + 1]);
  for (size_t e = first; e < last; ++e) {
    const int32_t b = m.bus_list[e];
    if (m.NGENBUS(b) == 1) continue;
    // A start that falls between two interval starts, or one that came
    // while the link was full, is served at the next call rather than
    // lost; a start more than the tolerance ahead waits. A NaN start never
    // comes.
    const float ahead = m.BUSSTART(b) - t;
    if (!(ahead < kStartTolerance)) continue;
    check_route_start(m, b, l);
    if (!link_has_room(m, l)) continue;
    create_bus(m, b, l, t);
  }
}

}  // namespace mervalton
