// The path-search link costs: flat costs, the high-occupancy penalty,
// time-of-day tolls in the first run and over path intervals in the
// assignment, their warnings, and the closing of blocked links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events_fixture.h"

namespace mervalton {
namespace {

using testing::EventsNet;

constexpr float kHov = 99999.0f;
constexpr float kClosed = 999990.0f;

// Every path interval of link l and class ioc holds c.
void expect_all_intervals(EventsNet& n, int32_t l, int32_t ioc, float c) {
  for (int32_t t = 1; t <= EventsNet::kIntervals; ++t)
    EXPECT_EQ(n.cost(l, ioc, t), c) << "link " << l << " class " << ioc << " interval " << t;
}

TEST(LinkPricing, FlatCostsByLinkTypeWhenNoLinkIsTolled) {
  EventsNet n;
  n.m.COST.fill(7.0f);  // whatever an earlier call left
  LINK_PRICING(n.m);
  // No flat costs: only lone drivers on the high-occupancy links pay.
  for (int32_t l : {1, 3, 5}) {
    expect_all_intervals(n, l, 1, 0.0f);
    expect_all_intervals(n, l, 2, 0.0f);
  }
  for (int32_t l : {2, 4}) {
    expect_all_intervals(n, l, 1, kHov);
    expect_all_intervals(n, l, 2, 0.0f);
  }

  n.m.TOLLTIME_ALL = 1.5f;
  n.m.TOLLTIME_HOTLOV = 2.0f;
  n.m.TOLLTIME_HOTHOV = 3.0f;
  LINK_PRICING(n.m);
  for (int32_t l : {1, 3}) {
    expect_all_intervals(n, l, 1, 1.5f);
    expect_all_intervals(n, l, 2, 1.5f);
  }
  expect_all_intervals(n, 2, 1, kHov);
  expect_all_intervals(n, 2, 2, 0.0f);
  expect_all_intervals(n, 5, 1, 2.0f);
  expect_all_intervals(n, 5, 2, 3.0f);
}

TEST(LinkPricing, FirstRunTakesTheTollsInForceAtTheIntervalStartOverEveryInterval) {
  EventsNet n;
  // 2.0 money units at 12 an hour: 10 minutes, from minute 30 to 60.
  n.tolls({{3, {TOLLPERIOD{30.0f, 60.0f, 0, 2.0f}}}});
  const struct {
    float t0;
    float expected;
  } clocks[] = {{1770.0f, 0.0f}, {1800.0f, 10.0f}, {3570.0f, 10.0f}, {3600.0f, 0.0f}};
  for (const auto& c : clocks) {
    n.interval_starting(c.t0);
    LINK_PRICING(n.m);
    expect_all_intervals(n, 3, 1, c.expected);
    expect_all_intervals(n, 3, 2, c.expected);
    // The penalty of the high-occupancy lane lies on that lane, not on the
    // ordinary link of the same node pair.
    expect_all_intervals(n, 2, 1, kHov);
    expect_all_intervals(n, 1, 1, 0.0f);
    expect_all_intervals(n, 4, 1, kHov);
  }
  // Before the first interval the clock is 0: a toll from minute 0 counts.
  n.tolls({{3, {TOLLPERIOD{0.0f, 5.0f, 0, 2.0f}}}});
  n.m.SIMCLOCK = 0.0f;
  LINK_PRICING(n.m);
  expect_all_intervals(n, 3, 1, 10.0f);
}

TEST(LinkPricing, TollsOfOneClassOnManagedLanesReplaceWhatLiesBelow) {
  EventsNet n;
  n.interval_starting(0.0f);
  n.tolls({{4, {TOLLPERIOD{0.0f, 60.0f, 1, 2.0f}}},    // lone drivers pay to use the lane
           {5, {TOLLPERIOD{0.0f, 60.0f, 2, 1.2f}}},    // sharers pay 6 minutes
           {1, {TOLLPERIOD{0.0f, 60.0f, 3, 9.0f}}}});  // a code no class answers to
  LINK_PRICING(n.m);
  expect_all_intervals(n, 4, 1, 10.0f);
  expect_all_intervals(n, 4, 2, 0.0f);
  expect_all_intervals(n, 5, 1, 0.0f);
  expect_all_intervals(n, 5, 2, 6.0f);
  expect_all_intervals(n, 1, 1, 0.0f);
  expect_all_intervals(n, 1, 2, 0.0f);
  EXPECT_TRUE(n.warnings().empty());

  // With low occupancy only, a sharers' toll has no class to go to.
  n.m.NOOFIOC = 1;
  n.m.COST.deallocate();
  n.m.COST.allocate(n.m.NOOFARCS, 1, 1, EventsNet::kIntervals);
  LINK_PRICING(n.m);
  expect_all_intervals(n, 5, 1, 0.0f);
  expect_all_intervals(n, 4, 1, 10.0f);
}

TEST(LinkPricing, AClassTollOnAnOrdinaryLinkStoresNothingAndWarnsAtEveryCall) {
  const std::string hot = "          103 ->         104 is not a HOT link!";
  const std::string hov = "          102 ->         103 is not a HOV link!";
  // l3 (102 -> 103) is ordinary; l4 (103 -> 104) is made ordinary too.
  EventsNet n;
  n.tolls({{3, {TOLLPERIOD{30.0f, 60.0f, 2, 1.0f}}}, {4, {TOLLPERIOD{30.0f, 60.0f, 1, 1.0f}}}});
  n.m.LINK_IDEN(4) = 1;

  // First run: only while the period is in force, twice for two calls.
  n.interval_starting(0.0f);
  LINK_PRICING(n.m);
  EXPECT_TRUE(n.warnings().empty());
  n.interval_starting(1800.0f);
  LINK_PRICING(n.m);
  LINK_PRICING(n.m);
  const std::string first = " HOT toll can apply only on either HOT/HOV lane";
  EXPECT_EQ(n.warnings(),
            (std::vector<std::string>{first, hov, first, hot, first, hov, first, hot}));
  expect_all_intervals(n, 3, 2, 0.0f);
  expect_all_intervals(n, 4, 1, 0.0f);

  // Assignment iterations: whatever the time, and the sharers' message
  // has no heading.
  EventsNet a;
  a.tolls({{3, {TOLLPERIOD{30.0f, 60.0f, 2, 1.0f}}}, {4, {TOLLPERIOD{30.0f, 60.0f, 1, 1.0f}}}});
  a.m.LINK_IDEN(4) = 1;
  a.m.ITERATION = 1;
  a.interval_starting(0.0f);
  LINK_PRICING(a.m);
  EXPECT_EQ(a.warnings(),
            (std::vector<std::string>{hov, " HOT toll can apply only on HOT/HOV lane", hot}));
}

TEST(LinkPricing, AssignmentSpreadsEachPeriodOverItsPathIntervals) {
  EventsNet n;
  n.m.ITERATION = 2;
  n.interval_starting(0.0f);
  // 5-minute path intervals: 7.5 min lies in interval 3 (1.5 rounds up),
  // 20 min in interval 5. The second period meets the first in interval 5
  // and, laid later, keeps it. A period reaching back before time 0
  // starts in interval 1; one starting past the horizon has the last.
  n.tolls({{3, {TOLLPERIOD{7.5f, 20.0f, 0, 2.0f}, TOLLPERIOD{20.0f, 30.0f, 0, 0.6f}}},
           {1, {TOLLPERIOD{-10.0f, 7.5f, 0, 2.0f}}},
           {5, {TOLLPERIOD{100.0f, 200.0f, 1, 2.0f}}},
           {4, {TOLLPERIOD{-20.0f, -10.0f, 1, 2.0f}}}});
  LINK_PRICING(n.m);
  const std::vector<float> l3 = {0, 0, 10, 10, 3, 3, 3, 0, 0, 0, 0, 0};
  const std::vector<float> l1 = {10, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int32_t t = 1; t <= EventsNet::kIntervals; ++t) {
    EXPECT_EQ(n.cost(3, 1, t), l3[t - 1]) << t;
    EXPECT_EQ(n.cost(3, 2, t), l3[t - 1]) << t;
    EXPECT_EQ(n.cost(1, 1, t), l1[t - 1]) << t;
    EXPECT_EQ(n.cost(5, 1, t), t == EventsNet::kIntervals ? 10.0f : 0.0f) << t;
    // wholly before time 0: the lane keeps its penalty everywhere
    EXPECT_EQ(n.cost(4, 1, t), kHov) << t;
  }
}

TEST(LinkPricing, FirstRunClosesLinksThatEventsAlmostBlock) {
  EventsNet n(2, 2);
  n.m.TTIMEOFBACKLINK.fill(1.0f);
  // Work zone 0.9 on l3 from minute 10 to 30: closed up to and including
  // its end. Work zone 0.85 on l1: open. Incident 0.89 on l5: open;
  // incident 0.9 on l4 from 0 to 20.
  n.m.WORKZONE(1) = WORKZONE_REC{2, 3, 10.0f, 30.0f, 0.9f, 30, 1000};
  n.m.WORKZONE(2) = WORKZONE_REC{1, 2, 0.0f, 60.0f, 0.85f, 30, 1000};
  n.m.INCIL(1) = 5;
  n.m.INCI(1, 1) = 0.0f;
  n.m.INCI(1, 2) = 60.0f;
  n.m.INCI(1, 3) = 0.89f;
  n.m.INCIL(2) = 4;
  n.m.INCI(2, 1) = 0.0f;
  n.m.INCI(2, 2) = 20.0f;
  n.m.INCI(2, 3) = 0.9f;
  const auto time_of = [&](int32_t l) { return n.m.TTIMEOFBACKLINK(n.m.FORTOBACKLINK(l)); };

  n.interval_starting(1800.0f);
  LINK_PRICING(n.m);
  EXPECT_EQ(time_of(3), kClosed);
  for (int32_t l : {1, 2, 4, 5}) EXPECT_EQ(time_of(l), 1.0f) << l;
  // Called again at the same clock, after the flow model gave the link its
  // time back: closed again.
  n.m.TTIMEOFBACKLINK.fill(1.0f);
  LINK_PRICING(n.m);
  EXPECT_EQ(time_of(3), kClosed);

  n.m.TTIMEOFBACKLINK.fill(1.0f);
  n.interval_starting(1200.0f);
  LINK_PRICING(n.m);
  EXPECT_EQ(time_of(3), kClosed);
  EXPECT_EQ(time_of(4), kClosed);
  EXPECT_EQ(time_of(5), 1.0f);

  // The assignment's iterations close nothing.
  n.m.TTIMEOFBACKLINK.fill(1.0f);
  n.m.ITERATION = 1;
  LINK_PRICING(n.m);
  for (int32_t l = 1; l <= 5; ++l) EXPECT_EQ(time_of(l), 1.0f) << l;
}

}  // namespace
}  // namespace mervalton
