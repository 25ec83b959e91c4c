// A small network for the online-update, exchange, weather and status
// tests, with the link tables those steps read and write.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/run_stop.h"
#include "core/units.h"
#include "driver/driver.h"
#include "driver_fixture.h"
#include "model/linklist.h"
#include "model/model.h"
#include "model/record_lists.h"
#include "model/storage.h"
#include "test_support.h"
#include "tiny_network.h"

namespace mervalton::testing {

// External node numbers of the fixture's nodes 1, 2, 3, ...
inline int32_t external_node(int32_t internal) {
  return 10 + internal;
}

// The two logs, connected as the unit table connects them, for a step
// tested without a network.
inline void open_logs(Model& m) {
  m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  m.units.open(Units::WARNING_LOG, "Warning.dat", OpenStatus::Unknown, UnitUse::Output);
}

// The link state that the movement and transfer stages of a step read and
// write (counts, capacities, transfer records), empty, as the link
// constructor leaves it.
inline void allocate_step_state(Model& m) {
  const int32_t a = m.NOOFARCS;
  auto fresh = [a](auto& arr) {
    if (!arr.allocated()) {
      ASSERT_TRUE(arr.allocate(a));
    }
  };
  fresh(m.INTOO);
  fresh(m.NPAR);
  fresh(m.NTRUCK);
  fresh(m.VOLUME);
  fresh(m.PARTOTAL);
  fresh(m.VEHICLE_QUEUE);
  fresh(m.VEHICLE_QUEUE_PCE);
  fresh(m.TRUCKPCT);
  fresh(m.DYNPCE);
  fresh(m.LGRADE);
  fresh(m.LINFREE);
  fresh(m.AVEOUTFLOW);
  fresh(m.OUTFLOW);
  fresh(m.OUTLEFT);
  fresh(m.CAPTOT);
  fresh(m.LEFT_CAPACITY);
  fresh(m.RIGHT_CAPACITY);
  fresh(m.C);
  fresh(m.CMAX);
  if (!m.CAPACITY.allocated()) {
    ASSERT_TRUE(m.CAPACITY.allocate(a, 11));
  }
  TRANLINK_2DSETUP(m, a);
  for (int32_t l = 1; l <= a; ++l) TRANLINK_SETUP(m, l, 10);
}

// What the capacity, flow-model, penalty and statistics routines of every
// step read and write, as the storage constructors leave it: no control at
// any node, nothing moving, flow models that keep every speed at the speed
// limit of 0 the fixture leaves.
inline void allocate_link_model_state(Model& m) {
  const int32_t a = m.NOOFARCS;
  auto fresh = [](auto& arr, auto... extents) {
    if (!arr.allocated()) {
      ASSERT_TRUE(arr.allocate(extents...));
    }
  };
  for (auto* arr : {&m.C,
                    &m.CTMP,
                    &m.VTMP,
                    &m.CMAX,
                    &m.PARTOTAL,
                    &m.TRUCKPCT,
                    &m.DYNPCE,
                    &m.CAPTOT,
                    &m.LEFT_CAPACITY,
                    &m.RIGHT_CAPACITY,
                    &m.AVEOUTFLOW,
                    &m.AVEOUTLEFT,
                    &m.VEHICLE_QUEUE_PCE,
                    &m.STATMPT,
                    &m.LINK_ENTRY_TIME,
                    &m.TMP30,
                    &m.TMP31,
                    &m.TMP32,
                    &m.TMP33,
                    &m.TMP34,
                    &m.TMP35,
                    &m.TMP36,
                    &m.TMP37,
                    &m.TMP38,
                    &m.TMP39})
    fresh(*arr, a);
  for (auto* arr : {&m.VEHICLE_QUEUE, &m.OUTFLOW, &m.OUTLEFT, &m.ACCUVOL, &m.LINKVOLUME,
                    &m.OPP_LINKS, &m.OPP_LINKP, &m.SPEEDLIMIT, &m.VFADJUST, &m.ORIGINLINKINDEX})
    fresh(*arr, a);
  fresh(m.BAY, a);
  fresh(m.TOTAL_COUNT, a);
  fresh(m.GCRATIO, a);
  fresh(m.OPP_LANE, a);
  for (auto* arr : {&m.CAPACITY, &m.TURNVEH, &m.TURNVEHSO, &m.OPENALTY}) fresh(*arr, a, 11);
  for (auto* arr : {&m.DELAYSTEP, &m.DELAYLEFT, &m.OUTFLOW2}) fresh(*arr, a, 10);
  for (auto* arr :
       {&m.GREEN, &m.SIGNALPREVENTFOR, &m.SIGNALPREVENTBACK, &m.GEOPREVENTFOR, &m.GEOPREVENTBACK})
    fresh(*arr, a, 11);
  fresh(m.MOVE, a, 12);
  fresh(m.MOVEIN, a, 12);
  fresh(m.NODE, m.NOOFNODES, 6);
  fresh(m.FLOWMODELTYPE, m.NOOFFLOWMODELS + 1);
  fresh(m.MGREENS, m.NOOFFLOWMODELS + 1);
  m.FLOWMODELTYPE.fill(1);
  m.MGREENS.fill(MGREENS_REC{300, 100, 100, 300, 1.0f});
  m.CMAX.fill(300.0f);
  m.DYNPCE.fill(1.0f);
  for (int32_t l = 1; l <= a; ++l) m.ORIGINLINKINDEX(l) = l;
}

// Nodes 1..nodes (external 11, 12, ...) and links given as internal node
// pairs in link order, with their link types, half a mile and two lanes
// each; every table the steps use is created at its run extent.
inline void make_network(Model& m, int32_t nodes, const std::vector<std::pair<int, int>>& links,
                         const std::vector<int32_t>& types) {
  m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  m.units.open(Units::WARNING_LOG, "Warning.dat", OpenStatus::Unknown, UnitUse::Output);
  TinyNetwork net{.nodes = nodes, .first_external = external_node(1)};
  for (size_t l = 0; l < links.size(); ++l)
    net.links.push_back({.from = links[l].first,
                         .to = links[l].second,
                         .type = types[l],
                         .miles = 0.5f,
                         .lanes = 2});
  set_network_counts(m, net);
  m.NOOFNODES_FILE = m.NOOFNODES;
  m.NOOFARCS_FILE = m.NOOFARCS;
  m.NOOFFLOWMODELS = 3;
  const int32_t a = m.NOOFARCS;
  allocate_topology(m);
  ASSERT_TRUE(m.IDNUM.allocate(999999));
  ASSERT_TRUE(m.V.allocate(a) && m.S.allocate(a) && m.NLANES.allocate(a) &&
              m.FLOWMODELNUM.allocate(a) && m.MAXFLOWRATEORIG.allocate(a) &&
              m.MAXFLOWRATE.allocate(a) && m.SATFLOWRATE.allocate(a) && m.XL.allocate(a) &&
              m.LINKWAF.allocate(a, 18) && m.TTIMEOFBACKLINK.allocate(a) &&
              m.PENALTY.allocate(a, 11));
  lay_out_network(m, net);
  for (int32_t l = 1; l <= a; ++l) {
    m.V(l) = 0.0f;
    m.FLOWMODELNUM(l) = 1;
    m.MAXFLOWRATEORIG(l) = m.MAXFLOWRATE(l) = m.SATFLOWRATE(l) = 1.0f;
  }
  m.LINKWAF.fill(1.0f);
  m.TTIMEOFBACKLINK.fill(0.0f);
  m.PENALTY.fill(0.0f);

  // What the loading stage of every step reads and writes: empty entry
  // queues and trip-chain lists, nothing listed, nothing on the links.
  ASSERT_TRUE(m.VLG.allocate(a) && m.VLG_VHCID.allocate(a, 1000) && m.NTRYQ.allocate(a) &&
              m.NPAR.allocate(a) && m.PARTOTAL.allocate(a) && m.NTRUCK.allocate(a) &&
              m.VOLUME.allocate(a) && m.MAXDEN_L.allocate(a) && m.ENTRY_SERVICE.allocate(a, 10) &&
              m.INENTRY.allocate(a) && m.ENTRYRATE.allocate(a));
  m.INENTRY.fill(1);
  for (auto f : {VehListFamily::LinkVeh, VehListFamily::EntQue, VehListFamily::TripChain})
    ASSERT_TRUE(CREATE_VEHLIST_HEADS(m, f, a));
  POINT_VEHLIST_CURSORS(m);

  // A signal plan without signals: every node uncontrolled, no phase rows
  // (in place of a row pointer made for no network).
  m.KGPOINT.deallocate();
  ASSERT_TRUE(m.NODE.allocate(nodes, 6) && m.KGPOINT.allocate(ext_plus1(nodes)) &&
              m.GREEN.allocate(a, 11));
  for (int32_t n = 1; n <= nodes; ++n) {
    m.NODE(n, 1) = n;
    m.NODE(n, 2) = 1;
  }
  m.KGPOINT.fill(1);
  allocate_step_state(m);
  allocate_link_model_state(m);
}

// The cost tables of the path search, as static sizing with `intervals`
// path intervals creates them: travel times 0, turn penalties 99999.0.
inline void make_path_cost_tables(Model& m, int32_t intervals) {
  m.NOOFPATHINT = intervals;
  ASSERT_TRUE(m.TTIME.allocate(m.NOOFARCS, intervals) &&
              m.TTPENALTY.allocate(m.NOOFARCS, intervals, 12));
  m.TTIME.fill(0.0f);
  m.TTPENALTY.fill(99999.0f);
}

// The errors a fatal stop wrote, as the lines of "ErrorLog.dat".
template <class F>
std::vector<std::string> stop_lines(TestModel& t, F&& f) {
  try {
    f();
  } catch (const RunStopped&) {
    t.m().units.flush_all();
    return t.dir.lines("ErrorLog.dat");
  }
  ADD_FAILURE() << "the run did not stop";
  return {};
}

// Run values under which LOOP goes through every interval on the stand-ins
// of the unbuilt routines: a first run of the demand-table mode with target
// vehicles kept in the network (no early end), no path search and no
// progress line on the way.
inline void loop_ready(Model& m, float step, float horizon) {
  m.LOADINGMODE = 1;
  m.SIMINTERVAL = step;
  m.SIMHORIZON = horizon;
  m.STATSTART = 0.0f;
  m.STATEND = 2.0f * horizon;
  m.NOOFVEHICLES = 1000000;
  m.NOOFTARGETS = 3;
  m.KSPINTERVAL = 100000;
  m.KSPUPDATEINTERVAL = 100000;
  m.REPORTPERIOD = 100000;
  m.GUISTATPERIOD = 10;
  m.CURSIGPLAN = 1;
  m.NEXTVEH = 1;
  no_demand_slices(m);
}

// One LOOP over first..last with "SummaryStat.dat" connected; the last
// simulated interval.
inline int32_t run_loop(Model& m, int32_t first, int32_t last) {
  m.units.open(666, "SummaryStat.dat", OpenStatus::Unknown, UnitUse::Output);
  int32_t lastsim = -1;
  LOOP(m, first, last, lastsim);
  m.units.flush_all();
  return lastsim;
}

// A wait that never sees its file fails the test instead of hanging it.
struct TooManySleeps : std::runtime_error {
  TooManySleeps() : std::runtime_error("the run kept waiting") {}
};
inline void limit_sleeps(FakeConsole& c, int most) {
  c.on_sleep = [most](int call) {
    if (call > most) throw TooManySleeps();
  };
}

}  // namespace mervalton::testing
