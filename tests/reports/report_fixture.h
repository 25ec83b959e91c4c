// An example network read through the input reader, the report files
// connected as the run start connects them, and vehicles built by hand.
//
// Both examples (small and events) share the network:
//   nodes (external -> internal):  1->1  10->2  20->3  30->4  40->5  50->6,
//   virtual destinations 900001->7 (zone 1, node 10), 900002->8 (zone 2, node 40)
//
//        1 ---> 10 <====> 20 <====> 40 <--- 50
//                 \<===> 30 <====>/
//
//    1: 1->10    2: 10->20   3: 10->30   4: 10->900001   5: 20->10
//    6: 20->40   7: 30->10   8: 30->40   9: 40->20      10: 40->30
//   11: 40->900002          12: 50->40
// The events example adds an incident on 20->40, a work zone on 30->40 and
// a bus from 1->10 along 10, 20, 40.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "input/input_fixture.h"
#include "model/record_lists.h"
#include "model/vehicle_index.h"
#include "scenarios/events_fixture.h"

namespace mervalton::testing {

// Internal nodes of the two routes to zone 2 and of the route to zone 1.
inline const std::vector<int32_t> kNorthEast = {2, 3, 5, 8};  // 10, 20, 40, 900002
inline const std::vector<int32_t> kSouthEast = {2, 4, 5, 8};  // 10, 30, 40, 900002
inline const std::vector<int32_t> kNorthWest = {5, 3, 2, 7};  // 40, 20, 10, 900001

struct ReportModel {
  InputRun run;
  Model& m = run.m();
  bool read_ok = false;

  explicit ReportModel(const std::string& example = "small") : run(example) {
    Units& u = m.units;
    u.open(18, "VehTrajectory.dat", OpenStatus::Unknown, UnitUse::Output);
    u.open(19, "VehImpact.dat", OpenStatus::Unknown, UnitUse::Output);
    u.open(188, "BusTrajectory.dat", OpenStatus::Unknown, UnitUse::Output);
    u.open(666, "SummaryStat.dat", OpenStatus::Unknown, UnitUse::Output);
    read_ok = example == "events" ? read_events(run) : run.run();
    EXPECT_TRUE(read_ok) << (run.stopped ? run.stopped->what() : "");
    m.NOOFGENERATED = 0;
    m.NOOFTARGETS = 0;
  }

  // A vehicle of zone 1 (or 2) on its generation link with the path of the
  // given internal nodes, the last its virtual destination node.
  int32_t vehicle(int32_t gen_link, const std::vector<int32_t>& path, int32_t dest_zone = 2) {
    const int32_t v = GET_VEHICLEINDEX(m);
    if (v > m.NOOFGENERATED) m.NOOFGENERATED = v;
    m.ISEC(v) = gen_link;
    set_path(v, path);
    m.JORIGIN(v) = dest_zone == 2 ? 1 : 2;
    m.JDEST(v) = dest_zone;
    m.INTDESTZONE(v, 1) = dest_zone;
    m.NOOFINTDST(v) = 1;
    m.VEHCLASS(v) = 1;
    m.VEHCLASS2(v) = 1;
    m.IOC(v) = 1;
    m.ICURRNT(v) = 1;
    return v;
  }
  int32_t eastbound(const std::vector<int32_t>& path = kNorthEast) { return vehicle(1, path, 2); }
  int32_t westbound() { return vehicle(12, kNorthWest, 1); }

  void set_path(int32_t v, const std::vector<int32_t>& nodes) {
    VHCATT_CLEAR(m, v, 1);
    for (size_t k = 0; k < nodes.size(); ++k)
      VHCATT_INSERT(m, v, static_cast<int32_t>(k + 1), 1, static_cast<float>(nodes[k]));
    m.NNPATH(v) = static_cast<int32_t>(nodes.size());
  }
  // The crossing records of positions 1, 2, ... as node transfer stores them.
  void set_crossings(int32_t v, const std::vector<std::array<float, 3>>& stop_accu_link) {
    for (size_t k = 0; k < stop_accu_link.size(); ++k) {
      const int32_t pos = static_cast<int32_t>(k + 1);
      VHCATT_INSERT(m, v, pos, 2, stop_accu_link[k][0]);
      VHCATT_INSERT(m, v, pos, 3, stop_accu_link[k][1]);
      VHCATT_INSERT(m, v, pos, 4, stop_accu_link[k][2]);
    }
  }

  // Trip chains longer than the examples' vehicle file allows.
  void allow_stops(int32_t n) {
    m.MAXINTDST = n;
    m.INTDESTZONE.deallocate();
    m.INTDESTDWELL.deallocate();
    m.INTDESTZONE.allocate(m.MAXVEHICLES, n);
    m.INTDESTDWELL.allocate(m.MAXVEHICLES, n);
    m.INTDESTZONE.fill(0);
    m.INTDESTDWELL.fill(0.0f);
  }

  std::vector<std::string> lines(const std::string& file) {
    m.units.flush_all();
    return run.t.dir.lines(file);
  }
};

}  // namespace mervalton::testing
