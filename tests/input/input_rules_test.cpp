// Rules of the input reader on small changes of the small example: short
// links, speed limits, the vehicle estimate, truck classes, origin
// connectors for equilibrium users, and the per-node turn limit.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/free_format.h"
#include "input/input_fixture.h"
#include "input/input_frame.h"

namespace mervalton::testing {
namespace {

std::string link_record(int up, int down, int length, int lanes, int speed, int type = 3,
                        int grade = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%7d%7d%5d%5d%7d%3d%7d%4d%4d%6d%6d%3d%4d", up, down, 0, 0, length,
                lanes, 1, 0, speed, 1800, 1800, type, grade);
  return buf;
}

TEST(InputRules, ShortLinkIsLengthenedWithAWarning) {
  // 30 mph covers 264 ft in 0.1 minute.
  InputRun run;
  run.set_line("network.dat", 8, link_record(1, 10, 200, 2, 30));
  ASSERT_TRUE(run.run());
  EXPECT_EQ(run.warnings(),
            std::vector<std::string>{"shortL      1->      10 LinkL   200 VMAX30.0Min L   264"});
  EXPECT_FLOAT_EQ(run.m().S(1), 0.05f);

  InputRun exact;
  exact.set_line("network.dat", 8, link_record(1, 10, 264, 2, 30));
  ASSERT_TRUE(exact.run());
  EXPECT_TRUE(exact.warnings().empty());
  EXPECT_FLOAT_EQ(exact.m().S(1), 264.0f / 5280.0f);
}

TEST(InputRules, MissingSpeedLimitBecomes45) {
  InputRun run;
  run.set_line("network.dat", 8, link_record(1, 10, 1320, 2, 0));
  ASSERT_TRUE(run.run());
  EXPECT_EQ(run.error_log(),
            (std::vector<std::string>{"Error in specifying speed limit", free_line("for link:", 1),
                                      free_line("Upstream Node:", 1),
                                      free_line("Downstream Node:", 10)}));
  EXPECT_EQ(run.m().SPEEDLIMIT(1), 45);
  EXPECT_FLOAT_EQ(run.m().V(1), 0.75f);
}

// One slice from minute 0 to 15; zone 1 sends `cars` trips to zone 2.
void one_slice(InputRun& run, const char* file, const char* trips) {
  run.write_lines(file, {"1 1.0", "0.0 15.0", "Start Time =   0.0",
                         std::string("    0.0000") + trips, "    0.0000    0.0000"});
}

TEST(InputRules, VehicleEstimateOfTheDemandTables) {
  struct Row {
    const char *cars, *trucks, *hovs;
    int32_t vehicles;
  };
  // NINT(cars x 1.02) x 1.2 + NINT(trucks x 1.2) + NINT(hovs x 1.2), truncated.
  const Row rows[] = {{"   25.0000", nullptr, nullptr, 30},
                      {"   50.0000", nullptr, nullptr, 61},
                      {" 1000.0000", "  100.0000", "   50.0000", 1404}};
  for (const Row& r : rows) {
    InputRun run;
    one_slice(run, "demand.dat", r.cars);
    if (r.trucks) one_slice(run, "demand_truck.dat", r.trucks);
    if (r.hovs) one_slice(run, "demand_HOV.dat", r.hovs);
    ASSERT_TRUE(run.run()) << r.cars;
    EXPECT_EQ(run.m().NOOFVEHICLES, r.vehicles) << r.cars;
    EXPECT_EQ(run.m().MAXVEHICLES, r.vehicles + 10);
  }
}

TEST(InputRules, DemandStartTimesMustStandOnOneLine) {
  InputRun run;
  run.write_lines("demand.dat", {"2 1.0", "0.0 10.0", "20.0", "Start Time =   0.0",
                                 "    0.0000   80.0000", "   60.0000    0.0000"});
  EXPECT_FALSE(run.run());
  EXPECT_EQ(run.error_log(),
            (std::vector<std::string>{"INPUT ERROR : demand.dat",
                                      free_line("the", 3, "start times of the demand intervals"),
                                      "must stand on the second line"}));
}

TEST(InputRules, GradeAndLengthClasses) {
  // Grade breakpoints 0, 2, 4 and, in each grade class, length breakpoints
  // 0.0, 0.5, 1.0 miles.
  InputRun run;
  std::vector<std::string> table = {"3 3 1", "   0"};
  for (const char* g : {"   0", "   2", "   4"}) {
    table.push_back(g);
    for (const char* l : {"     0.00000  1.0", "     0.50000  1.5", "     1.00000  2.0"})
      table.push_back(l);
  }
  run.write_lines("GradeLengthPCE.dat", table);
  ASSERT_TRUE(run.run());
  Model& m = run.m();
  struct Row {
    int grade;
    float miles;
    int grade_class, length_class;
  };
  const Row rows[] = {{1, 0.3f, 1, 1}, {3, 0.75f, 2, 2}, {4, 1.0f, 3, 3},
                      {7, 2.0f, 3, 3}, {0, 0.3f, 3, 1},  {-2, 0.6f, 3, 2}};
  for (const Row& r : rows) {
    m.LGRADE(1) = static_cast<int8_t>(r.grade);
    m.S(1) = r.miles;
    input::assign_truck_classes(m, 1);
    EXPECT_EQ(m.GRDIND(1), r.grade_class) << r.grade;
    EXPECT_EQ(m.LENIND(1), r.length_class) << r.miles;
  }
  EXPECT_FLOAT_EQ(m.PCE(2, 3, 1), 2.0f);
  EXPECT_FLOAT_EQ(m.LENGTHBPNT(3, 2), 0.5f);
}

TEST(InputRules, EquilibriumUsersGetOriginConnectors) {
  InputRun run;
  run.set_line("scenario.dat", 7, "    1    0 1.000  1 0.000 0.000 1.000 0.000 0.000");
  ASSERT_TRUE(run.run());
  Model& m = run.m();
  EXPECT_EQ(m.UEFLAG, 1);
  // Virtual origins 800001, 800002 follow the six file nodes; the
  // destinations move behind them.
  EXPECT_EQ(m.NOOFNODES, 10);
  EXPECT_EQ(m.ORIGIN(1), 7);
  EXPECT_EQ(m.DESTINATION(1), 9);
  EXPECT_EQ(m.NODENUM(8), 800002);
  EXPECT_EQ(m.NOOFARCS, 14);
  // The origin connectors come last: 800001->1 and 800002->50.
  EXPECT_EQ(m.IUNOD(13), 7);
  EXPECT_EQ(m.IDNOD(13), 1);
  EXPECT_EQ(m.IUNOD(14), 8);
  EXPECT_EQ(m.IDNOD(14), 6);
  EXPECT_EQ(m.LINK_IDEN(14), 100);
  EXPECT_EQ(m.ORIGINLINKINDEX(14), 0);
  EXPECT_FLOAT_EQ(m.S(14), 1.0f);
  // 2000 vehicles per hour per lane on 3 lanes in 0.1 minute.
  EXPECT_FLOAT_EQ(m.ENTRY_SERVICE(14, 1), 10.0f);
  EXPECT_EQ(m.LINKNOINZONE(2, 1), 12);
}

TEST(InputRules, NodeWithMoreOutboundLinksThanSuccessorSlotsStops) {
  // Twelve more links leave node 10 (towards a new node 60): with 10->20,
  // 10->30 and the connector of zone 1, the link 1->10 would have fifteen
  // successors.
  InputRun run;
  auto net = run.lines("network.dat");
  net[0] = "2 7 22 2 0";
  net.insert(net.begin() + 7, "60 1");
  for (int k = 0; k < 12; ++k) net.push_back(link_record(10, 60, 5280, 1, 45));
  run.write_lines("network.dat", net);
  EXPECT_FALSE(run.run());
  EXPECT_EQ(run.error_log(), std::vector<std::string>{free_line(
                                 "Node", 10, "has", 15,
                                 "outbound links; a link may have at most 11 successor links")});
}

}  // namespace
}  // namespace mervalton::testing
