// Files an outside process drops in during a run: a new timetable of
// signal-plan start times ("new_control.dat", taken once and deleted) and
// time-windowed link changes ("new_network.dat", re-applied every interval
// while it stays), alone and inside the interval loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "events/events.h"
#include "exchange_fixture.h"
#include "input/run_inputs.h"

namespace mervalton::testing {
namespace {

// ---------------------------------------------------------------------------
// "new_control.dat"

// "control.dat" gave two plans, at 0 and 30 minutes, of a 60-minute run,
// and the first is in force.
struct ControlUpdate : ::testing::Test {
  TestModel t;
  Model& m = t.m();
  void SetUp() override {
    open_logs(m);
    m.SIMHORIZON = 60.0f;
    m.NOOFSIGPLANS = 2;
    ASSERT_TRUE(m.STRTSIG.allocate(3));
    m.STRTSIG(1) = 0.0f;
    m.STRTSIG(2) = 30.0f;
    m.STRTSIG(3) = 120.0f;
    m.CURSIGPLAN = 1;
    m.NEWPLANFLAG = 0;
  }
  std::vector<float> starts() const {
    return std::vector<float>(m.STRTSIG.begin(), m.STRTSIG.end());
  }
  void expect_untouched() {
    EXPECT_EQ(m.NOOFSIGPLANS, 2);
    EXPECT_EQ(starts(), (std::vector<float>{0.0f, 30.0f, 120.0f}));
    EXPECT_EQ(m.CURSIGPLAN, 1);
    EXPECT_EQ(m.NEWPLANFLAG, 0);
  }
};

TEST_F(ControlUpdate, NoFileOrAnEmptyFileChangesNothing) {
  CHECK_CONTROL_UPDATE(m);
  expect_untouched();
  t.dir.write("new_control.dat", "");
  CHECK_CONTROL_UPDATE(m);
  expect_untouched();
  EXPECT_TRUE(t.dir.exists("new_control.dat")) << "an empty file is not consumed";
}

// Whatever the file holds, the closing entry is twice the 60-minute
// horizon, no plan of the new timetable is in force, the switch to its
// first plan is pending and the file is gone.
TEST_F(ControlUpdate, TakesTheTimetableAndDeletesTheFile) {
  struct Case {
    const char* name;
    const char* text;
    int32_t plans;
    std::vector<float> starts;
  };
  const std::vector<Case> cases = {
      {"no plans", "0\n", 0, {120.0f}},
      {"only a line end: the count stays, every start is 0", "\n", 2, {0.0f, 0.0f, 120.0f}},
      {"blanks and line ends only", "   \r\n \n\n", 2, {0.0f, 0.0f, 120.0f}},
      {"start times over several lines, the value after the third ignored",
       "3\n10.0\n20.0, 30.0 99.0\n40.0\n",
       3,
       {10.0f, 20.0f, 30.0f, 120.0f}},
      {"fewer start times than plans", "3\n 5.5 7.25\n", 3, {5.5f, 7.25f, 0.0f, 120.0f}},
      {"a count that is no number keeps the count in force",
       "x3\n 12.0 14.0 16.0\n",
       2,
       {12.0f, 14.0f, 120.0f}},
      {"nothing is taken from a bad start time on",
       "3\n 1.0 abc 3.0\n",
       3,
       {1.0f, 0.0f, 0.0f, 120.0f}},
      {"the start times begin on the line after the count",
       "2 4.0 5.0\n6.0 7.0\n",
       2,
       {6.0f, 7.0f, 120.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m.STRTSIG.deallocate();
    SetUp();
    t.dir.write("new_control.dat", c.text);
    CHECK_CONTROL_UPDATE(m);
    EXPECT_EQ(m.NOOFSIGPLANS, c.plans);
    EXPECT_EQ(starts(), c.starts);
    EXPECT_EQ(m.STRTSIG.lbound(1), 1);
    EXPECT_EQ(m.CURSIGPLAN, 0);
    EXPECT_EQ(m.NEWPLANFLAG, 1);
    EXPECT_FALSE(t.dir.exists("new_control.dat"));
    // Consumed: the next interval finds nothing and changes nothing.
    m.CURSIGPLAN = 1;
    m.NEWPLANFLAG = 0;
    CHECK_CONTROL_UPDATE(m);
    EXPECT_EQ(m.CURSIGPLAN, 1);
    EXPECT_EQ(m.NEWPLANFLAG, 0);
  }
}

TEST_F(ControlUpdate, StopsOnACountWithNoRoomForTheLastEntry) {
  struct Case {
    const char* text;
    const char* line;
  };
  for (const Case c :
       {Case{"-3\n 1.0\n",
             " Error in new_control.dat: the number of signal plans is -3, it cannot "
             "be negative"},
        Case{"2147483647\n",
             " Error in new_control.dat: the number of signal plans is "
             "2147483647, it leaves no room for the end of the last plan"}}) {
    SCOPED_TRACE(c.text);
    TestModel fresh;
    Model& mm = fresh.m();
    open_logs(mm);
    fresh.dir.write("new_control.dat", c.text);
    EXPECT_EQ(stop_lines(fresh, [&] { CHECK_CONTROL_UPDATE(mm); }),
              std::vector<std::string>{c.line});
  }
}

TEST_F(ControlUpdate, StopsWhenTheFileCannotBeOpenedStoredOrDeleted) {
  struct Case {
    const char* name;
    std::function<void(TestModel&)> set;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"removed between the size test and the open",
       [](TestModel& x) {
         x.m().platform.file_exists = [](const std::filesystem::path&) { return true; };
         x.m().platform.file_size = [](const std::filesystem::path&) -> int64_t { return 9; };
       },
       " Error when opening new_control.dat"},
      {"no memory for the timetable",
       [](TestModel& x) {
         x.dir.write("new_control.dat", "2\n 1.0 2.0\n");
         x.m().fail_allocation = [](std::string_view name) { return name == "STRTSIG"; };
       },
       " allocate strtsig error - insufficient memory"},
      {"the file cannot be deleted",
       [](TestModel& x) {
         x.dir.write("new_control.dat", "2\n 1.0 2.0\n");
         x.m().platform.remove_file = [](const std::filesystem::path&) { return false; };
       },
       " Error when deleting new_control.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestModel fresh;
    open_logs(fresh.m());
    c.set(fresh);
    EXPECT_EQ(stop_lines(fresh, [&] { CHECK_CONTROL_UPDATE(fresh.m()); }),
              std::vector<std::string>{c.line});
  }
}

// ---------------------------------------------------------------------------
// "new_network.dat"

// Nodes 11, 12, 13 in a ring: link 1 from 11 to 12, link 2 from 12 to 13,
// link 3 from 13 to 11; three flow models. Every link starts with length
// 0.5 mile, 2 lanes, model 1, flows 1.0 vehicle per second, XL 1.0.
//
//   11 --1--> 12 --2--> 13
//    ^___________3_______|
struct NetworkUpdate : ::testing::Test {
  TestModel t;
  Model& m = t.m();
  void SetUp() override { make_network(m, 3, {{1, 2}, {2, 3}, {3, 1}}, {5, 5, 5}); }
  void reset_link(int32_t l) {
    m.S(l) = 0.5f;
    m.NLANES(l) = 2;
    m.FLOWMODELNUM(l) = 1;
    m.MAXFLOWRATEORIG(l) = m.MAXFLOWRATE(l) = m.SATFLOWRATE(l) = 1.0f;
    m.XL(l) = 1.0f;
  }
  void update_at(float clock) {
    m.SIMCLOCK = clock;
    CHECK_NETWORK_UPDATE(m);
  }
};

// The attributes a change leaves on a link, in the model's units: miles,
// lanes, model, vehicles per second for the whole link, lane-miles.
struct LinkState {
  float S;
  int NLANES;
  int FLOWMODELNUM;
  float MAXFLOWRATEORIG;
  float SATFLOWRATE;
  float XL;
};

void expect_link(const Model& m, int32_t l, const LinkState& e) {
  SCOPED_TRACE("link " + std::to_string(l));
  EXPECT_FLOAT_EQ(m.S(l), e.S);
  EXPECT_EQ(m.NLANES(l), e.NLANES);
  EXPECT_EQ(m.FLOWMODELNUM(l), e.FLOWMODELNUM);
  EXPECT_FLOAT_EQ(m.MAXFLOWRATEORIG(l), e.MAXFLOWRATEORIG);
  EXPECT_FLOAT_EQ(m.MAXFLOWRATE(l), e.MAXFLOWRATEORIG);
  EXPECT_FLOAT_EQ(m.SATFLOWRATE(l), e.SATFLOWRATE);
  EXPECT_FLOAT_EQ(m.XL(l), e.XL);
}

const LinkState kUntouched{0.5f, 2, 1, 1.0f, 1.0f, 1.0f};

// Link 11 -> 12 inside minutes 10 to 20: 2640 ft = 0.5 mile, 3 lanes,
// model 2, 1800 and 2000 veh/h/lane: 1800 / 3600 x 3 = 1.5 and
// 2000 / 3600 x 3 = 1.6666667 veh/s, XL 3 x 0.5 = 1.5. Outside: 5280 ft =
// 1 mile, 2 lanes, model 1, 1200 / 3600 x 2 = 0.6666667 and
// 1500 / 3600 x 2 = 0.8333333 veh/s, XL 2.0.
const char* kWindowed =
    "1\n"
    "11 12 10 20 2640 3 2 1800 2000\n"
    "11 12 10 20 5280 2 1 1200 1500\n";
const LinkState kInWindow{0.5f, 3, 2, 1.5f, 1.6666667f, 1.5f};
const LinkState kOutOfWindow{1.0f, 2, 1, 0.6666667f, 0.8333333f, 2.0f};

TEST_F(NetworkUpdate, NoFileOrAnEmptyFileChangesNothing) {
  update_at(600.0f);
  expect_link(m, 1, kUntouched);
  t.dir.write("new_network.dat", "");
  update_at(600.0f);
  expect_link(m, 1, kUntouched);
}

// Six-second steps: the clock holds the end of the interval in seconds.
TEST_F(NetworkUpdate, WindowOfMinutes10To20IncludesBothEnds) {
  t.dir.write("new_network.dat", kWindowed);
  struct Case {
    float clock;
    const LinkState& expected;
  };
  for (const Case c :
       {Case{0.0f, kOutOfWindow}, Case{594.0f, kOutOfWindow}, Case{600.0f, kInWindow},
        Case{900.0f, kInWindow}, Case{1200.0f, kInWindow}, Case{1206.0f, kOutOfWindow}}) {
    SCOPED_TRACE(c.clock);
    reset_link(1);
    update_at(c.clock);
    expect_link(m, 1, c.expected);
    expect_link(m, 2, kUntouched);
    expect_link(m, 3, kUntouched);
  }
  EXPECT_TRUE(t.dir.exists("new_network.dat")) << "the file stays for the next interval";
}

TEST_F(NetworkUpdate, ChangesApplyInFileOrderSoTheLaterDecides) {
  t.dir.write("new_network.dat",
              "3\n"
              "11 12 0 60 5280 1 1 3600 3600\n"
              "11 12 0 60 5280 1 1 3600 3600\n"
              "12 13 0 60 10560 4 3 900 1800\n"
              "12 13 0 60 10560 4 3 900 1800\n"
              "11 12 0 60 2640 3 2 1800 2000\n"
              "11 12 0 60 2640 3 2 1800 2000\n");
  update_at(60.0f);
  expect_link(m, 1, kInWindow);
  // 2 miles, 4 lanes: 900 / 3600 x 4 = 1.0, 1800 / 3600 x 4 = 2.0, XL 8.0.
  expect_link(m, 2, LinkState{2.0f, 4, 3, 1.0f, 2.0f, 8.0f});
  expect_link(m, 3, kUntouched);
}

// Same flows per lane, 2 lanes outside the window and 3 inside: the
// whole-link flows grow by half and XL becomes 3 x S.
TEST_F(NetworkUpdate, AThirdLaneGrowsTheFlowsByHalf) {
  t.dir.write("new_network.dat",
              "1\n"
              "11 12 0 10 2640 3 1 1800 2000\n"
              "11 12 0 10 2640 2 1 1800 2000\n");
  update_at(1200.0f);
  // 1800 / 3600 x 2 = 1.0, 2000 / 3600 x 2 = 1.1111112, XL 2 x 0.5.
  expect_link(m, 1, LinkState{0.5f, 2, 1, 1.0f, 1.1111112f, 1.0f});
  const float flow = m.MAXFLOWRATEORIG(1), sat = m.SATFLOWRATE(1);
  update_at(300.0f);
  EXPECT_FLOAT_EQ(m.MAXFLOWRATEORIG(1), 1.5f * flow);
  EXPECT_FLOAT_EQ(m.SATFLOWRATE(1), 1.5f * sat);
  EXPECT_FLOAT_EQ(m.XL(1), 3.0f * m.S(1));
}

// Values that a read does not supply keep those of the same position of
// the previous change: empty values, a value that is no number (nothing
// more is taken from it on), a slash, and the end of the file.
TEST_F(NetworkUpdate, MissingValuesKeepThoseOfThePreviousChange) {
  t.dir.write("new_network.dat",
              std::string(kWindowed).replace(0, 1, "3") +
                  "12,13,10,20,,4/\n"       // length, model and flows of change 1
                  "12 13 10 20 7920 x 3\n"  // lanes, model and flows of change 1
                  "13 11 10 20 2640 1 1 3600 3600\n"
                  "13 11 10 20 5280 2");  // model and flows of change 2, at the end
  // In the window: link 2 with 2640 ft, 4 lanes, model 2, 1800 / 3600 x 4
  // = 2.0 and 2000 / 3600 x 4 = 2.2222223, XL 2.0; link 3 from its full
  // statement: 0.5 mile, 1 lane, model 1, 1.0 and 1.0, XL 0.5.
  update_at(600.0f);
  expect_link(m, 1, kInWindow);
  expect_link(m, 2, LinkState{0.5f, 4, 2, 2.0f, 2.2222223f, 2.0f});
  expect_link(m, 3, LinkState{0.5f, 1, 1, 1.0f, 1.0f, 0.5f});
  // Outside: link 2 with 7920 ft = 1.5 mile and the rest of change 1:
  // 2 lanes, model 1, 0.6666667 and 0.8333333, XL 3.0; link 3 with 5280 ft,
  // 2 lanes and the model and flows of change 2, which are change 1's.
  update_at(0.0f);
  expect_link(m, 2, LinkState{1.5f, 2, 1, 0.6666667f, 0.8333333f, 3.0f});
  expect_link(m, 3, kOutOfWindow);
}

// Incidents lowered link 1 from 0.5 to 0.25 veh/s and link 2 from 1.0 to
// 0.5, and a waiting vehicle's share of a crossing is taken at 0.5 and 1.0,
// the rates before them. The change of link 1 inside its window gives it
// 1.5 veh/s and its whole lane-miles back: nothing holds that rate down, so
// the share is taken at 1.5 again; taken at the kept 0.5 the queue would
// leave at 1.5 / 0.5 = 3 times the saturation flow. Link 2 is not changed
// and stays held.
TEST_F(NetworkUpdate, AChangedLinkIsNoLongerHeldByTheRateBeforeItsEvents) {
  t.dir.write("new_network.dat", kWindowed);
  m.kept_rates_before_events = {-1.0f, 0.5f, 1.0f, -1.0f};
  m.MAXFLOWRATEORIG(1) = 0.25f;
  m.MAXFLOWRATEORIG(2) = 0.5f;
  ASSERT_FLOAT_EQ(rate_before_events(m, 1), 0.5f);
  update_at(900.0f);
  expect_link(m, 1, kInWindow);
  EXPECT_FLOAT_EQ(rate_before_events(m, 1), 1.5f);
  EXPECT_FLOAT_EQ(rate_before_events(m, 2), 1.0f);
}

// A count far beyond the changes of the file: once the file has ended,
// every further change could only repeat the last one.
TEST_F(NetworkUpdate, ACountBeyondTheFileEndsWithTheFile) {
  t.dir.write("new_network.dat", std::string(kWindowed).replace(0, 1, "2000000000"));
  update_at(600.0f);
  expect_link(m, 1, kInWindow);
}

TEST_F(NetworkUpdate, StopsOnAChangeThatNamesNoLinkOrABadValue) {
  struct Case {
    const char* name;
    std::string text;
    std::string line;
  };
  auto one = [](const std::string& in, const std::string& out) {
    return "1\n" + in + "\n" + out + "\n";
  };
  const std::string ok_in = "11 12 10 20 2640 3 2 1800 2000";
  const std::string ok_out = "11 12 10 20 5280 2 1 1200 1500";
  const std::vector<Case> cases = {
      {"node not in the network", one("11 99 10 20 2640 3 2 1800 2000", ok_out),
       " Error in new_network.dat, change 1: node 99 is not in the network"},
      {"node number 0", one("0 12 10 20 2640 3 2 1800 2000", ok_out),
       " Error in new_network.dat, change 1: node 0 is not in the network"},
      {"node number above 999999", one("11 1000000 10 20 2640 3 2 1800 2000", ok_out),
       " Error in new_network.dat, change 1: node 1000000 is not in the network"},
      {"negative node number", one("-5 12 10 20 2640 3 2 1800 2000", ok_out),
       " Error in new_network.dat, change 1: node -5 is not in the network"},
      {"no link between the nodes", one("11 13 10 20 2640 3 2 1800 2000", ok_out),
       " Error in new_network.dat, change 1: no link from node 11 to node 13"},
      {"no lanes", one("11 12 10 20 2640 0 2 1800 2000", ok_out),
       " Error in new_network.dat, change 1: 0 lanes in the in-window values, lanes must be 1 "
       "to 127"},
      {"lanes beyond one byte, outside the window", one(ok_in, "11 12 10 20 5280 128 1 1200 1500"),
       " Error in new_network.dat, change 1: 128 lanes in the out-of-window values, lanes must "
       "be 1 to 127"},
      {"flow model 0", one("11 12 10 20 2640 3 0 1800 2000", ok_out),
       " Error in new_network.dat, change 1: traffic flow model 0 in the in-window values, "
       "TrafficFlowModel.dat has models 1 to 3"},
      {"flow model beyond the file's models", one(ok_in, "11 12 10 20 5280 2 4 1200 1500"),
       " Error in new_network.dat, change 1: traffic flow model 4 in the out-of-window values, "
       "TrafficFlowModel.dat has models 1 to 3"},
      {"the second change",
       "2\n13 11 0 5 2640 3 1 1 1\n13 11 0 5 2640 3 1 1 1\n12 13 0 5 2640 300 1 1 1\n" + ok_out,
       " Error in new_network.dat, change 2: 300 lanes in the in-window values, lanes must be 1 "
       "to 127"},
      {"negative count", "-1\n" + ok_in + "\n" + ok_out + "\n",
       " Error in new_network.dat: the number of link changes is -1, it cannot be negative"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestModel fresh;
    Model& mm = fresh.m();
    make_network(mm, 3, {{1, 2}, {2, 3}, {3, 1}}, {5, 5, 5});
    fresh.dir.write("new_network.dat", c.text);
    mm.SIMCLOCK = 600.0f;
    EXPECT_EQ(stop_lines(fresh, [&] { CHECK_NETWORK_UPDATE(mm); }),
              std::vector<std::string>{c.line});
    expect_link(mm, 1, kUntouched);
  }
  // With snow, each lane of a link has one of 10 cells for its depth.
  TestModel fresh;
  Model& mm = fresh.m();
  make_network(mm, 3, {{1, 2}, {2, 3}, {3, 1}}, {5, 5, 5});
  mm.SNOWACCUFLAG = true;
  fresh.dir.write("new_network.dat", one(ok_in, "11 12 10 20 5280 11 1 1200 1500"));
  mm.SIMCLOCK = 600.0f;
  EXPECT_EQ(stop_lines(fresh, [&] { CHECK_NETWORK_UPDATE(mm); }),
            std::vector<std::string>{" Error in new_network.dat, change 1: 11 lanes in the "
                                     "out-of-window values, snow is kept for 10 lanes at most"});
}

// A count that is no number, and a first change with no previous values to
// fall back on, stop with a line naming the file and the line, on the
// console and in the error log.
TEST_F(NetworkUpdate, StopsOnAnUnreadableCountOrFirstChange) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"count that is no number", "abc\n",
       "Read error in new_network.dat, line 1: expected the number of link changes"},
      {"blanks and line ends only", "  \n\n \r\n",
       "Read error in new_network.dat, line 4: expected the number of link changes (the file "
       "ends first)"},
      {"a value of change 1 that is no number", "1\n11 12 10 x 2640 3 2 1800 2000\n",
       "Read error in new_network.dat, line 2: expected the nine integers of the in-window "
       "values of change 1"},
      {"an empty value in change 1", "1\n11 12 10 20 ,, 3 2 1800 2000\n",
       "Read error in new_network.dat, line 2: expected the nine integers of the in-window "
       "values of change 1"},
      {"change 1 cut short", "1\n11 12 10 20 2640 3 2 1800 2000\n11 12 10\n",
       "Read error in new_network.dat, line 4: expected the nine integers of the out-of-window "
       "values of change 1 (the file ends first)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestModel fresh;
    Model& mm = fresh.m();
    make_network(mm, 3, {{1, 2}, {2, 3}, {3, 1}}, {5, 5, 5});
    fresh.dir.write("new_network.dat", c.text);
    try {
      CHECK_NETWORK_UPDATE(mm);
      ADD_FAILURE() << "the run did not stop";
    } catch (const RunStopped& e) {
      EXPECT_EQ(e.lines(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(fresh.console->written, std::vector<std::string>{c.message});
    mm.units.flush_all();
    EXPECT_EQ(fresh.dir.lines("ErrorLog.dat"), std::vector<std::string>{c.message});
    expect_link(mm, 1, kUntouched);
  }
}

// The outside process removes or empties the file between the size test
// and the read.
TEST_F(NetworkUpdate, StopsWhenTheFileGoesAwayOrEmptiesAfterItsSizeTest) {
  struct Case {
    const char* name;
    bool present;
    std::vector<std::string> lines;
  };
  for (const Case& c :
       {Case{"removed", false, {" Error when opening new_network.dat"}},
        Case{"emptied", true, {" Error! End-of-file while reading", " new_network.dat     "}}}) {
    SCOPED_TRACE(c.name);
    TestModel fresh;
    Model& mm = fresh.m();
    make_network(mm, 3, {{1, 2}, {2, 3}, {3, 1}}, {5, 5, 5});
    if (c.present) fresh.dir.write("new_network.dat", "");
    mm.platform.file_exists = [](const std::filesystem::path&) { return true; };
    mm.platform.file_size = [](const std::filesystem::path&) -> int64_t { return 64; };
    EXPECT_EQ(stop_lines(fresh, [&] { CHECK_NETWORK_UPDATE(mm); }), c.lines);
  }
}

// ---------------------------------------------------------------------------
// Inside the interval loop

// A first run with nothing else going on: no early end (a target stays in
// the network and the demand period lasts), no path searches, no status
// blocks; "control.dat" gave plans at 0 and 50 minutes, and the second
// never comes within the horizon. The file is dropped at the start of an
// interval, just before the loop looks for it.
struct OnlineLoop : TestModel {
  OnlineLoop(float step, float horizon) {
    Model& mm = m();
    open_logs(mm);
    mm.LOADINGMODE = 1;
    mm.SIMINTERVAL = step;
    mm.SIMHORIZON = horizon;
    mm.STATSTART = 0.0f;
    mm.STATEND = 1000.0f;
    mm.NOOFVEHICLES = 1000000;
    mm.NOOFTARGETS = 1;
    mm.NOOFDEMINT = 0;
    mm.BEGINT.allocate(1);
    mm.BEGINT(1) = 1000.0f;
    mm.KSPINTERVAL = 100000;
    mm.KSPUPDATEINTERVAL = 100000;
    mm.REPORTPERIOD = 100000;
    mm.GUISTATPERIOD = 100000;
    mm.NEXTVEH = 1;
    mm.NOOFSIGPLANS = 2;
    mm.STRTSIG.allocate(3);
    mm.STRTSIG(1) = 0.0f;
    mm.STRTSIG(2) = 50.0f;
    mm.STRTSIG(3) = 2.0f * horizon;
    mm.CURSIGPLAN = 1;
    no_demand_slices(mm);
    // The row pointer of a signal plan for a network without nodes.
    mm.KGPOINT.allocate(1);
  }

  std::map<int32_t, std::string> control_drops;      // interval -> "new_control.dat"
  std::function<void(Model&, int32_t)> at_capacity;  // after the step's online updates
  std::vector<int32_t> consumed;  // intervals after whose updates a dropped file was gone
  std::vector<int32_t> reads;     // intervals that read a signal plan

  void run(int32_t last) {
    int32_t interval = 0;
    bool waiting = false;
    m().on_call = [&](Model& mm, const std::string& call) {
      if (call == "CHECK_CONTROL_UPDATE") {
        ++interval;
        auto it = control_drops.find(interval);
        if (it != control_drops.end()) {
          dir.write("new_control.dat", it->second);
          waiting = true;
        }
      } else if (call == "CHECK_NETWORK_UPDATE") {
        if (waiting && !dir.exists("new_control.dat")) {
          consumed.push_back(interval);
          waiting = false;
        }
      } else if (call == "READ_SIGNALS") {
        reads.push_back(interval);
      } else if (call == "GET_LINK_CAPACITY" && at_capacity) {
        at_capacity(mm, interval);
      }
    };
    m().units.open(666, "SummaryStat.dat", OpenStatus::Unknown, UnitUse::Output);
    int32_t lastsim = 0;
    LOOP(m(), 1, last, lastsim);
    m().on_call = nullptr;
    m().units.close_all();
    EXPECT_EQ(lastsim, last) << "no early end";
  }
};

// One-minute steps unless stated: interval i starts at minute i - 1, and a
// plan is put into force in the interval that starts at its start time (or,
// for a start already past, one plan per interval from the file's).
TEST(OnlineUpdatesInTheLoop, ATimetableDroppedDuringTheRunSwitchesPlansAtItsTimes) {
  struct Case {
    const char* name;
    float step;
    int32_t last;
    std::map<int32_t, std::string> drops;
    std::vector<int32_t> consumed;
    std::vector<int32_t> reads;
    int32_t plan_in_force;
    int32_t pending;
  };
  const std::vector<Case> cases = {
      {"three plans at minutes 5, 8 and 12, dropped at interval 3",
       1.0f,
       20,
       {{3, "3\n5.0 8.0 12.0\n"}},
       {3},
       {6, 9, 13},
       3,
       0},
      {"a single plan at minute 4", 1.0f, 20, {{2, "1\n4.0\n"}}, {2}, {5}, 1, 0},
      {"no plans: nothing to put into force", 1.0f, 20, {{2, "0\n"}}, {2}, {}, 0, 1},
      {"start times already past at the drop",
       1.0f,
       20,
       {{10, "2\n1.0 3.0\n"}},
       {10},
       {10, 11},
       2,
       0},
      {"a later file replaces the timetable before its second plan",
       1.0f,
       20,
       {{1, "2\n2.0 6.0\n"}, {5, "1\n9.0\n"}},
       {1, 5},
       {3, 10},
       1,
       0},
      {"six-second steps: a single plan at minute 10 starts interval 101",
       0.1f,
       110,
       {{1, "1\n10.0\n"}},
       {1},
       {101},
       1,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OnlineLoop r(c.step, 30.0f);
    r.control_drops = c.drops;
    r.run(c.last);
    EXPECT_EQ(r.consumed, c.consumed);
    EXPECT_EQ(r.reads, c.reads);
    EXPECT_EQ(r.m().CURSIGPLAN, c.plan_in_force);
    EXPECT_EQ(r.m().NEWPLANFLAG, c.pending);
    EXPECT_FALSE(r.dir.exists("new_control.dat"));
  }
}

// Six-second steps with the windowed change of minutes 10 to 20 in place
// from the start: interval i ends at 6 i seconds, so intervals 100 (600 s)
// to 200 (1200 s) take the in-window values and 99 (594 s) and 201
// (1206 s) the others.
TEST(OnlineUpdatesInTheLoop, NetworkChangesSwitchAtTheWindowEdges) {
  OnlineLoop r(0.1f, 30.0f);
  make_network(r.m(), 3, {{1, 2}, {2, 3}, {3, 1}}, {5, 5, 5});
  r.dir.write("new_network.dat", kWindowed);
  std::vector<int32_t> lanes = {0};  // by interval, as the capacities of the interval see them
  r.at_capacity = [&](Model& mm, int32_t) { lanes.push_back(mm.NLANES(1)); };
  r.run(210);
  ASSERT_EQ(lanes.size(), 211u);
  for (int32_t i = 1; i <= 210; ++i)
    EXPECT_EQ(lanes[i], i >= 100 && i <= 200 ? 3 : 2) << "interval " << i;
  expect_link(r.m(), 1, kOutOfWindow);
  EXPECT_TRUE(r.dir.exists("new_network.dat"));
}

}  // namespace
}  // namespace mervalton::testing
