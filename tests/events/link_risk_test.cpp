// The travel-risk factors of the path search from the travel-risk signs.
#include <gtest/gtest.h>

#include "events_fixture.h"

namespace mervalton {
namespace {

using testing::EventsNet;

TEST(LinkRisk, FirstRunPutsTheSignsInForceIntoTheFirstIntervalOnly) {
  EventsNet n;
  // 50 x 20 / 100 = 10.0 on l3 from minute 10 to 20; 30 x 1 = 0.3 on l1
  // all the time; a speed sign and a factor of 0 leave their links alone.
  n.signs({{3, 6, 50, 20, 10.0f, 20.0f},
           {1, 6, 30, 1, 0.0f, 100.0f},
           {5, 1, 50, 20, 0.0f, 100.0f},
           {4, 6, 0, 20, 0.0f, 100.0f}});
  const struct {
    float t0;
    float l3;
  } clocks[] = {{570.0f, 0.0f}, {600.0f, 10.0f}, {1170.0f, 10.0f}, {1200.0f, 0.0f}};
  for (const auto& c : clocks) {
    n.m.RISK.fill(5.0f);  // whatever the last call left
    n.interval_starting(c.t0);
    LINK_RISK(n.m);
    for (int32_t ioc = 1; ioc <= 2; ++ioc) {
      EXPECT_EQ(n.risk(3, ioc, 1), c.l3) << c.t0;
      EXPECT_FLOAT_EQ(n.risk(1, ioc, 1), 0.3f);
      EXPECT_EQ(n.risk(5, ioc, 1), 0.0f);
      EXPECT_EQ(n.risk(4, ioc, 1), 0.0f);
      for (int32_t t = 2; t <= EventsNet::kIntervals; ++t) {
        EXPECT_EQ(n.risk(3, ioc, t), 0.0f) << t;
        EXPECT_EQ(n.risk(1, ioc, t), 0.0f) << t;
      }
    }
  }
}

TEST(LinkRisk, AssignmentSpreadsEachSignOverItsPathIntervalsTheLaterWinning) {
  EventsNet n;
  n.m.ITERATION = 1;
  n.interval_starting(0.0f);
  // Intervals 3-5 at 10.0, then the later sign takes 4-7 at 0.3 (15 to
  // 30 min); on l1 a window from before time 0 starts in interval 1; on
  // l5 one past the horizon fills the last alone. On l4 factors whose
  // 32-bit product would wrap round to a negative number.
  n.signs({{3, 6, 50, 20, 7.5f, 20.0f},
           {3, 6, 30, 1, 15.0f, 30.0f},
           {1, 6, 30, 1, -10.0f, 7.5f},
           {5, 6, 30, 1, 100.0f, 200.0f},
           {4, 6, 100000, 100000, 0.0f, 5.0f}});
  LINK_RISK(n.m);
  const float l3[] = {0, 0, 10.0f, 0.3f, 0.3f, 0.3f, 0.3f, 0, 0, 0, 0, 0};
  const float l1[] = {0.3f, 0.3f, 0.3f, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int32_t t = 1; t <= EventsNet::kIntervals; ++t) {
    EXPECT_FLOAT_EQ(n.risk(3, 2, t), l3[t - 1]) << t;
    EXPECT_FLOAT_EQ(n.risk(1, 1, t), l1[t - 1]) << t;
    EXPECT_FLOAT_EQ(n.risk(5, 1, t), t == EventsNet::kIntervals ? 0.3f : 0.0f) << t;
    EXPECT_EQ(n.risk(4, 1, t), t <= 2 ? 1.0e8f : 0.0f) << t;
  }
}

TEST(LinkRisk, NoSignInForceLeavesEveryFactorAtZero) {
  EventsNet n;
  n.signs({{3, 6, 50, 20, 10.0f, 20.0f}});
  n.m.RISK.fill(5.0f);
  n.interval_starting(0.0f);
  LINK_RISK(n.m);
  for (float r : n.m.RISK) EXPECT_EQ(r, 0.0f);
}

}  // namespace
}  // namespace mervalton
