// The shockwave exchange: which file each exchange interval asks for, the
// wait for it (on the fake sleep), the event table it leaves, its
// replacement by the next file, and the stops on files that would put
// unknown links or flow models into the flow-model update.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange_fixture.h"
#include "input/run_inputs.h"

namespace mervalton::testing {
namespace {

// Links 1 (11->12), 2 (12->13) and the destination connector 3 (13->11);
// three traffic flow models. 6-second steps, an exchange every 10 intervals.
struct Shockwave : ::testing::Test {
  TestModel t;
  Model& m = t.m();
  void SetUp() override {
    make_network(m, 3, {{1, 2}, {2, 3}, {3, 1}}, {1, 5, 99});
    m.SHFLAG = 1;
    m.SIMINTERVAL = 0.1f;
    m.REPORTPERIOD = 10;
    limit_sleeps(*t.console, 5);
  }
  static std::string rel(const std::string& file) { return "predictiveinfo/" + file; }
  std::filesystem::path full(const std::string& file) const {
    return t.dir.path() / "predictiveinfo" / file;
  }
  void drop(const std::string& file, const std::string& text) const {
    std::filesystem::create_directories(t.dir.path() / "predictiveinfo");
    t.dir.write(rel(file), text);
  }
  std::vector<float> times() const { return {m.TIME_SH.begin(), m.TIME_SH.end()}; }
  std::vector<int32_t> links() const { return {m.LINK_SH.begin(), m.LINK_SH.end()}; }
  std::vector<int32_t> models() const { return {m.FLOWMODEL_SH.begin(), m.FLOWMODEL_SH.end()}; }
  // The line the run stopped with: the last on the console and the only
  // one in the error log.
  std::string read_stop(int32_t i) {
    m.units.close(Units::ERROR_LOG);
    m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
    EXPECT_THROW(loop_shockwave_exchange(m, i), RunStopped);
    m.units.flush_all();
    const std::string line = t.console->written.empty() ? "" : t.console->written.back();
    EXPECT_EQ(t.dir.read("ErrorLog.dat"), line + "\n");
    return line;
  }
};

const char* kOneEvent = "1\n time link model\n 2.5 2 3\n";

// The number is the end of the interval in whole minutes (rounded, halves
// up), but 0 at the first interval.
TEST_F(Shockwave, FileOfEachExchangeInterval) {
  struct Case {
    int32_t i;
    float step;
    const char* file;
  };
  const Case cases[] = {
      {1, 0.1f, "shockwave_SH_0.dat"},
      {10, 0.1f, "shockwave_SH_1.dat"},
      {20, 0.1f, "shockwave_SH_2.dat"},
      {50, 0.1f, "shockwave_SH_5.dat"},
      {1, 0.5f, "shockwave_SH_0.dat"},
      {3, 0.5f, "shockwave_SH_2.dat"},
      {5, 0.5f, "shockwave_SH_3.dat"},
      {99990, 0.1f, "shockwave_SH_9999.dat"},
      // Four digits do not hold minute 10000: the whole number is written.
      {100000, 0.1f, "shockwave_SH_10000.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + std::string(" at interval ") + std::to_string(c.i));
    TestModel u;
    Model& mm = u.m();
    make_network(mm, 3, {{1, 2}, {2, 3}, {3, 1}}, {1, 5, 99});
    mm.SIMINTERVAL = c.step;
    limit_sleeps(*u.console, 0);
    std::filesystem::create_directories(u.dir.path() / "predictiveinfo");
    u.dir.write(rel(c.file), kOneEvent);
    ASSERT_NO_THROW(loop_shockwave_exchange(mm, c.i));
    EXPECT_EQ(mm.NOOFSHEVENTS, 1);
    EXPECT_TRUE(u.console->written.empty());
    EXPECT_TRUE(u.console->sleeps.empty());
    EXPECT_TRUE(u.dir.exists(rel(c.file))) << "the file is left in place";
  }
}

// Values separated by blanks or commas; the line after the count is a
// heading; the rest of a line after its values is ignored.
TEST_F(Shockwave, EventsAsListed) {
  drop("shockwave_SH_0.dat",
       "2 events follow\ntime,link,model\n1.5, 2, 3\n 4.0 1 2 trailing words\n");
  loop_shockwave_exchange(m, 1);
  EXPECT_EQ(m.NOOFSHEVENTS, 2);
  EXPECT_EQ(times(), (std::vector<float>{1.5f, 4.0f}));
  EXPECT_EQ(links(), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(models(), (std::vector<int32_t>{3, 2}));
  EXPECT_TRUE(t.console->written.empty());
  EXPECT_TRUE(t.console->sleeps.empty());
}

// The file appears at the k-th existence test. Each test inside the wait
// writes one line and sleeps 2 seconds; the first test comes before the
// wait.
TEST_F(Shockwave, WaitsTwoSecondsPerTestUntilTheFileExists) {
  const std::string waiting = " waiting for " + full("shockwave_SH_0.dat").string();
  for (int appears_at : {1, 2, 3}) {
    SCOPED_TRACE(appears_at);
    TestModel u;
    Model& mm = u.m();
    make_network(mm, 3, {{1, 2}, {2, 3}, {3, 1}}, {1, 5, 99});
    mm.SIMINTERVAL = 0.1f;
    limit_sleeps(*u.console, 5);
    std::filesystem::create_directories(u.dir.path() / "predictiveinfo");
    auto real_exists = mm.platform.file_exists;
    int tests = 0;
    mm.platform.file_exists = [&, real_exists](const std::filesystem::path& p) {
      if (++tests == appears_at) u.dir.write(rel("shockwave_SH_0.dat"), kOneEvent);
      return real_exists(p);
    };
    loop_shockwave_exchange(mm, 1);
    const auto waits = static_cast<size_t>(appears_at - 1);
    EXPECT_EQ(tests, appears_at);
    EXPECT_EQ(u.console->written,
              std::vector<std::string>(
                  waits, " waiting for " +
                             (u.dir.path() / "predictiveinfo" / "shockwave_SH_0.dat").string()));
    EXPECT_EQ(u.console->sleeps, std::vector<int>(waits, 2));
    EXPECT_EQ(mm.NOOFSHEVENTS, 1);
  }
  // Dropped during the first sleep: that round's test has already failed,
  // so the next round sees the file and still writes and sleeps once more.
  t.console->on_sleep = [&](int call) {
    if (call == 1) drop("shockwave_SH_0.dat", kOneEvent);
    if (call > 5) throw TooManySleeps();
  };
  loop_shockwave_exchange(m, 1);
  EXPECT_EQ(t.console->written, std::vector<std::string>(2, waiting));
  EXPECT_EQ(t.console->sleeps, (std::vector<int>{2, 2}));
  EXPECT_EQ(links(), std::vector<int32_t>{2});
}

// A file without events, or with a negative count, leaves an empty table
// (event lines after a negative count are not read).
TEST_F(Shockwave, NoEvents) {
  const char* files[] = {"0\nheading\n", "0\n", "-3\nheading\nnot an event\n"};
  for (const char* text : files) {
    SCOPED_TRACE(text);
    drop("shockwave_SH_0.dat", "2\nheading\n1.0 1 1\n2.0 2 2\n");
    loop_shockwave_exchange(m, 1);
    ASSERT_EQ(m.NOOFSHEVENTS, 2);
    drop("shockwave_SH_1.dat", text);
    loop_shockwave_exchange(m, 10);
    EXPECT_EQ(m.NOOFSHEVENTS, 0);
    EXPECT_TRUE(m.LINK_SH.allocated() && m.TIME_SH.allocated() && m.FLOWMODEL_SH.allocated());
    EXPECT_EQ(m.LINK_SH.size(), 0);
    EXPECT_EQ(m.TIME_SH.size(), 0);
    EXPECT_EQ(m.FLOWMODEL_SH.size(), 0);
    m.units.close(766);
  }
}

// Each exchange replaces the whole table.
TEST_F(Shockwave, NextFileReplacesTheTable) {
  drop("shockwave_SH_0.dat", "2\nheading\n1.0 1 1\n2.0 2 2\n");
  drop("shockwave_SH_1.dat", "1\nheading\n7.5 2 3\n");
  loop_shockwave_exchange(m, 1);
  m.units.close(766);
  loop_shockwave_exchange(m, 10);
  EXPECT_EQ(m.NOOFSHEVENTS, 1);
  EXPECT_EQ(times(), std::vector<float>{7.5f});
  EXPECT_EQ(links(), std::vector<int32_t>{2});
  EXPECT_EQ(models(), std::vector<int32_t>{3});
}

// The second event (line 4) names a link outside 1..3 or a flow model
// outside 1..3.
TEST_F(Shockwave, UnknownLinkOrFlowModelStops) {
  const std::string at = " Error in predictiveinfo/shockwave_SH_0.dat line           4 : ";
  struct Case {
    const char* second_event;
    std::string line;
  };
  const Case cases[] = {
      {"2.0 0 1", at + "link           0 does not exist"},
      {"2.0 4 1", at + "link           4 does not exist"},
      {"2.0 -2 1", at + "link          -2 does not exist"},
      {"2.0 3 0", at + "traffic flow model           0 does not exist"},
      {"2.0 3 4", at + "traffic flow model           4 does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second_event);
    TestModel u;
    make_network(u.m(), 3, {{1, 2}, {2, 3}, {3, 1}}, {1, 5, 99});
    limit_sleeps(*u.console, 0);
    std::filesystem::create_directories(u.dir.path() / "predictiveinfo");
    u.dir.write(rel("shockwave_SH_0.dat"),
                std::string("2\nheading\n1.0 3 3\n") + c.second_event + "\n");
    EXPECT_EQ(stop_lines(u, [&] { loop_shockwave_exchange(u.m(), 1); }),
              std::vector<std::string>{c.line});
  }
}

// A count or an event that cannot be read, and a file that ends before its
// count of events: a line naming the file and the line, on the console and
// in the error log.
TEST_F(Shockwave, UnreadableFileStops) {
  const std::string in = "Read error in predictiveinfo/shockwave_SH_0.dat, line ";
  const std::string event = "an event time, a link number and a traffic flow model number";
  struct Case {
    const char* text;
    std::string line;
  };
  const Case cases[] = {
      {"", in + "1: expected the number of events (the file ends first)"},
      {"two\nheading\n", in + "1: expected the number of events"},
      {"3\nheading\n1.0 1 1\n2.0 2 2\n", in + "5: expected " + event + " (the file ends first)"},
      {"2\nheading\n1.0 1 1\n2.0 2\n", in + "5: expected " + event + " (the file ends first)"},
      {"1\nheading\n1.0 two 3\n", in + "3: expected " + event},
      {"1\nheading\n1.0 2 1.5\n", in + "3: expected " + event},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    drop("shockwave_SH_0.dat", c.text);
    EXPECT_EQ(read_stop(1), c.line);
    m.units.close(766);
  }
}

// The file seen by the existence test is gone when it is opened.
TEST_F(Shockwave, OpenFailureStops) {
  m.platform.file_exists = [](const std::filesystem::path&) { return true; };
  EXPECT_EQ(stop_lines(t, [&] { loop_shockwave_exchange(m, 1); }),
            std::vector<std::string>{" Error when opening shockwave_SH"});
}

TEST_F(Shockwave, AllocationFailureStops) {
  const std::pair<const char*, const char*> cases[] = {
      {"LINK_SH", " link_SH error - insufficient memory"},
      {"TIME_SH", " time_SH error - insufficient memory"},
      {"FLOWMODEL_SH", " flowmodel_SH error - insufficient memory"},
  };
  for (const auto& [array, message] : cases) {
    SCOPED_TRACE(array);
    TestModel u;
    make_network(u.m(), 3, {{1, 2}, {2, 3}, {3, 1}}, {1, 5, 99});
    std::filesystem::create_directories(u.dir.path() / "predictiveinfo");
    u.dir.write(rel("shockwave_SH_0.dat"), kOneEvent);
    u.m().fail_allocation = [name = std::string(array)](std::string_view a) { return a == name; };
    EXPECT_EQ(stop_lines(u, [&] { loop_shockwave_exchange(u.m(), 1); }),
              std::vector<std::string>{message});
  }
}

// In the loop: with 6-second steps and a report every 10 intervals, files
// 0, 1 and 2 are taken at intervals 1, 10 and 20, and the file's unit is
// closed after each interval. The table outlives the run; the next run
// asks for file 0 again.
TEST_F(Shockwave, ExchangeIntervalsOfARun) {
  drop("shockwave_SH_0.dat", kOneEvent);
  drop("shockwave_SH_1.dat", "2\nheading\n1.0 1 1\n2.0 2 2\n");
  drop("shockwave_SH_2.dat", "3\nheading\n1.0 1 1\n2.0 2 2\n3.0 3 3\n");
  loop_ready(m, 0.1f, 2.5f);
  m.REPORTPERIOD = 10;
  m.trace_calls = true;
  int32_t open_after = 0;
  m.on_call = [&](Model& mm, const std::string& call) {
    if (call == "CHECK_CONTROL_UPDATE" && mm.units.is_open(766)) ++open_after;
  };
  EXPECT_EQ(run_loop(m, 1, 25), 25);
  std::vector<std::string> exchanges;
  for (const auto& c : m.call_trace)
    if (c.rfind("loop_shockwave_exchange", 0) == 0) exchanges.push_back(c);
  EXPECT_EQ(exchanges,
            (std::vector<std::string>{"loop_shockwave_exchange(1)", "loop_shockwave_exchange(10)",
                                      "loop_shockwave_exchange(20)"}));
  EXPECT_EQ(open_after, 0);
  EXPECT_FALSE(m.units.is_open(766));
  EXPECT_TRUE(t.console->sleeps.empty());
  EXPECT_EQ(m.NOOFSHEVENTS, 3);
  EXPECT_EQ(links(), (std::vector<int32_t>{1, 2, 3}));

  run_loop(m, 1, 5);
  EXPECT_EQ(m.NOOFSHEVENTS, 1);
  EXPECT_EQ(links(), std::vector<int32_t>{2});
}

}  // namespace
}  // namespace mervalton::testing
