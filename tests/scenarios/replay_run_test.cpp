// A run's vehicle and path files replayed: run A loads the small example
// from its demand tables; B reads A's "output_vehicle.dat" and
// "output_path.dat" as its "vehicle.dat" and "path.dat" (loading mode 2),
// C reads B's. Every vehicle of the example is a car of class 1 starting
// at an interval start (a multiple of 0.1 minute), so nothing rounds on
// the way and all three runs write the same files; each vehicle keeps its
// destination zone. The path records begin with the generation link's
// upstream node, which the reader drops.
//
// Variants: a third zone whose destination node is 40, like zone 2's (a
// vehicle bound for it must come back bound for zone 3, not for the first
// zone node 40 serves), and a bus that starts after the horizon and so is
// never made (the header must still count every vehicle line).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "input/input_fixture.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

const char* const kReplayed[] = {"output_vehicle.dat", "output_path.dat", "VehTrajectory.dat"};

struct RunFiles {
  std::map<std::string, std::string> files;
  std::map<int32_t, int32_t> dest_zone;  // by vehicle number, from "VehTrajectory.dat"
  int32_t generated = 0;
};

using Edit = std::function<void(TempDir&)>;

RunFiles run_copy(const Edit& edit, const RunFiles* replay) {
  TestModel t;
  copy_example(t, "small");
  if (edit) edit(t.dir);
  if (replay) {
    t.dir.write("system.dat", "30\n0 2\n10 10 1.0 1\n0\n0\n");
    t.dir.write("vehicle.dat", replay->files.at("output_vehicle.dat"));
    t.dir.write("path.dat", replay->files.at("output_path.dat"));
  }
  RunFiles r;
  EXPECT_EQ(run_program(t.m()), 0) << t.dir.read("ErrorLog.dat");
  r.generated = t.m().NOOFGENERATED;
  for (const char* f : kReplayed) r.files[f] = t.dir.read(f);
  // "Veh #", I7, ..., " DestZ=", I4, ...
  for (const auto& line : t.dir.lines("VehTrajectory.dat")) {
    const size_t dest = line.find(" DestZ=");
    if (line.rfind("Veh #", 0) == 0 && dest != std::string::npos)
      r.dest_zone[std::stoi(line.substr(5, 7))] = std::stoi(line.substr(dest + 7, 4));
  }
  return r;
}

// The first number of the header of "output_vehicle.dat".
int32_t header_count(const std::string& text) {
  return std::stoi(text.substr(0, text.find('\n')));
}

struct Variant {
  const char* name;
  Edit edit;
  int32_t zone3;  // vehicles bound for zone 3 in run A
};

TEST(ReplayRun, ARunReplaysToTheSameFiles) {
  const std::vector<Variant> variants = {
      {"small", nullptr, 0},
      {"a third zone ending at node 40",
       [](TempDir& d) {
         auto net = d.lines("network.dat");
         ASSERT_EQ(net.at(0), "2 6 10 2 0");
         net[0] = "3 6 10 2 0";
         std::string text;
         for (const auto& l : net) text += l + "\n";
         d.write("network.dat", text);
         d.write("destination.dat", "    1    1     10\n    2    1     40\n    3    1     40\n");
         d.write("origin.dat", "1 1 0\n1 10 1.0\n2 1 0\n50 40 1.0\n3 1 0\n50 40 1.0\n");
         // Zone 1 sends half its trips to each of zones 2 and 3.
         d.write("demand.dat",
                 "2 1.0\n0.0 10.0 20.0\nStart Time =   0.0\n"
                 "    0.0000   40.0000   40.0000\n   60.0000    0.0000    0.0000\n"
                 "    0.0000    0.0000    0.0000\n"
                 "Start Time =  10.0\n"
                 "    0.0000   50.0000   50.0000\n   70.0000    0.0000    0.0000\n"
                 "    0.0000    0.0000    0.0000\n");
       },
       1},
      {"a bus after the horizon",
       [](TempDir& d) { d.write("bus.dat", "1\n1 10 40.0 0.5 3\n10 20 40\n0 2 1\n"); }, 0},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    const RunFiles a = run_copy(v.edit, nullptr);
    const RunFiles b = run_copy(v.edit, &a);
    const RunFiles c = run_copy(v.edit, &b);
    for (const char* f : kReplayed) {
      EXPECT_TRUE(b.files.at(f) == c.files.at(f)) << f << " of C differs from B's";
      EXPECT_TRUE(a.files.at(f) == b.files.at(f)) << f << " of B differs from A's";
    }
    // The header counts the vehicle lines: every vehicle made, the bus
    // that never started counts for nothing.
    EXPECT_GT(a.generated, 0);
    EXPECT_EQ(header_count(a.files.at("output_vehicle.dat")), a.generated);
    EXPECT_EQ(b.generated, a.generated);
    EXPECT_EQ(c.generated, a.generated);

    ASSERT_EQ(static_cast<int32_t>(a.dest_zone.size()), a.generated);
    EXPECT_EQ(b.dest_zone, a.dest_zone);
    EXPECT_EQ(c.dest_zone, a.dest_zone);
    int32_t to_zone3 = 0;
    for (const auto& [veh, zone] : a.dest_zone) to_zone3 += zone == 3;
    if (v.zone3)
      EXPECT_GT(to_zone3, 0);
    else
      EXPECT_EQ(to_zone3, 0);
  }
}

}  // namespace
}  // namespace mervalton::testing
