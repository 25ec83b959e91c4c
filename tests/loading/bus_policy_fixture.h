// The events example read through the input reader with a "bus.dat" of the
// test's own, and the run values a first run has when its loaders start.
//
//   nodes (external -> internal):  1->1  10->2  20->3  30->4  40->5  50->6,
//   virtual destinations 900001->7 (zone 1, node 10), 900002->8 (zone 2, node 40)
//
//        1 ---> 10 <====> 20 <====> 40 <--- 50
//                 \<===> 30 <====>/
//
//    1: 1->10    2: 10->20   3: 10->30   4: 10->900001   5: 20->10
//    6: 20->40   7: 30->10   8: 30->40   9: 40->20      10: 40->30
//   11: 40->900002          12: 50->40
// One simulation step is 0.1 minute; statistics window [0, 30) minutes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/record_lists.h"
#include "scenarios/events_fixture.h"

namespace mervalton::testing {

struct EventsModel {
  InputRun run{"events"};
  Model& m = run.m();
  bool read_ok = false;

  explicit EventsModel(const std::string& bus_dat = "") {
    if (!bus_dat.empty()) run.t.dir.write("bus.dat", bus_dat);
    read_ok = read_events(run);
    EXPECT_TRUE(read_ok) << (run.stopped ? run.stopped->what() : "");
    // as the run start leaves them
    m.ITERATION = 0;
    m.NEXTVEH = 1;
    m.NOOFGENERATED = 0;
    m.NOOFTARGETS = 0;
  }

  // Vehicles on link l, from the head of its list to the empty tail node.
  std::vector<int32_t> on_link(int32_t l) const {
    std::vector<int32_t> out;
    for (int32_t i = m.LINKVEHLIST(l); i != 0 && m.LISTNODE(i).VHCID > 0; i = m.LISTNODE(i).NEXT)
      out.push_back(m.LISTNODE(i).VHCID);
    return out;
  }
  // The node field of every record of vehicle v's path list.
  std::vector<int32_t> path_nodes(int32_t v) const {
    std::vector<int32_t> out;
    for (const VhcAtt& r : m.VHCATT_ARRAY(v).P) out.push_back(r.PATHNODE);
    return out;
  }
  std::vector<std::string> stop_lines() {
    m.units.flush_all();
    return run.t.dir.lines("ErrorLog.dat");
  }
};

}  // namespace mervalton::testing
