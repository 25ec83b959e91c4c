// The end-of-run reports of whole runs, in temporary copies of the
// examples.
//
// A copy of the small example cut to a horizon of 1 minute: every vehicle
// starts inside the statistics window (0-30 minutes) and none can arrive
// (the quickest trip, half of 1->10 and the south road, takes 0.25 + 2.57
// minutes), so every vehicle made is a target still in the network.
//
// The events example has one work zone and one incident, so "VehImpact.dat"
// opens with those two counts and then holds one line per vehicle: its
// number, the work-zone mark and count, the incident mark and count. Every
// west-east path passes the work zone (30->40) or the incident (20->40)
// past its first link; no east-west path passes either. Its bus gets a
// block in "BusTrajectory.dat".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

// Integers of a trajectory-file free-form line: 12 columns each, the
// first with no blank in front of its field.
std::string int_line(const std::vector<int64_t>& values) {
  std::string s;
  for (int64_t v : values) {
    const std::string n = std::to_string(v);
    s += std::string(12 - n.size(), ' ') + n;
  }
  return s;
}

TEST(ReportsRun, AShortRunEndsWithEveryTargetStillInTheNetwork) {
  TestModel t;
  copy_example(t, "small");
  auto system = t.dir.lines("system.dat");
  ASSERT_EQ(system.at(0), "30");
  std::string text = "1\n";
  for (size_t i = 1; i < system.size(); ++i) text += system[i] + "\n";
  t.dir.write("system.dat", text);

  Model& m = t.m();
  // Vehicles on the links and in their entry queues as the end-of-run
  // statistics begin.
  int32_t in_network = -1;
  m.on_call = [&](Model& mm, const std::string& call) {
    if (call.rfind("FINAL_STATISTICS(", 0) != 0) return;
    in_network = 0;
    for (int32_t l = 1; l <= mm.NOOFARCS; ++l) in_network += mm.NPAR(l) + mm.NTRYQ(l);
  };
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  const int32_t made = m.NOOFGENERATED;
  ASSERT_GT(made, 0);
  EXPECT_EQ(in_network, made);

  int32_t records = 0, tag1 = 0;
  std::set<int32_t> numbers;
  for (const auto& line : t.dir.lines("VehTrajectory.dat")) {
    if (line.rfind("Veh #", 0) != 0) continue;
    ++records;
    numbers.insert(std::stoi(line.substr(5, 7)));
    if (line.substr(12, 7) == " Tag= 1") ++tag1;
  }
  EXPECT_EQ(records, made);
  EXPECT_EQ(tag1, made);
  EXPECT_EQ(static_cast<int32_t>(numbers.size()), made);

  const auto summary = t.dir.lines("SummaryStat.dat");
  const std::string note =
      free_line("NOTE : There are", made, "  target vehicles still in the network");
  int32_t notes = 0;
  for (const auto& line : summary) notes += line == note;
  EXPECT_EQ(notes, 1) << note;
  // The vehicle counts of the overall report: every vehicle, every one a
  // target still in the network.
  const auto count_line = [&](const char* label, int32_t n) {
    const std::string line = free_line(label, n);
    EXPECT_EQ(std::count(summary.begin(), summary.end(), line), 1) << line;
  };
  count_line(" \tTOTAL VEHICLES        : ", made);
  count_line(" \tNON-TAGGED VEHICLES   : ", 0);
  count_line(" \tTAGGED VEHICLES (IN)  : ", made);
  count_line(" \tTAGGED VEHICLES (OUT) : ", 0);
}

// Cut to a horizon of 4 minutes, the small example ends with some trips
// arrived and others still on their way: each vehicle made gets exactly
// one trajectory record, at its arrival (Tag 2, every vehicle being a
// target) or at the end of the run (Tag 1), and the report's counts agree
// with the records.
TEST(ReportsRun, EveryVehicleIsRecordedOnceArrivedOrStillInTheNetwork) {
  TestModel t;
  copy_example(t, "small");
  auto system = t.dir.lines("system.dat");
  ASSERT_EQ(system.at(0), "30");
  std::string text = "4\n";
  for (size_t i = 1; i < system.size(); ++i) text += system[i] + "\n";
  t.dir.write("system.dat", text);

  Model& m = t.m();
  // Vehicles on the links and in their entry queues, and those arrived, as
  // the end-of-run statistics begin.
  int32_t in_network = -1, gone = 0;
  m.on_call = [&](Model& mm, const std::string& call) {
    if (call.rfind("FINAL_STATISTICS(", 0) != 0) return;
    in_network = 0;
    for (int32_t l = 1; l <= mm.NOOFARCS; ++l) in_network += mm.NPAR(l) + mm.NTRYQ(l);
    for (int32_t v = 1; v <= mm.NOOFGENERATED; ++v) gone += mm.NOTIN(v) == 1;
  };
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  const int32_t made = m.NOOFGENERATED;
  ASSERT_GT(gone, 0);
  ASSERT_GT(in_network, 0);
  EXPECT_EQ(gone + in_network, made);

  int32_t at_arrival = 0, at_end = 0;
  std::set<int32_t> numbers;
  for (const auto& line : t.dir.lines("VehTrajectory.dat")) {
    if (line.rfind("Veh #", 0) != 0) continue;
    EXPECT_TRUE(numbers.insert(std::stoi(line.substr(5, 7))).second) << line;
    const std::string tag = line.substr(12, 7);
    if (tag == " Tag= 2" || tag == " Tag= 3")
      ++at_arrival;
    else if (tag == " Tag= 1")
      ++at_end;
    else
      ADD_FAILURE() << line;
  }
  EXPECT_EQ(at_arrival, gone);
  EXPECT_EQ(m.NOOFOUT_TAGGED + m.NOOFOUT_UNTAGGED, gone);
  EXPECT_EQ(m.NOOFTAGGED_OUT, m.NOOFOUT_TAGGED);
  EXPECT_EQ(at_end, in_network);
  EXPECT_EQ(at_arrival + at_end, made);

  const auto summary = t.dir.lines("SummaryStat.dat");
  const auto count_line = [&](const char* label, int32_t n) {
    const std::string line = free_line(label, n);
    EXPECT_EQ(std::count(summary.begin(), summary.end(), line), 1) << line;
  };
  count_line(" \tTOTAL VEHICLES        : ", made);
  count_line(" \tTAGGED VEHICLES (IN)  : ", in_network);
  count_line(" \tTAGGED VEHICLES (OUT) : ", gone);
  const std::string note =
      free_line("NOTE : There are", in_network, "  target vehicles still in the network");
  EXPECT_EQ(std::count(summary.begin(), summary.end(), note), 1) << note;
}

TEST(ReportsRun, EventsEndWithImpactLinesAndTheBusBlock) {
  TestModel t;
  copy_example(t, "events");
  Model& m = t.m();
  // The bus's vehicle number, taken while it runs: its arrival retires the
  // number from the bus table.
  int32_t bus = 0;
  m.on_interval = [&](Model& mm, int32_t) {
    if (bus == 0 && mm.BUSID(1) > 0 && mm.BUSID(1) <= mm.MAXVEHICLES) bus = mm.BUSID(1);
  };
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  ASSERT_EQ(m.NOOFWORKZONES, 1);
  ASSERT_EQ(m.NOOFINCIDENTS, 1);
  ASSERT_GT(bus, 0);

  const auto impact = t.dir.lines("VehImpact.dat");
  ASSERT_FALSE(impact.empty());
  EXPECT_EQ(integers(impact[0]), (std::vector<int64_t>{1, 1}));
  std::set<int64_t> seen;
  for (size_t i = 1; i < impact.size(); ++i) {
    SCOPED_TRACE(impact[i]);
    const auto v = integers(impact[i]);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(impact[i], int_line(v));
    EXPECT_TRUE(seen.insert(v[0]).second) << "vehicle listed twice";
    const int32_t veh = static_cast<int32_t>(v[0]);
    ASSERT_GE(veh, 1);
    ASSERT_LE(veh, m.NOOFGENERATED);
    const bool west_east = m.JORIGIN(veh) == 1;
    // Counts: one event for a west-east car, none otherwise (the bus gets
    // no marks when it is made).
    EXPECT_EQ(v[2] + v[4], west_east && veh != bus ? 1 : 0);
    // A mark is there exactly when its count is: 2 as given, 1 once met or
    // still ahead.
    for (int k : {1, 3}) {
      if (v[k + 1] == 1)
        EXPECT_TRUE(v[k] == 1 || v[k] == 2) << v[k];
      else
        EXPECT_EQ(v[k], 0);
    }
  }
  EXPECT_EQ(static_cast<int32_t>(seen.size()), m.NOOFGENERATED);

  const auto buses = t.dir.lines("BusTrajectory.dat");
  int32_t blocks = 0;
  for (size_t i = 0; i + 1 < buses.size(); ++i) {
    if (buses[i].rfind(" Statistics for bus number  ", 0) != 0) continue;
    ++blocks;
    const auto head = integers(buses[i].substr(28));
    ASSERT_FALSE(head.empty());
    EXPECT_EQ(head[0], 1);
    // The bus header line is the vehicle line: bus, type 7, high occupancy,
    // starting on 1->10.
    const std::string& line = buses[i + 1];
    ASSERT_EQ(line.rfind("Veh #", 0), 0u) << line;
    EXPECT_EQ(std::stoi(line.substr(5, 7)), bus);
    EXPECT_NE(line.find(" UstmN=      1 DownN=     10 "), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 16), " VehType 7 LOO 2");
  }
  EXPECT_EQ(blocks, 1);
}

}  // namespace
}  // namespace mervalton::testing
