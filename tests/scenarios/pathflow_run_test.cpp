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

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "input/input_fixture.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

constexpr int kVehicles = 20;
constexpr int kIterations = 5;

// Vehicles of user class uc, type vt, occupancy ioc; four leave in each
// 0.1-minute step from 0.0 to 0.4, all in assignment interval 1.
std::string vehicle_file(int uc, int vt, int ioc) {
  std::string s = "    20     1   # of vehicles in the file, Max # of stops\n"
                  "     #   usec   dsec   stime usrcls vehtype ioc #ONode #IntDe info ribf comp OZ\n";
  char line[160];
  for (int v = 1; v <= kVehicles; ++v) {
    std::snprintf(line, sizeof line, "%7d%7d%7d%8.2f%6d%6d%6d%6d%6d%6d  0.0000  0.0000    1\n", v, 1,
                  10, 0.1 * ((v - 1) / 4), uc, vt, ioc, 4, 1, 0);
    s += line;
    s += "           2   0.00\n";
  }
  return s;
}

std::string path_file() {
  std::string s;
  for (int v = 1; v <= kVehicles; ++v) s += "     10     30     40\n";
  return s;
}

// The network with the two roads' lengths (field 5, feet) and speed
// limits (field 9, mph) as above, each written right-aligned where the
// field ends, since the file is read by columns; other lines as they are.
// A run with high-occupancy vehicles needs a lane of theirs: the north
// road's westbound half, which no vehicle drives, becomes one (type 8).
std::string two_roads(const std::string& network, bool hov_lane) {
  std::istringstream in(network);
  std::string out, l;
  while (std::getline(in, l)) {
    std::vector<std::pair<size_t, size_t>> f;  // [start, end) of each field
    for (size_t p = 0; p < l.size();) {
      const size_t b = l.find_first_not_of(' ', p);
      if (b == std::string::npos) break;
      const size_t e = std::min(l.find(' ', b), l.size());
      f.emplace_back(b, e);
      p = e;
    }
    auto field = [&](size_t i) { return l.substr(f[i].first, f[i].second - f[i].first); };
    auto put = [&](size_t i, const std::string& v) {
      const size_t end = f[i].second;
      l.replace(end - v.size(), v.size(), v);
    };
    if (f.size() == 13) {
      const std::string road = field(0) + "-" + field(1);
      const bool north = road == "10-20" || road == "20-40";
      if (north || road == "10-30" || road == "30-40") {
        put(4, "5280");
        put(8, north ? "60" : "40");
      }
      if (hov_lane && road == "40-20") put(11, "8");
    }
    out += l + "\n";
  }
  return out;
}

struct PolicyPath {
  int vehicles = 0;
  std::vector<int> nodes;
};

// The paths the policy file lists for origin 1, destination 2, interval 1.
std::vector<PolicyPath> cell_paths(const std::vector<std::string>& lines) {
  std::vector<PolicyPath> out;
  bool time1 = false, dest2 = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    std::string word;
    in >> word;
    if (word == "Time") {
      int t = 0;
      in >> t;
      time1 = t == 1;
    } else if (word == "Destination") {
      int d = 0;
      in >> d;
      dest2 = d == 2;
    } else if (time1 && dest2 && lines[i].rfind(" origin, # of paths and Veh", 0) == 0) {
      std::istringstream nums(lines[i].substr(27));
      int z = 0, paths = 0, veh = 0;
      nums >> z >> paths >> veh;
      if (z != 1) continue;
      for (int p = 0; p < paths; ++p) {
        PolicyPath pp;
        pp.vehicles = std::stoi(lines[i + 1 + 2 * p].substr(0, 6));
        std::istringstream nodes(lines[i + 2 + 2 * p]);
        int n = 0, node = 0;
        nodes >> n;
        while (nodes >> node) pp.nodes.push_back(node);
        out.push_back(pp);
      }
    }
  }
  return out;
}

void run_two_roads(int uc, int vt, int ioc, const char* policy_file) {
  TestModel t;
  std::filesystem::copy(example_dir("small"), t.dir.path(),
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
  t.dir.write("network.dat", two_roads(t.dir.read("network.dat"), ioc == 2));
  t.dir.write("system.dat", "30\n" + std::to_string(kIterations) + " 2\n10 10 0.0 0\n0\n0\n");
  t.dir.write("vehicle.dat", vehicle_file(uc, vt, ioc));
  t.dir.write("path.dat", path_file());
  ASSERT_EQ(run_program(t.m()), 0) << t.dir.read("ErrorLog.dat");

  // ITERATION and TOTVIOLATION of every iteration.
  std::vector<float> violation;
  for (const auto& l : t.dir.lines("fort.182")) {
    std::istringstream in(l);
    int k = 0;
    float v = 0;
    in >> k >> v;
    EXPECT_EQ(k, static_cast<int>(violation.size()) + 1);
    violation.push_back(v);
  }
  ASSERT_FALSE(violation.empty());
  EXPECT_EQ(violation[0], static_cast<float>(kVehicles));  // 2 x 0.5 x 20

  const auto paths = cell_paths(t.dir.lines(policy_file));
  int listed = 0, south = 0;
  for (const auto& p : paths) {
    listed += p.vehicles;
    const bool north = p.nodes == std::vector<int>{10, 20, 40};
    const bool south_road = p.nodes == std::vector<int>{10, 30, 40};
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
