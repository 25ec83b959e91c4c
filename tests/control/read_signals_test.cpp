// The signal plan reader and the tables it derives: the plans of both
// examples, plans read one after another from one file, the dual-ring
// record, the two-way-stop and yield section, the half amber, the timing
// columns at the plan start, the served U-turn, the green-to-cycle ratios
// and the freeway check. Expected values come from the plan files drawn in
// each test and the rules of the reader.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <utility>

#include "control/control_fixture.h"
#include "core/fixed_layout.h"
#include "core/free_format.h"

namespace mervalton::testing {
namespace {

using Served = std::set<std::pair<int32_t, int32_t>>;  // (phase, movement slot)

Served served(Model& m, int32_t l) {
  Served s;
  for (int32_t p = 1; p <= 8; ++p)
    for (int32_t k = 1; k <= 11; ++k)
      if (m.MOVEMENT(l, p, k) != 0) s.insert({p, k});
  return s;
}

// Both forms of the prevention flag of movement slot k of link l, and its
// penalty marks.
void expect_prevented(Model& m, int32_t l, int32_t k, bool prevented) {
  const int32_t out = m.LLINK(l, k);
  const int32_t b = m.FORTOBACKLINK(out);
  const int32_t a = MOVENOBACKLINK(m, l, out);
  EXPECT_EQ(m.SIGNALPREVENTFOR(l, k), prevented ? 1 : 0) << l << " slot " << k;
  EXPECT_EQ(m.SIGNALPREVENTBACK(b, a), prevented ? 1 : 0) << l << " slot " << k;
  if (prevented) {
    EXPECT_EQ(m.OPENALTY(l, k), 99999.0f) << l << " slot " << k;
    EXPECT_EQ(m.PENALTY(b, a), 99999.0f) << l << " slot " << k;
  }
}

TEST(ReadSignals, EventsPlan) {
  ControlRun c;
  ASSERT_TRUE(c.read());
  Model& m = c.m();
  const int32_t n40 = c.node(40);
  for (int32_t ext : {1, 10, 20, 30, 50}) EXPECT_EQ(m.NODE(c.node(ext), 2), 1) << ext;
  EXPECT_EQ(m.NODE(n40, 1), n40);
  EXPECT_EQ(m.NODE(n40, 2), 4);
  EXPECT_EQ(m.NODE(n40, 3), 2);
  EXPECT_EQ(m.NODE(n40, 4), 60);
  // Node 40 (the fifth node record) owns rows 1 and 2.
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(m.KGPOINT(i), 1) << i;
  EXPECT_EQ(m.KGPOINT(6), 3);
  EXPECT_EQ(m.KGPOINT(7), 3);

  // Green 26 plus half the amber of 4; the offset stays 0.
  const int32_t l20 = c.link(20, 40), l30 = c.link(30, 40), l50 = c.link(50, 40);
  const int32_t rows[2][14] = {{1, 0, 28, 2, 2, l20, l30, 0, 0, 0, 0, 0, 0, 0},
                               {2, 0, 28, 2, 1, l50, 0, 0, 0, 0, 0, 0, 0, 0}};
  for (int32_t r = 1; r <= 2; ++r)
    for (int32_t col = 1; col <= 14; ++col)
      if (col != 10 && col != 11) {
        EXPECT_EQ(m.NSIGN(r, col), rows[r - 1][col - 1]) << r << col;
      }

  // Phase 1 lists no movement for 20 and 30: they reach only zone 2's
  // connector at 40. Phase 2 lets 50 go to 30, 20 and the connector.
  EXPECT_EQ(served(m, l20), (Served{{1, c.slot(20, 40, 900002)}}));
  EXPECT_EQ(served(m, l30), (Served{{1, c.slot(30, 40, 900002)}}));
  EXPECT_EQ(
      served(m, l50),
      (Served{{2, c.slot(50, 40, 30)}, {2, c.slot(50, 40, 20)}, {2, c.slot(50, 40, 900002)}}));
  for (int32_t l = 1; l <= m.NOOFARCS; ++l)
    if (l != l20 && l != l30 && l != l50) {
      EXPECT_TRUE(served(m, l).empty()) << l;
    }

  expect_prevented(m, l20, c.slot(20, 40, 20), true);
  expect_prevented(m, l20, c.slot(20, 40, 30), true);
  expect_prevented(m, l20, c.slot(20, 40, 900002), false);
  expect_prevented(m, l30, c.slot(30, 40, 20), true);
  expect_prevented(m, l50, c.slot(50, 40, 30), false);
  // Through the uncontrolled nodes nothing is prevented.
  expect_prevented(m, c.link(10, 20), c.slot(10, 20, 40), false);
  expect_prevented(m, c.link(40, 20), c.slot(40, 20, 10), false);

  // 28 s of a 60-s cycle on each approach; no other link has a share.
  for (int32_t l = 1; l <= m.NOOFARCS; ++l)
    EXPECT_EQ(m.GCRATIO(l), (l == l20 || l == l30 || l == l50) ? 28.0f / 60.0f : 0.0f) << l;
}

// Without signals every movement that exists stays open; only the slots of
// links without movements (the destination connectors) and the backward
// entries of links that follow no link (1->10 and 50->40) are marked.
TEST(ReadSignals, SmallExampleHasNoSignal) {
  InputRun run("small");
  ASSERT_TRUE(run.run());
  Model& m = run.m();
  for (int32_t i = 1; i <= m.NOOFNODES_FILE + 1; ++i) EXPECT_EQ(m.KGPOINT(i), 1) << i;
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    const bool no_movement = m.LLINK(l, 12) == 0;
    const bool no_predecessor = m.INLINK(l, 12) == 0;
    const int32_t b = m.FORTOBACKLINK(l);
    for (int32_t k = 1; k <= 11; ++k) {
      EXPECT_EQ(m.OPENALTY(l, k), no_movement ? 99999.0f : 0.0f) << l << " " << k;
      EXPECT_EQ(m.PENALTY(b, k), no_predecessor ? 99999.0f : 0.0f) << l << " " << k;
    }
    EXPECT_EQ(m.GCRATIO(l), 0.0f);
  }
  EXPECT_EQ(m.NOOFTWOWAYNODES, 0);
}

// The timing columns start at the plan's start second, truncated in single
// precision: 33.35 minutes is 2000.9999 s and gives 2000.
TEST(ReadSignals, TimingColumnsAtThePlanStart) {
  const std::pair<const char*, int32_t> cases[] = {
      {"0.01", 0}, {"1.15", 69}, {"7.5", 450}, {"33.35", 2000}};
  for (const auto& [start, second] : cases) {
    ControlRun c;
    c.control(plan_file({start}, {events_plan_body()}));
    ASSERT_TRUE(c.read()) << start;
    for (int32_t r = 1; r <= 2; ++r)
      for (int32_t col = 12; col <= 14; ++col)
        EXPECT_EQ(c.m().NSIGN(r, col), second) << start << " row " << r << " col " << col;
  }
}

// Plan 1: an actuated signal at 40 whose five phases have ambers 1 to 5.
// Plan 2, read next from the same file: a fixed-time signal whose first
// phase's maximum green (20) is the offset and stays as read.
TEST(ReadSignals, HalfAmberAndOffsetOverTwoPlans) {
  const std::vector<std::string> actuated = {
      "1 1 0 0", "10 1 0 0", "20 1 0 0", "30 1 0 0", "40 5 5 100", "50 1 0 0",
      "40 1 30 10 1 1 20 0 0 0", "20 40 1 1 30", "40 2 30 10 2 1 20 0 0 0", "20 40 2 0",
      "40 3 30 10 3 1 20 0 0 0", "20 40 3 0", "40 4 30 10 4 1 20 0 0 0", "20 40 4 0",
      // Values after the tenth are ignored: the next read starts on the next line.
      "40 5 30 10 5 1 50 0 0 0 9 9 9 9", "50 40 5 1 20"};
  const std::vector<std::string> fixed = {"1 1 0 0",
                                          "10 1 0 0",
                                          "20 1 0 0",
                                          "30 1 0 0",
                                          "40 4 2 60",
                                          "50 1 0 0",
                                          "40 1 20 25 4 1 20 0 0 0",
                                          "20 40 1 1 30",
                                          "40 2 5 15 4 1 20 0 0 0",
                                          "20 40 2 0"};
  ControlRun c;
  c.control(plan_file({"0", "10"}, {actuated, fixed}));
  ASSERT_TRUE(c.read());
  Model& m = c.m();
  const int32_t h[5] = {1, 1, 2, 2, 3};
  for (int32_t r = 1; r <= 5; ++r) {
    EXPECT_EQ(m.NSIGN(r, 1), r);
    EXPECT_EQ(m.NSIGN(r, 2), 30 + h[r - 1]) << r;
    EXPECT_EQ(m.NSIGN(r, 3), 10 + h[r - 1]) << r;
    EXPECT_EQ(m.NSIGN(r, 4), h[r - 1]) << r;
  }
  EXPECT_EQ(m.NSIGN(5, 6), c.link(50, 40));
  // An actuated approach's share comes from its maximum greens.
  const int32_t l20 = c.link(20, 40);
  float share = 0.0f;
  for (float g : {31.0f, 31.0f, 32.0f, 32.0f}) share += g / 100.0f;
  EXPECT_FLOAT_EQ(m.GCRATIO(l20), share);
  EXPECT_FLOAT_EQ(m.GCRATIO(c.link(50, 40)), 33.0f / 100.0f);

  ASSERT_TRUE(c.read_next_plan(2));
  EXPECT_EQ(m.NODE(c.node(40), 2), 4);
  EXPECT_EQ(m.KGPOINT(6), 3);
  const int32_t rows[2][5] = {{1, 20, 27, 2, 1}, {2, 5, 17, 2, 1}};
  for (int32_t r = 1; r <= 2; ++r) {
    for (int32_t col = 1; col <= 5; ++col) EXPECT_EQ(m.NSIGN(r, col), rows[r - 1][col - 1]);
    for (int32_t col = 12; col <= 14; ++col) EXPECT_EQ(m.NSIGN(r, col), 600);
  }
  // One term per phase that serves the approach: (27 + 17) / 60; the link
  // from 50 serves in no phase of this plan.
  EXPECT_FLOAT_EQ(m.GCRATIO(l20), 27.0f / 60.0f + 17.0f / 60.0f);
  EXPECT_EQ(m.GCRATIO(c.link(50, 40)), 0.0f);
  EXPECT_EQ(served(m, c.link(50, 40)), Served{});
  EXPECT_EQ(
      served(m, l20),
      (Served{{1, c.slot(20, 40, 30)}, {1, c.slot(20, 40, 900002)}, {2, c.slot(20, 40, 900002)}}));
}

// A dual-ring signal at 40: eight phase records of fourteen values, the
// third with its four extras on the next line; the rows keep their
// extras, the greens and maximum greens take the half amber, and no
// approach has a green share.
TEST(ReadSignals, DualRingRecords) {
  std::vector<std::string> body = {"1 1 0 0",
                                   "10 1 0 0",
                                   "20 1 0 0",
                                   "30 1 0 0",
                                   "40 7 8 80",
                                   "50 1 0 0",
                                   "40 1 0 10 2 0 0 0 0 0 1 1 0 15",
                                   "40 2 30 10 4 1 50 0 0 0 0 1 1 0",
                                   "50 40 2 2 30 20",
                                   "40 3 0 10 2 0 0 0 0 0",
                                   "1 0 0 0",
                                   "40 4 30 10 4 2 20 30 0 0 0 0 1 0",
                                   "20 40 4 0",
                                   "30 40 4 0",
                                   "40 5 0 10 2 0 0 0 0 0 0 1 0 0",
                                   "40 6 0 10 2 0 0 0 0 0 0 0 0 0",
                                   "40 7 0 10 2 0 0 0 0 0 0 0 1 0",
                                   "40 8 0 10 2 0 0 0 0 0 1 0 0 0"};
  ControlRun c;
  c.control(plan_file({"0"}, {body}));
  ASSERT_TRUE(c.read());
  Model& m = c.m();
  EXPECT_EQ(m.KGPOINT(6) - m.KGPOINT(5), 8);
  const int32_t extras[8][4] = {{1, 1, 0, 15}, {0, 1, 1, 0}, {1, 0, 0, 0}, {0, 0, 1, 0},
                                {0, 1, 0, 0},  {0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}};
  for (int32_t r = 1; r <= 8; ++r) {
    EXPECT_EQ(m.NSIGN(r, 1), r);
    EXPECT_EQ(m.LEAD_FLAG(r), extras[r - 1][0]) << r;
    EXPECT_EQ(m.STAY_IN_GREEN(r), extras[r - 1][1]) << r;
    EXPECT_EQ(m.DUAL_ENTRY(r), extras[r - 1][2]) << r;
    EXPECT_EQ(m.DUAL_OFFSET(r), extras[r - 1][3]) << r;
  }
  EXPECT_EQ(m.NSIGN(2, 2), 32);
  EXPECT_EQ(m.NSIGN(2, 3), 12);
  EXPECT_EQ(m.NSIGN(2, 4), 2);
  EXPECT_EQ(m.NSIGN(4, 7), c.link(30, 40));
  EXPECT_EQ(
      served(m, c.link(50, 40)),
      (Served{{2, c.slot(50, 40, 30)}, {2, c.slot(50, 40, 20)}, {2, c.slot(50, 40, 900002)}}));
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) EXPECT_EQ(m.GCRATIO(l), 0.0f) << l;
}

// Greens at the top of the 4-byte range: the half amber is added and the
// sum held at 2147483647, the largest second a timing column holds.
// Amber 4 gives h = 2: 2147483645 + 2 fits exactly, 2147483646 + 2 and
// 2147483647 + 2 are held; a fixed-time node's maximum green is its
// offset and keeps its value.
TEST(ReadSignals, GreensAtTheTopOfTheRange) {
  constexpr int32_t top = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* type;   // control type of node 40
    const char* phase;  // its one phase record, from the phase number on
    int32_t max_green, green;
  } cases[] = {
      {"5", "1 2147483645 2147483645 4 1 50 0 0 0", top, top},
      {"5", "1 2147483646 2147483647 4 1 50 0 0 0", top, top},
      {"5", "1 30 2147483646 4 1 50 0 0 0", 32, top},
      {"4", "1 2147483647 2147483640 4 1 50 0 0 0", top, 2147483642},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.phase);
    ControlRun c;
    c.control(plan_file({"0"}, {{"1 1 0 0", "10 1 0 0", "20 1 0 0", "30 1 0 0",
                                 std::string("40 ") + k.type + " 1 60", "50 1 0 0",
                                 std::string("40 ") + k.phase, "50 40 1 1 30"}}));
    ASSERT_TRUE(c.read());
    EXPECT_EQ(c.m().NSIGN(1, 2), k.max_green);
    EXPECT_EQ(c.m().NSIGN(1, 3), k.green);
    EXPECT_EQ(c.m().NSIGN(1, 4), 2);
  }
}

// Three plans: a yield at 20; then the yield, a two-way stop at 30 (two
// majors, no minor, its minor line empty) and the fixed-time signal at 40;
// then no sign node at all, which leaves the sign records as they were.
TEST(ReadSignals, TwoWayStopAndYieldSections) {
  std::vector<std::string> one = {"1 1 0 0",
                                  "10 1 0 0",
                                  "20 2 0 0",
                                  "30 1 0 0",
                                  "40 1 0 0",
                                  "50 1 0 0",
                                  "yield and two-way stop signs",
                                  "20 1 1",
                                  "10 20",
                                  "40 20"};
  std::vector<std::string> two = events_plan_body();
  two[2] = "20 2 0 0";
  two[3] = "30 6 0 0";
  for (const char* l : {"signs", "30 2 0", "10 30 40 30", "", "20 1 1", "10 20", "40 20"})
    two.push_back(l);
  std::vector<std::string> three = {"1 1 0 0",  "10 1 0 0", "20 1 0 0",
                                    "30 1 0 0", "40 1 0 0", "50 1 0 0"};
  ControlRun c;
  c.control(plan_file({"0", "10", "20"}, {one, two, three}));
  ASSERT_TRUE(c.read());
  Model& m = c.m();
  ASSERT_EQ(m.NOOFTWOWAYNODES, 1);
  ASSERT_EQ(m.SIGNDATA.size(), 1);
  EXPECT_EQ(m.SIGNDATA(1).SIGNODE, 20);
  EXPECT_EQ(m.SIGNDATA(1).NOOFMAJOR, 1);
  EXPECT_EQ(m.SIGNDATA(1).NOOFMINOR, 1);
  EXPECT_EQ(m.SIGNAPPRH(1).MAJOR, (std::array<int32_t, 4>{c.link(10, 20), 0, 0, 0}));
  EXPECT_EQ(m.SIGNAPPRH(1).MINOR, (std::array<int32_t, 4>{c.link(40, 20), 0, 0, 0}));

  ASSERT_TRUE(c.read_next_plan(2));
  ASSERT_EQ(m.NOOFTWOWAYNODES, 2);
  ASSERT_EQ(m.SIGNDATA.size(), 2);
  EXPECT_EQ(m.SIGNDATA(1).SIGNODE, 30);
  EXPECT_EQ(m.SIGNDATA(1).NOOFMAJOR, 2);
  EXPECT_EQ(m.SIGNDATA(1).NOOFMINOR, 0);
  EXPECT_EQ(m.SIGNAPPRH(1).MAJOR, (std::array<int32_t, 4>{c.link(10, 30), c.link(40, 30), 0, 0}));
  EXPECT_EQ(m.SIGNAPPRH(1).MINOR, (std::array<int32_t, 4>{}));
  EXPECT_EQ(m.SIGNDATA(2).SIGNODE, 20);
  EXPECT_EQ(m.SIGNAPPRH(2).MINOR, (std::array<int32_t, 4>{c.link(40, 20), 0, 0, 0}));
  EXPECT_EQ(m.NODE(c.node(40), 2), 4);
  EXPECT_EQ(m.NSIGN(1, 12), 600);

  ASSERT_TRUE(c.read_next_plan(3));
  EXPECT_EQ(m.NOOFTWOWAYNODES, 0);
  EXPECT_EQ(m.SIGNDATA.size(), 2);
  EXPECT_EQ(m.SIGNDATA(1).SIGNODE, 30);
  for (int32_t i = 1; i <= m.NOOFNODES_FILE + 1; ++i) EXPECT_EQ(m.KGPOINT(i), 1);
}

// With 40->30 the left turn of 20->40, a phase that serves that left also
// serves the U-turn 40->20, listed or not. 30->40 lists node 10, which none
// of its movements reaches: it serves only the connector, and its U-turn
// 40->30 stays prevented.
TEST(ReadSignals, ServedLeftBringsItsUTurn) {
  ControlRun c;
  c.run.set_line("movement.dat", 3, "     20     40     30      0      0      0      0      0");
  auto body = events_plan_body();
  body[7] = "20 40 1 1 30";
  body[8] = "30 40 1 1 10";
  c.control(plan_file({"0"}, {body}));
  ASSERT_TRUE(c.read());
  Model& m = c.m();
  const int32_t l20 = c.link(20, 40), l30 = c.link(30, 40);
  ASSERT_EQ(m.MOVE(l20, c.slot(20, 40, 30)), 1);
  EXPECT_EQ(
      served(m, l20),
      (Served{{1, c.slot(20, 40, 30)}, {1, c.slot(20, 40, 20)}, {1, c.slot(20, 40, 900002)}}));
  expect_prevented(m, l20, c.slot(20, 40, 20), false);
  EXPECT_EQ(served(m, l30), (Served{{1, c.slot(30, 40, 900002)}}));
  expect_prevented(m, l30, c.slot(30, 40, 30), true);
  expect_prevented(m, l30, c.slot(30, 40, 20), true);
}

// A freeway link (type 1) may end at an uncontrolled or yield node only.
TEST(ReadSignals, FreewayEndsAtNoStopOrSignal) {
  const std::string freeway_30_40 =
      "     30     40    0    0   3960  1      1   0  35  1800  1800  1   0";
  auto plan = [](const char* record40) {
    auto body = events_plan_body();
    body.resize(6);
    body[4] = record40;
    return body;
  };
  auto yield = plan("40 2 0 0");
  for (const char* l : {"signs", "40 1 2", "20 40", "30 40 50 40"}) yield.push_back(l);
  const std::string refused = "Signs/Signals found on freeway section from     30  to     40";
  struct Case {
    const char* name;
    std::vector<std::string> body;
    bool accepted;
  } cases[] = {{"FixedTime", events_plan_body(), false},
               {"FourWayStop", plan("40 3 0 0"), false},
               {"Yield", yield, true},
               {"Uncontrolled", plan("40 1 0 0"), true}};
  for (const auto& k : cases) {
    ControlRun c;
    c.run.set_line("network.dat", 12, freeway_30_40);
    c.control(plan_file({"0"}, {k.body}));
    const bool ok = c.read();
    EXPECT_EQ(ok, k.accepted) << k.name;
    if (!ok) {
      EXPECT_EQ(c.run.error_log(), std::vector<std::string>{refused}) << k.name;
    }
  }
}

}  // namespace
}  // namespace mervalton::testing
