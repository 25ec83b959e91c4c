// The threads of the path computation: MERVALTON_THREADS when it holds a
// positive whole number, else every processor the program may use; any
// other value stops the program with one line on the console and in the
// error log.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "driver/driver.h"
#include "driver_fixture.h"

namespace mervalton::testing {
namespace {

struct Row {
  std::optional<std::string> value;  // nothing: the variable is not set
  int32_t threads;                   // 0: the value stops the program
};

// The machine offers 6 processors in every row.
const Row kRows[] = {
    {std::nullopt, 6}, {"1", 1},  {"4", 4},   {"007", 7},  {"64", 64},
    {"0", 0},          {"-3", 0}, {"+4", 0},  {"", 0},     {" 4", 0},
    {"4 ", 0},         {"4x", 0}, {"2.5", 0}, {"four", 0}, {"99999999999", 0},
};

TEST(PathSearchThreads, APositiveWholeNumberOrTheProcessorsElseAStop) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.value ? "\"" + *r.value + "\"" : std::string("not set"));
    TestModel t;
    t.m().units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
    t.console->cores = 6;
    if (r.value) t.console->environment["MERVALTON_THREADS"] = *r.value;
    if (r.threads > 0) {
      set_path_search_threads(t.m());
      EXPECT_EQ(t.m().threads, r.threads);
      EXPECT_EQ(t.m().threads_asked, r.value.has_value());
      EXPECT_EQ(t.dir.read("ErrorLog.dat"), "");
      continue;
    }
    const std::string line = free_line(
        "MERVALTON_THREADS must be a positive whole number of threads, not \"" + *r.value + "\"");
    EXPECT_THROW(set_path_search_threads(t.m()), RunStopped);
    EXPECT_EQ(t.dir.lines("ErrorLog.dat"), std::vector<std::string>{line});
    EXPECT_EQ(t.console->written, std::vector<std::string>{line});
  }
}

// The program reads the variable once its files are connected: a bad value
// ends it with exit status 1 before the first run, its line the last of the
// error log (after those the connecting writes), the marker file removed.
TEST(PathSearchThreads, ABadValueEndsTheProgramBeforeItsFirstRun) {
  DriverRun r;
  r.console->environment["MERVALTON_THREADS"] = "all";
  EXPECT_EQ(run_program(r.m()), 1);
  const auto log = r.dir.lines("ErrorLog.dat");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(),
            free_line("MERVALTON_THREADS must be a positive whole number of threads, not \"all\""));
  const auto& calls = r.m().call_trace;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "INPUT"), 0);
  EXPECT_FALSE(r.dir.exists("Executing"));
  EXPECT_FALSE(r.dir.exists("SimPeriod.opt"));
}

}  // namespace
}  // namespace mervalton::testing
