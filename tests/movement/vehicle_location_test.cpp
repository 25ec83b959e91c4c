// The vehicle-position snapshot with its switch forced on: the records of
// one link as the layout gives them, the period, and the links it skips.
#include <gtest/gtest.h>

#include "movement/movement_fixture.h"

namespace mervalton {
namespace {

using testing::MoveNet;
using testing::NetSpec;

// Link 12 runs from node 101 to node 205 (external numbers), 0.5 mile
// long; link 1 is a destination connector.
struct Snapshot {
  MoveNet n{[] {
    NetSpec s;
    s.nodes = 9;
    s.links = {{1, 2}, {1, 3}, {2, 3}, {2, 4}, {3, 6}, {3, 7},
               {4, 6}, {5, 6}, {6, 8}, {7, 8}, {8, 9}, {9, 1}};
    s.dest_nodes = {2};
    return s;
  }()};
  Model& m = n.m;

  Snapshot() {
    m.NODENUM(9) = 101;
    m.NODENUM(1) = 205;
    n.set_link(12, 0.5f, 1, 0.5f);
    m.LINK_IDEN(1) = 99;
    // Vehicles 1 to 6 and 8 stand on the connector, 7 and 9 on link 12.
    for (int32_t v = 1; v <= 9; ++v) {
      const bool on_12 = v == 7 || v == 9;
      n.add_vehicle(on_12 ? 12 : 1, on_12 ? (v == 7 ? 0.25f : 0.0f) : 0.02f, {1, 2});
    }
    m.VEHLOCFLAG = 1;
    m.VEHLOCPERIOD = 10;
  }
  std::vector<std::string> written() {
    m.units.flush_all();
    return n.t.dir.lines("fort.179");
  }
};

TEST(VehicleLocation, RecordsOfALink) {
  Snapshot s;
  VEHICLE_LOCATION(s.m, 30);
  // The header carries the end nodes, the interval over 10 and the count;
  // each vehicle its number and the share of the link still ahead of it.
  EXPECT_EQ(s.written(), (std::vector<std::string>{
                             "Link    101 ->     205 Time      3 # of vehicles      2",
                             "      7  0.50000000",
                             "      9  0.00000000",
                         }));
}

TEST(VehicleLocation, OnlyEveryPeriodAndOnlyWhenSwitchedOn) {
  Snapshot s;
  VEHICLE_LOCATION(s.m, 15);
  s.m.VEHLOCFLAG = 0;
  VEHICLE_LOCATION(s.m, 20);
  EXPECT_TRUE(s.written().empty());
  s.m.VEHLOCFLAG = 1;
  VEHICLE_LOCATION(s.m, 10);
  VEHICLE_LOCATION(s.m, 20);
  const auto lines = s.written();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].substr(27, 7), "      1");
  EXPECT_EQ(lines[3].substr(27, 7), "      2");
}

TEST(VehicleLocation, CountWithoutVehiclesIsReported) {
  Snapshot s;
  s.m.NPAR(3) = 1;
  VEHICLE_LOCATION(s.m, 10);
  const auto lines = s.written();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Link      2 ->       3 Time      1 # of vehicles      1");
  EXPECT_EQ(s.n.t.console->written, (std::vector<std::string>{" error in npar and mtxj"}));
}

}  // namespace
}  // namespace mervalton
