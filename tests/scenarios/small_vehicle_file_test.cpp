// The whole program on the small example in loading mode 2: a hand-written
// vehicle list with its paths replaces the demand tables. The list holds a
// truck, which "scenario.dat" did not list, so the first run adds the truck
// type to it; each vehicle is generated in the interval its start time
// gives, which the progress line of every interval shows.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fixed_layout.h"
#include "core/free_format.h"
#include "core/memory_check.h"
#include "driver/driver.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

// Written in the columns the run reports use for these files.
constexpr const char* kVehicles =
    "     4     1   # of vehicles in the file, Max # of stops\n"
    "     #   usec   dsec   stime usrcls vehtype ioc #ONode #IntDe info ribf comp OZ\n"
    "      1      1     10    0.00     1     1     1     4     1     0  0.0000  0.0000    1\n"
    "           2   0.00\n"
    "      2     50     40    0.50     1     2     1     4     1     0  0.0000  0.0000    2\n"
    "           1   0.00\n"
    "      3      1     10    0.50     1     1     1     4     1     0  0.0000  0.0000    1\n"
    "           2   0.00\n"
    "      4      1     10    1.00     1     1     1     4     1     0  0.0000  0.0000    1\n"
    "           2   0.00\n";
constexpr const char* kPaths =
    "     10     20     40\n"
    "     40     30     10\n"
    "     10     30     40\n"
    "     10     20     40\n";

void use_vehicle_file(TestModel& t) {
  copy_example(t, "small");
  t.dir.write("system.dat", "30\n0 2\n10 10 1.0 1\n0\n0\n");
  t.dir.write("vehicle.dat", kVehicles);
  t.dir.write("path.dat", kPaths);
}

TEST(SmallVehicleFile, LoadsEachListedVehicleInItsInterval) {
  TestModel t;
  use_vehicle_file(t);
  // A progress line in every interval.
  std::string options = t.dir.read("output_option.dat");
  options = options.substr(0, options.rfind("10\n")) + "1\n";
  t.dir.write("output_option.dat", options);

  ASSERT_EQ(run_program(t.m()), 0) << t.dir.read("ErrorLog.dat");

  // The truck type is added with its default line after the type-1 line.
  const auto scenario = t.dir.lines("scenario.dat");
  ASSERT_EQ(scenario.size(), 8u);
  EXPECT_EQ(scenario[5], "    2");
  EXPECT_EQ(scenario[6], "    1    0 1.000  1 1.000 0.000 0.000 0.000 0.000");
  EXPECT_EQ(scenario[7], "    2    1 0.000  0");
  EXPECT_EQ(t.dir.lines("Warning.dat"),
            std::vector<std::string>{free_line(
                "Trucks are dectected in the network and scenario.dat is changed accordingly.")});

  // Interval i starts at (i - 1) x 0.1 minutes: vehicle 1 in interval 1,
  // vehicles 2 and 3 in interval 6, vehicle 4 in interval 11. Every vehicle
  // starts inside the statistics window, so each is a target.
  const FixedLayout progress(
      "(' T:',F6.1,' Tot Veh: ',I7,' Gen: ',I6,' Out_n: ',I6,' Out_t:',I6,' In_v:',I7)");
  std::vector<std::string> expected;
  int total = 0;
  for (int i = 1; i <= 12; ++i) {
    const int gen = i == 1 ? 1 : i == 6 ? 2 : i == 11 ? 1 : 0;
    total += gen;
    const float time = i == 1 ? 0.0f : static_cast<float>(i) * 0.1f;
    expected.push_back(fixed_line(progress, time, total, gen, 0, 0, total));
  }
  std::vector<std::string> lines;
  for (const auto& l : t.dir.lines("SummaryStat.dat"))
    if (l.rfind(" T:", 0) == 0 && lines.size() < expected.size()) lines.push_back(l);
  EXPECT_EQ(lines, expected);
}

// An input that cannot be read whole ends the run with exit status 1 and
// one line naming it, never with what a cut file makes of the run: the
// path list failing at its first read, the vehicle list once all of it
// was read and only the end remains to be found, a reading that runs out
// of memory, a file larger than the memory left ("leftcap.dat" one byte
// more than the 8 MB left, room enough for the small example's arrays),
// refused before it is read.
TEST(SmallVehicleFile, AnInputThatCannotBeReadWholeStopsTheRunNamingIt) {
  const struct {
    std::optional<FakeConsole::ReadFault> fault;
    std::optional<int64_t> headroom;
    std::string line;
  } cases[] = {
      {FakeConsole::ReadFault{"path.dat", EIO, 0}, std::nullopt,
       " Error when reading path.dat: Input/output error"},
      {FakeConsole::ReadFault{"vehicle.dat", EIO,
                              static_cast<int64_t>(std::string_view(kVehicles).size())},
       std::nullopt, " Error when reading vehicle.dat: Input/output error"},
      {FakeConsole::ReadFault{"leftcap.dat", 0, 0, true}, std::nullopt,
       " Out of memory while reading leftcap.dat"},
      {std::nullopt, int64_t{8} << 20,
       " leftcap.dat is 8388609 bytes, more than the 8388608 bytes of memory this run may still "
       "take"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TestModel t;
    use_vehicle_file(t);
    t.console->read_fault = c.fault;
    std::optional<ScopedMemoryHeadroom> room;
    if (c.headroom) {
      std::string text = t.dir.read("leftcap.dat");
      t.dir.write("leftcap.dat", text + std::string(*c.headroom + 1 - text.size(), ' '));
      room.emplace(t.m(), [&] { return c.headroom; });
    }
    EXPECT_EQ(run_program(t.m()), 1);
    const auto log = t.dir.lines("ErrorLog.dat");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), c.line);
    EXPECT_FALSE(t.dir.exists("Executing"));
  }
}

}  // namespace
}  // namespace mervalton::testing
