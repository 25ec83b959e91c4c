// The path-search driver on a network with a zone's virtual origin, and the
// time-dependent travel-time files an assignment iteration writes.
#include <gtest/gtest.h>

#include "paths_fixture.h"

namespace mervalton::testing {
namespace {

// Real nodes 1-4, the zone's virtual origin 5, the virtual destination 6:
//
//   l1: 1 -> 2        l4: 3 -> 2
//   l2: 2 -> 3        l5: 5 -> 2  origin connector (type 100)
//   l3: 2 -> 6  destination connector (type 99)
//
// Node 2 is entered from 1 (approach 1), 3 (approach 2) and the origin 5
// (approach 3). The zone's generation link is l2.
struct Zone : ::testing::Test {
  PathTestModel tm;
  Model& m = tm.m();
  void SetUp() override {
    build_network(m, 6, {{1, 2}, {2, 3}, {2, 6, 99}, {3, 2}, {5, 2, 100}});
    m.NOOFKPATHS = 1;
    m.NOOFDEST = 1;
    m.NOOFZONES = 1;
    m.SOFLAG = 1;
    m.ORIGIN.allocate(1);
    m.ORIGIN(1) = 5;
    m.DESTINATION.allocate(1);
    m.DESTINATION(1) = 6;
    m.NOOFGENLINKSPERZONE.allocate(1);
    m.NOOFGENLINKSPERZONE(1) = 1;
    m.LINKNOINZONE.allocate(1, 1000);
    m.LINKNOINZONE(1, 1) = 2;
    m.CURDEST = 1;
    m.MAXITERATIONS = 2;
    m.ITERATION = 1;
    m.KSPINTERVAL = 5;
  }
  // Experienced costs of one aggregation interval: link l took l minutes
  // (l2 two), no movement penalty, half a minute to enter l2.
  void experience(int32_t P) {
    m.TRAVELTIME.allocate(m.NOOFARCS, P);
    m.TRAVELPENALTY.allocate(m.NOOFARCS, P, 11);
    m.PENALTYENTRY.allocate(m.NOOFARCS, P);
    m.PENALTYMG.allocate(P, m.NOOFARCS, 11);
    for (int32_t l = 1; l <= m.NOOFARCS; ++l)
      for (int32_t t = 1; t <= P; ++t) m.TRAVELTIME(l, t) = static_cast<float>(l);
    for (int32_t t = 1; t <= P; ++t) m.PENALTYENTRY(2, t) = 0.5f;
  }
};

TEST_F(Zone, OriginPathsLeaveOnlyOntoTheGenerationLinkAndPayItsEntryDelay) {
  experience(1);
  allocate_intervals(m, 1, 10.0f);
  KSPCOST_MAIN(m, 3);
  const int32_t b2 = m.FORTOBACKLINK(2), b3 = m.FORTOBACKLINK(3);
  EXPECT_FLOAT_EQ(m.TTPENALTY(b3, 1, 3), 3000000.0f);  // connector onto l3: blocked
  EXPECT_FLOAT_EQ(m.TTPENALTY(b2, 1, 3), 0.5f);        // onto the generation link
  EXPECT_FLOAT_EQ(m.TTMARGINAL(1, b2, 3), 2.5f);
  // Slot 12 is never written: the table keeps no turn onto l2 but from
  // node 2's three entering links.
  EXPECT_FALSE(m.TTPENALTY.contains(b2, 1, 12));
  EXPECT_FALSE(m.TTPENALTY.contains(b2, 1, 4));
  // From the origin: 0.5 to enter l2, then l2, the turn back on l4, and l3;
  // the connector itself costs nothing. Going straight onto l3 would cost
  // 3000003.
  EXPECT_FLOAT_EQ(m.LABELOUTCOST(1, 1, 1, 5, 1, 1, 1), 0.5f + 2.0f + 4.0f + 3.0f);
  EXPECT_FLOAT_EQ(m.LABELOUT(1, 1, 1, 5, 1, 1, 1), 9.5f);
  EXPECT_FLOAT_EQ(m.LABELOUTCOST(1, 1, 1, 2, 1, 1, 3), 9.5f);
  EXPECT_EQ(m.TDOUTPUTDONE, 1);
  EXPECT_TRUE(tm.dir.exists("output_td_linktraveltime.dat"));
  EXPECT_FALSE(m.PRIORITY.allocated() && m.TOTALPRIORITY(1, 1, 1) != 0);  // no numbering
}

TEST_F(Zone, SystemOptimalModeAddsMarginalPenaltiesToCostsOnly) {
  experience(1);
  m.PENALTYMG.fill(1.0f);
  allocate_intervals(m, 1, 10.0f);
  KSPCOST_MAIN(m, 2);
  EXPECT_FLOAT_EQ(m.LABELOUTCOST(1, 1, 1, 5, 1, 1, 1), 9.5f + 3.0f);  // three moves
  EXPECT_FLOAT_EQ(m.LABELOUT(1, 1, 1, 5, 1, 1, 1), 9.5f);
}

TEST_F(Zone, BeforeTheExperiencedCostsExistTheEntryIsFree) {
  // Simulation mode: current link times, no experienced tables yet.
  for (int32_t l = 1; l <= 5; ++l) m.TTIMEOFBACKLINK(m.FORTOBACKLINK(l)) = static_cast<float>(l);
  m.PENALTY.fill(0.0f);
  m.MAXITERATIONS = 0;
  set_static_run(m, 1, 1);
  m.DESTINATION(1) = 6;
  ALLOCATE_KSP(m, 0);
  KSPCOST_MAIN(m, 0);
  EXPECT_FLOAT_EQ(m.TTPENALTY(m.FORTOBACKLINK(2), 1, 3), 0.0f);
  EXPECT_FLOAT_EQ(m.LABELOUTCOST(1, 1, 1, 5, 1, 1, 1), 9.0f);
  EXPECT_FALSE(tm.dir.exists("output_td_linktraveltime.dat"));
  EXPECT_GE(m.TOTALPRIORITY(1, 1, 1), 2);
}

TEST_F(Zone, AGenerationLinkTheOriginCannotEnterStopsTheRun) {
  experience(1);
  allocate_intervals(m, 1, 10.0f);
  m.LINKNOINZONE(1, 1) = 4;  // starts at node 3, which no connector enters
  EXPECT_THROW(KSPCOST_MAIN(m, 3), RunStopped);
  const std::string line =
      free_line("cannot find corresponding movement from a connector to current generation link");
  EXPECT_EQ(tm.dir.lines("ErrorLog.dat"), (std::vector<std::string>{line}));
  EXPECT_EQ(tm.console->written.back(), line);
}

// The files of an assignment iteration with three path intervals. Link l
// takes 10 l + t minutes in interval t; the turn from its predecessor in
// approach slot a costs 100 l + 10 t + a.
TEST_F(Zone, TimeDependentFilesHoldOneBlockPerIntervalOfRealLinksAndMovements) {
  allocate_intervals(m, 3, 1.0f);
  m.AGGINTERVAL = 1;
  for (int32_t l = 1; l <= 5; ++l)
    for (int32_t t = 1; t <= 3; ++t) {
      m.TTIME(m.FORTOBACKLINK(l), t) = static_cast<float>(10 * l + t);
      for (int32_t a = 1; a <= m.TTPENALTY.slots(m.FORTOBACKLINK(l)); ++a)
        m.TTPENALTY(m.FORTOBACKLINK(l), t, a) = static_cast<float>(100 * l + 10 * t + a);
    }
  OUTPUT_TD_TIME(m);
  OUTPUT_TD_TIME(m);  // rewritten, not appended

  std::vector<std::string> times, pens;
  for (int32_t t = 1; t <= 3; ++t) {
    const int32_t u = t == 3 ? 2 : t;  // the last block repeats the interval before it
    for (auto* f : {&times, &pens})
      for (const std::string& line : {free_line(2), free_line(3), free_line(2.0f), free_line(1),
                                      free_line(5), free_line(), free_line(t)})
        f->push_back(line);
    auto tt = [&](int32_t l) { return static_cast<float>(10 * l + u); };
    auto tp = [&](int32_t l, int32_t a) { return static_cast<float>(100 * l + 10 * u + a); };
    // Connectors l3 and l5 have no line; the movement from the origin
    // connector onto l2 neither.
    times.push_back(free_line(1, 101, 102, 1, tt(1)));
    times.push_back(free_line(2, 102, 103, 1, tt(2)));
    times.push_back(free_line(4, 103, 102, 1, tt(4)));
    pens.push_back(free_line(2, 101, 102, 103, 1, tp(2, 1)));
    pens.push_back(free_line(2, 103, 102, 103, 1, tp(2, 2)));
    pens.push_back(free_line(4, 102, 103, 102, 1, tp(4, 1)));
    times.push_back(free_line());
    pens.push_back(free_line());
  }
  EXPECT_EQ(tm.dir.lines("output_td_linktraveltime.dat"), times);
  EXPECT_EQ(tm.dir.lines("output_td_turnpenalty.dat"), pens);
}

TEST_F(Zone, ASingleIntervalBlockWritesThatInterval) {
  allocate_intervals(m, 1, 1.0f);
  m.TTIME(m.FORTOBACKLINK(1), 1) = 7.0f;
  OUTPUT_TD_TIME(m);
  const auto lines = tm.dir.lines("output_td_linktraveltime.dat");
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[7], free_line(1, 101, 102, 1, 7.0f));
}

}  // namespace
}  // namespace mervalton::testing
