// The movement capacity update: the frame's density, discharge rate and
// link total, the stochastic rounding every branch shares, the origin and
// destination connectors, and the branches of uncontrolled nodes and
// four-way stops, on the junction of link_fixture.h.
#include <gtest/gtest.h>

#include "linkmodel/capacity_branches.h"
#include "linkmodel/link_fixture.h"
#include "linkmodel/linkmodel.h"

namespace mervalton {
namespace {

using testing::draws_since;
using testing::Junction;
using testing::mark_draws;
using testing::next_draw_side;
using testing::next_second_draws;

TEST(StochasticRounding, FractionAboveTheThresholdRoundsUpWithItsOwnProbability) {
  struct Case {
    float value;
    bool draw_below;  // the draw lies at or below the fraction
    float expected;
    int draws;
  };
  // 2.3 rounds up when the draw is at most 0.3; 2.00005 and 4.0 are kept
  // exactly, without a draw.
  const Case cases[] = {{2.3f, true, 3.0f, 1},
                        {2.3f, false, 2.0f, 1},
                        {2.00005f, false, 2.00005f, 0},
                        {4.0f, false, 4.0f, 0},
                        {0.0f, false, 0.0f, 0}};
  for (const Case& c : cases) {
    Junction j;
    next_draw_side(j.m, c.value - static_cast<float>(static_cast<int>(c.value)), c.draw_below);
    const auto mark = mark_draws(j.m);
    float v = c.value;
    capacity::round_stochastically(j.m, v);
    EXPECT_EQ(v, c.expected) << c.value;
    EXPECT_EQ(draws_since(j.m, mark), c.draws) << c.value;
  }
}

TEST(StochasticRounding, KeepsTheMeanOverManyDraws) {
  Junction j;
  int up = 0;
  for (int i = 0; i < 20000; ++i) {
    float v = 3.3f;
    capacity::round_stochastically(j.m, v);
    ASSERT_TRUE(v == 3.0f || v == 4.0f);
    up += v == 4.0f;
  }
  EXPECT_NEAR(up / 20000.0, 0.3, 0.015);
}

TEST(LinkCapacityFrame, AnUnchangedLinkDrawsAgainForEachFractionOfEveryUpdate) {
  // l1 holds no vehicle and nothing of it changes between the updates, so
  // its values (3.3 a movement: 6 s at 0.55 veh/s) are those of the first
  // update; but each update rounds them by its own four draws, in movement
  // order, as the first did, and the total stays NINT(3.3) = 3 undrawn.
  Junction j;
  j.control(1, 6);
  j.m.MAXFLOWRATEORIG(1) = 0.55f;
  const float f = 6.0f * 0.55f - 3.0f;
  for (int call = 1; call <= 4; ++call) {
    const std::vector<float> u = next_second_draws(j.m, 4);
    const auto mark = mark_draws(j.m);
    GET_LINK_CAPACITY(j.m);
    EXPECT_EQ(draws_since(j.m, mark), 4) << call;
    for (int32_t k = 1; k <= 4; ++k)
      EXPECT_EQ(j.m.CAPACITY(1, k), f >= u[k - 1] ? 4.0f : 3.0f) << call << " " << k;
    EXPECT_EQ(j.m.CAPTOT(1), 3.0f) << call;
  }
}

TEST(LinkCapacityFrame, DensityIsCappedAndALinkWithoutLaneSpaceIsJammed) {
  Junction j;
  j.m.XL(1) = 0.0005f;
  j.m.PARTOTAL(1) = 0.0f;
  j.m.XL(2) = 0.25f;
  j.m.PARTOTAL(2) = 100.0f;  // 400 per lane-mile
  j.m.PARTOTAL(3) = 10.0f;   // 40
  GET_LINK_CAPACITY(j.m);
  EXPECT_EQ(j.m.C(1), 250.0f);
  EXPECT_EQ(j.m.C(2), 250.0f);
  EXPECT_EQ(j.m.C(3), 40.0f);
}

TEST(LinkCapacityFrame, UncontrolledMovementsRoundByTheirOwnDrawsAndTheTotalByNearest) {
  // 6 s of green at 0.55 veh/s: every movement 3.3 before rounding, the
  // total NINT(3.3) = 3 without a draw.
  Junction j;
  j.control(1, 6);
  j.m.MAXFLOWRATEORIG(1) = 0.55f;
  const std::vector<float> u = next_second_draws(j.m, 8);
  const auto mark = mark_draws(j.m);
  GET_LINK_CAPACITY(j.m);
  const float f = 6.0f * 0.55f - 3.0f;
  for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ(j.m.CAPACITY(1, k), f >= u[k - 1] ? 4.0f : 3.0f) << k;
  EXPECT_EQ(j.m.CAPTOT(1), 3.0f);
  EXPECT_EQ(j.m.LEFT_CAPACITY(1), 0.0f);
  // l6 draws next: 6 x 0.5 = 3.0 on each movement takes no draw.
  EXPECT_EQ(draws_since(j.m, mark), 4);
  EXPECT_EQ(j.m.CAPACITY(6, 2), 3.0f);
}

TEST(LinkCapacityFrame, TotalRoundsHalfAwayFromZeroAndTrucksAndWeatherLowerTheRate) {
  Junction j;
  j.control(1, 6);
  j.m.MAXFLOWRATEORIG(1) = 0.25f;  // 1.5 vehicles: the total is 2
  j.m.MAXFLOWRATEORIG(6) = 0.5f;
  j.m.TRUCKPCT(6) = 0.5f;
  j.m.DYNPCE(6) = 3.0f;  // h = 1 / (1 + 0.5 x 2) = 0.5
  j.m.LINKWAF(6, 6) = 0.8f;
  GET_LINK_CAPACITY(j.m);
  EXPECT_EQ(j.m.CAPTOT(1), 2.0f);
  EXPECT_FLOAT_EQ(j.m.MAXFLOWRATE(6), 0.2f);
  EXPECT_EQ(j.m.CAPTOT(6), 1.0f);  // NINT(6 x 0.2)
}

TEST(LinkCapacityFrame, OriginConnectorsTakeTheirRatePerMinuteAndDestinationConnectorsNothing) {
  // A connector network: origin node 6 feeds node 1 through l1 (type 100),
  // which has three successors; l4 is a destination connector.
  testing::HandNetwork h(7, {{1, 2, 3}, {1, 3, 3}, {1, 4, 3}, {2, 7, 99}, {6, 1, 100}}, {7}, 1);
  Model& m = h.m;
  m.SIMINTERVAL = 0.1f;
  for (int32_t l = 1; l <= 5; ++l) m.MAXFLOWRATE(l) = m.MAXFLOWRATEORIG(l) = 100.0f;
  m.CAPTOT(4) = 7.0f;
  for (int32_t k = 1; k <= 3; ++k) m.GREEN(5, k) = 0;
  GET_LINK_CAPACITY(m);
  ASSERT_EQ(m.LLINK(5, 12), 3);
  EXPECT_FLOAT_EQ(m.CAPTOT(5), 10.0f);
  for (int32_t k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(m.CAPACITY(5, k), 10.0f);
  EXPECT_EQ(m.CAPTOT(4), 0.0f);
}

TEST(LinkCapacityFrame, AStalePoolOfAnEarlierControlTypeIsNotSpent) {
  // Under the earlier plan the centre was uncontrolled and l1's left slot
  // (3) and turn pools held vehicles; now a signal gives the left turn no
  // green. Nothing may be left to cross on.
  Junction j;
  j.control(4, 6);
  j.m.GREEN(1, 3) = 0;
  j.m.CAPACITY(1, 3) = 3.0f;
  j.m.LEFT_CAPACITY(1) = 2.0f;
  j.m.RIGHT_CAPACITY(6) = 2.0f;
  j.m.GREEN(6, 3) = 0;  // l6's right turn has red too
  GET_LINK_CAPACITY(j.m);
  EXPECT_EQ(j.m.CAPACITY(1, 3), 0.0f);
  EXPECT_EQ(j.m.LEFT_CAPACITY(1), 0.0f);
  EXPECT_EQ(j.m.RIGHT_CAPACITY(6), 0.0f);
}

TEST(UncontrolledCapacity, TypeFiveLinksFillTurnPoolsTheLaterMovementStanding) {
  // Two lanes at a saturation flow of 1.0 veh/s: the left pool of a 6 s
  // interval is 6 x 0.5 = 3, the right pool and the other movements
  // 6 x MAXFLOWRATE; the turn slots of CAPACITY stay empty.
  Junction j;
  j.control(1, 6);
  j.m.LINK_IDEN(1) = 5;
  j.m.NLANES(1) = 2;
  j.m.SATFLOWRATE(1) = 1.0f;
  j.m.MAXFLOWRATEORIG(1) = 0.75f;
  j.m.TRUCKPCT(1) = 1.0f;
  j.m.DYNPCE(1) = 1.5f;  // MAXFLOWRATE 0.5: the left pool ignores it
  GET_LINK_CAPACITY(j.m);
  EXPECT_EQ(j.m.LEFT_CAPACITY(1), 3.0f);
  EXPECT_EQ(j.m.RIGHT_CAPACITY(1), 3.0f);
  EXPECT_EQ(j.m.CAPACITY(1, 1), 3.0f);  // U-turn
  EXPECT_EQ(j.m.CAPACITY(1, 2), 3.0f);  // through
  EXPECT_EQ(j.m.CAPACITY(1, 3), 0.0f);
  EXPECT_EQ(j.m.CAPACITY(1, 4), 0.0f);

  // A second left movement in slot 1 with 3 s of green: its pool (1.5,
  // drawn) is overwritten by slot 3's whole 3.0. Inputs set by hand
  // between two updates mark the link, as their writers in a run do.
  j.m.MOVE(1, 1) = 1;
  j.m.GREEN(1, 1) = 3;
  mark_link_changed(j.m, 1);
  GET_LINK_CAPACITY(j.m);
  EXPECT_EQ(j.m.LEFT_CAPACITY(1), 3.0f);
}

TEST(UncontrolledCapacity, OtherLinkTypesRunEveryMovementAtTheLinkRate) {
  // A freeway link (type 1) gets green x MAXFLOWRATE on every movement,
  // turns included, and no turn pools.
  Junction j;
  j.control(1, 6);
  j.m.LINK_IDEN(1) = 1;
  GET_LINK_CAPACITY(j.m);
  for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ(j.m.CAPACITY(1, k), 3.0f) << k;
  EXPECT_EQ(j.m.LEFT_CAPACITY(1), 0.0f);
  EXPECT_EQ(j.m.RIGHT_CAPACITY(1), 0.0f);
  EXPECT_EQ(j.m.CAPTOT(1), 3.0f);
}

// Rows of "StopCap4Way.dat": through, left, right per lane-hour.
void four_way_table(Model& m) {
  const int32_t rows[4][3] = {{600, 300, 900}, {540, 450, 720}, {480, 500, 600}, {420, 360, 540}};
  m.STOPCAP4W_ROWS = 4;
  m.STOPCAP4W_COLS = 3;
  m.STOPCAP4W.deallocate();
  m.STOPCAP4W.allocate_dims({Dim{1, 4}, Dim{1, 3}}, "STOPCAP4W");
  for (int32_t r = 1; r <= 4; ++r)
    for (int32_t c = 1; c <= 3; ++c) m.STOPCAP4W(r, c) = rows[r - 1][c - 1];
}

TEST(FourWayStopCapacity, TableRowFollowsTheQueuedApproachesAndTheTotalIsTheLargestMovement) {
  struct Case {
    int8_t total_count;
    float thru, left, right, other;  // before rounding, 2 lanes x 6 s
  };
  // s = 12 lane-seconds; other = s x (thru column + right) x 0.5 / 3600.
  const Case cases[] = {
      {0, 2.0f, 1.0f, 3.0f, 2.5f},
      {2, 1.6f, 1.6666666f, 2.0f, 1.8f},
      {3, 1.4f, 1.2f, 1.8f, 1.6f},
      {7, 1.4f, 1.2f, 1.8f, 1.6f},
  };
  for (const Case& c : cases) {
    Junction j;
    j.control(3, 6);
    four_way_table(j.m);
    j.m.NLANES(1) = 2;
    j.m.TOTAL_COUNT(1) = c.total_count;
    j.m.CAPTOT(1) = 99.0f;
    const std::vector<float> u = next_second_draws(j.m, 4);
    GET_LINK_CAPACITY(j.m);
    // Values in slot order: U-turn (other), through, left, right; each
    // with a fraction draws once.
    int d = 0;
    auto rounded = [&](float v) {
      const float t = static_cast<float>(static_cast<int>(v));
      if (v - t <= 0.0001f) return v;
      return v - t >= u[d++] ? t + 1.0f : t;
    };
    const float other = rounded(c.other), thru = rounded(c.thru), left = rounded(c.left),
                right = rounded(c.right);
    EXPECT_EQ(j.m.CAPACITY(1, 1), other) << int(c.total_count);
    EXPECT_EQ(j.m.CAPACITY(1, 2), thru) << int(c.total_count);
    EXPECT_EQ(j.m.LEFT_CAPACITY(1), left) << int(c.total_count);
    EXPECT_EQ(j.m.RIGHT_CAPACITY(1), right) << int(c.total_count);
    EXPECT_EQ(j.m.CAPACITY(1, 3), 0.0f);
    EXPECT_EQ(j.m.CAPACITY(1, 4), 0.0f);
    EXPECT_EQ(j.m.CAPTOT(1), std::max({other, thru, left, right})) << int(c.total_count);
  }
}

TEST(FourWayStopCapacity, ALinkWithoutMovementsEndsEmptyAndASmallTableIsRefused) {
  Junction j;
  j.control(3, 6);
  four_way_table(j.m);
  // l3 (2 -> 3) ends at node 3: make node 3 a four-way stop; l3 has one
  // movement, l6. Take it away.
  j.m.NODE(3, 2) = 3;
  j.m.LLINK(3, 12) = 0;
  j.m.CAPTOT(3) = 4.0f;
  j.m.CAPACITY(3, 1) = 4.0f;
  GET_LINK_CAPACITY(j.m);
  EXPECT_EQ(j.m.CAPTOT(3), 0.0f);
  EXPECT_EQ(j.m.CAPACITY(3, 1), 0.0f);

  j.m.STOPCAP4W_ROWS = 3;
  EXPECT_THROW(GET_LINK_CAPACITY(j.m), RunStopped);
  EXPECT_EQ(j.error_log(),
            std::vector<std::string>{
                " Error in StopCap4Way.dat: a four-way stop needs 4 rows of 3 columns"});
}

}  // namespace
}  // namespace mervalton
