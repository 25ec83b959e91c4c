// The speed signs: a speed-advisory sign scales the speed of its link on
// one side of its threshold, a speed-reduction sign takes whole mph off it
// down to the minimum speed, and both append the link-speed block to
// "fort.900" in status intervals.
#include <gtest/gtest.h>

#include "events/events.h"
#include "events/sign_network.h"

namespace mervalton::testing {
namespace {

TEST(VmsSpeed, RaisesOrLowersTheLinkSpeedOnOneSideOfTheThreshold) {
  struct Case {
    int32_t p1, p2;
    float before, after;  // mph
    int32_t p2_after;
  };
  const Case cases[] = {
      {-50, 20, 60.0f, 48.0f, 20},    // reduce mode, faster than 50 mph: 20 % off
      {-50, 20, 50.0f, 50.0f, 20},    // at the threshold: left alone
      {40, 25, 30.0f, 37.5f, 25},     // raise mode, slower than 40 mph: 25 % on
      {40, 25, 40.0f, 40.0f, 25},     // at the threshold: left alone
      {40, 25, 45.0f, 45.0f, 25},     // raise mode never lowers
      {0, 10, 30.0f, 27.0f, 10},      // 0 is reduce mode with threshold 0
      {1, 10, 0.5f, 0.55f, 10},       // 1 is raise mode with threshold 1 mph
      {-10, 150, 60.0f, 0.6f, 99},    // a cut of 100 % or more is 99 %, and kept
      {-70, 150, 60.0f, 60.0f, 150},  // until then the table keeps 150
      {70, 150, 60.0f, 150.0f, 150},  // raise mode has no bound
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.p1 << "/" << c.p2 << " at " << c.before);
    SignNetwork n(1);
    n.sign(1, 1, 2, c.p1, c.p2, 0.0f, 30.0f);
    n.m.V(2) = c.before / 60.0f;
    n.clock_at(1);
    VMS_SPEED(n.m, 1);
    EXPECT_NEAR(n.mph(2), c.after, 1e-4);
    EXPECT_EQ(n.m.VMS(1, 3), c.p2_after);
    EXPECT_EQ(n.mph(1), 45.0f);       // no other link
    EXPECT_TRUE(n.blocks().empty());  // interval 1 is no status interval
  }
}

TEST(VmsWeatherSpeed, TakesWholeMphOffDownToTheMinimumSpeed) {
  struct Case {
    int32_t reduction;
    float before, after;  // mph; the minimum speed is 10
  };
  const Case cases[] = {
      {15, 45.0f, 30.0f}, {40, 45.0f, 10.0f},  // would pass the minimum
      {35, 45.0f, 10.0f},                      // reaches it exactly
      {0, 45.0f, 45.0f},  {-5, 45.0f, 50.0f},  // a negative reduction raises the speed
      {0, 8.0f, 10.0f},                        // a link below the minimum is raised to it
      {20, 8.0f, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.reduction << " at " << c.before);
    SignNetwork n(1);
    n.sign(1, 5, 2, 0, c.reduction, 0.0f, 30.0f);
    n.m.V(2) = c.before / 60.0f;
    n.clock_at(1);
    VMS_WEATHER_SPEED(n.m, 1);
    EXPECT_NEAR(n.mph(2), c.after, 1e-4);
  }
}

TEST(VmsSpeed, EachSignAppendsItsBlockInAStatusInterval) {
  // File order is the reverse of the link order here: file link 1 is link
  // 3. Two speed-advisory signs on link 2 (file link 2), a 10 % cut each,
  // then a 15-mph speed reduction on link 3: three blocks of one time, each
  // with the speeds the signs before it left.
  SignNetwork n(3);
  for (int32_t l = 1; l <= 3; ++l) n.m.ORIGINLINKINDEX(l) = 4 - l;
  n.sign(1, 1, 2, 0, 10, 0.0f, 30.0f);
  n.sign(2, 1, 2, 0, 10, 0.0f, 30.0f);
  n.sign(3, 5, 3, 0, 15, 0.0f, 30.0f);
  n.m.V(2) = 1.0f;  // 60 mph
  n.clock_at(10);
  VMS_SPEED(n.m, 1);
  VMS_SPEED(n.m, 2);
  VMS_WEATHER_SPEED(n.m, 3);
  EXPECT_EQ(n.blocks(), (std::vector<std::string>{"", "     1.0", "   45.00   54.00   45.00", "",
                                                  "", "     1.0", "   45.00   48.60   45.00", "",
                                                  "", "     1.0", "   30.00   48.60   45.00", ""}));
}

TEST(VmsSpeed, TheBlockCountsTheIntervalFromTheClock) {
  // With 1-second steps the clock's quotient falls just short of the
  // interval number: the loop's status interval 10 gets no sign block, and
  // interval 11 gets one for interval 10.
  SignNetwork n(1, 1.0f / 60.0f);
  n.sign(1, 1, 2, 0, 10, 0.0f, 30.0f);
  n.clock_at(10);
  VMS_SPEED(n.m, 1);
  EXPECT_TRUE(n.blocks().empty());
  n.clock_at(11);
  n.m.V(2) = 0.75f;  // the flow model's fresh 45 mph
  VMS_SPEED(n.m, 1);
  EXPECT_EQ(n.blocks(), (std::vector<std::string>{"", "     0.2", "   45.00   40.50   45.00", ""}));
}

TEST(VmsActive, TheWindowHoldsItsStartAndNotItsEnd) {
  // 0.5-minute intervals and a window from 10.0 to 20.0: active from the
  // interval starting at 10.0 to the one starting at 19.5.
  SignNetwork n(1);
  n.sign(1, 1, 2, 0, 10, 10.0f, 20.0f);
  for (int32_t i = 1; i <= 60; ++i) {
    const float t = static_cast<float>(i - 1) * 0.5f;
    EXPECT_EQ(vms_active(n.m, 1, t), t >= 10.0f && t < 20.0f) << t;
    EXPECT_EQ(vms_expired(n.m, 1, t), t >= 20.0f) << t;
  }
  // A window whose start is not below its end is never active; it has
  // expired from its end on.
  n.sign(1, 7, 2, 0, 1, 20.0f, 20.0f);
  EXPECT_FALSE(vms_active(n.m, 1, 20.0f));
  EXPECT_TRUE(vms_expired(n.m, 1, 20.0f));
  EXPECT_FALSE(vms_expired(n.m, 1, 19.5f));
}

}  // namespace
}  // namespace mervalton::testing
