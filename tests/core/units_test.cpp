// The unit table's file semantics: statuses, reconnecting a connected unit,
// writing after reading, default "fort.N" files, and the failures of
// writes it notes.
#include "core/units.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "test_support.h"

namespace mervalton {
namespace {

using testing::FileSizeLimit;
using testing::TempDir;

TEST(Units, OldNeedsTheFileUnknownCreatesIt) {
  TempDir d;
  Units u(d.path());
  EXPECT_FALSE(u.open(41, "network.dat", OpenStatus::Old, UnitUse::Input));
  EXPECT_FALSE(u.is_open(41));
  EXPECT_TRUE(u.open(500, "vehicle.dat", OpenStatus::Unknown, UnitUse::Input));
  EXPECT_TRUE(d.exists("vehicle.dat"));
  EXPECT_TRUE(u.at(500).at_eof());
}

TEST(Units, InputKeepsContentsOutputIsEmptiedAtOpen) {
  TempDir d;
  d.write("vehicle.dat", "1\n2\n");
  d.write("VehTrajectory.dat", "stale\n");
  Units u(d.path());
  ASSERT_TRUE(u.open(500, "vehicle.dat", OpenStatus::Unknown, UnitUse::Input));
  ASSERT_TRUE(u.open(18, "VehTrajectory.dat", OpenStatus::Unknown, UnitUse::Output));
  u.close_all();
  EXPECT_EQ(d.read("vehicle.dat"), "1\n2\n");
  EXPECT_EQ(d.read("VehTrajectory.dat"), "");
}

TEST(Units, ReopeningAConnectedUnitKeepsPositionAndContents) {
  TempDir d;
  Units u(d.path());
  ASSERT_TRUE(u.open(511, "Warning.dat", OpenStatus::Unknown, UnitUse::Output));
  u.write_line(511, "run 1");
  ASSERT_TRUE(u.open(511, "Warning.dat", OpenStatus::Unknown, UnitUse::Output));
  u.write_line(511, "run 2");
  u.close_all();
  EXPECT_EQ(d.read("Warning.dat"), "run 1\nrun 2\n");

  d.write("predict.dat", "a\nb\nc\n");
  ASSERT_TRUE(u.open(703, "predict.dat", OpenStatus::Unknown, UnitUse::Input));
  std::string_view l;
  ASSERT_TRUE(u.at(703).next_line(l));
  ASSERT_TRUE(u.open(703, "predict.dat", OpenStatus::Unknown, UnitUse::Input));
  ASSERT_TRUE(u.at(703).next_line(l));
  EXPECT_EQ(l, "b");
}

TEST(Units, RecordsEndOfFileRewindAndBackspace) {
  TempDir d;
  d.write("f.dat", "one\r\ntwo\n\nfour");
  Units u(d.path());
  ASSERT_TRUE(u.open(41, "f.dat", OpenStatus::Old, UnitUse::Input));
  UnitFile& f = u.at(41);
  std::string_view l;
  ASSERT_TRUE(f.next_line(l));
  EXPECT_EQ(l, "one");  // the carriage return is dropped
  ASSERT_TRUE(f.next_line(l));
  EXPECT_EQ(l, "two");
  f.backspace();
  ASSERT_TRUE(f.next_line(l));
  EXPECT_EQ(l, "two");
  EXPECT_EQ(f.line_number(), 2);
  ASSERT_TRUE(f.next_line(l));
  EXPECT_EQ(l, "");  // a blank line is a record
  EXPECT_FALSE(f.at_eof());
  ASSERT_TRUE(f.next_line(l));
  EXPECT_EQ(l, "four");  // a last line without line feed is a record too
  EXPECT_TRUE(f.at_eof());
  EXPECT_FALSE(f.next_line(l));
  f.rewind();
  ASSERT_TRUE(f.next_line(l));
  EXPECT_EQ(l, "one");

  d.write("g.dat", "x\n");
  ASSERT_TRUE(u.open(42, "g.dat", OpenStatus::Old, UnitUse::Input));
  ASSERT_TRUE(u.at(42).next_line(l));
  EXPECT_TRUE(u.at(42).at_eof());  // the final line feed begins no record
}

// Editors on other systems begin a file with a UTF-8 byte-order mark. It
// is no part of the first record: the records, their numbers and a step
// back to the first are those of the file without it. A mark anywhere else
// is data.
TEST(Units, AByteOrderMarkAtTheStartIsNoPartOfTheFirstRecord) {
  const std::string mark = "\xEF\xBB\xBF";
  TempDir d;
  d.write("demand.dat", mark + "2 1.0\r\n" + mark + "x\n");
  Units u(d.path());
  ASSERT_TRUE(u.open(42, "demand.dat", OpenStatus::Old, UnitUse::Input));
  UnitFile& f = u.at(42);
  std::string_view l;
  ASSERT_TRUE(f.next_line(l));
  EXPECT_EQ(l, "2 1.0");
  EXPECT_EQ(f.line_number(), 1);
  f.backspace();
  EXPECT_EQ(f.line_number(), 0);
  f.backspace();  // nothing before the first record, the mark included
  ASSERT_TRUE(f.next_line(l));
  EXPECT_EQ(l, "2 1.0");
  ASSERT_TRUE(f.next_line(l));
  EXPECT_EQ(l, mark + "x");
  EXPECT_EQ(f.line_number(), 2);
  EXPECT_TRUE(f.at_eof());
  f.rewind();
  ASSERT_TRUE(f.next_line(l));
  EXPECT_EQ(l, "2 1.0");

  // A file of nothing but the mark holds no record.
  d.write("vms.dat", mark);
  ASSERT_TRUE(u.open(44, "vms.dat", OpenStatus::Old, UnitUse::Input));
  EXPECT_TRUE(u.at(44).at_eof());
  EXPECT_FALSE(u.at(44).next_line(l));
}

// Positions stay those of the file on disk: a line written after the first
// record keeps the mark and that record; one written before any record is
// read replaces the whole file, as in a file without a mark.
TEST(Units, WritingInAMarkedFileKeepsWhatLiesBefore) {
  const std::string mark = "\xEF\xBB\xBF";
  TempDir d;
  d.write("a.dat", mark + "a\nb\n");
  d.write("b.dat", mark + "a\nb\n");
  Units u(d.path());
  ASSERT_TRUE(u.open(43, "a.dat", OpenStatus::Old, UnitUse::Input));
  ASSERT_TRUE(u.open(45, "b.dat", OpenStatus::Old, UnitUse::Input));
  std::string_view l;
  ASSERT_TRUE(u.at(43).next_line(l));
  u.write_line(43, "B");
  ASSERT_FALSE(u.at(45).at_eof());
  u.write_line(45, "B");
  u.close_all();
  EXPECT_EQ(d.read("a.dat"), mark + "a\nB\n");
  EXPECT_EQ(d.read("b.dat"), "B\n");
}

TEST(Units, WritingAfterReadingReplacesTheRest) {
  TempDir d;
  d.write("scenario.dat", "a\nb\nc\n");
  Units u(d.path());
  ASSERT_TRUE(u.open(43, "scenario.dat", OpenStatus::Old, UnitUse::Input));
  std::string_view l;
  ASSERT_TRUE(u.at(43).next_line(l));
  u.write_line(43, "B");
  u.at(43).rewind();
  std::vector<std::string> got;
  while (u.at(43).next_line(l)) got.emplace_back(l);
  EXPECT_EQ(got, (std::vector<std::string>{"a", "B"}));
}

TEST(Units, WritingAfterALastRecordWithoutLineFeedKeepsThatRecord) {
  TempDir d;
  d.write("scenario.dat", "a\nb");
  Units u(d.path());
  ASSERT_TRUE(u.open(43, "scenario.dat", OpenStatus::Old, UnitUse::Input));
  std::string_view l;
  ASSERT_TRUE(u.at(43).next_line(l));
  ASSERT_TRUE(u.at(43).next_line(l));
  u.write_line(43, "C");
  u.close_all();
  EXPECT_EQ(d.read("scenario.dat"), "a\nb\nC\n");
}

// A block of lines lands where its lines written one by one would: after
// the record read last, replacing the rest, and counted as records.
TEST(Units, ABlockOfLinesWritesLikeItsLinesOneByOne) {
  TempDir d;
  d.write("scenario.dat", "a\nb\nc\n");
  Units u(d.path());
  ASSERT_TRUE(u.open(43, "scenario.dat", OpenStatus::Old, UnitUse::Input));
  std::string_view l;
  ASSERT_TRUE(u.at(43).next_line(l));
  u.at(43).write_lines("B\n\nC\n", 3);
  u.write_line(43, "D");
  EXPECT_EQ(u.at(43).line_number(), 5);  // one read, three in the block, one more
  u.at(43).write_lines("", 0);
  u.close_all();
  EXPECT_EQ(d.read("scenario.dat"), "a\nB\n\nC\nD\n");
}

// A file of many buffers' worth, of lines and blocks of every length up to
// several buffers, reads back byte for byte, both through the unit itself
// (which must first hand over what it holds) and from the disk after closing.
TEST(Units, AFileLargerThanTheBufferReadsBackAsWritten) {
  TempDir d;
  Units u(d.path());
  ASSERT_TRUE(u.open(18, "VehTrajectory.dat", OpenStatus::Unknown, UnitUse::Output));
  std::string expected;
  int64_t lines = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string line(static_cast<size_t>(i % 97), static_cast<char>('a' + i % 26));
    if (i % 3 == 0) {
      u.write_line(18, line);
      expected += line + "\n";
      ++lines;
    } else {
      // Blocks from a few bytes up to about 300 KB, past any buffer size.
      const std::string block(static_cast<size_t>((i * 131) % 4000) * (i % 50 == 1 ? 80 : 1), 'x');
      const std::string text = block + "\n" + line + "\n";
      u.at(18).write_lines(text, 2);
      expected += text;
      lines += 2;
    }
  }
  EXPECT_EQ(u.at(18).line_number(), lines);
  u.at(18).rewind();
  std::string read_back;
  std::string_view l;
  while (u.at(18).next_line(l)) (read_back += l) += '\n';
  EXPECT_EQ(read_back.size(), expected.size());
  EXPECT_TRUE(read_back == expected);
  u.close_all();
  const std::string on_disk = d.read("VehTrajectory.dat");
  EXPECT_EQ(on_disk.size(), expected.size());
  EXPECT_TRUE(on_disk == expected);
}

TEST(Units, AUnitWrittenBeforeOpeningLandsInFortN) {
  TempDir d;
  Units u(d.path());
  u.write_line(181, " line one");
  u.write_line(181, " line two");
  u.close_all();
  EXPECT_EQ(d.read("fort.181"), " line one\n line two\n");
}

TEST(Units, ClosingAnUnconnectedUnitDoesNothing) {
  TempDir d;
  Units u(d.path());
  u.close(44);
  EXPECT_FALSE(u.is_open(44));
}

TEST(Units, LogsReachTheDiskAtOnce) {
  TempDir d;
  Units u(d.path());
  ASSERT_TRUE(u.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output));
  u.write_line(Units::ERROR_LOG, " Error when opening network.dat");
  EXPECT_EQ(d.read("ErrorLog.dat"), " Error when opening network.dat\n");
}

// A write that the system refuses is noted with its file and the system's
// reason, once, whether it shows when the buffer fills, at a flush or only
// at the close; the first failure of the table is kept, and writes after
// it are dropped, so no file goes on past a gap.
TEST(Units, AFailedWriteIsNotedWithItsFileAndReason) {
  TempDir d;
  Units u(d.path());
  ASSERT_TRUE(u.open(18, "VehTrajectory.dat", OpenStatus::Unknown, UnitUse::Output));
  ASSERT_TRUE(u.open(19, "VehImpact.dat", OpenStatus::Unknown, UnitUse::Output));
  ASSERT_TRUE(u.open(666, "SummaryStat.dat", OpenStatus::Unknown, UnitUse::Output));
  const std::string line(99, 'x');
  {
    FileSizeLimit limit(40000);
    for (int i = 0; i < 300; ++i) u.write_line(18, line);  // 30 KB: still in the buffer
    u.at(19).write_lines(line + "\n", 1);
    EXPECT_FALSE(u.failed());
    for (int i = 0; i < 700; ++i) u.write_line(18, line);  // past the limit on the disk
    ASSERT_TRUE(u.failed());
    for (int i = 0; i < 500; ++i) u.at(666).write_lines(line + "\n", 1);
    u.close(666);
    u.flush_all();
  }
  ASSERT_TRUE(u.failure());
  EXPECT_EQ(u.failure()->name, "VehTrajectory.dat");
  EXPECT_EQ(u.failure()->error, EFBIG);
  EXPECT_FALSE(u.failure()->opening);
  EXPECT_TRUE(u.at(18).failed());
  EXPECT_FALSE(u.at(19).failed());
  u.write_line(18, "after the failure");
  u.close_all();
  EXPECT_LE(d.read("VehTrajectory.dat").size(), 40000u);
  EXPECT_EQ(d.read("VehTrajectory.dat").find("after"), std::string::npos);
  EXPECT_EQ(d.read("VehImpact.dat"), line + "\n");
  EXPECT_EQ(u.take_failure()->name, "VehTrajectory.dat");
  EXPECT_FALSE(u.failed());

  // Too little to leave the buffer: the failure shows at the close.
  ASSERT_TRUE(u.open(18, "VehTrajectory.dat", OpenStatus::Unknown, UnitUse::Output));
  {
    FileSizeLimit limit(10);
    u.write_line(18, line);
    EXPECT_FALSE(u.failed());
    u.close(18);
  }
  ASSERT_TRUE(u.failure());
  EXPECT_EQ(u.failure()->error, EFBIG);
}

// An output whose file cannot be written is refused at its open and noted,
// so that an opener that goes on without testing its open still stops the
// run; a close is the safe point that calls the handler.
TEST(Units, AnOutputThatCannotBeOpenedIsRefusedAndNoted) {
  TempDir d;
  std::filesystem::create_directory(d / "SimPeriod.opt");
  Units u(d.path());
  int stops = 0;
  u.on_failure([&] { ++stops; });
  EXPECT_FALSE(u.open(9999, "SimPeriod.opt", OpenStatus::Unknown, UnitUse::Output));
  EXPECT_FALSE(u.is_open(9999));
  ASSERT_TRUE(u.failure());
  EXPECT_EQ(u.failure()->name, "SimPeriod.opt");
  EXPECT_EQ(u.failure()->error, EISDIR);
  EXPECT_TRUE(u.failure()->opening);
  EXPECT_EQ(stops, 0);
  u.close(44);  // any close, connected or not
  EXPECT_EQ(stops, 1);

  // A missing file that an input may lack is no failure of a write.
  u.take_failure();
  EXPECT_FALSE(u.open(41, "network.dat", OpenStatus::Old, UnitUse::Input));
  EXPECT_FALSE(u.open(42, "nowhere/demand.dat", OpenStatus::Unknown, UnitUse::Input));
  EXPECT_FALSE(u.failed());
  EXPECT_FALSE(u.open(18, "nowhere/VehTrajectory.dat", OpenStatus::Unknown, UnitUse::Output));
  ASSERT_TRUE(u.failure());
  EXPECT_EQ(u.failure()->error, ENOENT);
}

// The lines of a stop reach the log while it is connected; after its close
// they follow what the log holds. A log never connected takes nothing and
// says so, so the caller sends the lines elsewhere: the log's unit has no
// default file to be taken for the log or left over.
TEST(Units, TheLinesOfAStopFindTheLog) {
  TempDir d;
  Units u(d.path());
  EXPECT_TRUE(u.write_error_log({" before any log"}));
  u.write_line(Units::ERROR_LOG, " Do not consider snow accumulation");
  u.close(Units::ERROR_LOG);
  EXPECT_TRUE(std::filesystem::is_empty(d.path()));

  ASSERT_TRUE(u.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output));
  u.write_line(Units::ERROR_LOG, " Do not consider snowplow");
  EXPECT_FALSE(u.write_error_log({" one"}));
  u.close(Units::ERROR_LOG);
  EXPECT_FALSE(u.write_error_log({" Error when opening SimPeriod.opt"}));
  // A log line of a routine after the close follows them too.
  u.close(Units::ERROR_LOG);
  u.write_line(Units::ERROR_LOG, " error in flow_model_update");
  EXPECT_EQ(d.read("ErrorLog.dat"),
            " Do not consider snowplow\n one\n Error when opening SimPeriod.opt\n"
            " error in flow_model_update\n");
  EXPECT_FALSE(d.exists("fort.911"));
  u.close_all();

  // The log cannot be created: its own failure says why the lines are not
  // in it, and no other file takes them.
  TempDir e;
  std::filesystem::create_directory(e / "ErrorLog.dat");
  Units v(e.path());
  EXPECT_FALSE(v.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output));
  const auto why = v.write_error_log({" Error when opening ErrorLog.dat"});
  ASSERT_TRUE(why);
  EXPECT_EQ(why->name, "ErrorLog.dat");
  EXPECT_EQ(why->error, EISDIR);
  v.write_line(Units::ERROR_LOG, " Do not consider snowplow");
  v.close_all();
  EXPECT_FALSE(e.exists("fort.911"));
  EXPECT_TRUE(std::filesystem::is_empty(e / "ErrorLog.dat"));

  // A log that failed is not connected again to take the stop.
  ASSERT_TRUE(u.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output));
  {
    FileSizeLimit limit(10);
    u.write_line(Units::ERROR_LOG, " a line longer than the limit");
  }
  u.close(Units::ERROR_LOG);
  const auto full = u.write_error_log({" stop"});
  ASSERT_TRUE(full);
  EXPECT_EQ(full->error, EFBIG);
  EXPECT_EQ(d.read("ErrorLog.dat").find("stop"), std::string::npos);
}

}  // namespace
}  // namespace mervalton
