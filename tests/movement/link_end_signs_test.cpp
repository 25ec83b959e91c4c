// Message-sign responses at a link end and the incident and work-zone
// marks: which classes respond to which sign, the sign window, several
// signs on one link, and the marks set before and after a detour.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "movement/movement_fixture.h"

namespace mervalton {
namespace {

using testing::MoveNet;
using testing::NetSpec;
using testing::Streams;

//   X=1 -1-> A=2 -2-> B=3 -3-> C=4 -5-> D=5
//                     B=3 -4-> E=6 -6-> F=7 -7-> G=8 -8-> D=5
// Zone 1 ends at D. Every link takes 2 minutes, so from B the stored path
// is B, C, D; the sign stands on link 2 (A -> B).
NetSpec net(int32_t signs, int32_t incidents = 0, int32_t workzones = 0) {
  NetSpec s;
  s.nodes = 8;
  s.links = {{1, 2}, {2, 3}, {3, 4}, {3, 6}, {4, 5}, {6, 7}, {7, 8}, {8, 5}};
  s.dest_nodes = {5};
  s.signs = signs;
  s.incidents = incidents;
  s.workzones = workzones;
  return s;
}

struct Signs {
  MoveNet n;
  Model& m = n.m;
  int32_t v = 0;

  explicit Signs(int32_t signs, int32_t incidents = 0, int32_t workzones = 0)
      : n(net(signs, incidents, workzones)) {
    n.compute_stored_paths(1);
    // At B, 0.06 minute into the step, on the path X, A, B, C, D.
    v = n.add_vehicle(2, 0.03f, {1, 2, 3, 4, 5});
    m.ICURRNT(v) = 3;
    m.IUSERPATH(v) = 1;
    m.SIMCLOCK = 60.0f;  // the step ends at minute 1
  }
  // Sign s of `type` on link 2, active over [start, end) minutes; the
  // detour signs lay B, E, F.
  void sign(int32_t s, int32_t type, float start = 0.0f, float end = 100.0f) {
    m.VMSTYPE(s) = static_cast<int8_t>(type);
    m.VMS(s, 1) = 2;
    m.VMS(s, 2) = type == 3 ? 0 : 100;
    m.VMS(s, 3) = type == 2 || type == 4 ? 3 : 1;
    m.VMS_START(s) = start;
    m.VMS_END(s) = end;
    const int32_t nodes[] = {3, 6, 7};
    const int32_t links[] = {4, 6, 0};
    for (int32_t j = 1; j <= 3; ++j) m.VMSTYPETWOPATH(s, j) = {nodes[j - 1], links[j - 1]};
  }
  int32_t ran1_draws(float t = 0.9f) {
    const Streams before(m);
    VEHICLE_MOVING(m, t);
    return testing::ran1_draws_since(before, m);
  }
};

// A response asks for the next link once more: one more RAN1 draw than the
// ordinary link end. Equilibrium and system-optimal vehicles never respond.
TEST(LinkEndSigns, WhichClassesRespond) {
  struct Row {
    int32_t type, preempt;
    std::set<int32_t> classes;
  };
  const Row rows[] = {
      {2, 0, {1, 4, 5}}, {2, 1, {1, 4, 5}},  // mandatory detour
      {3, 0, {5}},       {3, 1, {4, 5}},     // congestion warning
      {4, 0, {1, 5}},    {4, 1, {1, 4, 5}},  // optional detour
      {6, 0, {5}},       {6, 1, {4, 5}},     // travel risk
  };
  for (const Row& r : rows) {
    for (int32_t cls = 1; cls <= 5; ++cls) {
      SCOPED_TRACE(::testing::Message()
                   << "type " << r.type << " mode " << r.preempt << " class " << cls);
      Signs s(1);
      s.sign(1, r.type);
      s.m.VMSPREEMPTMODE = r.preempt;
      s.m.VEHCLASS(s.v) = cls;
      const bool responds = r.classes.count(cls) == 1;
      EXPECT_EQ(s.ran1_draws(), responds ? 2 : 1);
      // Only the mandatory detour changes this path: the optional one
      // costs more than the path, and the stored path is the path itself.
      EXPECT_EQ(s.m.NEXLINK(s.v), r.type == 2 && responds ? 4 : 3);
    }
  }
}

// The window is tested at the end of the step, SIMCLOCK / 60, start
// included and end excluded.
TEST(LinkEndSigns, SignWindow) {
  struct Case {
    const char* name;
    float start, end, clock_seconds;
    bool active;
  };
  const Case cases[] = {
      {"starts at the step's end", 1.0f, 2.0f, 60.0f, true},
      {"ends at the step's end", 0.0f, 1.0f, 60.0f, false},
      {"starts after the step", 1.1f, 2.0f, 60.0f, false},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    Signs s(1);
    s.sign(1, 3, cs.start, cs.end);
    s.m.VEHCLASS(s.v) = 5;
    s.m.SIMCLOCK = cs.clock_seconds;
    // The step starts at 0.9 minute, inside every window above.
    EXPECT_EQ(s.ran1_draws(0.9f), cs.active ? 2 : 1);
  }
}

// A congestion warning draws from the second generator whether or not the
// vehicle then takes a new path; with a response share of 0 it never does.
TEST(LinkEndSigns, CongestionWarningDrawsOnce) {
  Signs s(1);
  s.sign(1, 3);
  s.m.VEHCLASS(s.v) = 5;
  const Streams before(s.m);
  VEHICLE_MOVING(s.m, 0.9f);
  EXPECT_EQ(testing::second_draws_since(before, s.m), 1);
  EXPECT_EQ(testing::ran1_draws_since(before, s.m), 2);
  EXPECT_EQ(s.n.path(s.v), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(s.m.NEXLINK(s.v), 3);
}

// Every active sign on the link acts, in sign order; a sign elsewhere or
// inactive does nothing.
TEST(LinkEndSigns, AllActiveSignsOnTheLinkAct) {
  Signs s(4);
  s.sign(1, 3);
  s.sign(2, 4);
  s.sign(3, 3);
  s.m.VMS(3, 1) = 3;  // on link 3
  s.sign(4, 3, 5.0f, 6.0f);
  s.m.VEHCLASS(s.v) = 5;
  const Streams before(s.m);
  VEHICLE_MOVING(s.m, 0.9f);
  EXPECT_EQ(testing::ran1_draws_since(before, s.m), 3);
  EXPECT_EQ(testing::second_draws_since(before, s.m), 1);
}

// The optional detour rebuilds the path-search tables first, once a step
// however many vehicles it meets.
TEST(LinkEndSigns, OptionalDetourRebuildsTheTablesOncePerStep) {
  Signs s(1);
  s.sign(1, 4);
  s.m.RISKFLAG = 1;
  s.n.add_vehicle(2, 0.02f, {1, 2, 3, 4, 5});
  s.m.ICURRNT(2) = 3;
  s.m.trace_calls = true;
  VEHICLE_MOVING(s.m, 0.9f);
  VEHICLE_MOVING(s.m, 1.0f);
  std::vector<std::string> tables;
  for (const auto& c : s.m.call_trace)
    if (c == "LINK_RISK" || c == "LINK_PRICING") tables.push_back(c);
  // Two steps with vehicles at the sign each time (held or not, they come
  // back to the link end in the second step).
  EXPECT_EQ(tables,
            (std::vector<std::string>{"LINK_RISK", "LINK_PRICING", "LINK_RISK", "LINK_PRICING"}));
}

// Marks for the incident and the work zone on link 3 (B -> C), the next
// link of the path; only for a vehicle whose path held an event when it
// was given (the count in the last element).
TEST(LinkEndSigns, EventMarks) {
  struct Case {
    const char* name;
    int32_t on_path;
    int32_t mark;
  };
  for (const Case& cs : {Case{"event on the given path", 1, 1}, Case{"none given", 0, 0}}) {
    SCOPED_TRACE(cs.name);
    Signs s(0, 1, 1);
    Model& m = s.m;
    m.INCIL(1) = 3;
    m.WORKZONE(1).WZ_UNODE = 3;
    m.WORKZONE(1).WZ_DNODE = 4;
    m.IMPACTTYPE(s.v).INCIMODE(2) = cs.on_path;
    m.IMPACTTYPE(s.v).WZMODE(2) = cs.on_path;
    VEHICLE_MOVING(m, 0.9f);
    EXPECT_EQ(m.IMPACTTYPE(s.v).INCIMODE(1), cs.mark);
    EXPECT_EQ(m.IMPACTTYPE(s.v).WZMODE(1), cs.mark);
    EXPECT_EQ(m.IMPACTTYPE(s.v).INCIMODE(2), cs.on_path);
  }
}

// A detour that turns the vehicle away from the incident link keeps the
// mark made before it.
TEST(LinkEndSigns, MarkBeforeADetourStays) {
  Signs s(1, 1, 0);
  Model& m = s.m;
  s.sign(1, 2);
  m.INCIL(1) = 3;
  m.IMPACTTYPE(s.v).INCIMODE(2) = 1;
  VEHICLE_MOVING(m, 0.9f);
  EXPECT_EQ(m.NEXLINK(s.v), 4);
  EXPECT_EQ(m.IMPACTTYPE(s.v).INCIMODE(1), 1);
}

const std::vector<int32_t> kOldPath{1, 2, 3, 4, 5};           // X, A, B, C, D
const std::vector<int32_t> kDetourPath{1, 2, 3, 6, 7, 8, 5};  // X, A, B, E, F, G, D

// The mandatory detour lays the subpath B, E, F (or B, E) from the
// vehicle's place and goes on along the stored path from its last node.
TEST(LinkEndSigns, MandatoryDetour) {
  for (int32_t k : {3, 2}) {
    SCOPED_TRACE(k);
    Signs s(1);
    Model& m = s.m;
    s.sign(1, 2);
    m.VMS(1, 3) = k;
    m.VMSTYPETWOPATH(1, k).SUBPATH_LINK = 0;
    VEHICLE_MOVING(m, 0.9f);
    EXPECT_EQ(s.n.path(s.v), kDetourPath);
    EXPECT_EQ(m.NNPATH(s.v), 7);
    for (size_t r = 7; r < m.VHCATT_ARRAY(s.v).P.size(); ++r)
      EXPECT_EQ(m.VHCATT_ARRAY(s.v).P[r].PATHNODE, 0);
    EXPECT_EQ(m.NEXLINK(s.v), 4);  // B -> E
    // No response counts as an en-route switch.
    EXPECT_EQ(m.DECISION(s.v), 0);
    EXPECT_EQ(m.SWITCH(s.v), 1);
  }
}

// The optional detour is kept only when it beats the rest of the old path
// strictly, by more than the band and the bound of the scenario; the old
// path costs link 3 plus 2 minutes, the detour 8 minutes.
TEST(LinkEndSigns, OptionalDetourDecision) {
  struct Case {
    const char* name;
    int32_t cls;
    float link3, ribf, bound;
    bool kept;
  };
  const Case cases[] = {
      {"costs more", 5, 2.0f, 0.0f, 0.0f, false},
      {"costs the same", 5, 6.0f, 0.0f, 0.0f, false},
      {"any saving with no band or bound", 5, 6.5f, 0.0f, 0.0f, true},
      {"cheaper by exactly the bound", 5, 14.0f, 0.0f, 8.0f, false},
      {"cheaper by exactly the band", 5, 14.0f, 0.5f, 0.0f, false},
      {"beats band and bound", 5, 14.0f, 0.4f, 7.9f, true},
      // a pre-specified vehicle takes it only round a closed link
      {"pre-specified, open path", 1, 14.0f, 0.0f, 0.0f, false},
      {"pre-specified, closed link ahead", 1, 999990.0f, 0.0f, 0.0f, true},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    Signs s(1);
    Model& m = s.m;
    s.sign(1, 4);
    m.VEHCLASS(s.v) = cs.cls;
    m.TTIMEOFBACKLINK(m.FORTOBACKLINK(3)) = cs.link3;
    m.RIBF_DEFAULT = cs.ribf;
    m.IB_BOUND = cs.bound;
    VEHICLE_MOVING(m, 0.9f);
    EXPECT_EQ(s.n.path(s.v), cs.kept ? kDetourPath : kOldPath);
    EXPECT_EQ(m.NEXLINK(s.v), cs.kept ? 4 : 3);
    // A restored path leaves nothing of the detour behind it.
    for (size_t r = static_cast<size_t>(m.NNPATH(s.v)); r < m.VHCATT_ARRAY(s.v).P.size(); ++r)
      EXPECT_EQ(m.VHCATT_ARRAY(s.v).P[r].PATHNODE, 0);
  }
}

// An optional detour behind a mandatory one on the same link is weighed
// against the mandatory detour, not against the path before it.
TEST(LinkEndSigns, OptionalAfterMandatoryComparesWithTheMandatoryPath) {
  Signs s(2);
  Model& m = s.m;
  s.sign(1, 2);
  s.sign(2, 4);
  m.VEHCLASS(s.v) = 5;
  VEHICLE_MOVING(m, 0.9f);
  EXPECT_EQ(s.n.path(s.v), kDetourPath);
}

// Congestion warning and travel risk send a responsive vehicle onto the
// stored path from B (B, C, D) when they act; the warning acts for the
// share of vehicles its percentage gives, and a new path of mode 0 takes a
// random label slot (one more draw).
TEST(LinkEndSigns, CongestionWarningAndTravelRiskRepath) {
  struct Case {
    const char* name;
    int32_t type, share;
    int32_t ran1, second;
    bool repathed;
  };
  const Case cases[] = {
      {"warning to everybody", 3, 100, 3, 1, true},
      {"warning to nobody", 3, 0, 2, 1, false},
      {"travel risk", 6, 0, 2, 0, true},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    Signs s(1);
    Model& m = s.m;
    for (size_t k = 0; k < kDetourPath.size(); ++k)
      VHCATT_INSERT(m, s.v, static_cast<int32_t>(k) + 1, 1, static_cast<float>(kDetourPath[k]));
    m.NNPATH(s.v) = 7;
    s.sign(1, cs.type);
    m.VMS(1, 2) = cs.share;
    m.VMS(1, 3) = 0;
    m.VEHCLASS(s.v) = 5;
    const Streams before(m);
    VEHICLE_MOVING(m, 0.9f);
    EXPECT_EQ(testing::ran1_draws_since(before, m), cs.ran1);
    EXPECT_EQ(testing::second_draws_since(before, m), cs.second);
    EXPECT_EQ(s.n.path(s.v), cs.repathed ? kOldPath : kDetourPath);
    EXPECT_EQ(m.NEXLINK(s.v), cs.repathed ? 3 : 4);
  }
}

// A path of more than 1000 positions at an optional-detour sign: the saved
// rest of the path does not fit the 1000 positions the scratch table
// starts with, so the table grows, and a rejected detour gives the whole
// path back. The vehicle stands at B at position 1200, the positions before
// it alternating A and X.
TEST(LinkEndSigns, OptionalDetourOnAPathLongerThanTheScratchTable) {
  Signs s(1);
  Model& m = s.m;
  s.sign(1, 4);
  std::vector<int32_t> path;
  for (int32_t k = 1; k <= 1199; ++k) path.push_back(k % 2 == 1 ? 2 : 1);
  for (int32_t node : {3, 4, 5}) path.push_back(node);
  for (size_t k = 0; k < path.size(); ++k)
    VHCATT_INSERT(m, s.v, static_cast<int32_t>(k) + 1, 1, static_cast<float>(path[k]));
  m.NNPATH(s.v) = 1202;
  m.ICURRNT(s.v) = 1200;
  VEHICLE_MOVING(m, 0.9f);
  EXPECT_EQ(s.n.path(s.v), path);
  EXPECT_EQ(m.NEXLINK(s.v), 3);
  EXPECT_GE(m.NODE_SEQUENCE_TMP.size(), 1203u);
}

}  // namespace
}  // namespace mervalton
