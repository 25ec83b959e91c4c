// The movement walk: the order of the links and vehicles, the requests it
// files, a removal in the middle of a walk, the advance at its boundaries,
// the midpoint count, the ramp detectors, and a link at a standstill.
#include <gtest/gtest.h>

#include <cmath>

#include "movement/movement_fixture.h"

namespace mervalton {
namespace {

using testing::MoveNet;
using testing::NetSpec;

//   1 -1-> 2 -3-> 3 -5-> 6 -9-> 8 -11-> 9
//   1 -2-> 3      3 -6-> 7 -10-> 8
//   2 -4-> 4 -7-> 6,  5 -8-> 6
// Zone 1 ends at node 9, zone 2 at node 6 (the end of links 5, 7 and 8).
NetSpec walk_net() {
  NetSpec s;
  s.nodes = 9;
  s.links = {{1, 2}, {1, 3}, {2, 3}, {2, 4}, {3, 6}, {3, 7},
             {4, 6}, {5, 6}, {6, 8}, {7, 8}, {8, 9}};
  s.dest_nodes = {9, 6};
  return s;
}

// Each step advances 0.05 mile (0.5 mile per minute for 0.1 minute).
TEST(VehicleMovingWalk, RequestsFollowTheWalkOrder) {
  MoveNet n(walk_net());
  Model& m = n.m;
  const int32_t a = n.add_vehicle(5, 0.9f, {6, 8, 9});   // stays on link 5
  const int32_t b = n.add_vehicle(5, 0.03f, {6, 8, 9});  // reaches the end
  const int32_t c = n.add_vehicle(5, 0.02f, {6, 8, 9});
  const int32_t d = n.add_vehicle(7, 0.01f, {6, 8, 9});
  VEHICLE_MOVING(m, 0.0f);

  EXPECT_EQ(n.requests(9), (std::vector<std::vector<int32_t>>{{b, 5, 2}, {c, 5, 3}, {d, 7, 1}}));
  EXPECT_EQ(m.INTOO(5).NREACH, 2);
  EXPECT_EQ(m.INTOO(7).NREACH, 1);
  EXPECT_EQ(m.NEXLINK(b), 9);
  EXPECT_FLOAT_EQ(m.XPAR(a), 0.85f);
  // A requesting vehicle keeps its distance for the node transfer.
  EXPECT_FLOAT_EQ(m.XPAR(b), 0.03f);
  EXPECT_FLOAT_EQ(m.TOCROSS(b), 0.06f);
  EXPECT_FLOAT_EQ(m.TLEFT(b), 0.04f);
  EXPECT_EQ(n.on_link(5), (std::vector<int32_t>{a, b, c}));
}

// A vehicle that leaves its link in the walk (at its stop or destination)
// leaves the walk on the vehicle behind it: at the head, where the list
// pulls its second vehicle forward, and further down.
TEST(VehicleMovingWalk, ARemovalDoesNotSkipTheVehicleBehind) {
  struct Case {
    const char* name;
    std::vector<int32_t> zones;                 // zone of each vehicle on link 5, front first
    std::vector<std::vector<int32_t>> records;  // expected requests into link 9
    std::vector<int32_t> left;                  // vehicles still on link 5
  };
  const Case cases[] = {
      {"head arrives", {2, 1, 1}, {{2, 5, 2}, {3, 5, 3}}, {2, 3}},
      {"middle arrives", {1, 2, 1}, {{1, 5, 1}, {3, 5, 3}}, {1, 3}},
      {"last arrives", {1, 1, 2}, {{1, 5, 1}, {2, 5, 2}}, {1, 2}},
      {"two in a row", {2, 2, 1}, {{3, 5, 3}}, {3}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    MoveNet n(walk_net());
    for (int32_t z : cs.zones)
      n.add_vehicle(5, 0.01f, z == 1 ? std::vector<int32_t>{6, 8, 9} : std::vector<int32_t>{6}, z);
    VEHICLE_MOVING(n.m, 0.0f);
    EXPECT_EQ(n.requests(9), cs.records);
    EXPECT_EQ(n.on_link(5), cs.left);
    // Every vehicle reached the end, also those that left.
    EXPECT_EQ(n.m.INTOO(5).NREACH, 3);
    EXPECT_EQ(n.m.NPAR(5), static_cast<int32_t>(cs.left.size()));
    EXPECT_EQ(n.m.VOLUME(5), static_cast<int32_t>(cs.left.size()));
    EXPECT_FLOAT_EQ(n.m.PARTOTAL(5), static_cast<float>(cs.left.size()));
  }
}

// The advance of one vehicle on link 5 (1 mile, 0.05 mile per step) from
// a given distance, and what it adds to the clocks.
TEST(VehicleMovingAdvance, Boundaries) {
  struct Case {
    const char* name;
    float xpar;
    float tocross, tleft, xpar_after, ttilnow, distance;
    int32_t nreach;
  };
  // The step's times are only read at a link end, so a vehicle that stays
  // keeps the ones it had (-1 and -2 here, set before the step).
  const Case cases[] = {
      // stays: the whole step on the link
      {"stays", 0.5f, -1.0f, -2.0f, 0.45f, 0.1f, 0.05f, 0},
      // exactly at the end after the step counts as reaching it
      {"ends on the stop line", 0.05f, 0.1f, 0.0f, 0.05f, 0.1f, 0.05f, 1},
      // a vehicle waiting at the stop line is at the end at once
      {"waiting", 0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 1},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    MoveNet n(walk_net());
    Model& m = n.m;
    // Link 9 is full, so a vehicle at the end waits there.
    m.CAPTOT(5) = 0.0f;
    const int32_t v = n.add_vehicle(5, cs.xpar, {6, 8, 9});
    m.TOCROSS(v) = -1.0f;
    m.TLEFT(v) = -2.0f;
    VEHICLE_MOVING(m, 0.0f);
    EXPECT_FLOAT_EQ(m.TOCROSS(v), cs.tocross);
    EXPECT_EQ(m.INTOO(5).NREACH, cs.nreach);
    EXPECT_FLOAT_EQ(m.DISTANS(v), cs.distance);
    if (cs.nreach == 0) {
      EXPECT_FLOAT_EQ(m.TLEFT(v), cs.tleft);
      EXPECT_FLOAT_EQ(m.XPAR(v), cs.xpar_after);
      EXPECT_FLOAT_EQ(m.TTILNOW(v), cs.ttilnow);
    } else {
      // Held for lack of capacity: the rest of the step is waited.
      EXPECT_TRUE(m.QFLAG(v));
      EXPECT_FLOAT_EQ(m.XPAR(v), 0.0f);
      EXPECT_FLOAT_EQ(m.TQWAIT(v), cs.tleft);
      EXPECT_FLOAT_EQ(m.TTILNOW(v), cs.tocross + cs.tleft);
    }
    // Whether moving or waiting, the vehicle spent the whole step.
    EXPECT_FLOAT_EQ(m.TOTVEHMINUTES, 0.1f);
  }
}

// Vehicles that pass the middle of their link inside the statistics window.
TEST(VehicleMovingAdvance, MidpointCount) {
  struct Case {
    const char* name;
    float length, xpar, t;
    int32_t counted;
  };
  const Case cases[] = {
      {"starts exactly at the middle", 1.0f, 0.5f, 0.0f, 0},
      {"ends exactly at the middle", 1.0f, 0.55f, 0.0f, 1},
      {"crosses it", 1.0f, 0.52f, 0.0f, 1},
      {"the step starts at the window's end", 1.0f, 0.52f, 10.0f, 0},
      {"the step starts at the window's start", 1.0f, 0.52f, 2.0f, 1},
      {"crosses it and reaches the end", 0.08f, 0.045f, 0.0f, 1},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    MoveNet n(walk_net());
    Model& m = n.m;
    m.STATSTART = 2.0f * (cs.t >= 2.0f ? 1.0f : 0.0f);
    m.STATEND = 10.0f;
    n.set_link(5, cs.length, 1, 0.5f);
    n.add_vehicle(5, cs.xpar, {6, 8, 9});
    VEHICLE_MOVING(m, cs.t);
    EXPECT_EQ(m.ACCUVOL(5), cs.counted);
    EXPECT_EQ(m.LINKVOLUME(5), cs.counted);
  }
}

// Detector occupancy, in feet travelled inside the zone. A step covers 264
// feet (0.05 mile).
TEST(VehicleMovingAdvance, DetectorOccupancy) {
  struct Case {
    const char* name;
    int32_t up, down;  // zone edges, feet before the link end
    float from_feet;   // position at the start of the step
    float added;
  };
  const Case cases[] = {
      {"passes the whole zone", 1100, 1000, 1200.0f, 100.0f},
      {"inside for the whole step", 2000, 1000, 1800.0f, 21.12f},
      {"enters it", 1500, 1000, 1600.0f, 1500.0f - (1600.0f - 264.0f)},
      {"leaves it", 1500, 1000, 1200.0f, 200.0f},
      {"starts on the upstream edge", 1320, 1000, 1320.0f, 0.0f},
      {"ends on the downstream edge", 1500, 1056, 1320.0f, 0.0f},
      {"reaches the link end", 200, 0, 100.0f, 0.0f},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    NetSpec s = walk_net();
    s.ramps = 1;
    MoveNet n(s);
    Model& m = n.m;
    m.DETECTOR(1, 4) = cs.up;
    m.DETECTOR(1, 5) = cs.down;
    m.DETECTOR_LENGTH(1) = static_cast<float>(cs.up - cs.down);
    m.DET_LINK(1) = 5;
    build_detector_ramp_lists(m);
    n.add_vehicle(5, cs.from_feet / 5280.0f, {6, 8, 9});
    VEHICLE_MOVING(m, 0.0f);
    EXPECT_NEAR(m.OCCUP(1), cs.added, 0.01f);
  }
}

// Two meters watching the same freeway link both see its traffic (the
// per-link detector table of the input holds only one of them).
TEST(VehicleMovingAdvance, RampsSharingADetectorLinkBothCount) {
  NetSpec s = walk_net();
  s.ramps = 3;
  MoveNet n(s);
  Model& m = n.m;
  const int32_t on_link[] = {5, 3, 5};
  for (int32_t r = 1; r <= 3; ++r) {
    m.DETECTOR(r, 4) = 1100;
    m.DETECTOR(r, 5) = 1000;
    m.DETECTOR_LENGTH(r) = 100.0f;
    m.DET_LINK(r) = on_link[r - 1];
    m.LINK_DETECTOR(on_link[r - 1]) = r;
  }
  build_detector_ramp_lists(m);
  n.add_vehicle(5, 1200.0f / 5280.0f, {6, 8, 9});
  VEHICLE_MOVING(m, 0.0f);
  EXPECT_NEAR(m.OCCUP(1), 100.0f, 0.01f);
  EXPECT_FLOAT_EQ(m.OCCUP(2), 0.0f);
  EXPECT_NEAR(m.OCCUP(3), 100.0f, 0.01f);
}

// A flow model with a minimum speed of 0 can stop a link: nothing on it
// moves, a vehicle at the stop line still asks to cross, and every clock
// stays a number.
TEST(VehicleMovingAdvance, LinkAtAStandstill) {
  MoveNet n(walk_net());
  Model& m = n.m;
  m.V(5) = 0.0f;
  const int32_t moving = n.add_vehicle(5, 0.4f, {6, 8, 9});
  const int32_t waiting = n.add_vehicle(5, 0.0f, {6, 8, 9});
  m.QFLAG(waiting) = true;
  VEHICLE_MOVING(m, 0.0f);
  EXPECT_FLOAT_EQ(m.XPAR(moving), 0.4f);
  EXPECT_FLOAT_EQ(m.DISTANS(moving), 0.0f);
  EXPECT_FLOAT_EQ(m.TTILNOW(moving), 0.1f);
  EXPECT_FLOAT_EQ(m.TOCROSS(waiting), 0.0f);
  EXPECT_FLOAT_EQ(m.TLEFT(waiting), 0.1f);
  EXPECT_EQ(n.requests(9), (std::vector<std::vector<int32_t>>{{waiting, 5, 2}}));
  EXPECT_TRUE(std::isfinite(m.TOTVEHMINUTES));
  EXPECT_FLOAT_EQ(m.TOTVEHMINUTES, 0.1f);
}

TEST(VehicleMovingWalk, CountWithoutVehiclesIsReported) {
  MoveNet n(walk_net());
  Model& m = n.m;
  m.NPAR(3) = 2;
  VEHICLE_MOVING(m, 0.0f);
  VEHICLE_MOVING(m, 0.1f);
  EXPECT_EQ(n.t.console->written,
            (std::vector<std::string>{" error in npar and mtxj", " error in npar and mtxj"}));
}

}  // namespace
}  // namespace mervalton
