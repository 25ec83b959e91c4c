// Work zones on the network of events_fixture.h: their schedule, the
// values their links carry, back-to-back work zones, and how a work zone
// and incidents on one link share it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/free_format.h"
#include "events_fixture.h"

namespace mervalton {
namespace {

using testing::EventsNet;

void check_interval(EventsNet& n, int32_t k) {
  const float t = static_cast<float>(k) * n.m.SIMINTERVAL;
  if (n.m.NOOFINCIDENTS > 0) INCI_CHECK(n.m, t);
  if (n.m.NOOFWORKZONES > 0) WZ_CHECK(n.m, t);
}

struct LinkValues {
  float xl;
  float rate;
  int32_t limit;
};
void expect_values(EventsNet& n, int32_t l, LinkValues v, const std::string& when) {
  EXPECT_FLOAT_EQ(n.m.XL(l), v.xl) << when;
  EXPECT_FLOAT_EQ(n.m.MAXFLOWRATEORIG(l), v.rate) << when;
  EXPECT_EQ(n.m.SPEEDLIMIT(l), v.limit) << when;
}

TEST(WorkZones, InEffectFromTheFirstIntervalEndInItsWindow) {
  // Intervals of 0.5 minutes: a work zone from 10 to 20 starts in interval
  // 20 (t = 10.0) and is undone in interval 40 (t = 20.0). On l3 (3 lanes,
  // 0.5 mile): half the lane-miles, 1800 vehicles an hour per lane
  // whatever the reduction, 55 mph on a 45 mph link.
  EventsNet n(0, 1);
  n.work_zone(1, 3, 10.0f, 20.0f, 0.5f, 55, 1800);
  const LinkValues before{1.5f, 1.5f, 45};
  for (int32_t k = 1; k <= 45; ++k) {
    check_interval(n, k);
    const bool on = k >= 20 && k < 40;
    EXPECT_EQ(n.m.WZSTARTFLAG(1), on) << k;
    expect_values(n, 3, on ? LinkValues{0.75f, 1.5f, 55} : before, std::to_string(k));
  }
  EXPECT_EQ(n.m.WORKZONE(1).WZ_SPEEDDROP, -10);
  EXPECT_TRUE(n.warnings().empty());
}

TEST(WorkZones, WindowsThatNoCheckReachesNeverTakeEffect) {
  EventsNet n(0, 2);
  n.m.SIMINTERVAL = 1.0f;
  n.work_zone(1, 3, 10.2f, 10.8f, 1.0f, 30, 900);  // between two checks
  n.work_zone(2, 1, 12.0f, 12.0f, 1.0f, 30, 900);  // starts where it ends
  n.generation_link(3, {1});
  n.generation_link(1, {1});
  for (int32_t k = 1; k <= 15; ++k) check_interval(n, k);
  EXPECT_FALSE(n.m.WZSTARTFLAG(1));
  EXPECT_FALSE(n.m.WZSTARTFLAG(2));
  expect_values(n, 3, {1.5f, 1.5f, 45}, "l3");
  expect_values(n, 1, {1.0f, 1.0f, 45}, "l1");
  EXPECT_TRUE(n.warnings().empty());
}

TEST(WorkZones, BackToBackWorkZonesEndBeforeTheNextStarts) {
  // l1 has 2 lanes of 0.5 mile and, before the works, a rate of 0.7 that
  // something else set and a 40 mph limit.
  EventsNet n(0, 2);
  n.m.SIMINTERVAL = 1.0f;
  n.m.MAXFLOWRATEORIG(1) = 0.7f;
  n.m.SPEEDLIMIT(1) = 40;
  n.work_zone(1, 1, 10.0f, 20.0f, 0.5f, 30, 1800);
  n.work_zone(2, 1, 20.0f, 30.0f, 1.0f, 20, 720);
  for (int32_t k = 1; k <= 9; ++k) check_interval(n, k);
  expect_values(n, 1, {1.0f, 0.7f, 40}, "before");
  check_interval(n, 10);
  expect_values(n, 1, {0.5f, 1.0f, 30}, "first");
  for (int32_t k = 11; k <= 20; ++k) check_interval(n, k);
  // a closure: no lane-miles, 720 an hour on each of the 2 lanes
  expect_values(n, 1, {0.0f, 0.4f, 20}, "second");
  EXPECT_EQ(n.m.WORKZONE(2).WZ_SAVEDRATE, 0.7f);
  EXPECT_EQ(n.m.WORKZONE(2).WZ_SAVEDSPEEDLIMIT, 40);
  EXPECT_EQ(n.m.WORKZONE(2).WZ_SPEEDDROP, 20);
  for (int32_t k = 21; k <= 30; ++k) check_interval(n, k);
  expect_values(n, 1, {1.0f, 0.7f, 40}, "after");
}

TEST(WorkZones, ANearTotalClosureOfAGenerationLinkIsReportedPerZone) {
  EventsNet n(0, 2);
  n.generation_link(3, {1, 2});
  n.generation_link(1, {2});
  n.work_zone(1, 3, 0.0f, 10.0f, 0.995f, 30, 900);
  n.work_zone(2, 1, 0.0f, 10.0f, 0.99f, 30, 900);  // exactly 0.99: no report
  check_interval(n, 1);
  std::vector<std::string> expected;
  for (int32_t z : {1, 2}) {
    const std::vector<std::string> b = {
        "", free_line("The user completely blocked a generation link"),
        free_line("Link", 102, "   -->", 103), free_line("Please check workzone.dat"),
        free_line("Please check origin.dat for zone", z)};
    expected.insert(expected.end(), b.begin(), b.end());
  }
  EXPECT_EQ(n.warnings(), expected);
  EXPECT_TRUE(n.m.WZSTARTFLAG(1));
}

// Incident and work zone on l3 (full: 1.5 lane-miles, 1.5 vehicles a
// second, 45 mph); incident 0.4, work zone 0.5 at 900 an hour per lane
// and 30 mph. Whatever the order, the work zone governs while it is in
// effect; an incident active when it ends governs after it; and once
// both have ended the link has its own values back.
TEST(WorkZones, AWorkZoneOverridesTheIncidentsOnItsLinkInEveryOrder) {
  const LinkValues full{1.5f, 1.5f, 45}, zone{0.75f, 0.75f, 30}, incident{0.9f, 0.9f, 45};
  struct Phase {
    int32_t k;  // interval whose checks have just run (0.5-minute steps)
    LinkValues v;
  };
  const struct Case {
    const char* name;
    float inci_start, inci_end, wz_start, wz_end;
    std::vector<Phase> phases;
  } cases[] = {
      {"incident around the work zone",
       1.0f,
       5.0f,
       2.0f,
       3.0f,
       {{2, incident}, {4, zone}, {6, incident}, {10, full}}},
      {"incident first, ending first",
       1.0f,
       3.0f,
       2.0f,
       4.0f,
       {{2, incident}, {4, zone}, {6, zone}, {8, full}}},
      {"work zone first, ending first",
       2.0f,
       4.0f,
       1.0f,
       3.0f,
       {{2, zone}, {4, zone}, {6, incident}, {8, full}}},
      {"work zone around the incident",
       2.0f,
       3.0f,
       1.0f,
       4.0f,
       {{2, zone}, {4, zone}, {6, zone}, {8, full}}},
      {"both starting together", 1.0f, 3.0f, 1.0f, 2.0f, {{2, zone}, {4, incident}, {6, full}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventsNet n(1, 1);
    n.incident(1, 3, c.inci_start, c.inci_end, 0.4f);
    n.work_zone(1, 3, c.wz_start, c.wz_end, 0.5f, 30, 900);
    int32_t k = 0;
    for (const Phase& p : c.phases) {
      while (k < p.k) check_interval(n, ++k);
      expect_values(n, 3, p.v, "interval " + std::to_string(k));
    }
  }
}

TEST(WorkZones, AnIncidentUnderAnEndedWorkZoneGovernsOnlyAboveTheWeakLimit) {
  EventsNet n(2, 1);
  n.incident(1, 3, 0.5f, 5.0f, 0.01f);
  n.incident(2, 3, 0.5f, 5.0f, 0.3f);
  n.work_zone(1, 3, 1.0f, 2.0f, 0.5f, 30, 900);
  for (int32_t k = 1; k <= 4; ++k) check_interval(n, k);
  expect_values(n, 3, {1.5f * 0.7f, 1.5f * 0.7f, 45}, "strongest back");

  EventsNet w(1, 1);
  w.incident(1, 3, 0.5f, 5.0f, 0.01f);
  w.work_zone(1, 3, 1.0f, 2.0f, 0.5f, 30, 900);
  for (int32_t k = 1; k <= 4; ++k) check_interval(w, k);
  expect_values(w, 3, {1.5f, 1.5f, 45}, "weak left out");
}

}  // namespace
}  // namespace mervalton
