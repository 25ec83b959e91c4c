// Whole iterative runs of the path-flow assignment on two parallel roads
// far below capacity. The small example's two routes from junction 10 to
// junction 40 are set to 60 mph on the north road (10->20->40, 2 miles,
// 2 minutes) and 40 mph on the south road (10->30->40, 2 miles, 3 minutes).
// Twenty vehicles of one class leave zone 1 for zone 2 within the first
// assignment interval, all read with the south road as their path.
//
// By hand: the new path of their one cell is the north road in every
// iteration. In iteration k a vehicle still on the south road moves with
// probability 1/(k + 1); with b on the south road at the iteration's start,
// the south entry's flow falls by b/(k + 1) and the north one's rises by as
// much, so the violation is 2b/(k + 1): 20 in iteration 1, and
// violation x (k + 1) / 2 is the count on the south road at the start of
// iteration k, a whole number that never rises and never falls below the
// count the policy file lists at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "example_run.h"
#include "test_support.h"
#include "two_roads.h"

namespace mervalton::testing {
namespace {

constexpr int kVehicles = 20;
constexpr int kIterations = 5;

void run_two_roads(int uc, int vt, int ioc, const char* policy_file) {
  TestModel t;
  copy_example(t, "small");
  t.dir.write("network.dat", edit_links(t.dir.read("network.dat"), two_roads(ioc == 2)));
  t.dir.write("system.dat", iterative_system(30, kIterations, 2, 10, 10));
  // Four leave in each 0.1-minute step from 0.0 to 0.4, all in assignment
  // interval 1, all on the south road.
  const std::vector<Trip> trips = trip_group(kVehicles, uc, vt, ioc, kSouthRoad);
  t.dir.write("vehicle.dat", vehicle_file(trips));
  t.dir.write("path.dat", path_file(trips));
  ASSERT_EQ(run_program(t.m()), 0) << t.dir.read("ErrorLog.dat");

  const std::vector<float> violation = violations(t.dir);
  ASSERT_FALSE(violation.empty());
  EXPECT_EQ(violation[0], static_cast<float>(kVehicles));  // 2 x 0.5 x 20

  const auto paths = cell_paths(t.dir.lines(policy_file), 1, 2, 1);
  int listed = 0, south = 0;
  for (const auto& p : paths) {
    listed += p.vehicles;
    const bool north = p.nodes == kNorthRoad;
    const bool south_road = p.nodes == kSouthRoad;
    EXPECT_TRUE(north || south_road) << p.nodes.size();
    if (!north) south += p.vehicles;
  }
  EXPECT_EQ(listed, kVehicles);

  int before = kVehicles;
  for (size_t k = 1; k <= violation.size(); ++k) {
    const float b = violation[k - 1] * static_cast<float>(k + 1) / 2.0f;
    EXPECT_NEAR(b, std::round(b), 1e-3) << k;
    const int on_south = static_cast<int>(std::lround(b));
    EXPECT_LE(on_south, before) << k;
    EXPECT_GE(on_south, south) << k;
    before = on_south;
  }
  // The iterations stop early only when nobody is left to move.
  if (static_cast<int>(violation.size()) < kIterations) {
    EXPECT_EQ(south, 0);
  }
  // About 20/(K + 1) = 3.3 expected; far fewer than half stay.
  EXPECT_LT(south, kVehicles / 2);
}

TEST(PathFlowRun, SystemOptimalCarsLeaveTheSlowRoadAtTheAveragingStep) {
  run_two_roads(2, 1, 1, "RPSOLOV.dat");
}

TEST(PathFlowRun, EquilibriumHighOccupancyVehiclesLeaveTheSlowRoadAtTheAveragingStep) {
  run_two_roads(3, 3, 2, "RPUEHOV.dat");
}

}  // namespace
}  // namespace mervalton::testing
