// A fatal stop writes its lines to the error log and its first line to the
// standard error stream, and the program ends with exit status 1 after
// closing its units.
#include "core/run_stop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/memory_check.h"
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

// The records a unit gives of its file, read to its end.
std::vector<std::string> records(UnitFile& f) {
  std::vector<std::string> out;
  std::string_view l;
  while (f.next_line(l)) out.emplace_back(l);
  return out;
}

// A read that fails stops the run at once with one line naming the file:
// the system's reason for a read it failed, at the first read or after
// part of the file (a file of more than one read's worth) was read; a
// reading that runs out of memory; a file larger than the memory the run
// may still take, refused before it is read. No record of such a file is
// given, the first one included.
TEST(RunStop, AnInputThatCannotBeReadWholeStopsTheRunNamingIt) {
  // 170,000 bytes: two whole reads of 64 KB and part of a third.
  std::string big;
  for (int i = 0; i < 10000; ++i) big += "   1   213     2\n";
  ASSERT_EQ(big.size(), 170000u);
  const struct {
    const char* name;
    std::string text;
    std::optional<FakeConsole::ReadFault> fault;
    std::optional<int64_t> headroom;
    std::string line;
  } cases[] = {
      {"EIO at the first read", big, FakeConsole::ReadFault{"path.dat", EIO, 0}, std::nullopt,
       " Error when reading path.dat: Input/output error"},
      {"EIO after two reads", big, FakeConsole::ReadFault{"path.dat", EIO, 65536 * 2}, std::nullopt,
       " Error when reading path.dat: Input/output error"},
      {"EIO where the end would be found", "   1   213     2\n",
       FakeConsole::ReadFault{"path.dat", EIO, 17}, std::nullopt,
       " Error when reading path.dat: Input/output error"},
      {"out of memory", big, FakeConsole::ReadFault{"path.dat", 0, 65536, true}, std::nullopt,
       " Out of memory while reading path.dat"},
      // 2 MB under 1.5 MB left: the system's figure, not asked below 1 MB.
      {"larger than the memory left", std::string(2 << 20, '\n'), std::nullopt, int64_t{3} << 19,
       " path.dat is 2097152 bytes, more than the 1572864 bytes of memory this run may still "
       "take"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestModel t;
    Model& m = t.m();
    m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
    t.dir.write("path.dat", c.text);
    t.console->read_fault = c.fault;
    ScopedMemoryHeadroom room(m, [&] { return c.headroom; });
    ASSERT_TRUE(m.units.open(550, "path.dat", OpenStatus::Old, UnitUse::Input));
    std::string_view l;
    try {
      m.units.at(550).next_line(l);
      ADD_FAILURE() << "a record of a file not read whole: " << l;
    } catch (const RunStopped& e) {
      EXPECT_EQ(e.lines(), std::vector<std::string>{c.line});
    }
    EXPECT_EQ(t.dir.lines("ErrorLog.dat"), std::vector<std::string>{c.line});
    // Read again (an at_eof first), it fails again, never as an empty file.
    EXPECT_THROW(m.units.at(550).at_eof(), RunStopped);
  }
}

// Through the environment's reading a file reads as it does through the
// unit table's own: a missing file as empty, an empty one, one that begins
// with a byte-order mark, one read again after lines were written to it,
// one that fits in the memory left.
TEST(RunStop, TheCheckedReadKeepsTheReadingConventions) {
  const std::string mark = "\xEF\xBB\xBF";
  const struct {
    const char* name;
    std::function<void(Units&, const testing::TempDir&)> arrange;
    std::vector<std::string> records;
  } cases[] = {
      {"a file removed once connected",
       [](Units&, const testing::TempDir& d) { std::filesystem::remove(d / "in.dat"); },
       {}},
      {"an empty file", [](Units&, const testing::TempDir& d) { d.write("in.dat", ""); }, {}},
      {"a byte-order mark",
       [&](Units&, const testing::TempDir& d) { d.write("in.dat", mark + "1 2\r\n3\n"); },
       {"1 2", "3"}},
      {"read after writing",
       [](Units& u, const testing::TempDir&) {
         std::string_view l;
         u.at(60).next_line(l);
         u.write_line(60, "new");
         u.at(60).rewind();
       },
       {"first", "new"}},
      // 1536 lines of 1 KB: the 1.5 MB left.
      {"as large as the memory left",
       [](Units&, const testing::TempDir& d) {
         std::string text;
         for (int i = 0; i < 1536; ++i) text += std::string(1023, 'x') + "\n";
         d.write("in.dat", text);
       },
       std::vector<std::string>(1536, std::string(1023, 'x'))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestModel t;
    ScopedMemoryHeadroom room(t.m(), [] { return int64_t{3} << 19; });
    testing::TempDir bare_dir;
    Units bare(bare_dir.path());
    for (auto [u, d] :
         {std::pair<Units*, const testing::TempDir*>{&t.m().units, &t.dir}, {&bare, &bare_dir}}) {
      d->write("in.dat", "first\nsecond\n");
      ASSERT_TRUE(u->open(60, "in.dat", OpenStatus::Old, UnitUse::Input));
      c.arrange(*u, *d);
      EXPECT_EQ(records(u->at(60)), c.records);
      u->close(60);
    }
  }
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
