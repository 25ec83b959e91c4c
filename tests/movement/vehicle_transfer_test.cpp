// Node transfer: how many vehicles a link takes in a step, in which order,
// where a crossing vehicle lands on its new link and what it records at
// the crossed node, the end-of-step recount, and the faults it reports.
// Requests are filed by hand here, as the movement walk would file them.
#include <gtest/gtest.h>

#include <string>

#include "core/fortran_math.h"
#include "linkmodel/linkmodel.h"
#include "movement/movement_fixture.h"

namespace mervalton {
namespace {

using testing::MoveNet;
using testing::NetSpec;

// A receiving link r = link `r` entered from link `from`; its successors
// are all numbered above it, all below it, or on both sides. (Sorted
// networks never give "both sides"; the rule holds for it all the same.)
struct Topology {
  const char* name;
  std::vector<std::pair<int32_t, int32_t>> links;
  int32_t r, from;
};
const Topology kNoneServed{"successors above", {{6, 1}, {1, 3}, {3, 4}}, 2, 1};
const Topology kAllServed{"successors below", {{3, 4}, {6, 1}, {1, 3}}, 3, 2};
const Topology kSomeServed{"successors on both sides", {{3, 4}, {1, 3}, {3, 5}, {6, 1}}, 2, 4};

NetSpec spec_of(const Topology& t, int32_t vehicles = 80) {
  NetSpec s;
  s.nodes = 6;
  s.links = t.links;
  s.dest_nodes = {4};
  s.vehicles = vehicles;
  return s;
}

// Admissions into r from `n` vehicles waiting at the end of the feeding
// link, with r's own counts set as they stand during the pass.
TEST(VehicleTransferLimits, AdmissionLimit) {
  struct Case {
    const char* name;
    const Topology* topo;
    float xl;              // lane-miles of r (jam density 250)
    int32_t npar, ntruck;  // running counts of r
    int32_t nreach;        // vehicles of r at its end in this step
    float aveoutflow;      // r's discharge, vehicles per second
    int32_t waiting;       // requests into r
    int32_t admitted;
  };
  const Case cases[] = {
      // storage 50; free room 50 - 35 + 2 x 5 = 25 (trucks are added)
      {"free room counts trucks twice, added", &kAllServed, 0.2f, 40, 5, 0, 0.0f, 30, 25},
      // 49.9 vehicles of storage count as 49
      {"storage is truncated", &kAllServed, 0.1996f, 0, 0, 0, 0.0f, 60, 49},
      // allowance NINT(0.25 x 6) = 2 on top of a free room of 2
      {"allowance, none served", &kNoneServed, 0.2f, 48, 0, 5, 0.25f, 10, 4},
      {"allowance capped by the vehicles at the end", &kNoneServed, 0.2f, 48, 0, 1, 0.25f, 10, 3},
      {"no vehicle at the end, no allowance", &kNoneServed, 0.2f, 48, 0, 0, 0.25f, 10, 2},
      {"all served: no allowance", &kAllServed, 0.2f, 48, 0, 5, 0.25f, 10, 2},
      // free room 2 plus half of an allowance of 3, 3.5 truncated
      {"half the allowance, truncated", &kSomeServed, 0.2f, 48, 0, 3, 1.0f, 10, 3},
      // free room -3 + allowance 2 = -1: nobody
      {"never below zero", &kNoneServed, 0.2f, 53, 0, 5, 0.25f, 10, 0},
      {"no more than ask", &kNoneServed, 0.2f, 0, 0, 0, 0.0f, 7, 7},
      // an event that adds lane-miles without bound (a severity of -1e30):
      // free room and storage at the top of the counts' range, plus the
      // allowance, still let every request in
      {"room beyond the counts' range", &kNoneServed, 1e30f, 0, 0, 5, 0.25f, 10, 10},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    MoveNet n(spec_of(*cs.topo));
    Model& m = n.m;
    const int32_t r = cs.topo->r, from = cs.topo->from;
    m.XL(r) = cs.xl;
    m.AVEOUTFLOW(r) = cs.aveoutflow;
    for (int32_t k = 0; k < cs.waiting; ++k) {
      const int32_t v = n.add_vehicle(from, 0.0f, {1, 3, 4});
      m.TLEFT(v) = 0.1f;
      n.file_request(r, v, from);
    }
    // r's own vehicles count but stand elsewhere in the list's place.
    m.NPAR(r) = m.VOLUME(r) = cs.npar;
    m.NTRUCK(r) = cs.ntruck;
    m.PARTOTAL(r) = 0.0f;
    m.INTOO(r).NREACH = cs.nreach;
    VEHICLE_TRANSFER(m, 1, 0.0f, 0.1f);
    EXPECT_EQ(static_cast<int32_t>(n.on_link(r).size()), cs.admitted);
    EXPECT_EQ(static_cast<int32_t>(n.on_link(from).size()), cs.waiting - cs.admitted);
    EXPECT_EQ(m.OUTFLOW(from), cs.admitted);
    EXPECT_EQ(m.LINFREE(r), INT(250.0f * cs.xl - static_cast<float>(cs.npar)));
  }
}

// The longest wait goes first, ties in the order of the requests; the
// refused stay queued and wait the rest of the step.
TEST(VehicleTransferOrder, LongestWaitFirstThenRequestOrder) {
  MoveNet n(spec_of(kNoneServed));
  Model& m = n.m;
  m.XL(2) = 0.012f;  // room for 3
  int32_t v[5];
  const float waited[] = {0.0f, 0.3f, 0.0f, 0.3f, 0.1f};
  for (int k = 0; k < 5; ++k) {
    v[k] = n.add_vehicle(1, 0.0f, {1, 3, 4});
    m.TQWAIT(v[k]) = waited[k];
    m.QFLAG(v[k]) = waited[k] > 0.0f;
    m.TLEFT(v[k]) = 0.1f;
    n.file_request(2, v[k], 1);
  }
  VEHICLE_TRANSFER(m, 1, 0.0f, 0.1f);
  EXPECT_EQ(n.on_link(2), (std::vector<int32_t>{v[1], v[3], v[4]}));
  EXPECT_EQ(n.on_link(1), (std::vector<int32_t>{v[0], v[2]}));
  for (int32_t k : {0, 2}) {
    EXPECT_TRUE(m.QFLAG(v[k]));
    EXPECT_FLOAT_EQ(m.XPAR(v[k]), 0.0f);
    EXPECT_FLOAT_EQ(m.TQWAIT(v[k]), 0.1f);
    EXPECT_FLOAT_EQ(m.TTILNOW(v[k]), 0.1f);
    // A refusal is no stop: stopped time is only kept for waits at the line.
    EXPECT_FLOAT_EQ(m.TTSTOP(v[k]), 0.0f);
  }
  for (int32_t k : {1, 3, 4}) {
    EXPECT_FALSE(m.QFLAG(v[k]));
    EXPECT_FLOAT_EQ(m.TQWAIT(v[k]), 0.0f);
  }
  EXPECT_EQ(m.VEHICLE_QUEUE(1), 2);
  EXPECT_FLOAT_EQ(m.VEHICLE_QUEUE_PCE(1), 2.0f);
  EXPECT_FLOAT_EQ(m.TOTVEHMINUTES, 0.5f);
}

// The longest-waiting vehicle that does not fit closes the link for the
// step, even for a car that would.
TEST(VehicleTransferOrder, ATruckThatDoesNotFitBlocksTheCarBehind) {
  MoveNet n(spec_of(kNoneServed));
  Model& m = n.m;
  m.XL(2) = 0.02f;  // jam storage 5 passenger cars
  for (int k = 0; k < 4; ++k) n.add_vehicle(2, 0.01f * (k + 1), {3, 4});
  const int32_t truck = n.add_vehicle(1, 0.0f, {1, 3, 4}, 1, 2);
  const int32_t car = n.add_vehicle(1, 0.0f, {1, 3, 4});
  m.TQWAIT(truck) = 0.2f;
  for (int32_t v : {truck, car}) {
    m.TLEFT(v) = 0.1f;
    n.file_request(2, v, 1);
  }
  VEHICLE_TRANSFER(m, 1, 0.0f, 0.1f);
  EXPECT_EQ(n.on_link(1), (std::vector<int32_t>{truck, car}));
  EXPECT_FLOAT_EQ(m.TQWAIT(truck), 0.3f);
  EXPECT_FLOAT_EQ(m.TQWAIT(car), 0.1f);
}

// Vehicles of one link bound for different links are settled by the order
// of those links: a full one holds up nobody bound elsewhere.
TEST(VehicleTransferOrder, AFullLinkHoldsUpOnlyItsOwnTraffic) {
  NetSpec s;
  s.nodes = 5;
  s.links = {{1, 2}, {2, 3}, {2, 4}, {3, 5}, {4, 5}};
  s.dest_nodes = {5};
  MoveNet n(s);
  Model& m = n.m;
  m.XL(2) = 0.0f;  // no room at all
  const int32_t a = n.add_vehicle(1, 0.0f, {2, 3, 5});
  const int32_t b = n.add_vehicle(1, 0.0f, {2, 4, 5});
  for (int32_t v : {a, b}) m.TLEFT(v) = 0.1f;
  n.file_request(2, a, 1);
  n.file_request(3, b, 1);
  VEHICLE_TRANSFER(m, 1, 0.0f, 0.1f);
  EXPECT_EQ(n.on_link(1), (std::vector<int32_t>{a}));
  EXPECT_EQ(n.on_link(3), (std::vector<int32_t>{b}));
}

// Where a crossing vehicle lands and what it carries over.
TEST(VehicleTransferCrossing, PlacementAndNodeRecords) {
  struct Case {
    const char* name;
    float tleft, speed, t;
    float xpar, distance;
    int32_t midpoint;
  };
  const Case cases[] = {
      {"drives on for the rest of the step", 0.04f, 0.5f, 0.0f, 0.98f, 0.02f, 0},
      {"exactly at the middle counts", 0.1f, 5.0f, 0.0f, 0.5f, 0.5f, 1},
      {"not after the window", 0.1f, 5.0f, 10.0f, 0.5f, 0.5f, 0},
      {"from the window's start", 0.1f, 5.0f, 2.0f, 0.5f, 0.5f, 1},
      // would pass the end of the link: it stops there, one node per step
      {"overshoot ends at the end", 0.1f, 20.0f, 2.0f, 0.0f, 1.0f, 1},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    MoveNet n(spec_of(kNoneServed));
    Model& m = n.m;
    m.STATSTART = 2.0f * (cs.t >= 2.0f ? 1.0f : 0.0f);
    m.STATEND = 10.0f;
    m.V(2) = cs.speed;
    const int32_t v = n.add_vehicle(1, 0.0f, {1, 3, 4});
    m.STIME(v) = 0.0f;
    m.TLEFT(v) = cs.tleft;
    m.TTILNOW(v) = 1.5f;
    m.TTSTOP(v) = 0.25f;
    m.DISTANS(v) = 0.0f;
    n.file_request(2, v, 1);
    VEHICLE_TRANSFER(m, 1, cs.t, cs.t + 0.1f);
    EXPECT_EQ(n.on_link(2), (std::vector<int32_t>{v}));
    EXPECT_EQ(m.ICURRNT(v), 2);
    EXPECT_FLOAT_EQ(m.XPAR(v), cs.xpar);
    EXPECT_FLOAT_EQ(m.DISTANS(v), cs.distance);
    EXPECT_EQ(m.ACCUVOL(2), cs.midpoint);
    EXPECT_EQ(m.LINKVOLUME(2), cs.midpoint);
    EXPECT_FLOAT_EQ(m.TTILNOW(v), 1.5f + cs.tleft);
    // Leaving the generation link: the link time is all the time so far.
    const VhcAtt& rec = m.VHCATT_ARRAY(v).P[0];
    EXPECT_FLOAT_EQ(rec.ACCUTIME, cs.t);
    EXPECT_FLOAT_EQ(rec.ACCUSTOP, 0.25f);
    EXPECT_FLOAT_EQ(rec.LINKTIME, 1.5f);
  }
}

// At a later node the link time is the time since the previous node.
// Crossing the node of the stop being headed for adds its dwell to the
// stopped time there, for a vehicle with a trip chain.
TEST(VehicleTransferCrossing, LaterNodeTimesAndStopDwell) {
  NetSpec s = spec_of(kNoneServed);
  s.dest_nodes = {4, 3};
  MoveNet n(s);
  Model& m = n.m;
  m.LOADINGMODE = 0;
  const int32_t v = n.add_vehicle(1, 0.0f, {6, 1, 3, 4});
  m.ICURRNT(v) = 2;
  m.VHCATT_ARRAY(v).P[0].ACCUTIME = 2.0f;
  m.NOOFINTDST(v) = 2;
  m.DESTVISIT(v) = 2;
  m.INTDESTZONE(v, 2) = 2;  // its second destination ends at node 3
  m.INTDESTDWELL(v, 2) = 4.0f;
  m.STIME(v) = 1.0f;
  m.TTSTOP(v) = 0.5f;
  m.TLEFT(v) = 0.1f;
  n.file_request(2, v, 1);
  VEHICLE_TRANSFER(m, 1, 5.0f, 5.1f);
  const VhcAtt& rec = m.VHCATT_ARRAY(v).P[1];
  EXPECT_FLOAT_EQ(rec.ACCUTIME, 4.0f);
  EXPECT_FLOAT_EQ(rec.LINKTIME, 2.0f);
  // node 1 is not the stop's node
  EXPECT_FLOAT_EQ(rec.ACCUSTOP, 0.5f);
  ASSERT_EQ(m.ICURRNT(v), 3);
  m.INTOO(2).NTRAN = 0;  // as the next walk starts
  n.file_request(3, v, 2);
  VEHICLE_TRANSFER(m, 2, 6.0f, 6.1f);
  EXPECT_FLOAT_EQ(m.VHCATT_ARRAY(v).P[2].ACCUSTOP, 4.5f);
}

// A switch decided at the link end counts when an informed vehicle crosses.
TEST(VehicleTransferCrossing, PendingSwitchAndTurnCounts) {
  struct Case {
    int8_t info;
    int32_t switch_before, switch_after;
    int move;
    int32_t outleft;
  };
  const Case cases[] = {{1, -3, 4, 1, 1}, {1, 2, 2, 6, 0}, {0, -3, -3, 2, 0}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.move);
    MoveNet n(spec_of(kNoneServed));
    Model& m = n.m;
    m.MOVE(1, 1) = static_cast<int8_t>(cs.move);
    const int32_t v = n.add_vehicle(1, 0.0f, {1, 3, 4});
    m.INFO(v) = cs.info;
    m.SWITCH(v) = cs.switch_before;
    m.TLEFT(v) = 0.1f;
    n.file_request(2, v, 1);
    VEHICLE_TRANSFER(m, 1, 0.0f, 0.1f);
    EXPECT_EQ(m.SWITCH(v), cs.switch_after);
    EXPECT_EQ(m.OUTFLOW(1), 1);
    EXPECT_EQ(m.OUTLEFT(1), cs.outleft);
  }
}

// At the end of the step every vehicle on a real link takes its link's
// truck equivalent (trucks and buses) or 1.0, and the link sums follow;
// connectors keep theirs at 0 and their vehicles keep their values.
TEST(VehicleTransferRecount, TruckEquivalentsAndSums) {
  MoveNet n(spec_of(kNoneServed));
  Model& m = n.m;
  m.LINK_IDEN(3) = 99;
  const int32_t truck = n.add_vehicle(2, 0.5f, {3, 4}, 1, 2);
  const int32_t bus = n.add_vehicle(2, 0.4f, {3, 4}, 1, 7);
  const int32_t car = n.add_vehicle(2, 0.0f, {3, 4});
  m.QFLAG(car) = true;
  const int32_t on_connector = n.add_vehicle(3, 0.01f, {4}, 1, 2);
  m.LGRADE(2) = 0;  // flat: 1.5
  VEHICLE_TRANSFER(m, 1, 0.0f, 0.1f);
  EXPECT_FLOAT_EQ(m.DYNPCE(2), 1.5f);
  EXPECT_FLOAT_EQ(m.MTNUM(truck), 1.5f);
  EXPECT_FLOAT_EQ(m.MTNUM(bus), 1.5f);
  EXPECT_FLOAT_EQ(m.MTNUM(car), 1.0f);
  EXPECT_FLOAT_EQ(m.PARTOTAL(2), 4.0f);
  EXPECT_EQ(m.VEHICLE_QUEUE(2), 1);
  EXPECT_FLOAT_EQ(m.VEHICLE_QUEUE_PCE(2), 1.0f);
  EXPECT_FLOAT_EQ(m.TRUCKPCT(2), 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(m.MTNUM(on_connector), 1.5f);
  EXPECT_FLOAT_EQ(m.PARTOTAL(3), 0.0f);
}

// A truck that crosses in the step leaves its old link with cars only and
// makes its new link a truck link: the old link's sums are its heads, the
// queued car counts 1.0, and the truck takes the new link's equivalent.
// Link 1: cars a (queued) and b stay, the truck crosses: PARTOTAL 2, queue
// 1 of 1.0. Link 2: car c and the truck, flat: 1.0 + 1.5 = 2.5, a share of
// one half.
TEST(VehicleTransferRecount, ATruckThatCrossesLeavesItsLinkCountedByHeads) {
  MoveNet n(spec_of(kNoneServed));
  Model& m = n.m;
  m.LGRADE(2) = 0;
  const int32_t a = n.add_vehicle(1, 0.0f, {1, 3, 4});
  const int32_t truck = n.add_vehicle(1, 0.0f, {1, 3, 4}, 1, 2);
  const int32_t b = n.add_vehicle(1, 0.3f, {1, 3, 4});
  const int32_t c = n.add_vehicle(2, 0.5f, {3, 4});
  m.QFLAG(a) = true;
  m.TQWAIT(truck) = 0.2f;  // waited longer than a: it goes first
  m.TLEFT(truck) = m.TLEFT(a) = 0.1f;
  m.XL(2) = 0.012f;  // jam storage 3 cars: c, then the truck's 1.5 fit; a does not
  n.file_request(2, truck, 1);
  n.file_request(2, a, 1);
  ASSERT_EQ(m.NTRUCK(1), 1);
  VEHICLE_TRANSFER(m, 1, 0.0f, 0.1f);
  ASSERT_EQ(n.on_link(1), (std::vector<int32_t>{a, b}));
  ASSERT_EQ(n.on_link(2), (std::vector<int32_t>{c, truck}));
  EXPECT_EQ(m.NTRUCK(1), 0);
  EXPECT_FLOAT_EQ(m.PARTOTAL(1), 2.0f);
  EXPECT_EQ(m.VEHICLE_QUEUE(1), 1);
  EXPECT_FLOAT_EQ(m.VEHICLE_QUEUE_PCE(1), 1.0f);
  EXPECT_FLOAT_EQ(m.MTNUM(a), 1.0f);
  EXPECT_FLOAT_EQ(m.MTNUM(b), 1.0f);
  EXPECT_EQ(m.NTRUCK(2), 1);
  EXPECT_FLOAT_EQ(m.TRUCKPCT(2), 0.5f);
  EXPECT_FLOAT_EQ(m.MTNUM(truck), 1.5f);
  EXPECT_FLOAT_EQ(m.PARTOTAL(2), 2.5f);
  EXPECT_EQ(m.VEHICLE_QUEUE(2), 0);
}

// The turn count after the recount reads the vehicles the recount met, and
// must still count the lists as they are when one changed in between. Cars
// a, b, c on link 1 (node 6 to 1) name link 2 (node 1 to 3), a through
// movement (column 2) not into the destination node 4: 3 through. Taking
// b off link 1 after the recount leaves 2; putting a car d on leaves 3.
TEST(VehicleTransferRecount, TheTurnCountFollowsAListChangedAfterTheRecount) {
  struct Case {
    const char* change;
    float through;
  };
  for (const Case& cs : {Case{"none", 3.0f}, Case{"b leaves", 2.0f},
                         Case{"b leaves, d enters", 3.0f}, Case{"d enters", 4.0f}}) {
    SCOPED_TRACE(cs.change);
    MoveNet n(spec_of(kNoneServed));
    Model& m = n.m;
    PENALTY_CALCULATION(m, 1);
    int32_t car[3];
    for (int32_t& v : car) {
      v = n.add_vehicle(1, 0.2f, {1, 3, 4});
      m.NEXLINK(v) = 2;
    }
    VEHICLE_TRANSFER(m, 1, 0.0f, 0.1f);
    ASSERT_FLOAT_EQ(m.PARTOTAL(1), 3.0f);
    const std::string change = cs.change;
    if (change.find("b leaves") != std::string::npos) {
      MTXJ_REMOVE(m, 1, car[1]);
      m.NPAR(1) -= 1;
      m.VOLUME(1) -= 1;
    }
    if (change.find("d enters") != std::string::npos)
      m.NEXLINK(n.add_vehicle(1, 0.3f, {1, 3, 4})) = 2;
    PENALTY_CALCULATION(m, 2);
    EXPECT_FLOAT_EQ(m.TURNVEHSO(1, 2), cs.through);
    EXPECT_FLOAT_EQ(m.TURNVEHSO(1, 1), 0.0f);
  }
}

// On a graded link the truck share picks the class of the equivalent table:
// breakpoints are percentages (5 % and 15 %), the share a fraction.
TEST(VehicleTransferRecount, TruckShareClasses) {
  struct Case {
    int32_t trucks, cars;
    float pce;
  };
  // 1 in 50 (2 %) lies below the first breakpoint: class 1; 1 in 10 lies
  // between them: class 1; 1 in 4 lies above both: class 2.
  for (const Case& cs : {Case{1, 49, 2.0f}, Case{1, 9, 2.0f}, Case{1, 3, 3.0f}}) {
    SCOPED_TRACE(cs.cars);
    MoveNet n(spec_of(kNoneServed));
    Model& m = n.m;
    m.TRUCKBPNT(1) = 5;
    m.TRUCKBPNT(2) = 15;
    m.PCE(1, 1, 1) = 2.0f;
    m.PCE(1, 1, 2) = 3.0f;
    m.GRDIND(2) = 1;
    m.LENIND(2) = 1;
    m.LGRADE(2) = 3;
    for (int k = 0; k < cs.trucks; ++k) n.add_vehicle(2, 0.5f, {3, 4}, 1, 2);
    for (int k = 0; k < cs.cars; ++k) n.add_vehicle(2, 0.5f, {3, 4});
    VEHICLE_TRANSFER(m, 1, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(m.DYNPCE(2), cs.pce);
  }
}

// More requests into one link than the marks were sized for: the marks
// grow, every request is settled once.
TEST(VehicleTransferRecords, MarksGrowPastTheLargestLink) {
  NetSpec s = spec_of(kNoneServed);
  s.max_lane_miles = 0.01f;  // marks for 2 records
  MoveNet n(s);
  Model& m = n.m;
  ASSERT_EQ(m.ISEL.size(), 2);
  for (int k = 0; k < 6; ++k) {
    const int32_t v = n.add_vehicle(1, 0.0f, {1, 3, 4});
    m.TLEFT(v) = 0.1f;
    n.file_request(2, v, 1);
  }
  m.XL(2) = 0.016f;  // room for 4
  VEHICLE_TRANSFER(m, 1, 0.0f, 0.1f);
  EXPECT_EQ(n.on_link(2).size(), 4u);
  EXPECT_EQ(n.on_link(1).size(), 2u);
  EXPECT_EQ(m.VEHICLE_QUEUE(1), 2);
  // The records are cleared for the next step, the list keeps its size.
  EXPECT_EQ(m.TRANLINK_ARRAY(2).PSize, 10);
  for (const TranLink& t : m.TRANLINK_ARRAY(2).P) EXPECT_EQ(t.VHCID, 0);
}

// A record that names no vehicle is reported and passed over.
TEST(VehicleTransferRecords, RecordWithoutVehicleIsSkipped) {
  MoveNet n(spec_of(kNoneServed));
  Model& m = n.m;
  const int32_t v = n.add_vehicle(1, 0.0f, {1, 3, 4});
  m.TLEFT(v) = 0.1f;
  n.file_request(2, 0, 1);
  n.file_request(2, v, 1);
  VEHICLE_TRANSFER(m, 1, 0.0f, 0.1f);
  EXPECT_EQ(n.on_link(2), (std::vector<int32_t>{v}));
  EXPECT_EQ(n.t.console->written, (std::vector<std::string>{" TranLink_Value(i,k,1) error"}));
}

TEST(VehicleTransferRecords, NegativeVolumeStops) {
  MoveNet n(spec_of(kNoneServed));
  Model& m = n.m;
  const int32_t v = n.add_vehicle(1, 0.0f, {1, 3, 4});
  m.TLEFT(v) = 0.1f;
  m.VOLUME(1) = 0;
  n.file_request(2, v, 1);
  EXPECT_THROW(VEHICLE_TRANSFER(m, 1, 0.0f, 0.1f), RunStopped);
  EXPECT_EQ(n.error_log(), (std::vector<std::string>{" Negative volume on link           1",
                                                     " Please contact developers"}));
}

}  // namespace
}  // namespace mervalton
