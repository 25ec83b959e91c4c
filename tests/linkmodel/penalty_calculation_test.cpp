// Turn penalties and the rolling discharge window, on the junction of
// link_fixture.h: l1 carries the queue, its left turn is l4, its U-turn l2
// (into zone 1's destination node 1).
#include <gtest/gtest.h>

#include "linkmodel/link_fixture.h"
#include "linkmodel/linkmodel.h"
#include "model/constants.h"
#include "model/record_lists.h"

namespace mervalton {
namespace {

using testing::Junction;

struct PenaltyJunction : Junction {
  PenaltyJunction() {
    control(1, 6);
    allow_all();
    for (int32_t v = 1; v <= 40; ++v) m.JDEST(v) = 1;
  }
  float backward(int32_t into, int32_t from) {
    return m.PENALTY(m.FORTOBACKLINK(into), slot_into(into, from));
  }
};

TEST(PenaltyCalculation, FirstCallOnAnEmptyNetworkSitsAtTheFloors) {
  // The written slot gets the full rate 0.5, the nine others are 0: mean
  // 0.05. Left delay 0.002, general delay 0.001: 0.003 for a left or U-turn
  // without a bay, 0.002 with one, 0.001 for the others.
  PenaltyJunction j;
  j.m.BAY(6) = 1;
  PENALTY_CALCULATION(j.m, 1);
  EXPECT_EQ(j.m.DELAYSLOT, 1);
  EXPECT_FLOAT_EQ(j.m.AVEOUTFLOW(1), 0.05f);
  EXPECT_FLOAT_EQ(j.m.AVEOUTLEFT(1), 0.001f);
  const float l1[4] = {0.003f, 0.001f, 0.003f, 0.001f};  // U-turn, through, left, right
  const float l6[4] = {0.001f, 0.002f, 0.001f, 0.002f};  // through, U-turn, right, left
  for (int32_t k = 1; k <= 4; ++k) {
    EXPECT_FLOAT_EQ(j.m.OPENALTY(1, k), l1[k - 1]) << k;
    EXPECT_FLOAT_EQ(j.m.OPENALTY(6, k), l6[k - 1]) << k;
    EXPECT_FLOAT_EQ(j.backward(j.m.LLINK(1, k), 1), l1[k - 1]) << k;
  }
  // Beyond the movement count, and on a link without movements (l4 ends at
  // a node nothing leaves), everything stays prevented.
  EXPECT_EQ(j.m.OPENALTY(1, 5), BIGPENALTY);
  EXPECT_EQ(j.m.OPENALTY(4, 1), BIGPENALTY);
  EXPECT_EQ(j.m.PENALTY(j.m.FORTOBACKLINK(1), 2), BIGPENALTY);
}

TEST(PenaltyCalculation, QueueDelaysFromTheWindowMeansCappedOnlyInThePenalties) {
  struct Case {
    int32_t left_turners;
    int8_t bay;
    float left_delay, delay, left_penalty, through_penalty;
  };
  // Queue 10, means 0.05 (left) and 0.5 veh/s: 4 left turners wait 4 / 3
  // minutes, the other 6 wait 6 / 30; forty left turners wait 13.333, but a
  // turn costs at most 10.
  const Case cases[] = {{4, 0, 4.0f / 3.0f, 0.2f, 4.0f / 3.0f + 0.2f, 0.2f},
                        {4, 1, 4.0f / 3.0f, 0.2f, 4.0f / 3.0f, 0.2f},
                        {40, 0, 40.0f / 3.0f, 0.001f, 10.0f, 0.001f}};
  for (const Case& c : cases) {
    PenaltyJunction j;
    j.m.SIMINTERVAL = 1.0f;  // 60 s steps
    j.control(1, 60);
    j.m.BAY(1) = c.bay;
    for (int32_t s = 1; s <= 10; ++s) {
      j.m.DELAYSTEP(1, s) = 0.5f;
      j.m.DELAYLEFT(1, s) = 0.05f;
    }
    // The written slot repeats the means: 0.5 x 60 > 10 queued, and 3 of
    // the left turners left in this step (3 / 60).
    j.m.VEHICLE_QUEUE(1) = 10;
    j.m.OUTLEFT(1) = 3;
    j.m.OUTFLOW(1) = 7;
    for (int32_t v = 1; v <= c.left_turners; ++v) j.put_vehicle(v, 1, true, 4);
    PENALTY_CALCULATION(j.m, 1);
    EXPECT_FLOAT_EQ(j.m.AVEOUTFLOW(1), 0.5f);
    EXPECT_FLOAT_EQ(j.m.AVEOUTLEFT(1), 0.05f);
    EXPECT_FLOAT_EQ(j.m.OUTFLOW2(1, 1), 7.0f / 60.0f);
    EXPECT_FLOAT_EQ(j.m.TURNVEHSO(1, 1), static_cast<float>(c.left_turners));
    EXPECT_NEAR(j.m.TURNVEH(1, 1), c.left_delay, 1e-4f);
    EXPECT_NEAR(j.m.TURNVEH(1, 11), c.delay, 1e-5f);
    EXPECT_NEAR(j.m.OPENALTY(1, 3), c.left_penalty, 1e-4f);  // left
    EXPECT_NEAR(j.m.OPENALTY(1, 1), c.left_penalty, 1e-4f);  // U-turn
    EXPECT_NEAR(j.m.OPENALTY(1, 2), c.through_penalty, 1e-5f);
    EXPECT_NEAR(j.backward(4, 1), c.left_penalty, 1e-4f);
  }
}

TEST(PenaltyCalculation, AQueueTheRateClearsInOneStepCountsTheFullRateElseTheObservedOutflow) {
  // 0.5 veh/s over 6 s clears 2 queued vehicles but not 3.
  for (int32_t queue : {2, 3}) {
    PenaltyJunction j;
    j.m.VEHICLE_QUEUE(1) = queue;
    j.m.OUTFLOW(1) = 1;
    PENALTY_CALCULATION(j.m, 1);
    EXPECT_FLOAT_EQ(j.m.DELAYSTEP(1, 1), queue == 2 ? 0.5f : 1.0f / 6.0f) << queue;
  }
}

TEST(PenaltyCalculation, PreventedMovementsIntoADestinationConnectorCostNothingBackwards) {
  PenaltyJunction j;
  j.m.LINK_IDEN(2) = 99;
  j.m.GEOPREVENTFOR(1, 1) = 1;  // l1 -> l2
  j.m.GEOPREVENTBACK(j.m.FORTOBACKLINK(2), j.slot_into(2, 1)) = 1;
  j.m.SIGNALPREVENTFOR(1, 2) = 1;  // l1 -> l3
  j.m.SIGNALPREVENTBACK(j.m.FORTOBACKLINK(3), j.slot_into(3, 1)) = 1;
  PENALTY_CALCULATION(j.m, 1);
  EXPECT_EQ(j.m.OPENALTY(1, 1), BIGPENALTY);
  EXPECT_EQ(j.backward(2, 1), 0.0f);
  EXPECT_EQ(j.m.OPENALTY(1, 2), BIGPENALTY);
  EXPECT_EQ(j.backward(3, 1), BIGPENALTY);
}

// In a run (link marks made), a slot given the value it holds keeps the
// window's mean as it stands, but only once the mean was taken over the
// window: here the window is full of 0.5 before the first call, its mean
// still 0 from the allocation.
TEST(PenaltyCalculation, AWindowRepeatingItsSlotKeepsItsMeanOnceTaken) {
  PenaltyJunction j;
  start_link_marks(j.m, j.m.NOOFARCS);
  for (int32_t s = 1; s <= 10; ++s) j.m.DELAYSTEP(1, s) = 0.5f;
  ASSERT_EQ(j.m.AVEOUTFLOW(1), 0.0f);
  for (int call = 1; call <= 11; ++call) {
    PENALTY_CALCULATION(j.m, call);
    EXPECT_FLOAT_EQ(j.m.AVEOUTFLOW(1), 0.5f) << call;
  }
  // Three queued, one out in 6 s: the slot of call 12 (slot 2) takes 1 / 6.
  j.m.VEHICLE_QUEUE(1) = 3;
  j.m.OUTFLOW(1) = 1;
  PENALTY_CALCULATION(j.m, 12);
  EXPECT_FLOAT_EQ(j.m.AVEOUTFLOW(1), (9.0f * 0.5f + 1.0f / 6.0f) / 10.0f);
}

TEST(PenaltyCalculation, TheWindowSlotWrapsAfterTenCalls) {
  PenaltyJunction j;
  for (int call = 1; call <= 11; ++call) PENALTY_CALCULATION(j.m, call);
  EXPECT_EQ(j.m.DELAYSLOT, 1);
}

TEST(PenaltyCalculation, VehiclesAreCountedByTheNextLinkTheirPathGives) {
  // Path positions: 1 is node 2 (the end of l1), 2 the next node.
  // v1 crossed onto l1 and still names l1: counted by its path (node 4,
  // left), NEXLINK unchanged. v2 has no next link: it gets l3 (through).
  // v3's path leads into its destination node 1: not counted. v4 names the
  // left turn itself.
  PenaltyJunction j;
  const int32_t next_node[4] = {4, 3, 1, 4};
  const int32_t nexlink[4] = {1, 0, 1, 4};
  for (int32_t v = 1; v <= 4; ++v) {
    VHCATT_INSERT(j.m, v, 1, 1, 2.0f);
    VHCATT_INSERT(j.m, v, 2, 1, static_cast<float>(next_node[v - 1]));
    j.m.ICURRNT(v) = 1;
    j.put_vehicle(v, 1, false, nexlink[v - 1]);
  }
  PENALTY_CALCULATION(j.m, 1);
  EXPECT_EQ(j.m.TURNVEHSO(1, 1), 2.0f);
  EXPECT_EQ(j.m.TURNVEHSO(1, 2), 1.0f);
  EXPECT_EQ(j.m.TURNVEHSO(1, 3), 0.0f);
  EXPECT_EQ(j.m.NEXLINK(1), 1);
  EXPECT_EQ(j.m.NEXLINK(2), 3);
}

TEST(PenaltyCalculation, ACountedTurnFollowsTheVehicleWhenItsPathOrNextLinkChanges) {
  // v1 on l1 is counted once by its path's next node 4 (left, column 1),
  // then something changes and it is counted again. Each change must move
  // it to through (column 2, node 3 or link l3).
  struct Case {
    const char* change;
    void (*apply)(Model&);
  };
  const Case cases[] = {
      // It dwelt at a stop at l1's end and was given a new path from there:
      // back on l1 naming l1, at the same path position, heading for node 3.
      {"re-entered with a new path",
       [](Model& m) {
         MTXJ_REMOVE(m, 1, 1);
         VHCATT_INSERT(m, 1, 2, 1, 3.0f);
         MTXJ_INSERT(m, 1, 1);
       }},
      // It reached l1's end and chose l3.
      {"chose its next link", [](Model& m) { m.NEXLINK(1) = 3; }},
  };
  for (const Case& c : cases) {
    PenaltyJunction j;
    VHCATT_INSERT(j.m, 1, 1, 1, 2.0f);
    VHCATT_INSERT(j.m, 1, 2, 1, 4.0f);
    j.m.ICURRNT(1) = 1;
    j.put_vehicle(1, 1, false, 1);
    PENALTY_CALCULATION(j.m, 1);
    ASSERT_EQ(j.m.TURNVEHSO(1, 1), 1.0f) << c.change;
    c.apply(j.m);
    PENALTY_CALCULATION(j.m, 2);
    EXPECT_EQ(j.m.TURNVEHSO(1, 1), 0.0f) << c.change;
    EXPECT_EQ(j.m.TURNVEHSO(1, 2), 1.0f) << c.change;
  }
}

TEST(PenaltyCalculation, ATurnKeptOnEntryIsTheOneTheCountGives) {
  // v1 has just crossed onto l1 and names l1; its path's next node decides
  // the column: node 4 is the left turn (column 1), node 3 through
  // (column 2), node 1 zone 1's destination (not counted). The turn is
  // kept at the entry, after its position moved on, and the count must
  // then show the column the path gives, not one read before the move.
  struct Case {
    int32_t next_node;
    float left, through;
  };
  const Case cases[] = {{4, 1.0f, 0.0f}, {3, 0.0f, 1.0f}, {1, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    PenaltyJunction j;
    PENALTY_CALCULATION(j.m, 1);  // makes this run's kept turns
    // Before the crossing the vehicle stood at position 1 heading for the
    // left turn; the crossing moves it to position 2.
    VHCATT_INSERT(j.m, 1, 1, 1, 2.0f);
    VHCATT_INSERT(j.m, 1, 2, 1, 4.0f);
    VHCATT_INSERT(j.m, 1, 3, 1, static_cast<float>(c.next_node));
    j.m.ICURRNT(1) = 1;
    j.put_vehicle(1, 1, false, 1);
    j.m.ICURRNT(1) = 2;
    keep_turn_on_entry(j.m, 1, 1);
    PENALTY_CALCULATION(j.m, 2);
    EXPECT_EQ(j.m.TURNVEHSO(1, 1), c.left) << c.next_node;
    EXPECT_EQ(j.m.TURNVEHSO(1, 2), c.through) << c.next_node;
  }
}

TEST(PenaltyCalculation, APathRefusedAtTheEntryStillStopsTheRunAtTheCount) {
  // Nothing is kept for a path naming no link out of node 2 (node 2 to
  // node 2): the count works it out and stops there, as without the entry.
  PenaltyJunction j;
  PENALTY_CALCULATION(j.m, 1);
  VHCATT_INSERT(j.m, 1, 1, 1, 2.0f);
  VHCATT_INSERT(j.m, 1, 2, 1, 2.0f);
  j.m.ICURRNT(1) = 1;
  j.put_vehicle(1, 1, false, 1);
  keep_turn_on_entry(j.m, 1, 1);
  EXPECT_THROW(PENALTY_CALCULATION(j.m, 2), RunStopped);
  EXPECT_EQ(j.error_log(), std::vector<std::string>{" Penalty Calculation when finding next link"});
}

TEST(PenaltyCalculation, APathWithoutALinkToItsNextNodeStopsTheRun) {
  PenaltyJunction j;
  VHCATT_INSERT(j.m, 1, 1, 1, 2.0f);
  VHCATT_INSERT(j.m, 1, 2, 1, 2.0f);  // no link from node 2 to node 2
  j.m.ICURRNT(1) = 1;
  j.put_vehicle(1, 1, false, 0);
  EXPECT_THROW(PENALTY_CALCULATION(j.m, 1), RunStopped);
  EXPECT_EQ(j.error_log(), std::vector<std::string>{" Penalty Calculation when finding next link"});
}

}  // namespace
}  // namespace mervalton
