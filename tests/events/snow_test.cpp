// Snow on the network of events_fixture.h: growth, the factor look-up,
// the plow schedule and its slots, the two hours a plowed lane stays
// clear, and the network weather periods that bring the snow.
#include <gtest/gtest.h>

#include <vector>

#include "events_fixture.h"

namespace mervalton {
namespace {

using testing::EventsNet;

// Factor rows: up to depth 1 (0.9, 0.8), up to 2 (0.6, 0.5), and a last
// row whose own bound is never looked at (0.3, 0.2).
const std::vector<std::vector<float>> kRows = {
    {1.0f, 0.9f, 0.8f}, {2.0f, 0.6f, 0.5f}, {0.0f, 0.3f, 0.2f}};

TEST(Snow, EachUpdateAddsTheFallToEveryLaneAndLooksUpTheFactors) {
  // 60 an hour in 1-minute steps: 1.0 a step on each of l3's 3 lanes.
  EventsNet n;
  n.m.SIMINTERVAL = 1.0f;
  n.snow(kRows);
  n.snow_period(1, 60.0f, 0.0f, 100.0f);
  n.snow_period(2, 0.0f, 0.0f, 100.0f);
  const struct {
    float depth, speed, capacity;
  } steps[] = {{1.0f, 0.9f, 0.8f},  // a depth equal to a bound takes that row
               {2.0f, 0.6f, 0.5f},
               {3.0f, 0.3f, 0.2f}};  // past every other bound: the last row
  float t = 0.0f;
  for (const auto& s : steps) {
    t += 1.0f;
    SNOWACCU_CHECK(n.m, t);
    for (int32_t j = 1; j <= 3; ++j) EXPECT_EQ(n.m.SNOWDEPTH(3, j), s.depth);
    EXPECT_EQ(n.m.SNOWDEPTH(3, 4), 0.0f);  // no fourth lane
    EXPECT_FLOAT_EQ(n.m.SPEEDREDUCTION(3), s.speed);
    EXPECT_FLOAT_EQ(n.m.CAPACITYREDUCTION(3), s.capacity);
    EXPECT_FLOAT_EQ(n.m.XL(3), 1.5f * s.capacity);
    // every link, a one-lane link too
    EXPECT_EQ(n.m.SNOWDEPTH(4, 1), s.depth);
  }
}

TEST(Snow, FactorsAreMeansOverTheLinksLanesAndAWorkZoneInForceScalesTheLaneMiles) {
  EventsNet n(0, 2);
  n.snow(kRows);
  // No snow falls; what lies keeps the updates going.
  n.m.SNOWDEPTH(3, 1) = 0.0f;
  n.m.SNOWDEPTH(3, 2) = 1.0f;
  n.m.SNOWDEPTH(3, 3) = 5.0f;
  n.m.SNOWDEPTH(3, 4) = 9.0f;  // above the lane count: outside the means
  // l3 has a work zone of 0.5 in force at minute 10 (by its window, not
  // its flag); l1's work zone is over.
  n.work_zone(1, 1, 0.0f, 10.0f, 0.5f, 30, 900);
  n.work_zone(2, 3, 10.0f, 20.0f, 0.5f, 30, 900);
  SNOWACCU_CHECK(n.m, 10.0f);
  EXPECT_FLOAT_EQ(n.m.SPEEDREDUCTION(3), (0.9f + 0.9f + 0.3f) / 3.0f);
  EXPECT_FLOAT_EQ(n.m.CAPACITYREDUCTION(3), (0.8f + 0.8f + 0.2f) / 3.0f);
  EXPECT_FLOAT_EQ(n.m.XL(3), 1.5f * 0.5f * 0.6f);
  EXPECT_EQ(n.m.SNOWDEPTH(3, 4), 9.0f);
  // bare links take the row of depth 0, not 1.0
  EXPECT_FLOAT_EQ(n.m.XL(1), 1.0f * 0.8f);
  EXPECT_FLOAT_EQ(n.m.SPEEDREDUCTION(1), 0.9f);
}

TEST(Snow, NothingFallingAndNothingLyingChangesNothing) {
  EventsNet n;
  n.snow(kRows);
  n.snow_period(1, 60.0f, 10.0f, 20.0f);
  n.snow_period(2, -5.0f, 0.0f, 100.0f);  // no snow at all
  n.m.XL(3) = 0.25f;
  SNOWACCU_CHECK(n.m, 20.0f);  // the end is outside the window
  EXPECT_EQ(n.m.XL(3), 0.25f);
  EXPECT_EQ(n.m.SPEEDREDUCTION(3), 1.0f);
  SNOWACCU_CHECK(n.m, 10.0f);  // the start is inside
  EXPECT_FLOAT_EQ(n.m.SNOWDEPTH(3, 1), 60.0f * 0.5f / 60.0f);
}

TEST(Snow, TheLastPeriodInForceGivesTheIntensity) {
  EventsNet n;
  n.snow(kRows);
  n.snow_period(1, 60.0f, 0.0f, 100.0f);
  n.snow_period(2, 12.0f, 5.0f, 100.0f);
  SNOWACCU_CHECK(n.m, 1.0f);
  EXPECT_FLOAT_EQ(n.m.SNOWDEPTH(1, 1), 0.5f);
  SNOWACCU_CHECK(n.m, 5.0f);
  EXPECT_FLOAT_EQ(n.m.SNOWDEPTH(1, 1), 0.5f + 0.1f);
}

TEST(Snow, ASinglePeriodBringsSnowOnlyInItsWindow) {
  EventsNet n;
  n.snow(kRows);
  n.m.NOOFNETWEATHER = 1;
  n.m.WEATHER_SNOW = 60.0f;
  n.m.WEATHER_ST = 10.0f;
  n.m.WEATHER_ET = 20.0f;
  SNOWACCU_CHECK(n.m, 5.0f);
  EXPECT_EQ(n.m.SNOWDEPTH(3, 1), 0.0f);
  EXPECT_EQ(n.m.SPEEDREDUCTION(3), 1.0f);
  SNOWACCU_CHECK(n.m, 10.0f);
  EXPECT_FLOAT_EQ(n.m.SNOWDEPTH(3, 1), 0.5f);
  SNOWACCU_CHECK(n.m, 20.0f);  // over, but the snow lies on
  EXPECT_FLOAT_EQ(n.m.SNOWDEPTH(3, 1), 0.5f);
  EXPECT_FLOAT_EQ(n.m.SPEEDREDUCTION(3), 0.9f);
}

TEST(Snow, ThePlowClearsTheDeepestCellOncePerListingOfTheSlot) {
  // One slot for the whole day listing l3 twice and l1 once.
  EventsNet n;
  n.snow(kRows, {{3, 1, 3}});
  n.m.SNOWDEPTH(3, 1) = 1.0f;
  n.m.SNOWDEPTH(3, 2) = 3.0f;
  n.m.SNOWDEPTH(3, 3) = 2.0f;
  SNOWACCU_IMPACT(n.m, 3, 30.0f);
  EXPECT_EQ(n.m.SNOWDEPTH(3, 1), 1.0f);
  EXPECT_EQ(n.m.SNOWDEPTH(3, 2), 0.0f);
  EXPECT_EQ(n.m.SNOWDEPTH(3, 3), 0.0f);
  EXPECT_EQ(n.m.LINKSERVEDTIME(3, 2), 30.0f);
  EXPECT_EQ(n.m.LINKSERVEDTIME(3, 3), 30.0f);
  EXPECT_EQ(n.m.LINKSERVEDTIME(3, 1), 0.0f);
  // all cells equal: cell 1
  SNOWACCU_IMPACT(n.m, 1, 31.0f);
  EXPECT_EQ(n.m.LINKSERVEDTIME(1, 1), 31.0f);
  EXPECT_EQ(n.m.LINKSERVEDTIME(1, 2), 0.0f);
  // a link the slot does not list
  SNOWACCU_IMPACT(n.m, 4, 32.0f);
  for (int32_t c = 1; c <= 10; ++c) EXPECT_EQ(n.m.LINKSERVEDTIME(4, c), 0.0f);
}

TEST(Snow, ThreeSlotsADayAndTheScheduleRepeatsNextDay) {
  // Slot s lists l1, l3, l4 in turn.
  EventsNet n;
  n.snow(kRows, {{1}, {3}, {4}});
  const struct {
    float t;
    int32_t link;
  } cases[] = {{0.0f, 1},    {479.9f, 1},  {480.0f, 3},  {959.0f, 3}, {960.0f, 4},
               {1439.5f, 4}, {1440.0f, 1}, {1920.0f, 3}, {2400.0f, 4}};
  for (const auto& c : cases) {
    n.m.LINKSERVEDTIME.fill(-1.0f);
    for (int32_t l : {1, 3, 4}) SNOWACCU_IMPACT(n.m, l, c.t);
    for (int32_t l : {1, 3, 4})
      EXPECT_EQ(n.m.LINKSERVEDTIME(l, 1), l == c.link ? c.t : -1.0f)
          << "t " << c.t << " link " << l;
  }
}

TEST(Snow, APlowedLaneStaysClearForTwoHoursUnderThePlowSwitch) {
  // Snow falls all the time at 60 an hour in 1-minute steps; the day's one
  // slot plows l1 only at the first update (the schedule is emptied after).
  EventsNet n;
  n.m.SIMINTERVAL = 1.0f;
  n.snow(kRows, {{1}});
  n.m.SNOWPLOWFLAG = 1;
  n.snow_period(1, 60.0f, 0.0f, 1000.0f);
  n.snow_period(2, 0.0f, 0.0f, 0.0f);
  SNOWACCU_CHECK(n.m, 10.0f);
  EXPECT_EQ(n.m.SNOWDEPTH(1, 1), 0.0f);  // fell, then plowed
  EXPECT_EQ(n.m.SNOWDEPTH(1, 2), 1.0f);  // never plowed: grows
  n.m.LINKTOBESERVED(1, 1) = 0;
  for (int32_t t = 11; t <= 130; ++t) SNOWACCU_CHECK(n.m, static_cast<float>(t));
  EXPECT_EQ(n.m.SNOWDEPTH(1, 1), 0.0f);
  EXPECT_EQ(n.m.SNOWDEPTH(1, 2), 121.0f);
  SNOWACCU_CHECK(n.m, 131.0f);
  EXPECT_EQ(n.m.SNOWDEPTH(1, 1), 1.0f);
  EXPECT_EQ(n.m.SNOWDEPTH(1, 2), 122.0f);
}

}  // namespace
}  // namespace mervalton
