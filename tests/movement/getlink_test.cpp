// The next link from the stored node path: the one draw every call takes,
// parallel links, a path with no link to its next node, and the band a
// stored path must beat before an informed vehicle switches to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movement/movement_fixture.h"

namespace mervalton {
namespace {

using testing::MoveNet;
using testing::NetSpec;
using testing::Streams;

//   1 -1-> 2 =2,3=> 3 -4-> 4 -5-> 5
// Links 2 and 3 both join 2 to 3; zone 1 ends at node 5.
NetSpec net() {
  NetSpec s;
  s.nodes = 5;
  s.links = {{1, 2}, {2, 3}, {2, 3}, {3, 4}, {4, 5}};
  s.dest_nodes = {5};
  return s;
}

struct Getlink {
  MoveNet n{net()};
  Model& m = n.m;
  int32_t v = n.add_vehicle(1, 0.0f, {2, 3, 4, 5});
  int32_t call(int32_t mode) {
    int32_t next = 0;
    GETLINK(m, 0.0f, v, 1, m.ICURRNT(v), next, mode);
    return next;
  }
};

// Every call takes exactly one RAN1 number, informed or not, whatever the
// mode; leaving one out would change every later choice of the run.
TEST(Getlink, OneDrawPerCall) {
  struct Case {
    const char* name;
    int8_t info;
    float compliance;
    int32_t mode;
  };
  const Case cases[] = {
      {"not informed", 0, 0.0f, 1},
      {"informed, never complies", 1, 0.0f, 1},
      {"informed and compliant, no switching", 1, 1.0f, 0},
      {"informed and compliant, no stored label", 1, 1.0f, 1},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    Getlink g;
    g.m.INFO(g.v) = cs.info;
    g.m.COMPLIANCE(g.v) = cs.compliance;
    const Streams before(g.m);
    // Of the two parallel links the last in the backward star is taken.
    EXPECT_EQ(g.call(cs.mode), 3);
    EXPECT_EQ(testing::ran1_draws_since(before, g.m), 1);
    EXPECT_EQ(g.m.DECISION(g.v), 0);
    EXPECT_EQ(g.m.SWITCH(g.v), 1);
  }
}

// No link from the end of the current link to the next path node.
TEST(Getlink, NoLinkToTheNextNodeStops) {
  Getlink g;
  VHCATT_INSERT(g.m, g.v, 2, 1, 5.0f);
  const Streams before(g.m);
  EXPECT_THROW(g.call(1), RunStopped);
  EXPECT_EQ(g.n.error_log(), (std::vector<std::string>{
                                 " Error in getlink",
                                 " The likely reasons are:",
                                 " If the vehicle is a bus,the desination of the bus",
                                 " doesnt have iflag_gen = 1 in network.dat",
                             }));
  EXPECT_EQ(testing::ran1_draws_since(before, g.m), 0);
}

// A path that ran out (a node 0 after its end) is refused the same way,
// not read as a node.
TEST(Getlink, PathThatRanOutStops) {
  Getlink g;
  g.m.ICURRNT(g.v) = 4;
  EXPECT_THROW(g.call(1), RunStopped);
  EXPECT_EQ(g.n.error_log().front(), " Error in getlink");
}

// The rest of the vehicle's own path from node 2 costs D = 12 + 5 + 3 = 20
// minutes (the travel times of links 2, 4 and 5; the walk takes the first
// of the parallel links, and the movements cost nothing); a switch needs
// the best stored label B below both D x (1 - RIBF) and D - IB_BOUND.
struct Band {
  const char* name;
  float ribf, bound, best;
  bool stored;
};

void set_band_case(Getlink& g, const Band& cs) {
  Model& m = g.m;
  m.TTIMEOFBACKLINK(m.FORTOBACKLINK(2)) = 12.0f;
  m.TTIMEOFBACKLINK(m.FORTOBACKLINK(4)) = 5.0f;
  m.TTIMEOFBACKLINK(m.FORTOBACKLINK(5)) = 3.0f;
  m.INFO(g.v) = 1;
  m.COMPLIANCE(g.v) = 1.0f;
  m.RIBF(g.v) = cs.ribf;
  m.IB_BOUND = cs.bound;
  ASSERT_TRUE(m.LABELPOINTEROUT.allocate(1, 1, 1, 5, 1, 1, 12));
  ASSERT_TRUE(m.LABELOUTCOST.allocate(1, 1, 1, 5, 1, 1, 12));
  const int32_t a = m.FORTOBACKLINK(1) - m.BACKPOINTR(2) + 1;
  m.LABELPOINTEROUT(1, 1, 1, 2, 1, 1, a) = static_cast<int8_t>(cs.stored ? 1 : 0);
  m.LABELOUTCOST(1, 1, 1, 2, 1, 1, a) = cs.best;
}

TEST(Getlink, NoSwitchAtTheBand) {
  const Band cases[] = {
      // 20 x 0.8 = 16: equal is not below
      {"equal to the relative band", 0.2f, 1.0f, 16.0f, true},
      // 20 - 5 = 15 lies below the relative band 16
      {"equal to the absolute bound", 0.2f, 5.0f, 15.0f, true},
      {"no saving at all", 0.0f, 0.0f, 20.0f, true},
      // no label stored at this node and approach: nothing to compare with
      {"no stored label", 0.0f, 0.0f, 1.0f, false},
  };
  for (const Band& cs : cases) {
    SCOPED_TRACE(cs.name);
    Getlink g;
    set_band_case(g, cs);
    EXPECT_EQ(g.call(1), 3);
    EXPECT_EQ(g.m.DECISION(g.v), 0);
    EXPECT_EQ(g.m.SWITCH(g.v), 1);
    EXPECT_EQ(g.n.path(g.v), (std::vector<int32_t>{2, 3, 4, 5}));
  }
}

// A path whose next node is no successor: the walk reports it once and
// goes on from the same link.
TEST(Getlink, BrokenPathIsReportedInTheCostWalk) {
  Getlink g;
  set_band_case(g, {"", 0.0f, 0.0f, 100.0f, true});
  VHCATT_INSERT(g.m, g.v, 4, 1, 1.0f);  // 4 -> 1 is no link
  g.call(1);
  EXPECT_EQ(g.n.t.console->written, (std::vector<std::string>{" error icuflag"}));
}

//   X=1 -1-> A=2 -2-> B=3 -3-> C=4 -5-> D=5
//                     B=3 -4-> E=6 -6-> F=7 -7-> G=8 -8-> D=5
// Every link takes 2 minutes: from B the stored path is B, C, D (4
// minutes); the vehicle at B, the end of link 2, holds the long way round
// over E, F, G (8 minutes).
struct Detour {
  MoveNet n{[] {
    NetSpec s;
    s.nodes = 8;
    s.links = {{1, 2}, {2, 3}, {3, 4}, {3, 6}, {4, 5}, {6, 7}, {7, 8}, {8, 5}};
    s.dest_nodes = {5};
    return s;
  }()};
  Model& m = n.m;
  int32_t v = 0;
  Detour() {
    n.compute_stored_paths(1);
    v = n.add_vehicle(2, 0.0f, {1, 2, 3, 6, 7, 8, 5});
    m.ICURRNT(v) = 3;
  }
  int32_t call(int32_t mode) {
    int32_t next = 0;
    GETLINK(m, 0.0f, v, 2, m.ICURRNT(v), next, mode);
    return next;
  }
};

const std::vector<int32_t> kLongWay{1, 2, 3, 6, 7, 8, 5};
const std::vector<int32_t> kStoredWay{1, 2, 3, 4, 5};

// An informed vehicle that complies switches to the stored path when it
// saves more than its band: the decision is counted, the switch is marked
// pending until the crossing, and the next link comes from the new path.
// Without switching allowed (mode 0) it keeps its path.
TEST(Getlink, InformedVehicleSwitchesToTheStoredPath) {
  for (int32_t mode : {1, 0}) {
    SCOPED_TRACE(mode);
    Detour d;
    d.m.INFO(d.v) = 1;
    d.m.COMPLIANCE(d.v) = 1.0f;
    d.m.RIBF(d.v) = 0.2f;  // 8 x 0.8 = 6.4 and 8 - 1 = 7 are both above 4
    d.m.IB_BOUND = 1.0f;
    const bool switched = mode == 1;
    EXPECT_EQ(d.call(mode), switched ? 3 : 4);
    EXPECT_EQ(d.n.path(d.v), switched ? kStoredWay : kLongWay);
    EXPECT_EQ(d.m.NNPATH(d.v), switched ? 5 : 7);
    EXPECT_EQ(d.m.DECISION(d.v), switched ? 1 : 0);
    EXPECT_EQ(d.m.SWITCH(d.v), switched ? -1 : 1);
  }
}

// A movement that a signal plan prevents (penalty above 9990) sends a
// vehicle that does not switch onto the stored path, but only in the first
// run and once the first plan is no longer in force; it counts no switch.
TEST(Getlink, PreventedMovementGivesANewPath) {
  struct Case {
    const char* name;
    int32_t plan, iteration;
    float penalty;
    bool repathed;
  };
  const Case cases[] = {
      {"prevented under the second plan", 2, 0, 99999.0f, true},
      {"prevented under the first plan", 1, 0, 99999.0f, false},
      {"prevented in a later run", 2, 1, 99999.0f, false},
      {"a long penalty that is no prevention", 2, 0, 9990.0f, false},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    Detour d;
    Model& m = d.m;
    m.CURSIGPLAN = cs.plan;
    m.ITERATION = cs.iteration;
    // Into link 4 from link 2, the first approach of node B.
    const int32_t a = m.FORTOBACKLINK(2) - m.BACKPOINTR(3) + 1;
    m.PENALTY(m.FORTOBACKLINK(4), a) = cs.penalty;
    const Streams before(m);
    EXPECT_EQ(d.call(1), cs.repathed ? 3 : 4);
    EXPECT_EQ(d.n.path(d.v), cs.repathed ? kStoredWay : kLongWay);
    EXPECT_EQ(m.DECISION(d.v), 0);
    EXPECT_EQ(m.SWITCH(d.v), 1);
    EXPECT_EQ(testing::ran1_draws_since(before, m), 1);
  }
}

}  // namespace
}  // namespace mervalton
