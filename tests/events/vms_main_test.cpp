// The per-interval sign dispatch: active signs in table order to their
// handlers, the limits of expired variable-speed-limit signs put back in
// every interval, and the shoulder-lane schedule moving the windows of the
// first signs.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "events/events.h"
#include "events/sign_network.h"

namespace mervalton::testing {
namespace {

TEST(VmsMain, ActiveSignsActInTableOrderAndOtherCodesAreNotDispatched) {
  // Link 2 at 60 mph: a 10 % speed advice then a 10-mph reduction give 44;
  // the other way round 45. Detours, congestion warnings, risk signs and
  // unknown codes on the link, and signs not yet started or expired, change
  // nothing here.
  for (const bool advice_first : {true, false}) {
    SCOPED_TRACE(advice_first);
    SignNetwork n(9);
    n.sign(advice_first ? 1 : 2, 1, 2, 0, 10, 0.0f, 30.0f);
    n.sign(advice_first ? 2 : 1, 5, 2, 0, 10, 0.0f, 30.0f);
    int32_t s = 3;
    for (const int32_t code : {2, 3, 4, 6, 9}) n.sign(s++, code, 2, 50, 1, 0.0f, 30.0f);
    n.sign(s++, 5, 2, 0, 10, 5.0f, 30.0f);  // not started
    n.sign(s++, 1, 2, 0, 10, 0.0f, 1.0f);   // expired
    n.m.V(2) = 1.0f;
    n.clock_at(11);
    VMS_MAIN(n.m, 1.0f);
    EXPECT_NEAR(n.mph(2), advice_first ? 44.0f : 45.0f, 1e-4);
    EXPECT_EQ(n.mph(1), 45.0f);
    EXPECT_EQ(n.m.VMS(3, 2), 50);
  }
}

TEST(VmsMain, TwoSpeedAdvicesOnOneLinkScaleTwice) {
  SignNetwork n(2);
  n.sign(1, 1, 2, -10, 10, 0.0f, 30.0f);
  n.sign(2, 1, 2, -10, 10, 0.0f, 30.0f);
  n.m.V(2) = 1.0f;
  n.clock_at(1);
  VMS_MAIN(n.m, 0.0f);
  EXPECT_NEAR(n.mph(2), 48.6f, 1e-4);
}

TEST(VmsMain, AnExpiredSpeedLimitSignPutsTheLimitBackInEveryInterval) {
  // Sign 1 on link 2 from 0 to 30 minutes, in clear weather (so it leaves
  // whatever limit is in force); sign 2 on link 3 not started.
  SignNetwork n(2);
  n.sign(1, 7, 2, 0, 1, 0.0f, 30.0f);
  n.sign(2, 7, 3, 0, 1, 40.0f, 50.0f);
  n.m.SPEEDLIMIT(2) = 20;
  n.m.SPEEDLIMIT(3) = 33;
  VMS_MAIN(n.m, 29.9f);
  EXPECT_EQ(n.m.SPEEDLIMIT(2), 20);
  VMS_MAIN(n.m, 30.0f);
  EXPECT_EQ(n.m.SPEEDLIMIT(2), 45);
  n.m.SPEEDLIMIT(2) = 33;  // another writer
  VMS_MAIN(n.m, 30.1f);
  EXPECT_EQ(n.m.SPEEDLIMIT(2), 45);
  EXPECT_EQ(n.m.SPEEDLIMIT(3), 33);

  // A work zone in effect on the link keeps its own limit.
  n.m.NOOFWORKZONES = 1;
  n.m.WORKZONE(1).WZ_UNODE = 2;
  n.m.WORKZONE(1).WZ_DNODE = 3;
  n.m.WORKZONE(1).WZ_SPEEDLIMIT = 25;
  n.m.WZSTARTFLAG(1) = true;
  VMS_MAIN(n.m, 30.2f);
  EXPECT_EQ(n.m.SPEEDLIMIT(2), 25);
}

TEST(VmsMain, WithoutSignsNothingRuns) {
  SignNetwork n(0);
  n.m.SHOULDERFLAG = 1;
  n.m.NOOFSHOULDERSIGNS = 1;
  n.m.NOOFSHOULDERLINKS = 2;
  ASSERT_TRUE(n.m.SE_SHLANE.allocate(2, 2));
  n.m.SE_SHLANE(1, 2) = 0;
  n.m.SE_SHLANE(2, 1) = 7;
  VMS_MAIN(n.m, 0.0f);
  EXPECT_EQ(n.m.VMS_START(1), 0.0f);
}

// Schedule rows (0, 30), (60, 90), (120, 150) for the first two signs; sign
// 3 keeps its window.
struct Shoulder : SignNetwork {
  explicit Shoulder(float step) : SignNetwork(3, step) {
    sign(1, 5, 2, 0, 15, 0.0f, 30.0f);
    sign(2, 1, 1, 0, 10, 0.0f, 30.0f);
    sign(3, 1, 3, 0, 10, 0.0f, 30.0f);
    m.SHOULDERFLAG = 1;
    m.NOOFSHOULDERSIGNS = 2;
    m.NOOFSHOULDERLINKS = 3;
    EXPECT_TRUE(m.SE_SHLANE.allocate(3, 2));
    const int32_t rows[3][2] = {{0, 30}, {60, 90}, {120, 150}};
    for (int32_t q = 1; q <= 3; ++q) {
      m.SE_SHLANE(q, 1) = rows[q - 1][0];
      m.SE_SHLANE(q, 2) = rows[q - 1][1];
    }
  }
  // Runs the intervals and lists the interval starts at which sign 1's
  // window changed, with the window it got.
  std::vector<std::tuple<float, float, float>> run(int32_t intervals) {
    std::vector<std::tuple<float, float, float>> changes;
    for (int32_t i = 1; i <= intervals; ++i) {
      const float t = static_cast<float>(i - 1) * m.SIMINTERVAL;
      const float start = m.VMS_START(1), end = m.VMS_END(1);
      VMS_MAIN(m, t);
      if (m.VMS_START(1) != start || m.VMS_END(1) != end)
        changes.emplace_back(t, m.VMS_START(1), m.VMS_END(1));
      EXPECT_EQ(m.VMS_START(2), m.VMS_START(1));
      EXPECT_EQ(m.VMS_END(2), m.VMS_END(1));
    }
    return changes;
  }
};

TEST(VmsMain, TheShoulderScheduleInstallsEachNextRowWhenARowEnds) {
  Shoulder n(0.5f);
  using C = std::tuple<float, float, float>;
  // The last row's end installs nothing.
  EXPECT_EQ(n.run(400), (std::vector<C>{C{30.0f, 60.0f, 90.0f}, C{90.0f, 120.0f, 150.0f}}));
  EXPECT_EQ(n.m.VMS_START(3), 0.0f);
  EXPECT_EQ(n.m.VMS_END(3), 30.0f);
}

TEST(VmsMain, AShoulderRowEndingBetweenIntervalStartsHandsOverOnceInTheNextInterval) {
  // 42-second steps start intervals at 29.4 and 30.1, 89.6 and 90.3.
  Shoulder n(0.7f);
  const auto changes = n.run(300);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_FLOAT_EQ(std::get<0>(changes[0]), 30.1f);
  EXPECT_EQ(std::get<1>(changes[0]), 60.0f);
  EXPECT_FLOAT_EQ(std::get<0>(changes[1]), 90.3f);
  EXPECT_EQ(std::get<1>(changes[1]), 120.0f);
}

TEST(VmsMain, AShoulderSignWhoseNewWindowStartsNowActsNow) {
  // Sign 1 (15-mph reduction) starts out of its window; row 1 ends at 30
  // and row 2 runs from 30, so the sign acts in the interval starting at 30.
  Shoulder n(0.5f);
  n.m.VMS_START(1) = n.m.VMS_END(1) = 100.0f;
  n.m.SE_SHLANE(2, 1) = 30;
  VMS_MAIN(n.m, 29.5f);
  EXPECT_EQ(n.mph(2), 45.0f);
  VMS_MAIN(n.m, 30.0f);
  EXPECT_NEAR(n.mph(2), 30.0f, 1e-4);
}

}  // namespace
}  // namespace mervalton::testing
