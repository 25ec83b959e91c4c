// A fatal stop writes its lines to the error log, and the program ends with
// exit status 1 after closing its units.
#include "core/run_stop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "test_support.h"

namespace mervalton {
namespace {

TEST(RunStop, WritesItsLinesExactlyAndThrows) {
  testing::TestModel t;
  Model& m = t.m();
  m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  try {
    STOP_RUN(m, "Error! End-of-file while reading", std::string(" network.dat         "));
    FAIL();
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.lines().size(), 2u);
  }
  EXPECT_EQ(t.dir.read("ErrorLog.dat"),
            "Error! End-of-file while reading\n network.dat         \n");
}

// The lines of a stop that the error log cannot take go to the standard
// error stream, with the log's own failure after them, so a stop is never
// silent and a log left from an earlier run is not taken for this one's.
TEST(RunStop, LinesTheLogCannotTakeGoToTheErrorStream) {
  {
    testing::TestModel t;
    t.m().units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
    EXPECT_THROW(STOP_RUN(t.m(), " Flag for the sequential loading mode is incorrect"), RunStopped);
    EXPECT_TRUE(t.console->errors.empty());
    EXPECT_TRUE(t.console->written.empty());
  }
  {
    testing::TestModel t;
    std::filesystem::create_directory(t.dir / "ErrorLog.dat");
    EXPECT_FALSE(
        t.m().units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output));
    EXPECT_THROW(STOP_RUN(t.m(), " Error when opening ErrorLog.dat"), RunStopped);
    EXPECT_EQ(t.console->errors,
              (std::vector<std::string>{" Error when opening ErrorLog.dat",
                                        " Error when opening ErrorLog.dat: Is a directory"}));
  }
  {
    // A log whose disk is full: the stop that names it is not repeated.
    testing::TestModel t;
    Units& u = t.m().units;
    u.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
    {
      testing::FileSizeLimit limit(10);
      log_error(t.m(), " Do not consider snow accumulation");
    }
    try {
      u.close(44);
      FAIL() << "a close after a failed write goes on";
    } catch (const RunStopped& e) {
      EXPECT_EQ(e.lines(),
                std::vector<std::string>{" Error when writing ErrorLog.dat: File too large"});
    }
    EXPECT_EQ(t.console->errors,
              std::vector<std::string>{" Error when writing ErrorLog.dat: File too large"});
  }
}

// A failed write stops the run at the next safe point, a close or an
// explicit check, with one line naming the file and the reason, in the
// log; until then the run goes on, and a stop is reported once.
TEST(RunStop, AFailedWriteStopsAtTheNextSafePoint) {
  testing::TestModel t;
  Model& m = t.m();
  m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  m.units.open(18, "VehTrajectory.dat", OpenStatus::Unknown, UnitUse::Output);
  stop_if_write_failed(m);
  flush_outputs_or_stop(m);
  const std::vector<std::string> line = {" Error when writing VehTrajectory.dat: File too large"};
  {
    testing::FileSizeLimit limit(1000);
    for (int i = 0; i < 50; ++i) m.units.write_line(18, std::string(99, 'v'));
    stop_if_write_failed(m);  // still in the buffer
    try {
      flush_outputs_or_stop(m);
      FAIL() << "the flush failed and the run goes on";
    } catch (const RunStopped& e) {
      EXPECT_EQ(e.lines(), line);
    }
  }
  EXPECT_EQ(t.dir.lines("ErrorLog.dat"), line);
  EXPECT_TRUE(t.console->errors.empty());
  m.units.close(18);  // nothing more to report
  EXPECT_EQ(t.dir.lines("ErrorLog.dat"), line);
}

TEST(RunStop, PauseGoesOnAtAnEmptyLineOrClosedInput) {
  testing::TestModel t;
  t.console->to_read = {"not yet", ""};
  console_pause(t.m(), "Press Enter to continue");
  EXPECT_TRUE(t.console->to_read.empty());
  EXPECT_EQ(t.console->written, std::vector<std::string>{"Press Enter to continue"});
  console_pause(t.m(), "again");  // standard input closed: goes on
}

// The real executable, run in a directory where the error log cannot be
// created: its message and the reason are on the standard error stream,
// the exit status is 1, and the directory holds nothing new (no default
// file of the log's unit).
TEST(Program, ExitsOneAfterAFatalStop) {
  testing::TempDir d, streams;
  std::filesystem::create_directory(d / "ErrorLog.dat");
  d.write("network.dat", "");
  std::string cmd = "cd '" + d.path().string() + "' && '" MERVALTON_BINARY "' </dev/null >'" +
                    (streams / "out").string() + "' 2>'" + (streams / "err").string() + "'";
  int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 1);
  EXPECT_EQ(streams.read("err"),
            " Error when opening ErrorLog.dat\n"
            " Error when opening ErrorLog.dat: Is a directory\n");
  EXPECT_EQ(streams.read("out"), "");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(d.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ErrorLog.dat", "network.dat"}));
}

}  // namespace
}  // namespace mervalton
