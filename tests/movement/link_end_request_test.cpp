// The stop line: which capacity a crossing takes, when a vehicle files a
// request and when it waits, how remainders below one vehicle are settled
// by a draw, and what a wait adds to the vehicle's clocks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "events/events.h"
#include "model/random.h"
#include "movement/movement_fixture.h"

namespace mervalton {
namespace {

using testing::MoveNet;
using testing::NetSpec;
using testing::Streams;

//   3 -5-> 6 -9-> 8 -11-> 9, with the other links of the walk network;
// link 5's only successor is link 9 (movement slot 1).
NetSpec net() {
  NetSpec s;
  s.nodes = 9;
  s.links = {{1, 2}, {1, 3}, {2, 3}, {2, 4}, {3, 6}, {3, 7},
             {4, 6}, {5, 6}, {6, 8}, {7, 8}, {8, 9}};
  s.dest_nodes = {9};
  return s;
}

// The next number of the second generator, without taking it.
float peek_second(const Model& m) {
  auto probe = std::make_unique<Model>();
  probe->CMG_S1 = m.CMG_S1;
  probe->CMG_S2 = m.CMG_S2;
  return second_generator_draw(*probe);
}

std::string i12(int32_t v) {
  std::string s = std::to_string(v);
  return std::string(12 - s.size(), ' ') + s;
}
std::string i5(int32_t v) {
  std::string s = std::to_string(v);
  return std::string(5 - s.size(), ' ') + s;
}

// One vehicle at the end of link 5 bound for link 9, against the pools of
// link 5; the table gives the pools before and after.
TEST(LinkEndRequest, CapacityBranches) {
  struct Case {
    const char* name;
    int move, bay, bayr, link_type, vehicle_type;
    bool queued;
    float left, right, cap, captot;  // before
    bool request;
    float left_after, right_after, cap_after, captot_after;
  };
  const float q = 0.5f / 0.55f;  // a queued car's share: service over saturation rate
  // The link and the vehicle; the pools before; the request and the pools
  // after.
  // clang-format off
  const Case cases[] = {
      {.name = "left with a bay takes the left pool only",
       .move = 1, .bay = 1, .bayr = 0, .link_type = 3, .vehicle_type = 1, .queued = false,
       .left = 3, .right = 0, .cap = 5, .captot = 5,
       .request = true, .left_after = 2, .right_after = 0, .cap_after = 5, .captot_after = 5},
      {.name = "a truck turning left takes one",
       .move = 1, .bay = 1, .bayr = 0, .link_type = 1, .vehicle_type = 2, .queued = true,
       .left = 3, .right = 0, .cap = 5, .captot = 5,
       .request = true, .left_after = 2, .right_after = 0, .cap_after = 5, .captot_after = 5},
      {.name = "left without a bay takes the total too",
       .move = 1, .bay = 0, .bayr = 0, .link_type = 3, .vehicle_type = 1, .queued = false,
       .left = 3, .right = 0, .cap = 5, .captot = 5,
       .request = true, .left_after = 2, .right_after = 0, .cap_after = 5, .captot_after = 4},
      {.name = "U-turn counts as left",
       .move = 6, .bay = 0, .bayr = 0, .link_type = 3, .vehicle_type = 1, .queued = false,
       .left = 3, .right = 0, .cap = 5, .captot = 5,
       .request = true, .left_after = 2, .right_after = 0, .cap_after = 5, .captot_after = 4},
      {.name = "left with no left pool goes by its movement",
       .move = 1, .bay = 0, .bayr = 0, .link_type = 3, .vehicle_type = 1, .queued = false,
       .left = 0, .right = 0, .cap = 5, .captot = 5,
       .request = true, .left_after = 0, .right_after = 0, .cap_after = 4, .captot_after = 4},
      {.name = "left, no bay, total used up: waits",
       .move = 1, .bay = 0, .bayr = 0, .link_type = 3, .vehicle_type = 1, .queued = false,
       .left = 3, .right = 0, .cap = 5, .captot = 0,
       .request = false, .left_after = 3, .right_after = 0, .cap_after = 5, .captot_after = 0},
      {.name = "right with a bay",
       .move = 3, .bay = 0, .bayr = 1, .link_type = 3, .vehicle_type = 1, .queued = false,
       .left = 0, .right = 3, .cap = 5, .captot = 5,
       .request = true, .left_after = 0, .right_after = 2, .cap_after = 5, .captot_after = 5},
      {.name = "right without a bay, freeway: total kept",
       .move = 3, .bay = 0, .bayr = 0, .link_type = 1, .vehicle_type = 1, .queued = false,
       .left = 0, .right = 3, .cap = 5, .captot = 5,
       .request = true, .left_after = 0, .right_after = 2, .cap_after = 5, .captot_after = 5},
      {.name = "right without a bay, arterial",
       .move = 3, .bay = 0, .bayr = 0, .link_type = 3, .vehicle_type = 1, .queued = false,
       .left = 0, .right = 3, .cap = 5, .captot = 5,
       .request = true, .left_after = 0, .right_after = 2, .cap_after = 5, .captot_after = 4},
      {.name = "right, no bay, total used up: waits",
       .move = 3, .bay = 0, .bayr = 0, .link_type = 3, .vehicle_type = 1, .queued = false,
       .left = 0, .right = 3, .cap = 5, .captot = 0,
       .request = false, .left_after = 0, .right_after = 3, .cap_after = 5, .captot_after = 0},
      {.name = "right with no right pool goes by its movement",
       .move = 3, .bay = 0, .bayr = 0, .link_type = 3, .vehicle_type = 1, .queued = false,
       .left = 0, .right = 0, .cap = 5, .captot = 5,
       .request = true, .left_after = 0, .right_after = 0, .cap_after = 4, .captot_after = 4},
      {.name = "truck through on a freeway counts 1.5",
       .move = 2, .bay = 0, .bayr = 0, .link_type = 1, .vehicle_type = 2, .queued = false,
       .left = 0, .right = 0, .cap = 5, .captot = 5,
       .request = true, .left_after = 0, .right_after = 0, .cap_after = 3.5f, .captot_after = 3.5f},
      {.name = "truck through on an arterial counts 1",
       .move = 2, .bay = 0, .bayr = 0, .link_type = 3, .vehicle_type = 2, .queued = false,
       .left = 0, .right = 0, .cap = 5, .captot = 5,
       .request = true, .left_after = 0, .right_after = 0, .cap_after = 4, .captot_after = 4},
      {.name = "a queued car leaves at the service rate",
       .move = 2, .bay = 0, .bayr = 0, .link_type = 3, .vehicle_type = 1, .queued = true,
       .left = 0, .right = 0, .cap = 5, .captot = 5,
       .request = true, .left_after = 0, .right_after = 0,
       .cap_after = 5 - q, .captot_after = 5 - q},
      {.name = "no movement capacity: waits",
       .move = 2, .bay = 0, .bayr = 0, .link_type = 3, .vehicle_type = 1, .queued = false,
       .left = 0, .right = 0, .cap = 0, .captot = 5,
       .request = false, .left_after = 0, .right_after = 0, .cap_after = 0, .captot_after = 5},
      {.name = "no total: waits",
       .move = 2, .bay = 0, .bayr = 0, .link_type = 3, .vehicle_type = 1, .queued = false,
       .left = 0, .right = 0, .cap = 5, .captot = 0,
       .request = false, .left_after = 0, .right_after = 0, .cap_after = 5, .captot_after = 0},
      {.name = "a tiny remainder still lets one through",
       .move = 2, .bay = 0, .bayr = 0, .link_type = 3, .vehicle_type = 1, .queued = false,
       .left = 0, .right = 0, .cap = 0.000005f, .captot = 5,
       .request = true, .left_after = 0, .right_after = 0,
       .cap_after = 0.000005f - 1.0f, .captot_after = 4},
  };
  // clang-format on
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    MoveNet n(net());
    Model& m = n.m;
    m.MOVE(5, 1) = static_cast<int8_t>(cs.move);
    m.BAY(5) = static_cast<int8_t>(cs.bay);
    m.BAYR(5) = static_cast<int8_t>(cs.bayr);
    m.LINK_IDEN(5) = cs.link_type;
    m.SATFLOWRATE(5) = 0.55f;
    m.LEFT_CAPACITY(5) = cs.left;
    m.RIGHT_CAPACITY(5) = cs.right;
    m.CAPACITY(5, 1) = cs.cap;
    m.CAPTOT(5) = cs.captot;
    const int32_t v = n.add_vehicle(5, cs.queued ? 0.0f : 0.03f, {6, 8, 9}, 1, cs.vehicle_type);
    m.QFLAG(v) = cs.queued;
    const Streams before(m);
    VEHICLE_MOVING(m, 0.0f);
    EXPECT_EQ(m.INTOO(9).NTRAN, cs.request ? 1 : 0);
    EXPECT_EQ(m.QFLAG(v), cs.queued || !cs.request);
    EXPECT_FLOAT_EQ(m.LEFT_CAPACITY(5), cs.left_after);
    EXPECT_FLOAT_EQ(m.RIGHT_CAPACITY(5), cs.right_after);
    EXPECT_FLOAT_EQ(m.CAPACITY(5, 1), cs.cap_after);
    EXPECT_FLOAT_EQ(m.CAPTOT(5), cs.captot_after);
    // Whole pools and empty ones take no draw.
    EXPECT_EQ(testing::second_draws_since(before, m), 0);
    if (!cs.request) {
      // The wait fills the rest of the step: no time is lost or counted twice.
      EXPECT_FLOAT_EQ(m.XPAR(v), 0.0f);
      EXPECT_FLOAT_EQ(m.TTILNOW(v), 0.1f);
    }
  }
}

// A queued car on a ramp metered down to 0.14 veh/s (saturation 0.5):
// unmetered, it would take 0.14 / 0.5 = 0.28 of a crossing, so the 1
// vehicle of a step's metered capacity would let 1 / 0.28 = 4 of the queue
// go and the meter would not hold a queue at all. While the meter governs
// the link, a waiting vehicle takes a whole crossing (a truck on a
// freeway-class link its 1.5 equivalents).
TEST(LinkEndRequest, AMeterReleasesItsQueueOneVehicleAtATime) {
  struct Case {
    const char* name;
    bool metered;
    int link_type, vehicle_type;
    float cap_after;
  };
  const Case cases[] = {
      {"no meter: service over saturation", false, 3, 1, 3.0f - 0.28f},
      {"metered: one crossing", true, 3, 1, 2.0f},
      {"metered freeway truck: its equivalents", true, 1, 2, 1.5f},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    MoveNet n(net());
    Model& m = n.m;
    m.MOVE(5, 1) = 2;
    m.LINK_IDEN(5) = cs.link_type;
    m.MAXFLOWRATEORIG(5) = 0.14f;
    m.SATFLOWRATE(5) = 0.5f;
    m.CAPACITY(5, 1) = 3.0f;
    m.CAPTOT(5) = 3.0f;
    if (cs.metered) {
      m.ramp_meter_holds.assign(static_cast<size_t>(m.NOOFARCS) + 1, 0);
      m.ramp_meter_holds[5] = 1;
    }
    const int32_t v = n.add_vehicle(5, 0.0f, {6, 8, 9}, 1, cs.vehicle_type);
    m.QFLAG(v) = true;
    VEHICLE_MOVING(m, 0.0f);
    EXPECT_EQ(m.INTOO(9).NTRAN, 1);
    EXPECT_FLOAT_EQ(m.CAPACITY(5, 1), cs.cap_after);
    EXPECT_FLOAT_EQ(m.CAPTOT(5), cs.cap_after);
  }
}

// A queued car at the end of link 5 (one lane): network rate 0.4 veh/s, a
// rate of 0.3 in force that something else set, saturation 0.5. Incident
// severity 0.5 (rate 0.4 x 0.5 = 0.2, put back to the network rate 0.4),
// work zone 900 an hour per lane (rate 0.25, put back to the rate it
// found), checked at whole minutes 1, 2, ... up to `at`. The share is the
// rate before the event that lowers the link (before the first of them
// when both act) over saturation; taken at the lowered rate the queue
// would cancel the event out. Once nothing lowers the link the rate in
// force counts again, also one that changes later (`later`).
TEST(LinkEndRequest, BehindAnIncidentOrAWorkZoneAQueuedCarTakesTheShareOfTheRateBefore) {
  constexpr float kNone = -1.0f;
  struct Case {
    const char* name;
    float inci_start, inci_end, wz_start, wz_end;
    int32_t at;
    float later;  // rate set by hand after the checks, kNone for none
    float share;
  };
  const Case cases[] = {
      {"no event: the rate in force", 50, 60, 50, 60, 2, kNone, 0.3f / 0.5f},
      {"incident: the network rate it puts back", 1, 5, 50, 60, 2, kNone, 0.4f / 0.5f},
      {"work zone: the rate it found", 50, 60, 1, 5, 2, kNone, 0.3f / 0.5f},
      {"incident, then a work zone over it", 1, 5, 2, 4, 3, kNone, 0.4f / 0.5f},
      {"work zone, then an incident under it", 2, 8, 1, 5, 3, kNone, 0.3f / 0.5f},
      {"the work zone over, its incident governs", 2, 8, 1, 5, 6, kNone, 0.4f / 0.5f},
      {"after the incident", 1, 3, 50, 60, 4, 0.35f, 0.35f / 0.5f},
      {"after the work zone", 50, 60, 1, 3, 4, 0.35f, 0.35f / 0.5f},
      {"after both", 1, 5, 2, 4, 6, 0.35f, 0.35f / 0.5f},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    NetSpec with_events = net();
    with_events.incidents = 1;
    with_events.workzones = 1;
    MoveNet n(with_events);
    Model& m = n.m;
    m.INPUT_FLOW_RATE_ORIG(5) = 0.4f;
    m.MAXFLOWRATEORIG(5) = 0.3f;
    m.SATFLOWRATE(5) = 0.5f;
    m.INCIL(1) = 5;
    m.INCI(1, 1) = cs.inci_start;
    m.INCI(1, 2) = cs.inci_end;
    m.INCI(1, 3) = 0.5f;
    m.WORKZONE(1) = WORKZONE_REC{m.IUNOD(5), m.IDNOD(5), cs.wz_start, cs.wz_end, 0.3f, 30, 900};
    for (int32_t k = 1; k <= cs.at; ++k) {
      INCI_CHECK(m, static_cast<float>(k));
      WZ_CHECK(m, static_cast<float>(k));
    }
    if (cs.later != kNone) m.MAXFLOWRATEORIG(5) = cs.later;
    m.CAPACITY(5, 1) = 3.0f;
    m.CAPTOT(5) = 3.0f;
    const int32_t v = n.add_vehicle(5, 0.0f, {6, 8, 9});
    m.QFLAG(v) = true;
    VEHICLE_MOVING(m, 0.0f);
    EXPECT_EQ(m.INTOO(9).NTRAN, 1);
    EXPECT_FLOAT_EQ(m.CAPACITY(5, 1), 3.0f - cs.share);
    EXPECT_FLOAT_EQ(m.CAPTOT(5), 3.0f - cs.share);
  }
}

// A remainder c below one vehicle becomes 1 when c is above the draw u and
// 0 otherwise; values of 1 or more and below 0.00001 take no draw. All
// three pools are settled for every request, whatever its movement.
TEST(LinkEndRequest, RemaindersAreSettledByDraws) {
  struct Case {
    const char* name;
    float left_minus_u;  // LEFT_CAPACITY = u + this (u the next draw), or exact values below
    float right, cap;
    int32_t draws;
    float left_after;
  };
  const Case cases[] = {
      {"above the draw becomes one", 0.01f, 0.0f, 3.0f, 1, 1.0f},
      {"equal to the draw becomes none", 0.0f, 0.0f, 3.0f, 1, 0.0f},
      {"below the draw becomes none", -0.01f, 0.0f, 3.0f, 1, 0.0f},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    MoveNet n(net());
    Model& m = n.m;
    const float u = peek_second(m);
    m.LEFT_CAPACITY(5) = u + cs.left_minus_u;
    m.RIGHT_CAPACITY(5) = cs.right;
    m.CAPACITY(5, 1) = cs.cap;
    n.add_vehicle(5, 0.03f, {6, 8, 9});
    const Streams before(m);
    VEHICLE_MOVING(m, 0.0f);
    EXPECT_EQ(testing::second_draws_since(before, m), cs.draws);
    EXPECT_FLOAT_EQ(m.LEFT_CAPACITY(5), cs.left_after);
  }

  // A through vehicle with half a left and half a right turn left over
  // takes two numbers; exactly one vehicle of movement capacity takes none.
  MoveNet n(net());
  Model& m = n.m;
  m.LEFT_CAPACITY(5) = 0.5f;
  m.RIGHT_CAPACITY(5) = 0.5f;
  m.CAPACITY(5, 1) = 1.0f;
  n.add_vehicle(5, 0.03f, {6, 8, 9});
  const Streams before(m);
  VEHICLE_MOVING(m, 0.0f);
  EXPECT_EQ(testing::second_draws_since(before, m), 2);
  EXPECT_FLOAT_EQ(m.CAPACITY(5, 1), 0.0f);
  EXPECT_EQ(m.INTOO(9).NTRAN, 1);
}

// A vehicle that finds no capacity waits: the rest of the step, then whole
// steps, go to its queue, travel and stopped times and the run's total.
TEST(LinkEndRequest, WaitingAddsTheRestOfTheStep) {
  MoveNet n(net());
  Model& m = n.m;
  m.CAPTOT(5) = 0.0f;
  const int32_t v = n.add_vehicle(5, 0.03f, {6, 8, 9});  // reaches the end 0.06 into the step
  VEHICLE_MOVING(m, 0.0f);
  EXPECT_TRUE(m.QFLAG(v));
  EXPECT_FLOAT_EQ(m.XPAR(v), 0.0f);
  EXPECT_FLOAT_EQ(m.TQWAIT(v), 0.04f);
  EXPECT_FLOAT_EQ(m.TTSTOP(v), 0.04f);
  EXPECT_FLOAT_EQ(m.TTILNOW(v), 0.1f);
  EXPECT_FLOAT_EQ(m.TOTVEHMINUTES, 0.1f);
  m.CAPTOT(5) = 0.0f;
  VEHICLE_MOVING(m, 0.1f);
  EXPECT_FLOAT_EQ(m.TQWAIT(v), 0.14f);
  EXPECT_FLOAT_EQ(m.TTSTOP(v), 0.14f);
  EXPECT_FLOAT_EQ(m.TTILNOW(v), 0.2f);
  EXPECT_FLOAT_EQ(m.TOTVEHMINUTES, 0.2f);
  EXPECT_EQ(m.INTOO(5).NREACH, 1);
}

// Asking for a high-occupancy or toll link marks the vehicle, also when it
// then waits; the mark stays.
TEST(LinkEndRequest, LaneMarks) {
  struct Case {
    int32_t next_type;
    bool hov, hot;
  };
  for (const Case& cs : {Case{10, true, false}, Case{8, true, false}, Case{6, false, true},
                         Case{9, false, true}, Case{3, false, false}}) {
    SCOPED_TRACE(cs.next_type);
    MoveNet n(net());
    Model& m = n.m;
    m.LINK_IDEN(9) = cs.next_type;
    m.CAPTOT(5) = 0.0f;
    const int32_t v = n.add_vehicle(5, 0.03f, {6, 8, 9});
    VEHICLE_MOVING(m, 0.0f);
    EXPECT_TRUE(m.QFLAG(v));
    EXPECT_EQ(m.HOVFLAG(v), cs.hov);
    EXPECT_EQ(m.HOTFLAG(v), cs.hot);
  }
}

// The eleventh request into a link grows its list from 10 to 16 records,
// keeping the first ten.
TEST(LinkEndRequest, RecordListGrows) {
  MoveNet n(net());
  Model& m = n.m;
  for (int32_t k = 0; k < 11; ++k) n.add_vehicle(5, 0.01f, {6, 8, 9});
  ASSERT_EQ(m.TRANLINK_ARRAY(9).PSize, 10);
  VEHICLE_MOVING(m, 0.0f);
  EXPECT_EQ(m.TRANLINK_ARRAY(9).PSize, 16);
  const auto recs = n.requests(9);
  ASSERT_EQ(recs.size(), 11u);
  for (int32_t k = 1; k <= 11; ++k) EXPECT_EQ(recs[k - 1], (std::vector<int32_t>{k, 5, k}));
}

// A next link that does not leave the end of the current link stops the
// run, before any capacity is settled.
TEST(LinkEndRequest, NextLinkThatIsNoSuccessorStops) {
  MoveNet n(net());
  Model& m = n.m;
  const int32_t v = n.add_vehicle(5, 0.03f, {6, 8, 9});
  m.LLINK(5, 1) = 10;  // the successor table no longer lists link 9
  m.LEFT_CAPACITY(5) = 0.5f;
  const Streams before(m);
  EXPECT_THROW(VEHICLE_MOVING(m, 0.0f), RunStopped);
  EXPECT_EQ(n.error_log(), (std::vector<std::string>{
                               " ERROR:   next link",
                               " J I idnod(i) NL iunod(nl)" + i12(v) + i12(5) + i12(6) + i12(9) +
                                   i12(9) + i12(5) + i12(1) + i12(1) + i5(1) + i5(1),
                               " icu info vehclass" + i12(1) + i5(0) + i12(1)}));
  EXPECT_EQ(testing::second_draws_since(before, m), 0);
}

}  // namespace
}  // namespace mervalton
