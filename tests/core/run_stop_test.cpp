// A fatal stop writes its lines to the error log and its first line to the
// standard error stream, and the program ends with exit status 1 after
// closing its units.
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
  EXPECT_EQ(t.console->errors, std::vector<std::string>{"Error! End-of-file while reading"});
  EXPECT_TRUE(t.console->written.empty());
}

// Every kind of stop gives the standard error stream one line, the first
// of the stop, whether the stop writes its lines itself, they name a file
// that could not be written, a read failed (whose line is on the console
// too), or its routine wrote them to the log before a pause: a terminal
// or a batch job's log shows why the run ended. The log has each line once.
TEST(RunStop, EveryStopGivesTheErrorStreamItsFirstLine) {
  struct Case {
    const char* name;
    std::function<void(Model&)> stop;
    std::vector<std::string> log;
    std::vector<std::string> console;
  };
  const std::string read_line = "Read error in system.dat, line 3: expected a whole number";
  const Case cases[] = {
      {"its own lines",
       [](Model& m) { STOP_RUN(m, " Error in vms.dat", " sign 3"); },
       {" Error in vms.dat", " sign 3"},
       {}},
      {"a failed write",
       [](Model& m) {
         m.units.open(18, "VehTrajectory.dat", OpenStatus::Unknown, UnitUse::Output);
         {
           testing::FileSizeLimit limit(10);
           m.units.write_line(18, std::string(20, 'v'));
           m.units.at(18).flush();
         }
         m.units.close(18);
       },
       {" Error when writing VehTrajectory.dat: File too large"},
       {}},
      {"a read",
       [](Model& m) { stop_read_error(m, "system.dat", 3, "a whole number"); },
       {read_line},
       {read_line}},
      {"lines before a pause",
       [](Model& m) {
         log_error(m, " allocate VhcAtt_1DArray vector error");
         log_error(m, " second line");
         console_pause(m, " Press Enter to continue");
         stop_run_written(m, " allocate VhcAtt_1DArray vector error");
       },
       {" allocate VhcAtt_1DArray vector error", " second line"},
       {" Press Enter to continue"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestModel t;
    Model& m = t.m();
    m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
    EXPECT_THROW(c.stop(m), RunStopped);
    m.units.close_all();
    EXPECT_EQ(t.dir.lines("ErrorLog.dat"), c.log);
    EXPECT_EQ(t.console->errors, std::vector<std::string>{c.log.front()});
    EXPECT_EQ(t.console->written, c.console);
  }
}

// The lines of a stop that the error log cannot take go to the standard
// error stream, with the log's own failure after them, so a stop is never
// silent and a log left from an earlier run is not taken for this one's.
TEST(RunStop, LinesTheLogCannotTakeGoToTheErrorStream) {
  {
    // A log that cannot be created, and a stop whose routine wrote its
    // line to the log before: the line and the reason.
    testing::TestModel t;
    std::filesystem::create_directory(t.dir / "ErrorLog.dat");
    EXPECT_FALSE(
        t.m().units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output));
    log_error(t.m(), " Error in subroutine Get_VehicleIndex.");
    EXPECT_THROW(stop_run_written(t.m(), " Error in subroutine Get_VehicleIndex."), RunStopped);
    EXPECT_EQ(t.console->errors,
              (std::vector<std::string>{" Error in subroutine Get_VehicleIndex.",
                                        " Error when opening ErrorLog.dat: Is a directory"}));
    EXPECT_FALSE(t.dir.exists("fort.911"));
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
  EXPECT_EQ(t.console->errors, line);
  m.units.close(18);  // nothing more to report
  EXPECT_EQ(t.dir.lines("ErrorLog.dat"), line);
  EXPECT_EQ(t.console->errors, line);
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
