// Predicted travel times and turn penalties: the reset to the measured
// state, which records of the period's two files reach which path
// intervals, the files of an offset, the stops on bad records, and the
// intervals at which the interval loop reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/fortran_math.h"
#include "driver/driver.h"
#include "exchange_fixture.h"
#include "input/run_inputs.h"

namespace mervalton {
namespace {

using testing::TestModel;

// Nodes 1, 2, 3; links 1 (1->2), 2 (2->3), 3 (3->1), 4 (2->1). The
// backward star lists node 1's inbound links 3 and 4, then link 1 (node 2),
// then link 2 (node 3): links 1, 2, 3, 4 sit at backlinks 3, 4, 1, 2.
// Measured now: backlink b takes 1 + b minutes and its turn from approach
// slot s costs b + 0.01 s minutes.
struct Predict : ::testing::Test {
  TestModel t;
  Model& m = t.m();
  void SetUp() override {
    testing::make_network(m, 3, {{1, 2}, {2, 3}, {3, 1}, {2, 1}}, {1, 1, 1, 1});
    for (int32_t b = 1; b <= 4; ++b) {
      m.TTIMEOFBACKLINK(b) = measured_time(b);
      for (int32_t s = 1; s <= 11; ++s) m.PENALTY(b, s) = measured_penalty(b, s);
    }
    m.PREDICTFLAG = 1;
    m.PREDICT_STEP = 1;
    m.PREDICT_OFFSET = 0;
    m.SIMCLOCK = 600.0f;  // the end of minute 10
    std::filesystem::create_directory(t.dir / "predictiveinfo");
  }
  static float measured_time(int32_t b) { return 1.0f + static_cast<float>(b); }
  static float measured_penalty(int32_t b, int32_t s) {
    return static_cast<float>(b) + 0.01f * static_cast<float>(s);
  }
  void put(const std::string& name, const std::string& text) {
    t.dir.write("predictiveinfo/" + name, text);
  }

  using TimeAt = std::map<std::pair<int32_t, int32_t>, float>;               // (b, t)
  using PenaltyAt = std::map<std::tuple<int32_t, int32_t, int32_t>, float>;  // (b, t, s)
  // Every entry holds the measured value unless listed; slot 12 holds what
  // the creation put there unless listed.
  void expect_tables(const TimeAt& times, const PenaltyAt& penalties) {
    for (int32_t b = 1; b <= 4; ++b)
      for (int32_t p = 1; p <= m.TTIME.ubound(2); ++p) {
        auto it = times.find({b, p});
        EXPECT_EQ(m.TTIME(b, p), it != times.end() ? it->second : measured_time(b))
            << "backlink " << b << " interval " << p;
        for (int32_t s = 1; s <= 12; ++s) {
          auto jt = penalties.find({b, p, s});
          const float plain = s == 12 ? 99999.0f : measured_penalty(b, s);
          EXPECT_EQ(m.TTPENALTY(b, p, s), jt != penalties.end() ? jt->second : plain)
              << "backlink " << b << " interval " << p << " slot " << s;
        }
      }
  }
};

TEST_F(Predict, TheFixtureStoresLinksOutOfOrder) {
  EXPECT_EQ(m.FORTOBACKLINK(1), 3);
  EXPECT_EQ(m.FORTOBACKLINK(2), 4);
  EXPECT_EQ(m.FORTOBACKLINK(3), 1);
  EXPECT_EQ(m.FORTOBACKLINK(4), 2);
}

TEST_F(Predict, OffChangesNothing) {
  testing::make_path_cost_tables(m, 3);
  m.TTIME.fill(7.0f);
  m.TTPENALTY.fill(8.0f);
  m.PREDICTFLAG = 0;
  put("new_travel_time_10.dat", "1 10 11.0\n");
  put("new_travel_penalty_10.dat", "1 10 1 12.0\n");
  CHECK_PREDICTIVEINFO(m);
  for (float v : m.TTIME) EXPECT_EQ(v, 7.0f);
  for (float v : m.TTPENALTY) EXPECT_EQ(v, 8.0f);
}

TEST_F(Predict, WithoutFilesEveryIntervalHasTheMeasuredState) {
  testing::make_path_cost_tables(m, 3);
  CHECK_PREDICTIVEINFO(m);
  expect_tables({}, {});
}

// Minute 10 is path interval 1. Minutes already over are skipped and the
// reading goes on; the first minute past interval 15 (minute 25) is skipped
// and ends the file, so the in-range records after it are not taken.
TEST_F(Predict, RecordsFillTheIntervalsFromTheCurrentMinute) {
  testing::make_path_cost_tables(m, 15);
  std::string times = "2 9 50.0\n";
  for (int minute = 10; minute <= 24; ++minute)
    times += "1 " + std::to_string(minute) + " " + std::to_string(minute) + ".0\n";
  times += "3 9 51.0\n3 12 33.0\n4 25 99.0\n4 10 77.0\n2 11 78.0\n";
  put("new_travel_time_10.dat", times);
  put("new_travel_penalty_10.dat", "2 9 1 9.0\n1 10 2 0.5\n1 24 5 0.75\n4 25 1 9.0\n4 10 1 9.0\n");
  CHECK_PREDICTIVEINFO(m);
  TimeAt times_at{{{1, 3}, 33.0f}};
  for (int32_t p = 1; p <= 15; ++p) times_at[{3, p}] = static_cast<float>(9 + p);
  expect_tables(times_at, {{{3, 1, 2}, 0.5f}, {{3, 15, 5}, 0.75f}});
}

// The files are named by the minute less the offset; their minutes are
// still those of the clock.
TEST_F(Predict, AnOffsetNamesTheFilesButNotTheMinutes) {
  testing::make_path_cost_tables(m, 3);
  m.PREDICT_OFFSET = 5;
  put("new_travel_time_5.dat", "1 5 40.0\n1 10 41.0\n1 11 42.0\n");
  put("new_travel_penalty_5.dat", "2 10 3 4.5\n");
  put("new_travel_time_10.dat", "2 10 60.0\n");
  put("new_travel_penalty_10.dat", "2 10 1 61.0\n");
  CHECK_PREDICTIVEINFO(m);
  expect_tables({{{3, 1}, 41.0f}, {{3, 2}, 42.0f}}, {{{4, 1, 3}, 4.5f}});
}

TEST_F(Predict, OnlyThePenaltyFile) {
  testing::make_path_cost_tables(m, 2);
  put("new_travel_penalty_10.dat", "4 11 1 2.5\n");
  CHECK_PREDICTIVEINFO(m);
  expect_tables({}, {{{2, 2, 1}, 2.5f}});
}

TEST_F(Predict, EveryLinkLandsOnItsBacklink) {
  testing::make_path_cost_tables(m, 1);
  put("new_travel_time_10.dat", "1 10 101\n2 10 102\n3 10 103\n4 10 104\n");
  put("new_travel_penalty_10.dat", "1 10 1 201\n2 10 1 202\n3 10 1 203\n4 10 1 204\n");
  CHECK_PREDICTIVEINFO(m);
  expect_tables(
      {{{3, 1}, 101.0f}, {{4, 1}, 102.0f}, {{1, 1}, 103.0f}, {{2, 1}, 104.0f}},
      {{{3, 1, 1}, 201.0f}, {{4, 1, 1}, 202.0f}, {{1, 1, 1}, 203.0f}, {{2, 1, 1}, 204.0f}});
}

// Slot 12 (a path starting at the node) has no measured penalty: the
// predicted one stays through the next reset, while slots 1..11 go back to
// the measured state. The files are left where they were.
TEST_F(Predict, SlotTwelveIsStoredAndNeverReset) {
  testing::make_path_cost_tables(m, 1);
  put("new_travel_penalty_10.dat", "3 10 12 6.5\n3 10 1 5.5\n");
  CHECK_PREDICTIVEINFO(m);
  expect_tables({}, {{{1, 1, 12}, 6.5f}, {{1, 1, 1}, 5.5f}});
  m.SIMCLOCK = 660.0f;  // next minute: no files
  CHECK_PREDICTIVEINFO(m);
  expect_tables({}, {{{1, 1, 12}, 6.5f}});
  EXPECT_TRUE(t.dir.exists("predictiveinfo/new_travel_penalty_10.dat"));
}

// Blank lines carry no record (and at the end simply end the file); a
// record may spread over lines and use commas.
TEST_F(Predict, LayoutOfTheRecords) {
  struct Case {
    const char* text;
    TimeAt expected;
  };
  const std::vector<Case> cases = {
      {"1 10 3.5\n\n   \n", {{{3, 1}, 3.5f}}},
      {"1 10 3.5\n\n2 11 4.5\n", {{{3, 1}, 3.5f}, {{4, 2}, 4.5f}}},
      {"1,10,3.5\r\n2,11,4.5", {{{3, 1}, 3.5f}, {{4, 2}, 4.5f}}},
      {"1 10\n3.5\n", {{{3, 1}, 3.5f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    testing::make_path_cost_tables(m, 2);
    put("new_travel_time_10.dat", c.text);
    CHECK_PREDICTIVEINFO(m);
    expect_tables(c.expected, {});
    m.TTIME.deallocate();
    m.TTPENALTY.deallocate();
  }
}

// Between the periods the call resets the tables and reads nothing.
TEST_F(Predict, OffThePeriodOnlyTheReset) {
  testing::make_path_cost_tables(m, 1);
  m.SIMCLOCK = 630.0f;
  put("new_travel_time_10.dat", "1 10 3.5\n");
  CHECK_PREDICTIVEINFO(m);
  expect_tables({}, {});
}

// A later run of an assignment without en-route users or message signs has
// no search tables: nothing is read or written, not even a bad file.
TEST_F(Predict, WithoutSearchTablesNothingHappens) {
  m.NOOFPATHINT = 1;
  put("new_travel_time_10.dat", "9 10 3.5\n");
  put("new_travel_penalty_10.dat", "1 10 40 1.0\n");
  EXPECT_NO_THROW(CHECK_PREDICTIVEINFO(m));
  EXPECT_FALSE(m.TTIME.allocated());
  EXPECT_FALSE(m.TTPENALTY.allocated());
}

// Tables smaller than the path-interval count: only what they hold is
// written.
TEST_F(Predict, NothingBeyondTheTables) {
  testing::make_path_cost_tables(m, 2);
  m.NOOFPATHINT = 15;
  put("new_travel_time_10.dat", "1 11 3.5\n1 14 4.5\n2 10 5.5\n");
  CHECK_PREDICTIVEINFO(m);
  expect_tables({{{3, 2}, 3.5f}, {{4, 1}, 5.5f}}, {});
}

// Bad records stop the run: a link or slot outside its range with one line
// in "ErrorLog.dat", a record that is no numbers with one read-error line,
// on the console and in "ErrorLog.dat".
TEST_F(Predict, BadRecordsStop) {
  const std::string time_file = "predictiveinfo/new_travel_time_10.dat";
  const std::string penalty_file = "predictiveinfo/new_travel_penalty_10.dat";
  const std::string unread_time =
      "Read error in " + time_file + ", line 2: expected a link number, a minute and a travel time";
  const std::string unread_penalty =
      "Read error in " + penalty_file +
      ", line 1: expected a link number, a minute, an approach slot and a turn penalty";
  const std::string short_time =
      "Read error in " + time_file +
      ", line 3: expected a link number, a minute and a travel time (the file ends first)";
  struct Case {
    bool penalty;
    const char* text;
    std::string error_log;  // empty: nothing in "ErrorLog.dat"
    std::string console;    // empty: nothing on the console
  };
  const std::vector<Case> cases = {
      {false, "1 10 2.0\n5 11 3.0\n",
       " Error in " + time_file + ", line 2: link 5 is outside 1 to 4", ""},
      {false, "0 10 2.0\n", " Error in " + time_file + ", line 1: link 0 is outside 1 to 4", ""},
      {false, "7 9 2.0\n", " Error in " + time_file + ", line 1: link 7 is outside 1 to 4", ""},
      {true, "1 10 13 2.0\n",
       " Error in " + penalty_file + ", line 1: approach slot 13 is outside 1 to 12", ""},
      {true, "\n1 10 0 2.0\n",
       " Error in " + penalty_file + ", line 2: approach slot 0 is outside 1 to 12", ""},
      {true, "-1 10 1 2.0\n", " Error in " + penalty_file + ", line 1: link -1 is outside 1 to 4",
       ""},
      {false, "1 10 2.0\n1 x 3.0\n", unread_time, unread_time},
      {true, "1 10 2 abc\n", unread_penalty, unread_penalty},
      {false, "1 10 2.0\n2 11\n", short_time, short_time},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TestModel tm;
    Model& mm = tm.m();
    testing::make_network(mm, 3, {{1, 2}, {2, 3}, {3, 1}, {2, 1}}, {1, 1, 1, 1});
    testing::make_path_cost_tables(mm, 3);
    mm.PREDICTFLAG = 1;
    mm.SIMCLOCK = 600.0f;
    std::filesystem::create_directory(tm.dir / "predictiveinfo");
    tm.dir.write(c.penalty ? penalty_file : time_file, c.text);
    const auto lines = testing::stop_lines(tm, [&] { CHECK_PREDICTIVEINFO(mm); });
    EXPECT_EQ(lines, c.error_log.empty() ? std::vector<std::string>{}
                                         : std::vector<std::string>{c.error_log});
    EXPECT_EQ(tm.console->written,
              c.console.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.console});
  }
}

// A file that has a size when it is looked at but is gone when it is
// opened (the predictor replaced it): the run stops with the message of
// that file kind. The penalty file is looked for without a time file.
TEST_F(Predict, OpenFailureStops) {
  for (const std::string kind : {"time", "penalty"}) {
    SCOPED_TRACE(kind);
    TestModel tm;
    Model& mm = tm.m();
    testing::make_network(mm, 3, {{1, 2}, {2, 3}, {3, 1}, {2, 1}}, {1, 1, 1, 1});
    testing::make_path_cost_tables(mm, 1);
    mm.PREDICTFLAG = 1;
    mm.SIMCLOCK = 600.0f;
    const std::string vanishing = "new_travel_" + kind + "_10.dat";
    auto exists = mm.platform.file_exists;
    auto size = mm.platform.file_size;
    mm.platform.file_exists = [=](const std::filesystem::path& p) {
      return p.filename() == vanishing || exists(p);
    };
    mm.platform.file_size = [=](const std::filesystem::path& p) -> int64_t {
      return p.filename() == vanishing ? 20 : size(p);
    };
    EXPECT_EQ(testing::stop_lines(tm, [&] { CHECK_PREDICTIVEINFO(mm); }),
              std::vector<std::string>{" Error when opening new_travel_" + kind + ".dat"});
  }
}

// The interval loop reads the predictions at the intervals that end on a
// prediction period after the offset: observed through the files it looks
// for, with the interval taken from the clock (6-second steps).
std::vector<std::pair<int32_t, std::string>> prediction_reads(int32_t offset, int32_t last,
                                                              int32_t step = 1) {
  TestModel tm;
  Model& mm = tm.m();
  testing::make_network(mm, 3, {{1, 2}, {2, 3}, {3, 1}, {2, 1}}, {1, 1, 1, 1});
  testing::make_path_cost_tables(mm, 1);
  mm.PREDICTFLAG = 1;
  mm.PREDICT_STEP = step;
  mm.PREDICT_OFFSET = offset;
  mm.LOADINGMODE = 1;
  mm.SIMINTERVAL = 0.1f;
  mm.SIMHORIZON = 100.0f;
  mm.STATEND = 1000.0f;
  mm.NOOFVEHICLES = 1000000;
  mm.NOOFTARGETS = 1;  // no early end
  mm.KSPINTERVAL = mm.KSPUPDATEINTERVAL = 1000000;
  mm.REPORTPERIOD = 1000000;
  mm.GUISTATPERIOD = 1000000;
  mm.CURSIGPLAN = 1;
  testing::no_demand_slices(mm);
  std::vector<std::pair<int32_t, std::string>> reads;
  auto exists = mm.platform.file_exists;
  mm.platform.file_exists = [&, exists](const std::filesystem::path& p) {
    const std::string name = p.filename().string();
    if (name.rfind("new_travel_time_", 0) == 0) reads.emplace_back(NINT(mm.SIMCLOCK / 6.0f), name);
    return exists(p);
  };
  mm.units.open(666, "SummaryStat.dat", OpenStatus::Unknown, UnitUse::Output);
  int32_t lastsim = 0;
  LOOP(mm, 1, last, lastsim);
  return reads;
}

TEST(PredictInLoop, ReadAtTheEndOfEveryMinuteAfterTheOffset) {
  using Reads = std::vector<std::pair<int32_t, std::string>>;
  EXPECT_EQ(prediction_reads(0, 35), (Reads{{10, "new_travel_time_1.dat"},
                                            {20, "new_travel_time_2.dat"},
                                            {30, "new_travel_time_3.dat"}}));
  // Offset 5: the first read at the end of minute 6.
  EXPECT_EQ(prediction_reads(5, 75),
            (Reads{{60, "new_travel_time_1.dat"}, {70, "new_travel_time_2.dat"}}));
  // A step of about 4,000 years: 60 x the step does not fit 32 bits, and the
  // period never comes round in the run.
  EXPECT_EQ(prediction_reads(0, 35, 2000000000), Reads{});
}

}  // namespace
}  // namespace mervalton
