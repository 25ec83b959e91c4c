// The whole program on the events example with every file an outside
// process exchanges with a run already in place: the shockwave predictor's
// files, the predicted travel times and turn penalties, a new signal-plan
// timetable and a windowed link change. Standard input is closed and no
// wait may happen: the run goes through without sleeping, consumes what it
// consumes, and leaves the events, link values, cost tables and status
// blocks that the files call for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/free_format.h"
#include "driver/driver.h"
#include "driver/exchange_fixture.h"
#include "model/network_lookups.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

// The events example, as its files give it: 6-second steps (0.1 minute), a
// 30-minute horizon, a progress line and a shockwave exchange every 10
// intervals, a full path search every 50 and a re-costing every 10.
//
// Its internal numbering: the nodes of "network.dat" are 1 (1), 2 (10),
// 3 (20), 4 (30), 5 (40), 6 (50); the destination connectors 10->900001
// and 40->900002 come after them (nodes 7, 8). Ordered by upstream, then
// downstream node:
//   1 1->10   2 10->20   3 10->30   4 10->900001   5 20->10   6 20->40
//   7 30->10  8 30->40   9 40->20  10 40->30      11 40->900002  12 50->40
// so the predicted files and the shockwave events below name 10->20 as
// link 2 and 10->30 as link 3.
constexpr int32_t kLink1020 = 2;
constexpr int32_t kLink1030 = 3;

// How long the run lasts: the copy's "system.dat" ends the simulated
// period at minute 2.1, interval 21, just after the bus of "bus.dat" has
// started (minute 2.0, interval 21); no trip is that short (see the
// status blocks below), so no vehicle leaves and no earlier end comes.
constexpr int32_t kLastInterval = 21;

// "Linkforobs_SH.dat": a 0.5-minute margin, 1 mile, two links of the
// harmonisation chain (10->20 ending a chain, then 10->30).
const char* kShLinks = "0.5\n1.0\n2\n2 1\n3 0\n";

// "predict.dat": a prediction every minute, three path intervals, no offset.
const char* kPredict = "1\n3\n0\n";

// Shockwave exchanges at interval 1 (file 0) and at intervals 10 and 20
// (files ANINT(10 x 0.1) = 1 and ANINT(20 x 0.1) = 2); interval 21 is not a
// multiple of 10. Each file's count differs, so the table in force tells
// which file was read last.
const std::map<std::string, std::string> kShockwaveFiles = {
    {"shockwave_SH_0.dat", "1\ntime link model\n0.5 2 1\n"},
    {"shockwave_SH_1.dat", "3\ntime link model\n1.0 2 1\n1.5 3 1\n2.0 2 1\n"},
    {"shockwave_SH_2.dat", "2\ntime link model\n2.5 3 1\n3.0 2 1\n"},
};

// Predictions are read where the clock, SIMCLOCK = 6 s x i, is a whole
// minute of at least one: interval 10 (minute 1) and interval 20 (minute 2).
// Path interval = minute - current minute + 1, 1 to 3.
//
// Minute 1: 10->20 gets 4.5 in path interval 1; minute 0 is over and
// skipped, reading goes on; 10->30 gets 6.25 in path interval 3; minute 4
// lies beyond path interval 3 and ends the reading, so the last record is
// never used. Penalties: 10->30 from slot 1 costs 0.75 in path interval 2;
// slot 12 is a slot the file may name, but no node of this network has it
// (the busiest has three entering links, so the tables carry four slots),
// and its 2.5 is read and kept nowhere.
//
// Minute 2: the tables are reset to the measured state first, then 10->30
// gets 5.5 in path interval 1 and 10->20 3.25 in path interval 3; 10->20
// from slot 1 costs 1.25 in path interval 2.
const std::map<std::string, std::string> kPredictedFiles = {
    {"new_travel_time_1.dat", "2 1 4.5\n2 0 9.0\n3 3 6.25\n2 4 7.0\n3 1 8.0\n"},
    {"new_travel_penalty_1.dat", "3 2 1 0.75\n3 1 12 2.5\n"},
    {"new_travel_time_2.dat", "3 2 5.5\n2 4 3.25\n"},
    {"new_travel_penalty_2.dat", "2 3 1 1.25\n"},
};

// A timetable of two plans starting at minutes 0.5 and 1.5; it ends at
// 2 x SIMHORIZON = 4.2.
const char* kNewControl = "2\n0.5 1.5\n";

// 10->30 inside minutes 1 to 2: 2640 ft, 2 lanes, model 1, 1500 and 1600
// vehicles per hour per lane; outside: 4224 ft, 1 lane, model 1, 1200 and
// 1400 (both unlike the 3960 ft, 1 lane and 1800 of "network.dat").
const char* kNewNetwork =
    "1\n"
    "10 30 1 2 2640 2 1 1500 1600\n"
    "10 30 0 0 4224 1 1 1200 1400\n";

struct LinkValues {
  float S = 0, MAXFLOWRATEORIG = 0, MAXFLOWRATE = 0, SATFLOWRATE = 0, XL = 0;
  int32_t NLANES = 0, FLOWMODELNUM = 0;
};

// Hand conversions: miles = feet / 5280, whole-link flows in vehicles per
// second = per lane per hour / 3600 x lanes, lane-miles = lanes x miles.
const LinkValues kInWindow{2640.0f / 5280.0f,
                           1500.0f / 3600.0f * 2.0f,
                           1500.0f / 3600.0f * 2.0f,
                           1600.0f / 3600.0f * 2.0f,
                           1.0f,
                           2,
                           1};
const LinkValues kOutOfWindow{0.8f, 1.0f / 3.0f, 1.0f / 3.0f, 7.0f / 18.0f, 0.8f, 1, 1};

// What one interval's steps up to intersection control left.
struct IntervalState {
  LinkValues link;
  int32_t NOOFSHEVENTS = -1;
  int32_t CURSIGPLAN = -1;
  int32_t NEWPLANFLAG = -1;
  bool new_control_present = true;
};

// The measured state that a prediction period resets the tables to.
struct Measured {
  std::vector<float> time;                               // by backlink
  std::map<std::pair<int64_t, int32_t>, float> penalty;  // (backlink, slot 1..11)
};

// The path-search cost tables at one moment.
struct Tables {
  FArray<float, 2> TTIME;
  FArray<float, 3> TTPENALTY;
  // The turns the table keeps: onto each link from its upstream node's
  // entering links.
  FArray<bool, 3> kept;
  int32_t b2 = 0, b3 = 0;  // backlinks of 10->20 and 10->30
};

Measured measured_now(const Model& m) {
  Measured ms;
  for (int64_t b = 1; b <= m.NOOFARCS; ++b) {
    ms.time.push_back(m.TTIMEOFBACKLINK(b));
    for (int32_t s = 1; s <= 11; ++s) ms.penalty[{b, s}] = m.PENALTY(b, s);
  }
  return ms;
}

Tables copy_tables(const Model& m) {
  Tables t;
  EXPECT_TRUE(t.TTIME.allocate(m.TTIME.size(1), m.TTIME.size(2)));
  EXPECT_TRUE(t.TTPENALTY.allocate(m.TTPENALTY.size(1), m.TTPENALTY.size(2), m.TTPENALTY.size(3)));
  EXPECT_TRUE(t.kept.allocate(m.TTPENALTY.size(1), m.TTPENALTY.size(2), m.TTPENALTY.size(3)));
  for (int64_t b = 1; b <= m.TTIME.size(1); ++b)
    for (int64_t p = 1; p <= m.TTIME.size(2); ++p) {
      t.TTIME(b, p) = m.TTIME(b, p);
      for (int64_t s = 1; s <= m.TTPENALTY.size(3); ++s) {
        t.kept(b, p, s) = m.TTPENALTY.contains(b, p, s);
        if (t.kept(b, p, s)) t.TTPENALTY(b, p, s) = m.TTPENALTY(b, p, s);
      }
    }
  t.b2 = m.FORTOBACKLINK(kLink1020);
  t.b3 = m.FORTOBACKLINK(kLink1030);
  return t;
}

using TimeAt = std::map<std::pair<int32_t, int32_t>, float>;               // (link, path interval)
using PenaltyAt = std::map<std::tuple<int32_t, int32_t, int32_t>, float>;  // (link, interval, slot)

// Every entry holds the measured value, unless the overlay names it.
void expect_tables(const Tables& t, const Measured& measured, const TimeAt& times,
                   const PenaltyAt& penalties) {
  ASSERT_EQ(t.TTIME.size(2), 3);
  ASSERT_EQ(t.TTPENALTY.size(3), 4);
  auto link_of = [&](int64_t b) { return b == t.b2 ? kLink1020 : b == t.b3 ? kLink1030 : 0; };
  for (int64_t b = 1; b <= t.TTIME.size(1); ++b)
    for (int32_t p = 1; p <= 3; ++p) {
      SCOPED_TRACE("backlink " + std::to_string(b) + ", path interval " + std::to_string(p));
      const int32_t l = link_of(b);
      auto it = times.find({l, p});
      EXPECT_EQ(t.TTIME(b, p), it != times.end() ? it->second : measured.time.at(b - 1));
      for (int32_t s = 1; s <= 4; ++s) {
        auto pt = penalties.find({l, p, s});
        // An overlay names a turn the table keeps.
        if (pt != penalties.end()) {
          EXPECT_TRUE(t.kept(b, p, s)) << "slot " << s;
        }
        if (!t.kept(b, p, s)) continue;
        const float expected = pt != penalties.end() ? pt->second : measured.penalty.at({b, s});
        EXPECT_EQ(t.TTPENALTY(b, p, s), expected) << "slot " << s;
      }
    }
}

int32_t interval_of(const std::string& call, const char* name) {
  const std::string prefix = std::string(name) + "(";
  if (call.rfind(prefix, 0) != 0) return 0;
  return std::stoi(call.substr(prefix.size()));
}

TEST(EventsExchangeRun, TakesEveryExchangeFileWithoutWaiting) {
  TestModel t;
  copy_example(t, "events");
  t.dir.write("system.dat", "2.1\n0 1\n10 10 1.0 1\n0\n0\n");
  t.dir.write("Linkforobs_SH.dat", kShLinks);
  t.dir.write("predict.dat", kPredict);
  std::filesystem::create_directory(t.dir / "predictiveinfo");
  for (const auto& [name, text] : kShockwaveFiles) t.dir.write("predictiveinfo/" + name, text);
  for (const auto& [name, text] : kPredictedFiles) t.dir.write("predictiveinfo/" + name, text);
  t.dir.write("new_control.dat", kNewControl);
  // The new timetable's two plans take the next two plan bodies of
  // "control.dat": the example's plan again, twice.
  {
    const std::vector<std::string> lines = t.dir.lines("control.dat");
    std::string control;
    for (const auto& l : lines) control += l + "\n";
    for (int copy = 0; copy < 2; ++copy)
      for (size_t k = 2; k < lines.size(); ++k) control += lines[k] + "\n";
    t.dir.write("control.dat", control);
  }
  t.dir.write("new_network.dat", kNewNetwork);
  // A shockwave file the run asks for but does not find fails the test
  // instead of waiting for ever.
  limit_sleeps(*t.console, 3);

  Model& m = t.m();
  // What the run does between its files, seen from the calls it makes.
  int32_t interval = 0;  // CHECK_CONTROL_UPDATE opens every interval
  std::map<int32_t, IntervalState> seen;
  std::vector<int32_t> plans_read_at, searches_at;
  std::vector<float> timetable;
  std::map<int32_t, Measured> measured_at;         // by interval, before its prediction
  std::map<int32_t, Measured> measured_at_search;  // by interval, at a full path search
  std::map<int32_t, Tables> tables_at;             // by interval, at intersection control
  Tables tables_at_end;
  std::map<int32_t, int32_t> listed_at;  // cars listed, by interval
  m.on_call = [&](Model& mm, const std::string& call) {
    if (call == "CHECK_CONTROL_UPDATE") {
      ++interval;
    } else if (call == "CHECK_NETWORK_UPDATE") {
      // Nothing of this interval has touched the measured state yet.
      measured_at[interval] = measured_now(mm);
    } else if (call == "READ_SIGNALS") {
      if (interval > 0) plans_read_at.push_back(interval);
    } else if (call == "KSPCOST_MAIN(0)") {
      if (interval > 0) searches_at.push_back(interval);
      measured_at_search[interval] = measured_now(mm);
    } else if (const int32_t i = interval_of(call, "INTERSECTION_CONTROL"); i > 0) {
      EXPECT_EQ(i, interval);
      IntervalState& s = seen[i];
      const int32_t l = kLink1030;
      s.link = {mm.S(l),  mm.MAXFLOWRATEORIG(l), mm.MAXFLOWRATE(l), mm.SATFLOWRATE(l),
                mm.XL(l), mm.NLANES(l),          mm.FLOWMODELNUM(l)};
      s.NOOFSHEVENTS = mm.NOOFSHEVENTS;
      s.CURSIGPLAN = mm.CURSIGPLAN;
      s.NEWPLANFLAG = mm.NEWPLANFLAG;
      s.new_control_present = std::filesystem::exists(t.dir / "new_control.dat");
      if (i == 1) timetable.assign(mm.STRTSIG.begin(), mm.STRTSIG.end());
      if (i == 9 || i == 10 || i == 20) tables_at[i] = copy_tables(mm);
    } else if (call.rfind("VEHICLE_LOADING(", 0) == 0) {
      // The loader takes what generation listed in this interval.
      for (int32_t l = 1; l <= mm.NOOFARCS; ++l) listed_at[interval] += mm.VLG(l);
    } else if (call == "DEALLOCATE_KSP1") {
      // The run's last look at the cost tables before it releases them.
      tables_at_end = copy_tables(mm);
    }
  };

  int status = -1;
  try {
    status = run_program(m);
  } catch (const TooManySleeps&) {
    std::string waits;
    for (const auto& line : t.console->written)
      if (line.find("waiting for ") != std::string::npos) waits += line + "\n";
    FAIL() << "the run waited for a file:\n" << waits;
  }
  ASSERT_EQ(status, 0) << t.dir.read("ErrorLog.dat");

  // Every file was in place: no sleep and no waiting line.
  EXPECT_TRUE(t.console->sleeps.empty());
  for (const auto& line : t.console->written)
    EXPECT_EQ(line.find("waiting for "), std::string::npos) << line;
  // The example has no snow files; the exchange files add nothing to the
  // logs.
  EXPECT_EQ(t.dir.lines("ErrorLog.dat"),
            (std::vector<std::string>{free_line("Do not consider snow accumulation"),
                                      free_line("Do not consider snowplow")}));
  EXPECT_TRUE(t.dir.lines("Warning.dat").empty());

  ASSERT_EQ(m.LASTSIMINT, kLastInterval);
  ASSERT_EQ(interval, kLastInterval);
  ASSERT_EQ(seen.size(), static_cast<size_t>(kLastInterval));
  // The numbering the files were written for.
  EXPECT_EQ(m.NOOFARCS, 12);
  EXPECT_EQ(GETFLINKFROMNODE(m, m.IDNUM(10), m.IDNUM(20)), kLink1020);
  EXPECT_EQ(GETFLINKFROMNODE(m, m.IDNUM(10), m.IDNUM(30)), kLink1030);

  // Speed harmonisation is on with the links of "Linkforobs_SH.dat", and
  // the run says so at its start.
  EXPECT_EQ(m.SHFLAG, 1);
  EXPECT_NE(std::find(t.console->written.begin(), t.console->written.end(),
                      free_line("Speed Harmonization activated")),
            t.console->written.end());
  EXPECT_FLOAT_EQ(m.SH_TIMEMARGIN, 0.5f);
  EXPECT_EQ(m.NOOFSHLINKS, 2);

  // The shockwave table in force: file 0's one event up to interval 9,
  // file 1's three from interval 10, file 2's two from interval 20.
  for (const auto& [i, s] : seen) {
    SCOPED_TRACE("interval " + std::to_string(i));
    EXPECT_EQ(s.NOOFSHEVENTS, i < 10 ? 1 : i < 20 ? 3 : 2);
  }
  // The last file's events stay after the run.
  EXPECT_EQ(m.NOOFSHEVENTS, 2);
  EXPECT_EQ(std::vector<float>(m.TIME_SH.begin(), m.TIME_SH.end()),
            (std::vector<float>{2.5f, 3.0f}));
  EXPECT_EQ(std::vector<int32_t>(m.LINK_SH.begin(), m.LINK_SH.end()),
            (std::vector<int32_t>{kLink1030, kLink1020}));
  EXPECT_EQ(std::vector<int32_t>(m.FLOWMODEL_SH.begin(), m.FLOWMODEL_SH.end()),
            (std::vector<int32_t>{1, 1}));
  for (const auto& [name, text] : kShockwaveFiles)
    EXPECT_TRUE(t.dir.exists("predictiveinfo/" + name)) << name;

  // The new timetable is taken and deleted at interval 1: no plan of it in
  // force yet, its first start pending. Plan p is put into force in the
  // interval whose end lies more than 0.1 minute past its start, the one
  // starting at it: 0.5 -> interval 6 (0.5 to 0.6), 1.5 -> interval 16.
  // Each switch in the first run reads the plan and searches paths again.
  // The advance comes before intersection control, the reading of a new
  // timetable's first plan (which clears the pending flag) after it.
  EXPECT_FALSE(t.dir.exists("new_control.dat"));
  EXPECT_EQ(timetable, (std::vector<float>{0.5f, 1.5f, 2.0f * 2.1f}));
  for (const auto& [i, s] : seen) {
    SCOPED_TRACE("interval " + std::to_string(i));
    EXPECT_FALSE(s.new_control_present);
    EXPECT_EQ(s.CURSIGPLAN, i < 6 ? 0 : i < 16 ? 1 : 2);
    EXPECT_EQ(s.NEWPLANFLAG, i <= 6 ? 1 : 0);
  }
  EXPECT_EQ(plans_read_at, (std::vector<int32_t>{6, 16}));
  EXPECT_EQ(searches_at, (std::vector<int32_t>{6, 16}));
  EXPECT_EQ(m.NOOFSIGPLANS, 2);
  EXPECT_EQ(m.CURSIGPLAN, 2);
  EXPECT_EQ(m.NEWPLANFLAG, 0);

  // The link change stays in place and is applied in every interval: its
  // window holds for 60 s <= SIMCLOCK <= 120 s, intervals 10 to 20.
  EXPECT_TRUE(t.dir.exists("new_network.dat"));
  for (const auto& [i, s] : seen) {
    SCOPED_TRACE("interval " + std::to_string(i));
    const LinkValues& e = i >= 10 && i <= 20 ? kInWindow : kOutOfWindow;
    EXPECT_FLOAT_EQ(s.link.S, e.S);
    EXPECT_EQ(s.link.NLANES, e.NLANES);
    EXPECT_EQ(s.link.FLOWMODELNUM, e.FLOWMODELNUM);
    EXPECT_FLOAT_EQ(s.link.MAXFLOWRATEORIG, e.MAXFLOWRATEORIG);
    EXPECT_FLOAT_EQ(s.link.MAXFLOWRATE, e.MAXFLOWRATE);
    EXPECT_FLOAT_EQ(s.link.SATFLOWRATE, e.SATFLOWRATE);
    EXPECT_FLOAT_EQ(s.link.XL, e.XL);
  }
  // The length outlives the run's link tables: interval 21's out-of-window
  // 4224 ft.
  EXPECT_FLOAT_EQ(m.S(kLink1030), 0.8f);

  // The cost tables: measured before minute 1, minute 1's overlay from
  // interval 10, minute 2's from interval 20 to the end of the run.
  ASSERT_EQ(tables_at.size(), 3u);
  {
    // Before minute 1 they are what the search of interval 6 built from
    // the measured state.
    SCOPED_TRACE("interval 9");
    expect_tables(tables_at[9], measured_at_search.at(6), {}, {});
  }
  {
    SCOPED_TRACE("interval 10, minute 1");
    expect_tables(tables_at[10], measured_at.at(10),
                  {{{kLink1020, 1}, 4.5f}, {{kLink1030, 3}, 6.25f}}, {{{kLink1030, 2, 1}, 0.75f}});
  }
  const TimeAt minute2_times = {{{kLink1030, 1}, 5.5f}, {{kLink1020, 3}, 3.25f}};
  const PenaltyAt minute2_penalties = {{{kLink1020, 2, 1}, 1.25f}};
  {
    SCOPED_TRACE("interval 20, minute 2");
    expect_tables(tables_at[20], measured_at.at(20), minute2_times, minute2_penalties);
  }
  {
    SCOPED_TRACE("end of the run");
    expect_tables(tables_at_end, measured_at.at(20), minute2_times, minute2_penalties);
  }
  for (const auto& [name, text] : kPredictedFiles)
    EXPECT_TRUE(t.dir.exists("predictiveinfo/" + name)) << name;

  // "fort.800": started afresh by the block of interval 11, then the block
  // of interval 21, written before that interval's loading, and the final
  // block at the end of the period: at (i - 1) x 0.1 = 1.0 and 2.0 minutes
  // and at 2.1. A block counts the cars listed in the intervals before it,
  // at most one a zone in each interval (0.8 and 0.6 expected); the final
  // block also counts the bus, created in interval 21. The quickest trip,
  // half of a 0.25-mile generation link at 30 mph and two 0.75-mile links
  // at 35 mph, takes 0.25 + 2 x 1.286 minutes, longer than the run, so every
  // vehicle loaded is still in the network and none is out. Each car takes
  // its link in the interval it is listed (one a generation link at most)
  // and then spends every 0.1-minute step moving: the vehicle-minutes
  // before a block are 0.1 x the cars on the links in each interval before
  // it. The bus stops at once at the middle of its starting link, where it
  // starts: its first step counts the whole step to the stop and the step
  // of the dwell, 0.2 minutes. Every link of the network file is an
  // arterial (type 3) at its speed limit, which the flow model keeps for
  // now, 30->40 at the 25 mph of its work zone:
  // (30 + 45 + 45 + 35 + 25 + 30 + 45 + 45 + 35 + 35) / 10 = 37.0 mph.
  ASSERT_EQ(listed_at.size(), static_cast<size_t>(kLastInterval));
  int32_t made = 0;
  std::map<int32_t, int32_t> made_before;  // by interval
  for (const auto& [i, n] : listed_at) {
    EXPECT_LE(n, 2) << "interval " << i;
    made_before[i] = made;
    made += n;
  }
  EXPECT_GT(made, 0);
  EXPECT_EQ(m.NOOFGENERATED, made + 1);
  auto count = [](int32_t n) {
    std::string s = std::to_string(n);
    return std::string(7 - s.size(), ' ') + s;
  };
  auto vehicle_minutes_before = [&](int32_t i) {
    double minutes = 0.0;
    for (int32_t j = 1; j < i; ++j) minutes += 0.1 * (made_before.at(j) + listed_at.at(j));
    return minutes;
  };
  auto average = [](double minutes, int32_t vehicles) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%6.1f", minutes / vehicles);
    return std::string(buf);
  };
  std::vector<std::string> expected_800;
  const std::tuple<const char*, int32_t, double> blocks[] = {
      {"   1.0", made_before.at(11), vehicle_minutes_before(11)},
      {"   2.0", made_before.at(21), vehicle_minutes_before(21)},
      {"   2.1", made + 1, vehicle_minutes_before(22) + 0.2}};
  for (const auto& [minutes, generated, vehicle_minutes] : blocks) {
    const std::vector<std::string> block = {
        "==============================",
        std::string("Current Time               :") + minutes,
        "Total # of Gen Vehs        :" + count(generated),
        "Total # of Out Vehs        :      0",
        "Total # of In Vehs         :" + count(generated),
        "Avg Travel Time All Vehs   :" + average(vehicle_minutes, generated),
        "Avg Travel Time for out Veh:   0.0",
        "Avg speed for all links    :  37.0",
        "Avg speed for freeways     :   0.0",
        "Avg speed for arterials    :  37.0",
    };
    expected_800.insert(expected_800.end(), block.begin(), block.end());
  }
  EXPECT_EQ(t.dir.lines("fort.800"), expected_800);
}

}  // namespace
}  // namespace mervalton::testing
