// A whole iterative run of the small example: one assignment iteration,
// every car a user-equilibrium user, a 10-minute horizon. The cell lists
// made at the end of the first run hold every car once, in the cell its
// departure gives, and the policy file of the class lists every interval,
// destination and origin with counts that add up to those cars.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/free_format.h"
#include "driver/driver.h"
#include "input/input_fixture.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

std::vector<int64_t> integers(const std::string& line) {
  std::istringstream in(line);
  std::vector<int64_t> out;
  int64_t v = 0;
  while (in >> v) out.push_back(v);
  return out;
}

TEST(AssignRun, SmallExampleListsEveryCarInItsCellAndItsPolicies) {
  TestModel t;
  copy_example(t, "small");
  auto system = t.dir.lines("system.dat");
  ASSERT_EQ(system.at(0), "30");
  ASSERT_EQ(system.at(1), "0 1");
  system[0] = "10";
  system[1] = "1 1";  // one assignment iteration
  std::string text;
  for (const auto& l : system) text += l + "\n";
  t.dir.write("system.dat", text);
  auto scenario = t.dir.lines("scenario.dat");
  ASSERT_EQ(scenario.back(), "    1    0 1.000  1 1.000 0.000 0.000 0.000 0.000");
  scenario.back() = "    1    0 1.000  1 0.000 0.000 1.000 0.000 0.000";  // all cars class 3
  text.clear();
  for (const auto& l : scenario) text += l + "\n";
  t.dir.write("scenario.dat", text);

  Model& m = t.m();
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  ASSERT_GT(m.NOOFGENERATED, 0);
  // Steps of 0.1 min, assignment intervals of 10 steps: 11 intervals.
  ASSERT_EQ(m.NOOFASSIGNINT, 11);

  // Each car in exactly one cell, the one its departure gives: the
  // quotient STIME / step / 10 steps, rounded once to single precision,
  // then to the nearest whole number (halves up), plus 1.
  std::map<int32_t, int> seen;
  for (int32_t z = 1; z <= m.NOOFZONES; ++z)
    for (int32_t d = 1; d <= m.NOOFDEST; ++d)
      for (int32_t h = 1; h <= m.NOOFASSIGNINT; ++h)
        for (int32_t k = 1; k <= m.ODT_NUM_VEH_UELOV(z, d, h); ++k) {
          const int32_t v = m.ODT_VEH_UELOV.at(z, d, h, k);
          ++seen[v];
          EXPECT_EQ(m.JORIGIN(v), z);
          EXPECT_EQ(m.MASTERDEST(m.JDEST(v)), d);
          const float q =
              static_cast<float>(static_cast<double>(m.STIME(v)) / m.SIMINTERVAL / 10.0);
          EXPECT_EQ(std::lround(q) + 1, h) << v;
        }
  int32_t cars = 0;
  for (int32_t v = 1; v <= m.NOOFGENERATED; ++v) {
    ASSERT_EQ(m.VEHCLASS(v), 3);
    ++cars;
    EXPECT_EQ(seen[v], 1) << v;
  }
  EXPECT_EQ(static_cast<int32_t>(seen.size()), cars);

  // The policy file: one block per interval, destination and origin; the
  // cell counts are the tables', the share lines add up to each cell's
  // count, the node lists follow roads of the example.
  const std::set<std::pair<int64_t, int64_t>> roads = {{1, 10},  {10, 20}, {20, 40}, {10, 30},
                                                       {30, 40}, {50, 40}, {40, 20}, {20, 10},
                                                       {40, 30}, {30, 10}};
  const auto lines = t.dir.lines("RPUELOV.dat");
  size_t i = 0;
  int64_t listed = 0;
  for (int32_t h = 1; h <= m.NOOFASSIGNINT; ++h) {
    ASSERT_LT(i, lines.size());
    EXPECT_EQ(lines[i++], free_line("Time", h));
    for (int32_t d = 1; d <= m.NOOFDEST; ++d) {
      EXPECT_EQ(lines[i++], free_line("Destination", d));
      for (int32_t z = 1; z <= m.NOOFZONES; ++z) {
        EXPECT_EQ(lines[i++], " ---------");
        const auto cell = integers(lines[i++].substr(27));
        ASSERT_EQ(cell.size(), 3u);
        EXPECT_EQ(cell[0], z);
        EXPECT_EQ(cell[2], m.ODT_NUM_VEH_UELOV(z, d, h));
        int64_t in_cell = 0;
        for (int64_t p = 0; p < (cell[2] > 0 ? cell[1] : 0); ++p) {
          in_cell += integers(lines[i++].substr(0, 6)).at(0);
          const auto nodes = integers(lines[i++]);
          ASSERT_GE(nodes.size(), 1u);
          EXPECT_EQ(nodes[0], static_cast<int64_t>(nodes.size()) - 1);
          for (size_t j = 2; j < nodes.size(); ++j)
            EXPECT_TRUE(roads.count({nodes[j - 1], nodes[j]})) << nodes[j - 1] << " " << nodes[j];
        }
        EXPECT_EQ(in_cell, cell[2]);
        listed += in_cell;
      }
    }
  }
  EXPECT_EQ(i, lines.size());
  EXPECT_EQ(listed, cars);
  for (const char* f : {"RPUEHOV.dat", "RPSOLOV.dat", "RPSOHOV.dat"}) {
    EXPECT_TRUE(t.dir.exists(f)) << f;
    EXPECT_EQ(t.dir.read(f), "") << f;
  }
}

}  // namespace
}  // namespace mervalton::testing
