// A small network built straight into the model for the movement tests:
// the storage constructors run on the test's counts, the links are given
// by their internal end nodes (in the reader's order, by upstream then
// downstream node; external numbers are the internal ones), and vehicles
// are put on links by hand with their node paths. Every link starts as a
// one-lane, one-mile link of type 3 at 30 mph (0.5 mile per minute) with
// room to discharge 100 vehicles per step by every movement; a step is
// 0.1 minute.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/run_stop.h"
#include "input/input.h"
#include "model/linklist.h"
#include "model/model.h"
#include "model/random.h"
#include "model/record_lists.h"
#include "model/storage.h"
#include "model/storage_fixture.h"
#include "movement/movement.h"
#include "paths/paths.h"
#include "test_support.h"
#include "tiny_network.h"

namespace mervalton::testing {

struct NetSpec {
  int32_t nodes = 0;
  std::vector<std::pair<int32_t, int32_t>> links;  // internal end nodes, in link order
  std::vector<int32_t> dest_nodes;                 // destination node of zone 1, 2, ...
  int32_t vehicles = 12;
  int32_t buses = 0;
  int32_t incidents = 0;
  int32_t workzones = 0;
  int32_t signs = 0;
  int32_t ramps = 0;
  int32_t max_stops = 2;
  float max_lane_miles = 1.0f;  // sizes the admission marks of the node transfer
};

struct MoveNet {
  TestModel t;
  Model& m = t.m();

  explicit MoveNet(const NetSpec& s) {
    open_run_units(m);
    set_small_counts(m);
    const int32_t zones = std::max<int32_t>(1, static_cast<int32_t>(s.dest_nodes.size()));
    m.NOOFZONES = zones;
    m.NOOFDEST = m.NOOFDEST_KSP = zones;
    TinyNetwork net{.nodes = s.nodes, .first_external = 1};
    for (const auto& [from, to] : s.links) net.links.push_back({.from = from, .to = to});
    set_network_counts(m, net);
    m.NOOFNODES_FILE = m.NOOFNODES;
    m.NOOFARCS_FILE = m.NOOFARCS;
    m.NOOFVMS = s.signs;
    m.NOOFRAMPS = s.ramps;
    m.NOOFINCIDENTS = s.incidents;
    m.NOOFWORKZONES = s.workzones;
    m.MAXLANEMILES = s.max_lane_miles;
    m.NOOFVEHICLES = s.vehicles;
    m.NOOFBUSES = s.buses;
    m.MAXINTDST = s.max_stops;
    construct_all(m);

    lay_out_network(m, net);
    for (int32_t z = 1; z <= static_cast<int32_t>(s.dest_nodes.size()); ++z) {
      m.DESTINATION(z) = s.dest_nodes[static_cast<size_t>(z - 1)];
      m.MASTERDEST(z) = z;
    }
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) set_link(l, 1.0f, 1, 0.5f);

    m.SIMINTERVAL = 0.1f;
    m.SIMCLOCK = 6.0f;
    m.STATSTART = 0.0f;
    m.STATEND = 1000.0f;
    m.QVEHLENGTH = 21.12f;
    m.ITERATION = 0;
    m.CURSIGPLAN = 1;
    m.LOADINGMODE = 1;
    m.SEED_GEN = 12346;
    RAN1(m, m.SEED_GEN);  // seeds the stream, so draws can be counted from here
    seed_second_generator(m, 12345);
    build_detector_ramp_lists(m);
  }

  // Length in miles, lanes and speed in miles per minute of link l, with
  // the capacities and rates that go with a free link.
  void set_link(int32_t l, float miles, int lanes, float speed) {
    m.LINK_IDEN(l) = 3;
    m.S(l) = miles;
    m.NLANES(l) = static_cast<int8_t>(lanes);
    m.XL(l) = static_cast<float>(lanes) * miles;
    m.ORIGINAL_XL(l) = m.XL(l);
    m.V(l) = speed;
    m.MAXDEN_L(l) = 250;
    m.CMAX(l) = 250.0f;
    m.MAXFLOWRATEORIG(l) = 0.5f;
    m.MAXFLOWRATE(l) = 0.5f;
    m.SATFLOWRATE(l) = 0.5f;
    m.AVEOUTFLOW(l) = 100.0f;
    m.ORIGINLINKINDEX(l) = l;
    m.CAPTOT(l) = 100.0f;
    for (int32_t k = 1; k <= 11; ++k) {
      m.CAPACITY(l, k) = k <= m.LLINK(l, 12) ? 100.0f : 0.0f;
      m.MOVE(l, k) = static_cast<int8_t>(k <= m.LLINK(l, 12) ? 2 : 0);
    }
    m.LEFT_CAPACITY(l) = 0.0f;
    m.RIGHT_CAPACITY(l) = 0.0f;
    m.DYNPCE(l) = 1.5f;
    m.TTIMEOFBACKLINK(m.FORTOBACKLINK(l)) = miles / speed;
  }

  // A new vehicle on link l, xpar miles before its end, heading along the
  // internal nodes `path` (position 1 is the end of l) to zone `zone`.
  int32_t add_vehicle(int32_t l, float xpar, const std::vector<int32_t>& path, int32_t zone = 1,
                      int32_t type = 1) {
    const int32_t v = ++m.NOOFGENERATED;
    for (size_t k = 0; k < path.size(); ++k)
      VHCATT_INSERT(m, v, static_cast<int32_t>(k) + 1, 1, static_cast<float>(path[k]));
    m.NNPATH(v) = static_cast<int32_t>(path.size());
    m.ICURRNT(v) = 1;
    m.ISEC(v) = l;
    m.JDEST(v) = zone;
    m.NOOFINTDST(v) = 1;
    m.DESTVISIT(v) = 1;
    m.INTDESTZONE(v, 1) = zone;
    m.VEHCLASS(v) = 1;
    m.VEHCLASS2(v) = static_cast<int32_t>(type);
    m.MTNUM(v) = type == 2 || type == 5 ? 1.5f : type == 7 ? 2.0f : 1.0f;
    m.SWITCH(v) = 1;
    m.XPAR(v) = xpar;
    put_on_link(l, v);
    return v;
  }

  void put_on_link(int32_t l, int32_t v) {
    MTXJ_INSERT(m, l, v);
    m.NPAR(l) += 1;
    m.VOLUME(l) += 1;
    if (m.VEHCLASS2(v) == 2 || m.VEHCLASS2(v) == 5 || m.VEHCLASS2(v) == 7) m.NTRUCK(l) += 1;
    m.PARTOTAL(l) += m.MTNUM(v);
  }

  // A crossing request of vehicle v from link `from` into link r, filed as
  // the movement walk files it.
  void file_request(int32_t r, int32_t v, int32_t from) {
    m.INTOO(r).NTRAN += 1;
    const int32_t k = m.INTOO(r).NTRAN;
    TRANLINK_INSERT(m, r, k, 1, v);
    TRANLINK_INSERT(m, r, k, 2, from);
    TRANLINK_INSERT(m, r, k, 3, k);
  }

  // The stored k-shortest paths of the current link times to every
  // destination, as the path search leaves them for the next-link choice.
  void compute_stored_paths(int32_t K) {
    m.NOOFKPATHS = K;
    m.PATHINTMINUTES = 10.0f;
    if (!m.VEH_TYPE.allocated()) m.VEH_TYPE.allocate(3);
    m.CONNECTIVITY.fill(1);
    ALLOCATE_KSP(m, 0);
    KSPCOST_MAIN(m, 0);
    for (int32_t v = 1; v <= m.MAXVEHICLES; ++v) m.IUSERPATH(v) = 1;
  }

  // Vehicles on link l, front first.
  std::vector<int32_t> on_link(int32_t l) const {
    std::vector<int32_t> out;
    for (int32_t i = m.LINKVEHLIST(l); i != 0 && m.LISTNODE(i).VHCID > 0; i = m.LISTNODE(i).NEXT)
      out.push_back(m.LISTNODE(i).VHCID);
    return out;
  }
  std::vector<int32_t> dwelling(int32_t l) const {
    std::vector<int32_t> out;
    for (int32_t i = m.TRIPCHAINLIST(l); i != 0 && m.LISTNODE(i).VHCID > 0; i = m.LISTNODE(i).NEXT)
      out.push_back(m.LISTNODE(i).VHCID);
    return out;
  }
  // Transfer records 1..NTRAN of link r as (vehicle, from link, walk order).
  std::vector<std::vector<int32_t>> requests(int32_t r) const {
    std::vector<std::vector<int32_t>> out;
    for (int32_t k = 1; k <= m.INTOO(r).NTRAN; ++k) {
      const TranLink& t = m.TRANLINK_ARRAY(r).P[static_cast<size_t>(k - 1)];
      out.push_back({t.VHCID, t.FROMLINK, t.VEHORDER});
    }
    return out;
  }
  std::vector<int32_t> path(int32_t v) const {
    std::vector<int32_t> out;
    for (int32_t k = 1; k <= m.NNPATH(v); ++k)
      out.push_back(m.VHCATT_ARRAY(v).P[static_cast<size_t>(k - 1)].PATHNODE);
    return out;
  }

  // One simulation step of movement and transfer starting at clock t.
  void step(float t) {
    m.SIMCLOCK = (t + m.SIMINTERVAL) * 60.0f;
    VEHICLE_MOVING(m, t);
    VEHICLE_TRANSFER(m, 1, t, t + m.SIMINTERVAL);
  }

  std::vector<std::string> error_log() {
    m.units.flush_all();
    return t.dir.lines("ErrorLog.dat");
  }
};

// The random streams as they stand, to count the draws a routine takes by
// replaying each stream from the saved state until it meets the new one.
struct Streams {
  Ran1State ran1;
  int32_t s1 = 0, s2 = 0;
  explicit Streams(const Model& m) : ran1(m.RAN1_STATE), s1(m.CMG_S1), s2(m.CMG_S2) {}
};

inline bool same_ran1(const Ran1State& a, const Ran1State& b) {
  return a.MA == b.MA && a.p == b.p && a.q == b.q && a.seeded == b.seeded;
}

// Draws of RAN1 made since `before` (-1 when more than 1000 or none match).
inline int32_t ran1_draws_since(const Streams& before, const Model& now) {
  auto probe = std::make_unique<Model>();
  probe->RAN1_STATE = before.ran1;
  int32_t seed = 1;
  for (int32_t n = 0; n <= 1000; ++n) {
    if (same_ran1(probe->RAN1_STATE, now.RAN1_STATE)) return n;
    RAN1(*probe, seed);
  }
  return -1;
}

// Draws of the second generator made since `before`.
inline int32_t second_draws_since(const Streams& before, const Model& now) {
  auto probe = std::make_unique<Model>();
  probe->CMG_S1 = before.s1;
  probe->CMG_S2 = before.s2;
  for (int32_t n = 0; n <= 1000; ++n) {
    if (probe->CMG_S1 == now.CMG_S1 && probe->CMG_S2 == now.CMG_S2) return n;
    second_generator_draw(*probe);
  }
  return -1;
}

}  // namespace mervalton::testing
