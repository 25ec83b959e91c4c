// Creation and release of the path-search arrays: the two sizings, the
// arrays that exist only with their feature, the exact messages of a
// failed creation or release, and the guards on what the tables can hold.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/memory_check.h"
#include "paths_fixture.h"

namespace mervalton::testing {
namespace {

struct Storage : ::testing::Test {
  PathTestModel tm;
  Model& m = tm.m();
  void SetUp() override {
    build_network(m, 4, {{1, 2}, {2, 3}, {3, 4}});
    m.NOOFKPATHS = 3;
    m.NOOFDEST = 2;
    m.SIMHORIZON = 45.0f;
    m.SIMINTERVAL = 1.0f;
    m.AGGINTERVAL = 2;
    m.CURDEST = 7;
  }
  std::vector<std::string> log() { return tm.dir.lines("ErrorLog.dat"); }
};

TEST_F(Storage, StaticSizingHoldsEveryDestinationForOneInterval) {
  ALLOCATE_KSP(m, 0);
  EXPECT_EQ(m.NOOFPATHINT, 1);
  EXPECT_EQ(m.NOOFDEST_KSP, 2);
  EXPECT_EQ(m.CURDEST, 7);
  EXPECT_EQ(m.NOOFIOC, 1);
  // Each node keeps its own approach slots: node 1 the slot of paths that
  // begin there, nodes 2 to 4 their one entering link too, 7 in all; the
  // labels of one destination are 7 x K = 21.
  EXPECT_EQ(m.NOOFLABELS, 7 * 3 * 1);
  EXPECT_EQ(m.LABELOUT.size(3), 2);
  EXPECT_EQ(m.LABELOUT.size(7), 12);
  EXPECT_EQ(m.LABELOUT.size(), 2 * 7 * 3);
  EXPECT_EQ(m.PP.size(4), 21);
  EXPECT_TRUE(m.PRIORITY.allocated());
  EXPECT_FALSE(m.RISK.allocated());
  // A movement the driver never fills is prohibited.
  for (float v : m.TTPENALTY) ASSERT_EQ(v, 99999.0f);
  for (float v : m.LABELOUT) ASSERT_EQ(v, 0.0f);
  DEALLOCATE_KSP1(m);
  DEALLOCATE_KSP2(m);
  EXPECT_FALSE(m.LABELOUT.allocated());
  EXPECT_FALSE(m.TTIME.allocated());
  // Created again after the release.
  ALLOCATE_KSP(m, 0);
  EXPECT_TRUE(m.LABEL.allocated());
}

TEST_F(Storage, SizingsFollowTheRunParameters) {
  const struct {
    int32_t tdflag, seqload, predict, hov;
    int32_t pathint, slots, curdest, ioc;
    bool priorities;
  } cases[] = {
      {0, 1, 0, 0, 1, 1, 1, 1, false},  // sequential loading: one slot, no numbering
      {0, 0, 1, 0, 5, 2, 7, 1, true},   // predicted times: their interval count
      {0, 1, 1, 0, 5, 1, 1, 1, false},
      {1, 0, 0, 0, 24, 1, 7, 1, true},  // 45 / 1 / 2 = 22.5, rounded to 23, plus 1
      {1, 1, 1, 1, 24, 1, 7, 2, false},
  };
  for (const auto& c : cases) {
    PathTestModel local;
    Model& x = local.m();
    build_network(x, 4, {{1, 2}, {2, 3}, {3, 4}});
    x.NOOFKPATHS = 3;
    x.NOOFDEST = 2;
    x.SIMHORIZON = 45.0f;
    x.SIMINTERVAL = 1.0f;
    x.AGGINTERVAL = 2;
    x.CURDEST = 7;
    x.SEQLOADFLAG = c.seqload;
    x.PREDICTFLAG = c.predict;
    x.PREDICT_NOOFINT = 5;
    x.VEH_TYPE(3) = c.hov;
    ALLOCATE_KSP(x, c.tdflag);
    EXPECT_EQ(x.NOOFPATHINT, c.pathint);
    EXPECT_EQ(x.NOOFDEST_KSP, c.slots);
    EXPECT_EQ(x.CURDEST, c.curdest);
    EXPECT_EQ(x.NOOFIOC, c.ioc);
    EXPECT_EQ(x.LABELOUT.size(2), c.ioc);
    EXPECT_EQ(x.PRIORITY.allocated(), c.priorities);
    EXPECT_EQ(x.TRACK.size(1), c.priorities ? 7 * 3 * c.pathint : 0);
    DEALLOCATE_KSP1(x);
    DEALLOCATE_KSP2(x);
  }
}

TEST_F(Storage, RiskTableExistsOnlyWithTheRiskOption) {
  m.RISKFLAG = 1;
  ALLOCATE_KSP(m, 0);
  EXPECT_TRUE(m.RISK.allocated());
  DEALLOCATE_KSP1(m);
  DEALLOCATE_KSP2(m);
  EXPECT_FALSE(m.RISK.allocated());
}

TEST_F(Storage, CreatingTwiceStopsAtTheFirstArray) {
  ALLOCATE_KSP(m, 0);
  EXPECT_THROW(ALLOCATE_KSP(m, 0), RunStopped);
  EXPECT_EQ(log(), (std::vector<std::string>{" allocate ttmarginal error - insufficient memory"}));
}

TEST_F(Storage, ReleasingWhatDoesNotExistStopsWithItsMessage) {
  EXPECT_THROW(DEALLOCATE_KSP1(m), RunStopped);
  EXPECT_THROW(DEALLOCATE_KSP2(m), RunStopped);
  EXPECT_EQ(log(), (std::vector<std::string>{" deallocate TTime error",
                                             " deallocate LabelPointerOut error"}));
}

TEST_F(Storage, AFailedCreationWritesThatArraysMessage) {
  const struct {
    const char* array;
    const char* line;
  } cases[] = {{"PATHPOINTEROUT3", " allocate PathPointerOut3 error -   insufficient memory"},
               {"DEQUELABELCOUNTER", " allocate DequeLabelCounter error -   insufficient memory"},
               {"UPDATE", " allocate Update error - insufficient memory"},
               {"COST", " allocate cost error - insufficient memory"}};
  for (const auto& c : cases) {
    PathTestModel local;
    Model& x = local.m();
    build_network(x, 4, {{1, 2}, {2, 3}, {3, 4}});
    x.NOOFKPATHS = 1;
    x.NOOFDEST = 1;
    const std::string name = c.array;
    x.fail_allocation = [name](std::string_view a) { return a == name; };
    EXPECT_THROW(ALLOCATE_KSP(x, 0), RunStopped);
    EXPECT_EQ(local.dir.lines("ErrorLog.dat"), (std::vector<std::string>{c.line}));
  }
}

// Path tables that do not fit: the table's own line, then what the tables
// need, what the process may take and what sequential loading would need.
// The chain with 40,000 destinations, K = 1, one interval: its nodes keep
// 1, 2, 2 and 2 approach slots (7 rows), its links' turns 0, 1 and 1 (2).
// In bytes: the cost tables 2 x 4 + 3 x 4 + 2 x 4 = 28; the times, costs,
// successor nodes and numbering list 40,000 x 7 x 4 = 1,120,000 each,
// the successor approaches 280,000, the ranks one a node 160,000, the
// seed table 40,000 x 12 x 2 x 4 = 3,840,000; the numbering totals 16 and
// marks 7; the workspace 28 + 28 + 7 + 7 + 7 + 56 + 7 + 16 + 7 + 4 + 24 +
// 28 = 219 and the prices 12: 8,760,282 in all. One destination without
// numbering: 28 + 28 + 28 + 96 + 28 + 7 + 4 + 191 (the workspace without
// its walk stack) + 12 = 422. The first table past the megabyte under
// which nothing is asked is the times, after the 28 bytes of cost tables.
TEST_F(Storage, TablesThatDoNotFitSayWhatTheyNeed) {
  m.NOOFKPATHS = 1;
  m.NOOFDEST = 40000;
  const std::string need =
      " The path tables need 8760282 bytes; the process may take 1000028 bytes; sequential "
      "loading (system.dat) needs about 422 bytes, one destination's share";
  {
    const ScopedMemoryHeadroom small(m, [] { return std::optional<int64_t>(1000000); });
    EXPECT_THROW(ALLOCATE_KSP(m, 0), RunStopped);
  }
  EXPECT_EQ(log(),
            (std::vector<std::string>{" allocate LabelOut error - insufficient memory", need}));
  EXPECT_FALSE(m.LABELOUT.allocated());

  // Tables that fit write nothing.
  PathTestModel local;
  Model& x = local.m();
  build_network(x, 4, {{1, 2}, {2, 3}, {3, 4}});
  x.NOOFKPATHS = 1;
  x.NOOFDEST = 40000;
  const ScopedMemoryHeadroom enough(x, [] { return std::optional<int64_t>(8760282); });
  ALLOCATE_KSP(x, 0);
  EXPECT_TRUE(x.COST.allocated());  // the last table made
  EXPECT_TRUE(local.dir.lines("ErrorLog.dat").empty());
  EXPECT_FALSE(local.dir.exists("Warning.dat"));
  EXPECT_TRUE(local.console->written.empty());
}

TEST_F(Storage, LabelCountBeyondThirtyTwoBitsStopsBeforeTheNumberingList) {
  // 12 approach slots x 6,000 nodes x 1 path x 32,767 predicted intervals
  // (the most a tree holds) is above 2^31; no link and no destination keep
  // the other tables empty.
  PathTestModel local;
  Model& x = local.m();
  x.NOOFNODES = 6000;
  x.NOOFAPPROACH = 12;
  x.NOOFKPATHS = 1;
  x.PREDICTFLAG = 1;
  x.PREDICT_NOOFINT = 32767;
  EXPECT_THROW(ALLOCATE_KSP(x, 0), RunStopped);
  EXPECT_EQ(local.dir.lines("ErrorLog.dat"),
            (std::vector<std::string>{" allocate pp error - insufficient memory"}));
  EXPECT_FALSE(x.PP.allocated());
}

TEST_F(Storage, TablesThatCannotHoldTheNetworkStopFirst) {
  m.NOOFKPATHS = 128;
  EXPECT_THROW(ALLOCATE_KSP(m, 0), RunStopped);
  EXPECT_FALSE(m.TTMARGINAL.allocated());

  // One interval more than the 16-bit interval columns hold.
  {
    PathTestModel local;
    Model& x = local.m();
    build_network(x, 4, {{1, 2}, {2, 3}, {3, 4}});
    x.NOOFKPATHS = 1;
    x.PREDICTFLAG = 1;
    x.PREDICT_NOOFINT = 32768;
    EXPECT_THROW(ALLOCATE_KSP(x, 0), RunStopped);
    EXPECT_FALSE(x.TTMARGINAL.allocated());
    EXPECT_EQ(local.dir.lines("ErrorLog.dat"),
              (std::vector<std::string>{free_line("The number of path intervals", 32768,
                                                  "exceeds the limit of", 32767, "intervals")}));
  }

  // A node of 12 entering links. The network preparation refuses it (a
  // run stops there first), so the bounds of the backward star are written
  // here.
  PathTestModel local;
  Model& x = local.m();
  TinyNetwork star{.nodes = 13};
  for (int32_t u = 1; u <= 12; ++u) star.links.push_back({.from = u, .to = 13});
  set_network_counts(x, star);
  allocate_topology(x);
  place_network(x, star);
  for (int32_t v = 1; v <= 13; ++v) x.BACKPOINTR(v) = 1;
  x.BACKPOINTR(14) = 13;
  x.NOOFAPPROACH = 12;
  x.NOOFKPATHS = 1;
  EXPECT_THROW(ALLOCATE_KSP(x, 0), RunStopped);
  EXPECT_EQ(local.dir.lines("ErrorLog.dat"),
            (std::vector<std::string>{free_line(
                "Node", 113, "has", 12, "entering links; the path search allows at most", 11)}));
}

// The numbering lists name labels by their place in a tree; the place's
// coordinates come back from the tree's shape: node after node, approach
// slot after approach slot, interval after interval, the K ranks side by
// side. Every place of trees of several shapes (one interval and one rank,
// the most ranks and intervals a tree allows) gives back the coordinates
// it was formed from.
TEST(TreeShapes, EveryPlaceGivesBackItsCoordinates) {
  const struct {
    int32_t N, T, K, A;
  } shapes[] = {{5, 1, 1, 3}, {4, 7, 3, 2}, {3, 2, KSP_MAX_K, 12}, {2, KSP_MAX_INTERVALS, 2, 3}};
  for (const auto& s : shapes) {
    const TreeShape shape(s.N, s.T, s.K, s.A);
    ASSERT_EQ(shape.places(), int64_t{s.N} * s.T * s.K * s.A);
    int64_t o = 0;
    for (int32_t n = 1; n <= s.N; ++n)
      for (int32_t a = 1; a <= s.A; ++a)
        for (int32_t t = 1; t <= s.T; ++t)
          for (int32_t k = 1; k <= s.K; ++k, ++o) {
            const TreePlace p = shape.at(o);
            ASSERT_EQ((std::array<int32_t, 4>{p.node, p.slot, p.approach, p.interval}),
                      (std::array<int32_t, 4>{n, k, a, t}))
                << o << " of " << s.N << "x" << s.T << "x" << s.K << "x" << s.A;
            ASSERT_EQ(shape.approach(o), a) << o;
          }
  }
}

// The division behind it is exact over every 32-bit place: checked at the
// dividends next to each multiple of the divisor, where a quotient rounded
// from a product first goes wrong, up to the largest place.
TEST(TreeShapes, PlaceDivisionIsExactUpToTheLargestPlace) {
  const uint32_t top = 0x7fffffffu;
  for (const uint32_t d : {1u, 2u, 3u, 7u, 12u, 127u, 641u, 32767u, 65537u, 6700417u, top}) {
    const PlaceDivider by(d);
    const uint32_t probes[] = {0u, 1u, d - 1, d, d + 1, top - 1, top, top / d * d, top / d * d - 1};
    for (const uint32_t x : probes) ASSERT_EQ(by.quotient(x), x / d) << x << " / " << d;
    for (uint32_t q = 1; q <= 64; ++q) {
      const uint64_t at = uint64_t{top / d / 64 + 1} * q * d;
      if (at > top) break;
      const uint32_t x = static_cast<uint32_t>(at);
      ASSERT_EQ(by.quotient(x), x / d) << x << " / " << d;
      ASSERT_EQ(by.quotient(x - 1), (x - 1) / d) << x - 1 << " / " << d;
    }
  }
}

}  // namespace
}  // namespace mervalton::testing
