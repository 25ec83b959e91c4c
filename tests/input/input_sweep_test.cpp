// Bad input never crashes the reader: every file the input reads is cut
// short at every line, and every number in it is spoiled in turn. Each run
// either stops cleanly (a message in the log or on the console) or, where
// the file's read status is ignored, goes on; the sanitizers of the checked
// build report any access outside an array.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "input/input_fixture.h"

namespace mervalton::testing {
namespace {

// Files whose every record the input reads now.
const std::vector<std::string> kReadFiles = {
    "network.dat",        "scenario.dat",      "destination.dat", "origin.dat",
    "demand.dat",         "demand_truck.dat",  "demand_HOV.dat",  "TrafficFlowModel.dat",
    "GradeLengthPCE.dat", "output_option.dat", "control.dat",     "ramp.dat",
    "incident.dat",       "vms.dat",           "bus.dat",         "StopCap4Way.dat",
    "StopCap2Way.dat",    "YieldCap.dat",      "WorkZone.dat"};

// Where a cut-short file lets the run go on: the truck-equivalent body and
// the plan start times are read without examining their status, the plan
// bodies belong to the signal-plan reader, and of the other count files
// only record 1 is read.
bool may_go_on_when_cut(const std::string& file, size_t kept) {
  if (file == "GradeLengthPCE.dat") return kept >= 2;
  if (file == "control.dat") return kept >= 2;
  if (file == "StopCap4Way.dat" || file == "StopCap2Way.dat" || file == "YieldCap.dat")
    return kept >= 1;
  return false;
}

void expect_clean_stop(InputRun& run, const std::string& what) {
  ASSERT_TRUE(run.stopped.has_value()) << what;
  EXPECT_FALSE(run.stopped->lines().empty()) << what;
  bool logged = !run.error_log().empty() || !run.t.console->written.empty();
  EXPECT_TRUE(logged) << what;
}

TEST(InputSweep, EveryFileCutShortAtEveryLine) {
  for (const std::string& file : kReadFiles) {
    const auto original = InputRun().lines(file);
    for (size_t kept = 0; kept < original.size(); ++kept) {
      InputRun run;
      run.write_lines(file, std::vector<std::string>(original.begin(), original.begin() + kept));
      const std::string what = file + " cut to " + std::to_string(kept) + " lines";
      if (run.run()) {
        EXPECT_TRUE(may_go_on_when_cut(file, kept)) << what;
      } else {
        expect_clean_stop(run, what);
      }
    }
  }
}

// Records read with their status ignored: a spoiled value leaves its
// variable as it was and the run may go on. The label lines of the demand
// slices are skipped unread.
bool status_ignored(const std::string& file, size_t line) {
  static const std::set<std::pair<std::string, size_t>> ignored = {{"network.dat", 1},
                                                                   {"scenario.dat", 1},
                                                                   {"scenario.dat", 2},
                                                                   {"scenario.dat", 3},
                                                                   {"scenario.dat", 4},
                                                                   {"scenario.dat", 5},
                                                                   {"demand.dat", 1},
                                                                   {"demand.dat", 2},
                                                                   {"demand.dat", 3},
                                                                   {"demand.dat", 6},
                                                                   {"demand_truck.dat", 1},
                                                                   {"demand_HOV.dat", 1},
                                                                   {"control.dat", 1},
                                                                   {"control.dat", 2},
                                                                   {"ramp.dat", 1},
                                                                   {"incident.dat", 1},
                                                                   {"vms.dat", 1},
                                                                   {"bus.dat", 1},
                                                                   {"WorkZone.dat", 1},
                                                                   {"StopCap4Way.dat", 1},
                                                                   {"StopCap2Way.dat", 1},
                                                                   {"YieldCap.dat", 1},
                                                                   {"TrafficFlowModel.dat", 1},
                                                                   {"GradeLengthPCE.dat", 1},
                                                                   {"destination.dat", 1},
                                                                   {"destination.dat", 2}};
  if (file == "GradeLengthPCE.dat" || file == "control.dat") return true;
  if (file == "StopCap4Way.dat" || file == "StopCap2Way.dat" || file == "YieldCap.dat")
    return true;  // their rows are read with the capacity tables
  return ignored.count({file, line}) != 0;
}

TEST(InputSweep, EveryNumberSpoiledInTurn) {
  int runs = 0, stops = 0;
  for (const std::string& file : kReadFiles) {
    const auto original = InputRun().lines(file);
    for (size_t n = 0; n < original.size(); ++n) {
      const std::string& line = original[n];
      for (size_t p = 0; p < line.size(); ++p) {
        // The last digit of each number becomes a letter, so fixed columns
        // stay where they were.
        if (!std::isdigit(static_cast<unsigned char>(line[p]))) continue;
        if (p + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[p + 1]))) continue;
        std::string spoiled = line;
        spoiled[p] = 'x';
        InputRun run;
        run.set_line(file, n + 1, spoiled);
        const std::string what = file + " line " + std::to_string(n + 1) + ": " + spoiled;
        ++runs;
        if (run.run()) {
          EXPECT_TRUE(status_ignored(file, n + 1)) << what;
        } else {
          ++stops;
          expect_clean_stop(run, what);
        }
      }
    }
  }
  EXPECT_GT(stops, runs / 2);
}

}  // namespace
}  // namespace mervalton::testing
