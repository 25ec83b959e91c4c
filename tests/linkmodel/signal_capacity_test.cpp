// Capacities under a signal: the saturation adjustment for left turners,
// the permitted left-turn rate from its tables, the opposing approach, and
// the signalised branch that turns them into vehicles per interval; on the
// junction of link_fixture.h (l1 approaches from the west, l6 opposes it).
#include <gtest/gtest.h>

#include "linkmodel/link_fixture.h"
#include "linkmodel/linkmodel.h"

namespace mervalton {
namespace {

using testing::Junction;

TEST(AdjustSaturation, SharedLanesLoseFivePercentPerShareOfQueuedLeftTurnersABayFlatFive) {
  struct Case {
    int8_t bay;
    int32_t queued_left, queued_through, moving_left, others;
    int32_t mode;
    float expected;  // times MAXFLOWRATE 0.5
  };
  // 20 vehicles with 4 queued left turners: P = 0.2, factor 1 / 1.01.
  // Left turners still moving do not count, nor do queued through vehicles.
  const Case cases[] = {
      {0, 4, 3, 2, 11, 1, 0.5f / 1.01f}, {1, 4, 3, 2, 11, 1, 0.95f * 0.5f},
      {0, 0, 0, 0, 0, 1, 0.5f},          {0, 4, 0, 0, 0, 0, 0.5f},
      {0, 4, 0, 0, 0, 2, -1.0f},  // any other mode leaves the rate
  };
  for (const Case& c : cases) {
    Junction j;
    j.m.BAY(1) = c.bay;
    j.m.MAXFLOWRATE(1) = 0.5f;
    int32_t v = 0;
    for (int32_t i = 0; i < c.queued_left; ++i) j.put_vehicle(++v, 1, true, 4);
    for (int32_t i = 0; i < c.queued_through; ++i) j.put_vehicle(++v, 1, true, 3);
    for (int32_t i = 0; i < c.moving_left; ++i) j.put_vehicle(++v, 1, false, 4);
    for (int32_t i = 0; i < c.others; ++i) j.put_vehicle(++v, 1, false, 1);
    float rate = -1.0f;
    ADJUST_SATURATION(j.m, 1, rate, c.mode);
    EXPECT_FLOAT_EQ(rate, c.expected) << int(c.bay) << " " << c.mode;
  }
}

TEST(LeftCapacity, UnopposedTurnsRunAtOneLanesSaturationFlow) {
  Junction j;
  j.m.NLANES(1) = 2;
  j.m.SATFLOWRATE(1) = 1.0f;
  j.m.LINKWAF(1, 7) = 0.9f;
  j.m.GCRATIO(1) = 0.5f;
  j.m.BAY(1) = 1;
  GET_LEFT_CAPACITY(j.m, 1, 0);
  EXPECT_FLOAT_EQ(j.m.LEFT_CAPACITY(1), 0.45f);
}

// Table entries that tell their indices apart: with a bay 1000 x k + 100 x
// lanes + q, without 10000 x k + 1000 x lanes + 100 x f + q.
void fill_left_tables(Model& m) {
  for (int32_t k = 1; k <= 5; ++k)
    for (int32_t n = 1; n <= 3; ++n)
      for (int32_t q = 1; q <= 7; ++q) {
        m.LEFTCAPWB(k, n, q) = 1000 * k + 100 * n + q;
        for (int32_t f = 1; f <= 7; ++f)
          m.LEFTCAPWOB(k, n, f, q) = 10000 * k + 1000 * n + 100 * f + q;
      }
}

TEST(LeftCapacity, OpposedTurnsLookUpGreenShareLanesAndFlowClasses) {
  struct Case {
    float gc;
    int8_t opp_lanes;
    float opp_value;  // C x V x 60 / (lanes x 100) of the opposing link
    float own_value;  // the same of the turning link (no bay only)
    int8_t bay;
    int32_t k, n, q, f;
  };
  const Case cases[] = {
      {0.25f, 1, 2.4f, 0.0f, 1, 1, 1, 1, 0}, {0.39f, 2, 2.5f, 0.0f, 1, 1, 2, 2, 0},
      {0.4f, 3, 5.0f, 0.0f, 1, 2, 3, 4, 0},  {0.45f, 4, 7.4f, 0.0f, 1, 2, 3, 5, 0},
      {0.7f, 1, 9.5f, 0.0f, 1, 5, 1, 7, 0},  {0.85f, 1, 8.0f, 0.0f, 1, 5, 1, 6, 0},
      {0.5f, 1, 0.0f, 0.9f, 0, 3, 1, 1, 1},  {0.5f, 1, 0.0f, 7.99f, 0, 3, 1, 1, 7},
      {0.5f, 1, 0.0f, 12.0f, 0, 3, 1, 1, 7}, {0.0f, 1, 0.0f, 3.0f, 0, 1, 1, 1, 3},
  };
  for (const Case& c : cases) {
    Junction j;
    fill_left_tables(j.m);
    // Three lanes and 1 mile per minute: the value is C / 5.
    j.m.NLANES(1) = j.m.NLANES(6) = 3;
    j.m.V(1) = j.m.V(6) = 1.0f;
    j.m.C(6) = 5.0f * c.opp_value;
    j.m.C(1) = 5.0f * c.own_value;
    j.m.OPP_LINKS(1) = 6;
    j.m.OPP_LANE(1) = c.opp_lanes;
    j.m.GCRATIO(1) = c.gc;
    j.m.BAY(1) = c.bay;
    j.m.LINKWAF(1, 9) = 0.5f;
    GET_LEFT_CAPACITY(j.m, 1, 1);
    const float table = c.bay > 0
                            ? static_cast<float>(1000 * c.k + 100 * c.n + c.q) * 0.5f * 1.0f
                            : static_cast<float>(10000 * c.k + 1000 * c.n + 100 * c.f + c.q) * 0.5f;
    const float per_hour = table / 3600.0f;
    const float expected = c.gc > 0.0f ? per_hour / c.gc : per_hour;
    EXPECT_FLOAT_EQ(j.m.LEFT_CAPACITY(1), expected)
        << c.gc << " " << c.opp_value << " " << c.own_value;
  }
}

TEST(LeftCapacity, OpposedTurnWithTwoBayLanes) {
  // 300 per bay lane and hour, two bay lanes, g/C 0.5: 300 x 2 / 3600 / 0.5.
  Junction j;
  for (int32_t q = 1; q <= 7; ++q) j.m.LEFTCAPWB(3, 1, q) = 300;
  j.m.OPP_LINKS(1) = 6;
  j.m.GCRATIO(1) = 0.5f;
  j.m.BAY(1) = 2;
  GET_LEFT_CAPACITY(j.m, 1, 1);
  EXPECT_NEAR(j.m.LEFT_CAPACITY(1), 0.3333f, 1e-4f);
}

TEST(SignalisedCapacity, OpposedLeftTurnAndAdjustedRatesForTheOtherMovements) {
  // l1 with a bay and 6 s of green everywhere; l6 has green on its movement
  // back along l1 (into l2), so l1's left turn is opposed: 300 per bay lane
  // and hour at g/C 0.5 gives 1/6 veh/s, a pool of 1.0 for 6 s. The other
  // movements run at 0.95 x 0.5: 2.85 each before rounding.
  Junction j;
  j.control(4, 6);
  j.m.BAY(1) = 1;
  for (int32_t q = 1; q <= 7; ++q) j.m.LEFTCAPWB(3, 1, q) = 300;
  j.m.GCRATIO(1) = 0.5f;
  j.m.GCRATIO(6) = 0.5f;
  GET_LINK_CAPACITY(j.m);
  EXPECT_EQ(j.m.OPP_LINKS(1), 6);
  EXPECT_FLOAT_EQ(j.m.LEFT_CAPACITY(1), 1.0f);
  for (int32_t k : {1, 2}) EXPECT_TRUE(j.m.CAPACITY(1, k) == 2.0f || j.m.CAPACITY(1, k) == 3.0f);
  EXPECT_TRUE(j.m.RIGHT_CAPACITY(1) == 2.0f || j.m.RIGHT_CAPACITY(1) == 3.0f);
  EXPECT_EQ(j.m.CAPACITY(1, 3), 0.0f);  // the left slot is served by the pool
  EXPECT_EQ(j.m.CAPACITY(1, 4), 0.0f);
  EXPECT_EQ(j.m.CAPTOT(1), 3.0f);  // NINT(6 x 0.5)
}

TEST(SignalisedCapacity, NoOpposingGreenMeansUnopposedAndRedLeftsGetNothing) {
  // l6's movement into l2 has red: the turn is unopposed (one lane at
  // 0.5 veh/s, 3.0 for 6 s). With the left turn itself at red, the rate is
  // not adjusted and the pool ends at 0 without a draw.
  Junction j;
  j.control(4, 6);
  j.m.GREEN(6, 1) = 0;
  j.put_vehicle(1, 1, true, 4);  // a queued left turner: P = 1 without a bay
  GET_LINK_CAPACITY(j.m);
  EXPECT_EQ(j.m.OPP_LINKS(1), 0);
  EXPECT_EQ(j.m.LEFT_CAPACITY(1), 3.0f);

  j.m.GREEN(1, 3) = 0;
  GET_LINK_CAPACITY(j.m);
  EXPECT_EQ(j.m.LEFT_CAPACITY(1), 0.0f);
  EXPECT_EQ(j.m.CAPACITY(1, 2), 3.0f);  // 6 x 0.5 at the unadjusted rate
}

TEST(SignalisedCapacity, ASecondLeftMovementGetsItsGreenTimesTheRateNotTimesThePool) {
  // Slots 1 and 3 of l1 both turn left, unopposed at 0.5 veh/s: slot 1 has
  // 2 s (1.0), slot 3 has 6 s (3.0), which stands.
  Junction j;
  j.control(4, 6);
  j.m.GREEN(6, 1) = 0;
  j.m.MOVE(1, 1) = 1;
  j.m.GREEN(1, 1) = 2;
  GET_LINK_CAPACITY(j.m);
  EXPECT_EQ(j.m.LEFT_CAPACITY(1), 3.0f);
  // Swapped greens: the later slot's 1.0 stands, not 6 x 3.0. Greens set
  // by hand between two updates mark the link, as the controllers' do.
  j.m.GREEN(1, 1) = 6;
  j.m.GREEN(1, 3) = 2;
  mark_link_changed(j.m, 1);
  GET_LINK_CAPACITY(j.m);
  EXPECT_EQ(j.m.LEFT_CAPACITY(1), 1.0f);
}

}  // namespace
}  // namespace mervalton
