// Stops and arrivals at link ends: where a vehicle leaves its link for its
// destination or a trip-chain stop, what it takes off the link's counts,
// its arrival time and dwell, and how later runs recognise a stop.
#include <gtest/gtest.h>

#include <string>

#include "movement/movement_fixture.h"

namespace mervalton {
namespace {

using testing::MoveNet;
using testing::NetSpec;
using testing::Streams;

//   1 -1-> 2 -2-> 3 -3-> 4 -5-> (5)        links 4 and 5 are destination
//                 3 -4-> (6)               connectors (type 99)
// Zone 1 ends at node 5, zone 2 at node 6, zone 3 at the real node 4.
NetSpec net() {
  NetSpec s;
  s.nodes = 6;
  s.links = {{1, 2}, {2, 3}, {3, 4}, {3, 6}, {4, 5}};
  s.dest_nodes = {5, 6, 4};
  return s;
}

struct Stops {
  MoveNet n{net()};
  Model& m = n.m;
  Stops() {
    m.LINK_IDEN(4) = 99;
    m.LINK_IDEN(5) = 99;
  }
  // A vehicle 0.03 mile before the end of link 3 (it reaches it 0.06 into
  // the step) heading for zone `zone` along `path`.
  int32_t at_end_of_3(const std::vector<int32_t>& path, int32_t zone, int32_t type = 1) {
    return n.add_vehicle(3, 0.03f, path, zone, type);
  }
  // A trip chain: stop at zone 2 (after `dwell` minutes) then zone 1.
  void chain(int32_t v, float dwell) {
    m.NOOFINTDST(v) = 2;
    m.INTDESTZONE(v, 1) = 2;
    m.INTDESTDWELL(v, 1) = dwell;
    m.INTDESTZONE(v, 2) = 1;
  }
};

TEST(LinkEndStops, ArrivalOverTheDestinationConnector) {
  struct Case {
    int32_t type;
    int32_t trucks_before;
  };
  for (const Case& cs : {Case{1, 0}, Case{2, 1}}) {
    SCOPED_TRACE(cs.type);
    Stops s;
    Model& m = s.m;
    const int32_t other = s.n.add_vehicle(3, 0.9f, {4, 5}, 1, 2);
    const int32_t v = s.at_end_of_3({4, 5}, 1, cs.type);
    m.ITAG(v) = 1;
    m.NOOFTARGETS = 1;
    ASSERT_EQ(m.NTRUCK(3), 1 + cs.trucks_before);
    VEHICLE_MOVING(m, 2.0f);
    // It never enters the connector: it leaves at the end of link 3.
    EXPECT_EQ(s.n.on_link(3), (std::vector<int32_t>{other}));
    EXPECT_EQ(m.INTOO(5).NTRAN, 0);
    EXPECT_EQ(m.INTOO(3).NREACH, 1);
    EXPECT_EQ(m.NPAR(3), 1);
    EXPECT_EQ(m.VOLUME(3), 1);
    EXPECT_EQ(m.NTRUCK(3), 1);
    EXPECT_FLOAT_EQ(m.PARTOTAL(3), 1.5f);
    EXPECT_FLOAT_EQ(m.ATIME(v), 2.06f);
    EXPECT_EQ(m.NOTIN(v), 1);
    EXPECT_EQ(m.ITAG(v), 2);
    EXPECT_EQ(m.NOOFTARGETS, 0);
    EXPECT_FLOAT_EQ(m.XPAR(v), 0.0f);
    EXPECT_EQ(m.INTDESTPATH(v, 1), 1);
    EXPECT_FLOAT_EQ(m.TTILNOW(v), 0.06f);
  }
}

// A link that itself ends at the destination: the vehicle arrives before
// asking for a next link, so no draw is taken.
TEST(LinkEndStops, ArrivalAtTheEndOfTheLink) {
  Stops s;
  const int32_t v = s.at_end_of_3({4}, 3);
  const Streams before(s.m);
  VEHICLE_MOVING(s.m, 0.0f);
  EXPECT_EQ(s.m.NOTIN(v), 1);
  EXPECT_TRUE(s.n.on_link(3).empty());
  EXPECT_EQ(testing::ran1_draws_since(before, s.m), 0);
}

// Where destinations lie is taken afresh at every step: a zone whose
// destination is moved to node 3 (the end of link 2) between two steps has
// its vehicle arrive there in the second, while one of another zone that
// reaches the same node goes on and asks to cross into link 3.
TEST(LinkEndStops, DestinationsTakenAfreshEachStep) {
  Stops s;
  Model& m = s.m;
  // Both 0.03 mile before the end of link 2: at the link's speed they reach
  // it 0.06 minute into the step, as at_end_of_3 does on link 3.
  const int32_t stays = s.n.add_vehicle(2, 0.03f, {3, 4, 5}, 1);
  const int32_t arrives = s.n.add_vehicle(2, 0.03f, {3, 4}, 3);
  m.XPAR(stays) = m.XPAR(arrives) = 5.0f;  // nowhere near the end in the first step
  VEHICLE_MOVING(m, 0.0f);
  ASSERT_EQ(m.INTOO(2).NREACH, 0);
  m.XPAR(stays) = m.XPAR(arrives) = 0.03f;
  m.DESTINATION(3) = 3;
  VEHICLE_MOVING(m, 1.0f);
  EXPECT_EQ(m.NOTIN(arrives), 1);
  EXPECT_FLOAT_EQ(m.ATIME(arrives), 1.06f);
  EXPECT_EQ(m.NOTIN(stays), 0);
  EXPECT_EQ(s.n.on_link(2), (std::vector<int32_t>{stays}));
  EXPECT_EQ(m.INTOO(3).NTRAN, 1);
}

// A vehicle waiting at the stop line that is given the connector as its
// next link arrives at the start of the step.
TEST(LinkEndStops, WaitingVehicleArrivesAtTheStepStart) {
  Stops s;
  const int32_t v = s.n.add_vehicle(3, 0.0f, {4, 5});
  s.m.QFLAG(v) = true;
  VEHICLE_MOVING(s.m, 3.0f);
  EXPECT_FLOAT_EQ(s.m.ATIME(v), 3.0f);
}

// A dwell begins where the stop's connector leaves: the vehicle joins the
// link's dwell list; the rest of the step already counts as dwell.
TEST(LinkEndStops, DwellStart) {
  struct Case {
    float dwell, remaining;
  };
  for (const Case& cs : {Case{2.0f, 1.96f}, Case{0.0f, -0.04f}, Case{0.02f, -0.02f}}) {
    SCOPED_TRACE(cs.dwell);
    Stops s;
    Model& m = s.m;
    const int32_t v = s.n.add_vehicle(2, 0.03f, {3, 6}, 2);
    s.chain(v, cs.dwell);
    VEHICLE_MOVING(m, 0.0f);
    EXPECT_TRUE(s.n.on_link(2).empty());
    EXPECT_EQ(s.n.dwelling(2), (std::vector<int32_t>{v}));
    EXPECT_EQ(m.NPAR(2), 0);
    EXPECT_EQ(m.VOLUME(2), 0);
    EXPECT_FLOAT_EQ(m.PARTOTAL(2), 0.0f);
    EXPECT_NEAR(m.REMAINDWELL(v), cs.remaining, 1e-6f);
    EXPECT_EQ(m.INTDESTPATH(v, 1), 1);
    EXPECT_FLOAT_EQ(m.TOCROSS(v), 0.0f);
    EXPECT_FLOAT_EQ(m.TLEFT(v), 0.0f);
    EXPECT_FLOAT_EQ(m.XPAR(v), 0.03f);
    EXPECT_EQ(m.DESTVISIT(v), 1);
    EXPECT_EQ(m.NOTIN(v), 0);
    EXPECT_EQ(m.INTOO(2).NREACH, 1);
  }
}

// While a stop remains, the final destination is not a place to arrive.
TEST(LinkEndStops, NoArrivalWhileAStopRemains) {
  Stops s;
  const int32_t v = s.at_end_of_3({4, 5}, 1);
  s.chain(v, 1.0f);
  VEHICLE_MOVING(s.m, 0.0f);
  EXPECT_EQ(s.m.NOTIN(v), 0);
  EXPECT_EQ(s.n.on_link(3), (std::vector<int32_t>{v}));
  EXPECT_EQ(s.m.INTOO(5).NTRAN, 1);
}

// In a later run a vehicle the assignment leaves alone knows its stop by
// the path position where it dwelt before; one that never got there before
// (position 0) goes by the stop's node, as in the first run; classes 2 and
// 3 always go by the node.
TEST(LinkEndStops, StopsInLaterRuns) {
  struct Case {
    const char* name;
    int32_t cls, known_position;
    bool dwells;
  };
  const Case cases[] = {
      {"position met, node elsewhere", 1, 1, true},
      {"position not met", 1, 2, false},
      {"never reached before: by node", 1, 0, true},
      {"equilibrium class goes by node", 3, 1, false},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    Stops s;
    Model& m = s.m;
    m.ITERATION = 1;
    // On link 1 the stop's connector is not next; on link 2 it is.
    const bool by_node_only = cs.known_position == 0;
    const int32_t l = by_node_only ? 2 : 1;
    const int32_t v = s.n.add_vehicle(
        l, 0.03f, by_node_only ? std::vector<int32_t>{3, 6} : std::vector<int32_t>{2, 3, 6}, 2);
    m.VEHCLASS(v) = cs.cls;
    s.chain(v, 1.0f);
    m.INTDESTPATH(v, 1) = cs.known_position;
    VEHICLE_MOVING(m, 0.0f);
    EXPECT_EQ(s.n.dwelling(l) == std::vector<int32_t>{v}, cs.dwells);
  }
}

// The arrival bookkeeping refuses an arrival before the departure.
TEST(LinkEndStops, ArrivalBeforeDepartureStops) {
  Stops s;
  const int32_t v = s.n.add_vehicle(3, 0.0f, {4, 5});
  s.m.STIME(v) = 2.0f;
  EXPECT_THROW(VEHICLE_MOVING(s.m, 1.0f), RunStopped);
  EXPECT_EQ(s.n.error_log(), (std::vector<std::string>{
                                 // the text, then the number in 12 columns
                                 " ERROR on arrival time for vehicle " + std::string(11, ' ') + "1",
                                 // reals as G15.7: 1.0 is "   1.000000" and four blanks
                                 std::string(" arrival time= ") + "   1.000000    " +
                                     "  start time= " + "   2.000000    ",
                             }));
}

}  // namespace
}  // namespace mervalton
