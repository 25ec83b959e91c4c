// Weather, snow, lane-use, prediction and speed-harmonisation inputs: what
// each file fills, the fatal paths, and that a second run, with the
// optional files still connected, reads each of them again from its start.
// Also the end-of-input question.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/run_stop.h"
#include "input/event_fixture.h"
#include "input/input_steps.h"
#include "input/input_tables_state.h"

namespace mervalton {
namespace {

using testing::TestModel;

// A test fixture made of one of the plain helpers below.
template <class F>
struct Fixture : ::testing::Test, F {};

// Kept free of gtest so that it serves in two ways: through Fixture as the base of a TEST_F, and
// as a plain local object where one test needs several fresh models.
struct Optional {
  TestModel t;
  Model& m = t.m();
  Optional() {
    testing::open_logs(m);
    testing::build_network(m);
  }
  // Written and connected as the run driver leaves an optional input.
  void put(int unit, const std::string& name, const std::string& text) {
    testing::put_file(t, unit, name, text);
  }
  // The units are flushed first because the lines are read back from the file on disk.
  std::vector<std::string> log() {
    m.units.flush_all();
    return t.dir.lines("ErrorLog.dat");
  }
};

// Builds 18 records, each with its own number and six factors. The last factor is 0. followed by
// the final digit of the number, so record 18 ends in 0.8. A bad_record of 5 makes the fifth
// record carry the number 6; the default 0 matches no record, as the count starts at 1.
std::string waf(int bad_record = 0) {
  std::string s;
  for (int k = 1; k <= 18; ++k)
    s += std::to_string(k == bad_record ? k + 1 : k) + " 1.0 0.01 -0.02 -0.03 0 0." +
         std::to_string(k % 10) + "\n";
  return s;
}

const std::string kWeather =
    "2\n10 0 0 0 60\n5 0.5 0 60 120\n"  // two network periods: visibility, rain, snow, start, end
    "2\n1 10 20 2\n0 30 8 0.1 0\n30 60 6 0.2 0.05\n"
    "2 20 30 0\n";  // an empty block

struct Weather : Optional {
  void read(const std::string& weather, const std::string& factors = waf()) {
    // Set on each call, because a file without any weather makes input_snow_weather clear the
    // flag, and a later read on the same model would otherwise start with it off.
    m.WEATHERFLAG = 1;
    put(WAF_UNIT, "WAF.dat", factors);
    put(WEATHER_UNIT, "weather.dat", weather);
    input_snow_weather(m);
  }
};
using WeatherTest = Fixture<Weather>;

TEST_F(WeatherTest, ReadsFactorsNetworkAndLinkWeather) {
  read(kWeather);
  EXPECT_EQ(m.WAF(3, 1), 1.0f);
  // The first index is the record and the second the factor, so this is the 0.8 that waf() writes
  // at the end of record 18.
  EXPECT_FLOAT_EQ(m.WAF(18, 6), 0.8f);
  EXPECT_EQ(m.NETWORK_VISIBILITY(2), 5.0f);
  EXPECT_EQ(m.NETWORK_ET(2), 120.0f);
  // As with the tolls, two blocks are read into a table of three records.
  ASSERT_EQ(m.LINKWEATHERS.size(1), 3);
  const LINKWEATHERS_REC& w = m.LINKWEATHERS(1);
  EXPECT_EQ(w.LW_UNODE, 1);
  EXPECT_EQ(w.LW_DNODE, 2);
  EXPECT_EQ(w.LW_NOOFPERIODS, 2);
  // WEATHERS counts from 0, so this is the second period of link 10->20: from 30 to 60, visibility
  // 6, rain 0.2, snow 0.05.
  EXPECT_EQ(w.WEATHERS[1].LW_VISIBILITY, 6.0f);
  EXPECT_FLOAT_EQ(w.WEATHERS[1].LW_SNOW, 0.05f);
  EXPECT_EQ(w.WEATHERS[2].LW_VISIBILITY, 10.0f);  // not read: clear
  // A block with 0 periods is valid here and logs nothing, unlike a tolled link with 0 periods,
  // which is warned about.
  EXPECT_EQ(m.LINKWEATHERS(2).LW_NOOFPERIODS, 0);
  EXPECT_EQ(m.WEATHERFLAG, 1);
}

TEST_F(WeatherTest, OneNetworkPeriodAndNoWeatherAtAll) {
  // A single network period goes into the plain WEATHER_ fields, and the NETWORK_ arrays, used for
  // two periods above, are not allocated.
  read("1\n7 0.2 0 10 50\n0\n");
  EXPECT_EQ(m.WEATHER_VISIBILITY, 7.0f);
  EXPECT_EQ(m.WEATHER_ET, 50.0f);
  EXPECT_FALSE(m.NETWORK_VISIBILITY.allocated());
  read("0\n0\n");
  EXPECT_EQ(m.WEATHERFLAG, 0);  // off for this run
}

TEST_F(WeatherTest, ASecondRunReadsAfreshIntoTheSameTables) {
  read(kWeather);
  const LINKWEATHERS_REC* first = &m.LINKWEATHERS(1);
  // No file is put again before the second call. The values below can only be right if the reader
  // goes back to the first record of each unit by itself.
  m.WEATHERFLAG = 1;
  input_snow_weather(m);  // the units are still connected where the first run left them
  EXPECT_EQ(&m.LINKWEATHERS(1), first);
  EXPECT_EQ(m.LINKWEATHERS(1).WEATHERS[1].LW_VISIBILITY, 6.0f);
  EXPECT_EQ(m.NETWORK_VISIBILITY(2), 5.0f);
}

TEST_F(WeatherTest, FatalPaths) {
  struct Row {
    const char* name;
    std::string weather;
    std::string factors;
    std::vector<std::string> log;
  };
  // The overlap row misses by one: the second period starts at 59 while the first ends at 60. The
  // row with 30 periods has no period records after its header, so the limit of 24 is checked
  // before a period is read.
  const std::vector<Row> rows = {
      {"factor number", kWeather, waf(5), {"read WAF.dat error!"}},
      {"end before start",
       "0\n1\n1 10 20 1\n30 20 10 0 0\n",
       waf(),
       {"End time of a link weather is earlier than              its start time",
        free_line("Please check link:", 10, 20)}},
      {"overlap",
       "0\n1\n1 10 20 2\n0 60 10 0 0\n59 120 10 0 0\n",
       waf(),
       {"Overlapping weather periods are found", free_line(10, "->", 20)}},
      {"too many periods",
       "0\n1\n1 10 20 30\n",
       waf(),
       {free_line("INPUT ERROR : weather.dat: link", 10, "->", 20, "has", 30,
                  "weather periods, more than 24")}},
      {"no link",
       "0\n1\n1 40 30 1\n0 60 10 0 0\n",
       waf(),
       {free_line("INPUT ERROR : weather.dat: no link", 40, "->", 30, "for link weather number",
                  1)}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Weather w;
    EXPECT_THROW(w.read(row.weather, row.factors), RunStopped);
    EXPECT_EQ(w.log(), row.log);
  }
  // A read error: its one line names file and record, in the error log as
  // on the console.
  const std::string in = "Read error in weather.dat, line ";
  const std::pair<std::string, std::string> unread[] = {
      {"", in + "1: expected the number of network weather periods (the file ends first)"},
      {"2\n10 0 0 0 60\n",
       in + "3: expected visibility, rain, snow, start and end (the file ends first)"},
      {"0\n1\n1 10 20 2\n0 60 10 0 0\n",
       in + "5: expected start, end, visibility, rain and snow (the file ends first)"},
      {"0\nx\n", in + "2: expected the number of link weather blocks"},
  };
  for (const auto& [text, line] : unread) {
    SCOPED_TRACE(text);
    Weather w;
    EXPECT_THROW(w.read(text), RunStopped);
    EXPECT_EQ(w.log(), std::vector<std::string>{line});
    EXPECT_EQ(w.t.console->written, std::vector<std::string>{line});
  }
}

struct Snow : Optional {
  // SnowAccuFactor.dat is only written to the directory, whereas the two plow files are also
  // connected to their units. Without the plow files the run is still valid and has an empty
  // schedule.
  void files(bool plow) {
    // The first number is the count of rows; each row fills three columns of SAFACTOR.
    // LinkToBeServed.dat below likewise gives its two dimensions first, then the rows 1 3 and 6 8.
    t.dir.write("SnowAccuFactor.dat", "2 1\n1.0 0.9 0.8\n3.0 0.5 0.4\n");
    if (plow) {
      put(SNOWPLOW_ROUTES_UNIT, "SnowplowRoutes.dat", "1 1\n");
      put(LINK_TO_BE_SERVED_UNIT, "LinkToBeServed.dat", "2 2\n1 3\n6 8\n");
    }
  }
  // One run of the snow input: the switch step comes before the reading step. Calling it twice on
  // one model stands for two successive runs.
  void run() {
    input_snow_switch(m);
    input_snow_weather(m);
  }
};
using SnowTest = Fixture<Snow>;

TEST_F(SnowTest, ReadsTheFactorsAndThePlowingSchedule) {
  files(true);
  run();
  EXPECT_TRUE(m.SNOWACCUFLAG);
  EXPECT_EQ(m.SNOWPLOWFLAG, 1);
  EXPECT_EQ(m.SAFACTOR(2, 1), 3.0f);
  EXPECT_FLOAT_EQ(m.SAFACTOR(2, 3), 0.4f);
  EXPECT_EQ(m.LINKTOBESERVED(2, 2), 8);
  // One row for each of the 8 links of the network. Both reductions start at 1, which the checks
  // take on link 8 and link 1.
  EXPECT_EQ(m.SNOWDEPTH.size(1), 8);
  EXPECT_EQ(m.SPEEDREDUCTION(8), 1.0f);
  EXPECT_EQ(m.CAPACITYREDUCTION(1), 1.0f);
  // the snow model has run: a second run starts from clear roads and the
  // files' first records again
  m.SNOWDEPTH(3, 1) = 4.0f;
  m.CAPACITYREDUCTION(3) = 0.5f;
  // Taken before the second run to show that clearing the depths fills the same storage and does
  // not allocate it again.
  const float* depth = &m.SNOWDEPTH(1, 1);
  run();
  EXPECT_EQ(&m.SNOWDEPTH(1, 1), depth);
  EXPECT_EQ(m.SNOWDEPTH(3, 1), 0.0f);
  EXPECT_EQ(m.CAPACITYREDUCTION(3), 1.0f);
  // Read from the first rows of both files in the second run, so both were read from the start
  // once more.
  EXPECT_EQ(m.SAFACTOR(1, 2), 0.9f);
  EXPECT_EQ(m.LINKTOBESERVED(1, 2), 3);
}

TEST_F(SnowTest, WithoutPlowRoutesTheScheduleIsEmptyAndWithoutFactorsNothingExists) {
  // Nothing is on disk yet, so the run must succeed with the flag off and no table. The files
  // written afterwards are picked up by the next run on the same model.
  run();
  EXPECT_FALSE(m.SNOWACCUFLAG);
  EXPECT_FALSE(m.SAFACTOR.allocated());
  files(false);
  run();
  EXPECT_TRUE(m.LINKTOBESERVED.allocated());
  // The schedule exists with no rows, which lets a loop over its size simply do nothing.
  EXPECT_EQ(m.LINKTOBESERVED.size(1), 0);
}

// Every lane's depth needs a row of factors and one of the 10 cells of its
// link.
TEST_F(SnowTest, ATableWithoutRowsOrALinkOfMoreThanTenLanesStops) {
  t.dir.write("SnowAccuFactor.dat", "0 1\n");
  EXPECT_THROW(run(), RunStopped);
  EXPECT_EQ(log(),
            (std::vector<std::string>{free_line("INPUT ERROR : SnowAccuFactor.dat has", 0,
                                                "rows of snow factors, at least 1 is needed")}));
  // A new object is needed, because the first model has stopped halfway and its log already holds
  // a line.
  Snow s;
  s.files(false);
  // Link 8 is 40->20, the link named in the message; 11 lanes are one more than the 10 that snow
  // is kept for.
  s.m.NLANES(8) = 11;
  EXPECT_THROW(s.run(), RunStopped);
  EXPECT_EQ(
      s.log(),
      (std::vector<std::string>{free_line("INPUT ERROR : network.dat: link", 40, "->", 20, "has",
                                          11, "lanes, snow is kept for", 10, "at most")}));
}

TEST_F(SnowTest, AnEmptyLinkToBeServedIsAReadError) {
  files(true);
  // Replaces the good file that files(true) has just put. Once the plow routes are connected the
  // schedule is required, so an empty file stops the run instead of giving an empty schedule.
  put(LINK_TO_BE_SERVED_UNIT, "LinkToBeServed.dat", "");
  EXPECT_THROW(run(), RunStopped);
}

struct LaneUse : Optional {
  void files() {
    // The four flags are switched on together with the files they belong to;
    // AbsentFilesLeaveTheDefaults sets neither.
    m.REVLANEFLAG = m.SHOULDERFLAG = m.PREDICTFLAG = m.SHFLAG = 1;
    // The words after a number, in this file and in predict.dat, are passed over: the counts
    // behind them still arrive in the right places.
    put(REVERSIBLE_LANE_UNIT, "ReversibleLane.dat", "     3\n     1 links\n     0\n     2\n");
    // Two signs and three periods, then one start and end per period. SE_SHLANE takes the period
    // first and then 1 for start or 2 for end, so (3, 1) is 120 and (2, 2) is 90.
    put(SHOULDER_UNIT, "shoulder.dat", "2 3\n0 30\n60 90\n120 150\n");
    put(PREDICT_UNIT, "predict.dat", "5 minutes\n12\n30\n");
    // Time margin, distance and the number of links, followed by one pair of numbers for each
    // link.
    put(LINKFOROBS_SH_UNIT, "Linkforobs_SH.dat", "1.5\n0.5\n2\n3 0\n6 1\n");
  }
  void run() {
    input_lane_use(m);
    input_speed_harmonisation_links(m);
  }
  // Shared by the first and the second run, so that both are held to exactly the same values.
  void expect_values() {
    EXPECT_EQ(m.LINKS_FOR_INBOUND.size(1), 3);
    EXPECT_EQ(m.LINKS_FOR_OUTBOUND.size(1), 0);
    EXPECT_EQ(m.NOOFREVSIGNS_OUT, 2);
    EXPECT_EQ(m.NOOFSHOULDERSIGNS, 2);
    EXPECT_EQ(m.SE_SHLANE(3, 1), 120);
    EXPECT_EQ(m.SE_SHLANE(2, 2), 90);
    EXPECT_EQ(m.PREDICT_STEP, 5);
    EXPECT_EQ(m.PREDICT_OFFSET, 30);
    EXPECT_EQ(m.SH_TIMEMARGIN, 1.5f);
    EXPECT_EQ(m.SH_DISTANCE, 0.5f);
    EXPECT_EQ(m.LINKS_FOR_SH(2, 1), 6);
    EXPECT_EQ(m.LINKS_FOR_SH(2, 2), 1);
  }
};
using LaneUseTest = Fixture<LaneUse>;

TEST_F(LaneUseTest, ReadsEveryFileAndReadsItAgainInTheNextRun) {
  files();
  run();
  expect_values();
  run();  // still connected: read again from the first record
  expect_values();
  EXPECT_TRUE(log().empty());
}

TEST_F(LaneUseTest, AbsentFilesLeaveTheDefaults) {
  run();
  // These are the model's own values, not read ones. The default step of 1 is also the smallest
  // that predict.dat may give.
  EXPECT_EQ(m.SH_DISTANCE, 2.0f);
  EXPECT_EQ(m.PREDICT_STEP, 1);
  EXPECT_FALSE(m.LINKS_FOR_SH.allocated());
}

TEST_F(LaneUseTest, FatalPaths) {
  files();
  // Put after files(), so only the prediction file differs from the valid set and the step of 0 is
  // the one cause of the stop.
  put(PREDICT_UNIT, "predict.dat", "0\n12\n30\n");
  EXPECT_THROW(run(), RunStopped);
  EXPECT_EQ(
      log(),
      (std::vector<std::string>{free_line(
          "INPUT ERROR : predict.dat: the prediction step must be at least 1 minute, not", 0)}));
  LaneUse other;
  other.files();
  // The faulty pair is the fifth record, after three single values and one good pair, which is the
  // line the message names.
  other.put(LINKFOROBS_SH_UNIT, "Linkforobs_SH.dat", "1.5\n0.5\n2\n3 0\n99 1\n");
  EXPECT_THROW(other.run(), RunStopped);
  EXPECT_EQ(other.log(), (std::vector<std::string>{free_line("INPUT ERROR : Linkforobs_SH.dat line",
                                                             5, ": link", 99, "does not exist")}));
  LaneUse allocation;
  allocation.files();
  // Makes just this one table fail to allocate, while the lane-use tables before it are made as
  // usual.
  allocation.m.fail_allocation = [](std::string_view a) { return a == "LINKS_FOR_SH"; };
  EXPECT_THROW(allocation.run(), RunStopped);
  EXPECT_EQ(allocation.log(),
            (std::vector<std::string>{"links_for_SH error - insufficient memory"}));
  // The schedule may name no more signs than "vms.dat" holds.
  LaneUse too_many;
  too_many.files();
  too_many.m.NOOFVMS = 1;
  EXPECT_THROW(too_many.run(), RunStopped);
  EXPECT_EQ(too_many.log(), (std::vector<std::string>{free_line("INPUT ERROR : shoulder.dat names",
                                                                2, "shoulder signs, more than the",
                                                                1, "signs of vms.dat")}));
  LaneUse enough;
  enough.files();
  // With two signs in both files the limit is met exactly, and that is allowed.
  enough.m.NOOFVMS = 2;
  EXPECT_NO_THROW(enough.run());
  LaneUse short_file;
  short_file.files();
  // Announces three periods but holds one. Only the stop is checked here, not the text of the
  // error.
  short_file.put(SHOULDER_UNIT, "shoulder.dat", "2 3\n0 30\n");
  EXPECT_THROW(short_file.run(), RunStopped);
  // The link table is kept from the first run; a later run cannot grow it.
  LaneUse growing;
  growing.files();
  growing.run();
  // Asks for three links where the first run read two.
  growing.put(LINKFOROBS_SH_UNIT, "Linkforobs_SH.dat", "1.5\n0.5\n3\n3 0\n6 1\n7 0\n");
  EXPECT_THROW(growing.run(), RunStopped);
  EXPECT_EQ(growing.log(),
            (std::vector<std::string>{" INPUT ERROR : Linkforobs_SH.dat asks for more entries of "
                                      "LINKS_FOR_SH than the first run made:           3"}));
}

// The answer of the person at the console is turned into a result: true if the question ended the
// run, false if the run goes on. Each call replaces the waiting input, so unused answers do not
// leak into the next call.
struct EndQuestion : Optional {
  bool stops(std::vector<std::string> answers) {
    t.console->to_read.assign(answers.begin(), answers.end());
    try {
      input_end_question(m);
      return false;
    } catch (const RunStopped&) {
      return true;
    }
  }
};
using EndQuestionTest = Fixture<EndQuestion>;

TEST_F(EndQuestionTest, AskedOnlyInTheFirstRunWithWarnings) {
  // The y is waiting but is not asked for, as the empty console shows: without a warning there is
  // no question.
  EXPECT_FALSE(stops({"y"}));  // no warning yet
  EXPECT_TRUE(t.console->written.empty());
  log_warning(m, "input error: array bound exceeds in pricing");
  EXPECT_TRUE(stops({"", "  yes"}));  // a blank line is no answer; the first character counts
  // The text appears once although two lines were read, so a blank answer waits for the next line
  // without asking again.
  EXPECT_EQ(t.console->written,
            (std::vector<std::string>{"There are warning messages recorded in warning.dat", "",
                                      "Type <Y> or <y> followed by <enter> to exit program",
                                      "Open the warning.dat file to see warning messages",
                                      "Otherwise, type any other key followed by <enter>",
                                      "to continue executing the program", ""}));
  EXPECT_TRUE(stops({"Y"}));
  EXPECT_FALSE(stops({"n"}));
  EXPECT_FALSE(stops({}));    // closed standard input: go on
  EXPECT_FALSE(stops({""}));  // blank, then closed
  // Stands for a later run. The warning is still recorded and a y is waiting, yet the run goes on.
  m.ITERATION = 1;
  EXPECT_FALSE(stops({"y"}));
}

}  // namespace
}  // namespace mervalton
