// Buses at their stops: which route record governs, the arrival at the
// stop point, the dwell clock and its release, and what a standing bus
// takes from its link (lane-miles, and at a link-end stop one lane's share
// of each movement capacity).
#include <gtest/gtest.h>

#include <cmath>

#include "movement/movement_fixture.h"

namespace mervalton {
namespace {

using testing::MoveNet;
using testing::NetSpec;

//   3 -5-> 6 -9-> 8 -11-> 9 and the rest of the walk network. Link 5 is
// one mile of two lanes at 0.5 mile per minute: 0.05 mile per step.
NetSpec net(int32_t buses = 1) {
  NetSpec s;
  s.nodes = 9;
  s.links = {{1, 2}, {1, 3}, {2, 3}, {2, 4}, {3, 6}, {3, 7},
             {4, 6}, {5, 6}, {6, 8}, {7, 8}, {8, 9}};
  s.dest_nodes = {9};
  s.buses = buses;
  return s;
}

struct BusNet {
  MoveNet n{net(2)};
  Model& m = n.m;
  int32_t v = 0;

  // Bus b on link 5 at xpar, route 6, 8, 9 with the given stop codes; the
  // code of route node 2 (8) governs link 5.
  BusNet(float xpar, std::vector<int32_t> codes, float dwell, int lanes = 2) {
    n.set_link(5, 1.0f, lanes, 0.5f);
    v = n.add_vehicle(5, xpar, {6, 8, 9}, 1, 7);
    const int32_t route[] = {6, 8, 9};
    for (int32_t k = 1; k <= 3; ++k) {
      BUSATT_INSERT(m, 1, k, 1, route[k - 1]);
      BUSATT_INSERT(m, 1, k, 2, codes[static_cast<size_t>(k - 1)]);
    }
    m.BUSID(1) = v;
    m.BUSDWELL(1) = dwell;
  }
  int32_t code(int32_t k) { return BUSATT_VALUE(m, 1, k, 2); }
};

// Arrival at a stop in a lane just before the link end, from 0.03 mile: it
// would pass the end in the step, but halts 0.0075 mile before it after
// (0.0075 + 0.02) / 0.5 = 0.055 minute; the rest of the step is dwell.
TEST(BusImpact, EndStopArrivalAndDwell) {
  struct Case {
    const char* name;
    float dwell;
    int32_t code_after;
    float ttstop;    // stopped time after the arrival step
    float xl;        // lane-miles of link 5 after it
    float capacity;  // movement capacity of link 5 after it
  };
  const Case cases[] = {
      // still standing: half a lane taken, half the capacity of each movement
      {"stands on", 0.5f, -1, 0.155f, 1.5f, 50.0f},
      // the dwell ends 0.055 into the step: it stood for 0.045 of it
      {"released in the arrival step", 0.1f, 99, 0.1f, 2.0f - 0.5f * 0.045f / 0.1f, 100.0f},
      // a dwell shorter than the time at the stop in the arrival step gives
      // back more than it took: the link keeps its full lane-miles
      {"no dwell at all", 0.0f, 99, 0.0f, 2.0f, 100.0f},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    BusNet b(0.03f, {0, 1, 0}, cs.dwell);
    Model& m = b.m;
    VEHICLE_MOVING(m, 0.0f);
    EXPECT_EQ(b.code(2), cs.code_after);
    EXPECT_FLOAT_EQ(m.XPAR(b.v), 0.0075f);
    EXPECT_NEAR(m.TTSTOP(b.v), cs.ttstop, 1e-6f);
    EXPECT_NEAR(m.TTILNOW(b.v), cs.ttstop, 1e-6f);
    // Stopped time over the whole stop adds up to the dwell.
    if (cs.code_after == 99) {
      EXPECT_NEAR(m.TTSTOP(b.v), cs.dwell, 1e-6f);
    }
    EXPECT_NEAR(m.DISTANS(b.v), 0.0225f, 1e-6f);
    EXPECT_NEAR(m.XL(5), cs.xl, 1e-6f);
    EXPECT_FLOAT_EQ(m.CAPACITY(5, 1), cs.capacity);
    // Held at the stop: it never reaches the link end in this step.
    EXPECT_EQ(m.INTOO(5).NREACH, 0);
    EXPECT_EQ(m.INTOO(9).NTRAN, 0);
  }
}

// The dwell clock after one more step: at exactly 0 a bus in a lane stays
// one more step, a bus in a bay leaves.
TEST(BusImpact, ClockReachingZero) {
  struct Case {
    int32_t dwelling_code;
    int32_t code_after;
    float xpar;
  };
  for (const Case& cs : {Case{-1, -1, 0.0075f}, Case{-2, -2, 0.5f}, Case{-3, 99, 0.5f}}) {
    SCOPED_TRACE(cs.dwelling_code);
    BusNet b(cs.xpar, {0, cs.dwelling_code, 0}, 0.5f);
    Model& m = b.m;
    m.BUSTIME(1) = -0.1f;
    VEHICLE_MOVING(m, 0.0f);
    EXPECT_EQ(b.code(2), cs.code_after);
    EXPECT_FLOAT_EQ(m.TTSTOP(b.v), 0.1f);
    EXPECT_FLOAT_EQ(m.XPAR(b.v), cs.xpar);
    EXPECT_FLOAT_EQ(m.DISTANS(b.v), 0.0f);
  }
}

// Lane-miles while standing at mid-link, in a bay, and on a one-lane link.
TEST(BusImpact, WhatAStandingBusTakes) {
  struct Case {
    const char* name;
    int lanes;
    float xpar;
    int32_t code;
    float dwell;
    float xl, capacity;
  };
  const Case cases[] = {
      {"mid-link in a lane", 2, 0.52f, 2, 0.5f, 1.5f, 100.0f},
      // a bay is off the lanes once the bus has pulled in
      {"bay, still standing", 2, 0.52f, 3, 0.5f, 2.0f, 100.0f},
      // pulling in takes half a lane for 0.067 minute of the step
      {"bay, released in the arrival step", 2, 0.52f, 3, 0.05f, 2.0f - 0.5f * 0.067f / 0.1f,
       100.0f},
      // one lane at the stop line: nothing can pass the bus
      {"one lane at the end", 1, 0.03f, 1, 0.5f, 0.5f, 0.0f},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    BusNet b(cs.xpar, {0, cs.code, 0}, cs.dwell, cs.lanes);
    Model& m = b.m;
    VEHICLE_MOVING(m, 0.0f);
    EXPECT_NEAR(m.XL(5), cs.xl, 1e-6f);
    EXPECT_FLOAT_EQ(m.CAPACITY(5, 1), cs.capacity);
  }
}

// A standing bus never takes the link below the lane-miles its vehicles
// fill at jam density.
TEST(BusImpact, LaneMilesKeepRoomForTheVehicles) {
  BusNet b(0.52f, {0, 2, 0}, 0.5f, 1);
  Model& m = b.m;
  m.PARTOTAL(5) = 200.0f;  // fills 0.8 lane-mile at 250 per lane-mile
  VEHICLE_MOVING(m, 0.0f);
  EXPECT_FLOAT_EQ(m.XL(5), 0.8f);
}

// A bus starts in the middle of its first link; when route node 2 asks
// for a mid-link stop it halts at once, the whole first step at the stop.
TEST(BusImpact, StopRightAtTheStart) {
  BusNet b(0.5f, {0, 2, 0}, 0.5f);
  Model& m = b.m;
  VEHICLE_MOVING(m, 0.0f);
  EXPECT_EQ(b.code(2), -2);
  EXPECT_NEAR(m.BUSTIME(1), -0.3f, 1e-6f);
  EXPECT_FLOAT_EQ(m.DISTANS(b.v), 0.0f);
  EXPECT_NEAR(m.TTSTOP(b.v), 0.2f, 1e-6f);
}

// Only the record of route node ICURRNT + 1 governs: a code on route
// node 1, or a code with no meaning, never holds the bus; nor does a type-7
// vehicle that is no bus of "bus.dat".
TEST(BusImpact, BusesThatMoveOn) {
  struct Case {
    const char* name;
    std::vector<int32_t> codes;
    bool listed;
  };
  const Case cases[] = {
      {"a code on route node 1", {2, 0, 0}, true},
      {"an unknown code", {0, 4, 0}, true},
      {"a served stop", {0, 99, 0}, true},
      {"not a bus of the file", {0, 2, 0}, false},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    BusNet b(0.52f, cs.codes, 0.5f);
    Model& m = b.m;
    if (!cs.listed) m.BUSID(1) = 0;
    VEHICLE_MOVING(m, 0.0f);
    EXPECT_FLOAT_EQ(m.XPAR(b.v), 0.47f);
    EXPECT_FLOAT_EQ(m.DISTANS(b.v), 0.05f);
    EXPECT_FLOAT_EQ(m.TTSTOP(b.v), 0.0f);
    EXPECT_FLOAT_EQ(m.TTILNOW(b.v), 0.1f);
    EXPECT_EQ(b.code(2), cs.codes[1]);
  }
}

// Two buses on one vehicle index: the higher bus number is the one served.
TEST(BusImpact, TheLastBusWithTheIndexIsServed) {
  BusNet b(0.52f, {0, 0, 0}, 0.5f);
  Model& m = b.m;
  for (int32_t k = 1; k <= 3; ++k) {
    BUSATT_INSERT(m, 2, k, 1, b.n.path(b.v)[static_cast<size_t>(k - 1)]);
    BUSATT_INSERT(m, 2, k, 2, k == 2 ? 2 : 0);
  }
  m.BUSID(2) = b.v;
  m.BUSDWELL(2) = 0.5f;
  VEHICLE_MOVING(m, 0.0f);
  EXPECT_EQ(BUSATT_VALUE(m, 2, 2, 2), -2);
  EXPECT_FLOAT_EQ(m.XPAR(b.v), 0.5f);
  EXPECT_FLOAT_EQ(m.BUSTIME(1), 0.0f);
}

// A bus at the stop line of a link at a standstill, with a link-end stop
// ahead: its time at the stop is the whole step, not a division by zero.
TEST(BusImpact, LinkAtAStandstill) {
  BusNet b(0.0f, {0, 1, 0}, 0.5f);
  Model& m = b.m;
  m.V(5) = 0.0f;
  VEHICLE_MOVING(m, 0.0f);
  EXPECT_EQ(b.code(2), -1);
  EXPECT_NEAR(m.TTSTOP(b.v), 0.2f, 1e-6f);
  EXPECT_NEAR(m.BUSTIME(1), -0.3f, 1e-6f);
  EXPECT_TRUE(std::isfinite(m.TOTVEHMINUTES));
}

}  // namespace
}  // namespace mervalton
