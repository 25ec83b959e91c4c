// Whole runs of the events example with the link series of speeds,
// queues and outflows written every 10 steps of 6 seconds (blocks of one
// minute), showing what the work zone, the toll, the incident and snow do
// to traffic. In "network.dat" order the links are 1->10, 10->20, 20->40,
// 10->30, 30->40, 50->40, 40->20, 20->10, 40->30, 30->10.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "input/input_fixture.h"
#include "model/network_lookups.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

constexpr int32_t k10to30 = 4, k30to40 = 5, k20to10 = 8, k40to30 = 9;

struct EventsRun {
  TestModel t;
  EventsRun() {
    copy_example(t, "events");
    // Queues (record 3), speeds (4) and outflows (10) every 10 steps.
    auto options = t.dir.lines("output_option.dat");
    for (size_t r : {2u, 3u, 9u}) options.at(r) = "1 10";
    write("output_option.dat", options);
  }
  void write(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    t.dir.write(name, text);
  }
  // Replaces line `row` (from 0) of a file, which must read `was`.
  void edit(const std::string& name, size_t row, const std::string& was, const std::string& now) {
    auto lines = t.dir.lines(name);
    ASSERT_EQ(lines.at(row), was) << name;
    lines[row] = now;
    write(name, lines);
  }
  void run() { ASSERT_EQ(run_program(t.m()), 0) << t.dir.read("ErrorLog.dat"); }

  // Block time -> the value of link position p, from a link series file:
  // a blank line, the time in 8 columns, then ten values of 8 columns a
  // line.
  std::map<std::string, float> series(const std::string& file, int32_t p) {
    const auto lines = t.dir.lines(file);
    std::map<std::string, float> out;
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
      if (!lines[i].empty() || lines[i + 1].size() != 8) continue;
      out[lines[i + 1].substr(lines[i + 1].find_first_not_of(' '))] =
          std::stof(lines[i + 2].substr(static_cast<size_t>(p - 1) * 8, 8));
    }
    return out;
  }
  // The head and the blocks 1.0 to `last` of a series file.
  std::vector<std::string> first_blocks(const std::string& file, int32_t last) {
    const auto lines = t.dir.lines(file);
    const std::string stop = std::to_string(last + 1) + ".0";
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i + 1 < lines.size() && lines[i].empty() && lines[i + 1].size() == 8 &&
          lines[i + 1].substr(lines[i + 1].find_first_not_of(' ')) == stop)
        break;
      out.push_back(lines[i]);
    }
    return out;
  }
};

std::string block(int32_t minute) {
  return std::to_string(minute) + ".0";
}

// The work zone on 30->40 for minutes 0 to 10 sets a 25 mph limit there:
// every block wholly inside it stays at or below 25 mph.
TEST(EventsEffectsRun, TheWorkZoneHoldsItsLinkToItsSpeedLimit) {
  EventsRun r;
  r.run();
  const auto speed = r.series("OutLinkSpeedAll.dat", k30to40);
  for (int32_t b = 1; b <= 9; ++b) {
    ASSERT_EQ(speed.count(block(b)), 1u) << b;
    EXPECT_LE(speed.at(block(b)), 25.0f) << b;
  }
}

// From 10 the west town's cars reach 40 in 2.57 minutes over 10->30->40
// (1.5 miles at 35 mph) or 2.67 over 10->20->40 (2 miles at 45 mph). The
// example's toll of 0.5 on 10->20 at 10 an hour adds 3.0 minutes there, so
// they take 10->30; moved to 10->30 for the whole run it sends them all
// over 10->20 and nothing leaves 10->30.
TEST(EventsEffectsRun, AnHourlyTollTurnsTheCarsToTheOtherRoad) {
  EventsRun as_given;
  as_given.run();
  float used = 0.0f;
  for (const auto& [b, v] : as_given.series("OutFlow.dat", k10to30)) used += v;
  EXPECT_GT(used, 0.0f);

  EventsRun moved;
  moved.edit("pricing.dat", 2, "1 10 20 1", "1 10 30 1");
  moved.run();
  const auto out = moved.series("OutFlow.dat", k10to30);
  ASSERT_GT(out.size(), 10u);
  for (const auto& [b, v] : out) EXPECT_EQ(v, 0.0f) << b;
}

// An incident of 0.8 on 40->30 (one lane of 1800 an hour: 0.5 a second)
// from minute 5 to 15, with twice the example's demand: while it is active
// (intervals 50 to 149) the link discharges NINT(6 x 0.5 x 0.2) = 1
// vehicle a step at most, so its mean outflow in every block wholly inside
// is at most 1.00; before it starts nothing differs from a run without it.
TEST(EventsEffectsRun, AnIncidentCapsItsLinksDischargeAndChangesNothingBefore) {
  EventsRun with, without;
  for (EventsRun* r : {&with, &without}) r->edit("demand.dat", 0, "2 1.0", "2 2.0");
  with.edit("incident.dat", 1, "20 40 5.0 15.0 0.5", "40 30 5.0 15.0 0.8");
  without.write("incident.dat", {"0"});
  with.run();
  without.run();
  const auto out = with.series("OutFlow.dat", k40to30);
  for (int32_t b = 6; b <= 14; ++b) {
    ASSERT_EQ(out.count(block(b)), 1u) << b;
    EXPECT_LE(out.at(block(b)), 1.0f) << b;
  }
  for (const char* f : {"OutLinkSpeedAll.dat", "OutLinkQue.dat", "OutFlow.dat"})
    EXPECT_EQ(with.first_blocks(f, 4), without.first_blocks(f, 4)) << f;
}

// The incident of 0.5 on 20->40 (minutes 5 to 15) and the work zone on
// 30->40 made to last the whole run: whenever either link is empty while
// its lane space is cut, the path search sees its length over its speed.
// 20->40 (2 lanes, 1 mile, 45 mph) keeps 1 / (45/60) = 1.333 minutes on
// its halved 1.0 lane-mile, not 0.667; 30->40 (1 lane, 0.75 mile, 30 % of
// it taken, held to 25 mph) takes 0.75 / (25/60) = 1.8, not 1.26.
TEST(EventsEffectsRun, LaneSpaceTakenFromAnEmptyLinkNeverShortensItsTime) {
  EventsRun r;
  r.edit("WorkZone.dat", 1, "30 40 0.0 10.0 0.3 25 1200", "30 40 0.0 60.0 0.3 25 1200");
  const struct Case {
    int32_t from, to;
    float lane_miles, minutes;
  } cases[] = {{20, 40, 1.0f, 1.0f / (45.0f / 60.0f)}, {30, 40, 0.525f, 0.75f / (25.0f / 60.0f)}};
  int32_t seen[2] = {0, 0};
  r.t.m().on_interval = [&](Model& m, int32_t i) {
    for (int k = 0; k < 2; ++k) {
      const Case& c = cases[k];
      const int32_t l = GETFLINKFROMNODE(m, m.IDNUM(c.from), m.IDNUM(c.to));
      ASSERT_GT(l, 0);
      if (m.PARTOTAL(l) != 0.0f || m.XL(l) != c.lane_miles) continue;
      ++seen[k];
      EXPECT_FLOAT_EQ(m.TTIMEOFBACKLINK(m.FORTOBACKLINK(l)), c.minutes) << c.from << " " << i;
      EXPECT_FLOAT_EQ(m.STATMPT(l), c.minutes) << c.from << " " << i;
    }
  };
  r.run();
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}

// Snow of 2 an hour falls from minute 2 in two network periods; any depth
// lies beyond the first factor row's bound of 0, so every lane takes the
// second row, speed factor 0.5: the empty 20->10 (45 mph) runs at 22.50
// from block 3.0, the first wholly after the snow starts, to the end. The
// plow listing it twice in the day's one slot clears both its lanes at
// every update: it keeps the first row and 45.00.
TEST(EventsEffectsRun, SnowHalvesTheSpeedOfAnEmptyLinkUnlessThePlowKeepsItClear) {
  const auto with_snow = [](EventsRun& r) {
    r.write("SnowAccuFactor.dat", {"2 0", "0.0 1.0 1.0", "1.0 0.5 0.8"});
    auto weather = r.t.dir.lines("weather.dat");
    ASSERT_EQ(weather.at(0), "1");
    ASSERT_EQ(weather.at(1), "8.0 0.1 0.0 0.0 30.0");
    weather.erase(weather.begin(), weather.begin() + 2);
    weather.insert(weather.begin(), {"2", "8.0 0.1 2.0 2.0 15.0", "8.0 0.1 2.0 15.0 30.0"});
    r.write("weather.dat", weather);
  };
  EventsRun snow;
  with_snow(snow);
  snow.run();
  const auto speed = snow.series("OutLinkSpeedAll.dat", k20to10);
  ASSERT_GT(speed.size(), 10u);
  for (const auto& [b, v] : speed) {
    if (b == "1.0" || b == "2.0") continue;
    EXPECT_EQ(v, 22.5f) << b;
  }
  for (const auto& [b, v] : snow.series("OutFlow.dat", k20to10)) EXPECT_EQ(v, 0.0f) << b;

  // The internal number of 20->10, which the plow schedule lists.
  Model& m = snow.t.m();
  int32_t link = 0;
  for (int32_t l = 1; l <= m.NOOFARCS; ++l)
    if (m.NODENUM(m.IUNOD(l)) == 20 && m.NODENUM(m.IDNOD(l)) == 10) link = l;
  ASSERT_GT(link, 0);
  EventsRun plowed;
  with_snow(plowed);
  plowed.write("SnowplowRoutes.dat", {"1 1"});
  plowed.write("LinkToBeServed.dat", {"1 2", std::to_string(link) + " " + std::to_string(link)});
  plowed.run();
  const auto clear = plowed.series("OutLinkSpeedAll.dat", k20to10);
  ASSERT_GT(clear.size(), 10u);
  for (const auto& [b, v] : clear) EXPECT_EQ(v, 45.0f) << b;
}

}  // namespace
}  // namespace mervalton::testing
