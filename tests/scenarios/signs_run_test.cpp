// Message signs in whole runs: a speed sign on the middle link of a lone
// car's corridor stretches its trip by exactly the slower mile, the events
// example's speed-advisory sign writes the front end's speed blocks, a
// variable limit and a speed reduction show in them as the hand values
// say, a congestion warning moves a quarter of the warned drivers onto
// their second path, and an unconfigured reversible facility changes
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "model/network_lookups.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

// The car of the lone-car run of the small example: from the middle of
// 1->10 (0.25 mile at 30 mph) over 10->20 and 20->40 (1 mile at 45 mph
// each); the minutes from its start to its arrival.
float lone_car_trip(const std::string& vms) {
  TestModel t;
  copy_example(t, "small");
  t.dir.write("system.dat", "30\n0 2\n10 10 1.0 1\n0\n0\n");
  t.dir.write("vehicle.dat",
              "     1     1   # of vehicles in the file, Max # of stops\n"
              "     #   usec   dsec   stime usrcls vehtype ioc #ONode #IntDe info ribf comp OZ\n"
              "      1      1     10    0.00     1     1     1     4     1     0  0.0000  0.0000"
              "    1\n"
              "           2   0.00\n");
  t.dir.write("path.dat", "     10     20     40\n");
  t.dir.write("vms.dat", vms);
  Model& m = t.m();
  float arrival = -1.0f;
  m.on_interval = [&](Model& mm, int32_t) {
    if (arrival < 0.0f && mm.NOTIN(1) == 1) arrival = mm.ATIME(1);
  };
  EXPECT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  return arrival;
}

TEST(SignsRun, ASpeedSignOnTheMiddleMileStretchesTheTripByThatMileOnly) {
  const float free = 0.25f + 4.0f / 3.0f + 4.0f / 3.0f;
  EXPECT_NEAR(lone_car_trip("0\n"), free, 1e-4f);
  // A 15-mph reduction: the mile at 30 mph takes 2.0 minutes.
  EXPECT_NEAR(lone_car_trip("1\n5 10 20 0 15 0.0 30.0\n"), 0.25f + 2.0f + 4.0f / 3.0f, 1e-4f);
  // Speed advice to halve every speed above 0 mph: 8/3 minutes for the mile.
  EXPECT_NEAR(lone_car_trip("1\n1 10 20 0 50 0.0 30.0\n"), 0.25f + 8.0f / 3.0f + 4.0f / 3.0f,
              1e-4f);
}

// The speed blocks of "fort.900": groups of an empty line, the time, the
// speeds, an empty line. The events network lists 10 links.
struct Block {
  std::string time;
  std::vector<float> mph;
};

std::vector<Block> speed_blocks(const TempDir& dir) {
  const std::vector<std::string> lines = dir.lines("fort.900");
  std::vector<Block> out;
  EXPECT_EQ(lines.size() % 4, 0u);
  for (size_t k = 0; k + 3 < lines.size(); k += 4) {
    EXPECT_EQ(lines[k], "");
    EXPECT_EQ(lines[k + 3], "");
    EXPECT_EQ(lines[k + 2].size(), 80u) << lines[k + 2];
    Block b{lines[k + 1], {}};
    std::istringstream in(lines[k + 2]);
    for (float x; in >> x;) b.mph.push_back(x);
    EXPECT_EQ(b.mph.size(), 10u);
    out.push_back(b);
  }
  return out;
}

std::string time_field(int32_t n) {
  char b[16];
  std::snprintf(b, sizeof b, "%8.1f", static_cast<double>(n) * 0.1);
  return b;
}

TEST(SignsRun, TheSpeedAdvisorySignWritesTheOneBlockOfEachStatusInterval) {
  // The sign on 10->20 is active all run: its block is the only one of each
  // status interval (every 10 intervals of 6 seconds).
  TestModel t;
  copy_example(t, "events");
  Model& m = t.m();
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  const std::vector<Block> blocks = speed_blocks(t.dir);
  ASSERT_EQ(static_cast<int32_t>(blocks.size()), m.LASTSIMINT / 10);
  for (size_t k = 0; k < blocks.size(); ++k)
    EXPECT_EQ(blocks[k].time, time_field(10 * static_cast<int32_t>(k + 1)));
}

TEST(SignsRun, AVariableLimitAndASpeedReductionShowInTheBlocks) {
  // File links 8 (20->10) and 7 (40->20) stay empty: zone 2 drives via 30.
  // A 15-mph reduction on 20->10 over the whole run, and a limit on 40->20
  // from minute 5 to 15 from a table line that takes 25 mph off under the
  // example's light rain (45 - 25 = 20 in every interval, not the minimum
  // speed of 5 that testing the cut against the limit just set would give).
  TestModel t;
  copy_example(t, "events");
  t.dir.write("vms.dat", "2\n5 20 10 0 15 0.0 30.0\n7 40 20 0 1 5.0 15.0\n");
  t.dir.write("vsl.dat", "1\n0 1\n10 0 0 0.5 0 0 25\n");
  Model& m = t.m();
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  const std::vector<Block> blocks = speed_blocks(t.dir);
  ASSERT_EQ(static_cast<int32_t>(blocks.size()), 2 * (m.LASTSIMINT / 10));
  for (size_t k = 0; k < blocks.size(); k += 2) {
    const int32_t n = 10 * static_cast<int32_t>(k / 2 + 1);
    SCOPED_TRACE(n);
    const Block& sign = blocks[k];
    const Block& stats = blocks[k + 1];
    EXPECT_EQ(sign.time, time_field(n));
    EXPECT_EQ(stats.time, time_field(n));
    EXPECT_FLOAT_EQ(sign.mph[7], 30.0f);
    EXPECT_FLOAT_EQ(stats.mph[7], 45.0f);
    const float limited = n <= 50 ? 45.0f : n <= 150 ? 20.0f : 45.0f;
    EXPECT_FLOAT_EQ(sign.mph[6], limited);
    EXPECT_FLOAT_EQ(stats.mph[6], limited);
  }
  EXPECT_GT(m.LASTSIMINT, 160);
}

// Every vehicle of user class 5, so that all of them heed the signs; the
// distinct vehicles that were on 1->10 (zone 1's), on 10->20 and on 10->30.
struct LinkUse {
  int32_t zone1 = 0;
  int32_t north = 0;
  int32_t south = 0;
};

LinkUse congestion_warning_run(int32_t share) {
  TestModel t;
  copy_example(t, "events");
  std::ifstream in(t.dir.path() / "scenario.dat");
  std::ostringstream s;
  s << in.rdbuf();
  std::string scenario = s.str();
  const std::string all_first = "    1    0 1.000  1 1.000 0.000 0.000 0.000 0.000";
  const auto at = scenario.find(all_first);
  EXPECT_NE(at, std::string::npos);
  scenario.replace(at, all_first.size(), "    1    0 1.000  1 0.000 0.000 0.000 0.000 1.000");
  t.dir.write("scenario.dat", scenario);
  // The road via 20 at 30 mph (4 minutes against under 3.1 via 30), so
  // that every driver's own best path from node 10 is the road via 30,
  // tolls or not.
  std::ifstream net_in(t.dir.path() / "network.dat");
  std::ostringstream n;
  n << net_in.rdbuf();
  std::string network = n.str();
  for (const char* link : {"     10     20 ", "     20     40 "}) {
    const auto line = network.find(link);
    EXPECT_NE(line, std::string::npos);
    const auto limit = network.find("  45  ", line);
    network.replace(limit, 6, "  30  ");
  }
  t.dir.write("network.dat", network);
  // Without the meter on 1->10 the drivers cross node 10 in the step they
  // reach it and meet the sign once; held there, they would draw again in
  // every step until a path lets them go.
  t.dir.write("ramp.dat", "0 0\n");
  // Path mode 0: a random stored path from node 10.
  t.dir.write("vms.dat", "1\n3 1 10 " + std::to_string(share) + " 0 0.0 30.0\n");
  Model& m = t.m();
  std::set<int32_t> zone1, north, south;
  int32_t gen = 0, n1020 = 0, n1030 = 0;
  m.on_interval = [&](Model& mm, int32_t) {
    if (gen == 0) {
      gen = GETFLINKFROMNODE(mm, mm.IDNUM(1), mm.IDNUM(10));
      n1020 = GETFLINKFROMNODE(mm, mm.IDNUM(10), mm.IDNUM(20));
      n1030 = GETFLINKFROMNODE(mm, mm.IDNUM(10), mm.IDNUM(30));
    }
    for (const auto& [l, seen] :
         {std::pair{gen, &zone1}, std::pair{n1020, &north}, std::pair{n1030, &south}})
      for (int32_t k = mm.LINKVEHLIST(l); k != 0 && mm.LISTNODE(k).VHCID > 0;
           k = mm.LISTNODE(k).NEXT)
        seen->insert(mm.LISTNODE(k).VHCID);
  };
  EXPECT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  return {static_cast<int32_t>(zone1.size()), static_cast<int32_t>(north.size()),
          static_cast<int32_t>(south.size())};
}

TEST(SignsRun, ACongestionWarningSplitsTheWarnedThreeToOneOverTheirTwoPaths) {
  // Without the warning every driver from zone 1 keeps the best path, via
  // 30; only the bus runs via 20. At 100 % in path mode 0 each one takes
  // stored rank nint(u x 2), 0 taken as 1: rank 2 for u of 0.75 or more, so
  // one of the two roads gets about a quarter of them. Either way each
  // vehicle of zone 1 leaves node 10 by one of the two roads.
  const LinkUse none = congestion_warning_run(0);
  const LinkUse all = congestion_warning_run(100);
  ASSERT_GT(none.zone1, 150);
  ASSERT_GT(all.zone1, 150);
  EXPECT_EQ(none.north, 1);
  EXPECT_EQ(none.north + none.south, none.zone1);
  EXPECT_EQ(all.north + all.south, all.zone1);
  // The bus, via 20, is left out.
  const float fewer =
      static_cast<float>(std::min(all.north - 1, all.south)) / static_cast<float>(all.zone1 - 1);
  EXPECT_GT(fewer, 0.15f) << all.north << " " << all.south << " of " << all.zone1;
  EXPECT_LT(fewer, 0.35f) << all.north << " " << all.south << " of " << all.zone1;
}

TEST(SignsRun, AReversibleFacilityWithoutWindowOrLinksChangesNoOutput) {
  TestModel plain, reversible;
  copy_example(plain, "events");
  copy_example(reversible, "events");
  reversible.dir.write("ReversibleLane.dat", "     2\n     1\n     3\n     1\n");
  reversible.dir.write("vms_reversible.dat", "2 10 20 0 2 0 60\n20 40\n");
  ASSERT_EQ(run_program(plain.m()), 0);
  ASSERT_EQ(run_program(reversible.m()), 0) << reversible.dir.read("ErrorLog.dat");
  EXPECT_EQ(reversible.m().REVLANEFLAG, 1);
  auto a = outputs(plain.dir.path());
  auto b = outputs(reversible.dir.path());
  b.erase("ReversibleLane.dat");
  b.erase("vms_reversible.dat");
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, text] : a) EXPECT_TRUE(b[name] == text) << name;
}

}  // namespace
}  // namespace mervalton::testing
