// Whole runs of the small example in which a routine throws what no routine
// catches: memory that cannot be had, a library's error, something that is
// no standard exception at all. Each ends as the run's own stops end, with
// a line that says what failed, in the log and on the standard error
// stream, exit status 1, every unit closed and no marker.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/run_stop.h"
#include "driver/driver.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

// The failure comes in the fifth simulated minute (interval 25 of 0.2
// minutes), when every output holds part of its records. The run's own
// stop at the same point is the measure: the failures leave the same
// files, so nothing written before them is lost.
TEST(EscapedFailures, StopTheRunAsItsOwnStopsDo) {
  struct Case {
    const char* name;
    std::function<void(Model&)> fail;
    std::string line;
  };
  const Case cases[] = {
      {"the run's own stop", [](Model& m) { STOP_RUN(m, " stopped in the simulation"); },
       " stopped in the simulation"},
      {"memory", [](Model&) { throw std::bad_alloc(); }, " Out of memory while simulating"},
      {"a library's error", [](Model&) { throw std::length_error("vector::reserve"); },
       " Error while simulating: vector::reserve"},
      {"no standard exception", [](Model&) { throw 7; },
       " Error while simulating: a failure of unknown kind"},
  };
  std::map<std::string, std::string> stopped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestModel t;
    copy_example(t, "small");
    int moves = 0;
    t.m().on_call = [&](Model& m, const std::string& call) {
      if (call.starts_with("VEHICLE_MOVING(") && ++moves == 25) c.fail(m);
    };
    EXPECT_EQ(run_program(t.m()), 1);
    EXPECT_EQ(moves, 25);
    const auto log = t.dir.lines("ErrorLog.dat");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), c.line);
    EXPECT_EQ(t.console->errors, std::vector<std::string>{c.line});
    EXPECT_FALSE(t.dir.exists("Executing"));
    EXPECT_FALSE(t.dir.exists("SimPeriod.opt"));
    auto files = outputs(t.dir.path());
    ASSERT_TRUE(files.count("VehTrajectory.dat"));
    EXPECT_NE(files["VehTrajectory.dat"], "");
    files.erase("ErrorLog.dat");
    if (stopped.empty())
      stopped = files;
    else
      EXPECT_EQ(files, stopped);
  }
}

// In an iterative assignment the line says which iteration, as the console
// counts them, and which step: here the path assignment after the first
// simulation.
TEST(EscapedFailures, TheLineNamesTheStepAndTheIteration) {
  TestModel t;
  copy_example(t, "small");
  // A 10-minute horizon, one assignment iteration, every car a
  // user-equilibrium user.
  t.dir.write("system.dat", "10\n1 1\n10 10 1.0 1\n0\n0\n");
  std::string scenario = t.dir.read("scenario.dat");
  const std::string classes = "    1    0 1.000  1 1.000 0.000 0.000 0.000 0.000";
  ASSERT_NE(scenario.find(classes), std::string::npos);
  scenario.replace(scenario.find(classes), classes.size(),
                   "    1    0 1.000  1 0.000 0.000 1.000 0.000 0.000");
  t.dir.write("scenario.dat", scenario);
  t.m().on_call = [](Model&, const std::string& call) {
    if (call == "ALLOCATE_KSP(1)") throw std::bad_alloc();
  };
  EXPECT_EQ(run_program(t.m()), 1);
  const std::string line = " Out of memory while assigning the paths in iteration 1";
  EXPECT_EQ(t.dir.lines("ErrorLog.dat").back(), line);
  EXPECT_EQ(t.console->errors, std::vector<std::string>{line});
  EXPECT_FALSE(t.dir.exists("Executing"));
}

}  // namespace
}  // namespace mervalton::testing
