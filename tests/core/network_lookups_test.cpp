// Node-pair look-ups and approach positions over a hand-filled backward
// star. The network (links numbered by upstream, then downstream node):
//
//      link 1: 1 -> 2     link 2: 2 -> 1
//      link 3: 2 -> 3     link 4: 3 -> 1
//
//   node 1 is entered by links 2 and 4 (star positions 1, 2), node 2 by
//   link 1 (position 3), node 3 by link 3 (position 4).
#include "model/network_lookups.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/run_stop.h"
#include "test_support.h"

namespace mervalton {
namespace {

void fill(FArray<int32_t, 1>& a, const std::vector<int32_t>& v) {
  ASSERT_TRUE(a.allocate(static_cast<int64_t>(v.size())));
  for (size_t i = 0; i < v.size(); ++i) a(static_cast<int64_t>(i + 1)) = v[i];
}

// Columns 1..n of each row, the count in column 12.
void fill_rows(FArray<int32_t, 2>& a, const std::vector<std::vector<int32_t>>& rows) {
  ASSERT_TRUE(a.allocate(static_cast<int64_t>(rows.size()), 12));
  a.fill(0);
  for (size_t l = 0; l < rows.size(); ++l) {
    for (size_t c = 0; c < rows[l].size(); ++c)
      a(static_cast<int64_t>(l + 1), static_cast<int64_t>(c + 1)) = rows[l][c];
    a(static_cast<int64_t>(l + 1), 12) = static_cast<int32_t>(rows[l].size());
  }
}

struct WorkedExample : ::testing::Test {
  testing::TestModel t;
  Model& m = t.m();
  void SetUp() override {
    fill(m.BACKPOINTR, {1, 3, 4, 5});
    fill(m.BACKTOFORLINK, {2, 4, 1, 3});
    fill(m.UNODEOFBACKLINK, {2, 3, 1, 2});
    fill(m.FORTOBACKLINK, {3, 1, 4, 2});
    fill(m.IUNOD, {1, 2, 2, 3});
    fill(m.ORIGINLINKINDEX, {11, 12, 13, 0});  // link 4 is a virtual connector
    fill_rows(m.INLINK, {{2, 4}, {1}, {1}, {3}});
    fill_rows(m.LLINK, {{2, 3}, {1}, {4}, {1}});
  }
};

TEST_F(WorkedExample, NodePairLookUps) {
  struct Case {
    int32_t i, j, flink, blink, origin;
  };
  const std::vector<Case> cases{
      {3, 1, 4, 2, 0},   // a connector: no file position
      {2, 1, 2, 1, 12},  //
      {1, 2, 1, 3, 11},  //
      {2, 3, 3, 4, 13},  //
      {1, 3, 0, 0, 0},   // the link runs the other way, 3 -> 1
      {3, 2, 0, 0, 0},   // no link either way
      {0, 1, 0, 0, 0},   // node 0 is nobody's upstream node
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.i << " -> " << c.j);
    EXPECT_EQ(GETFLINKFROMNODE(m, c.i, c.j), c.flink);
    EXPECT_EQ(GETBLINKFROMNODE(m, c.i, c.j), c.blink);
    EXPECT_EQ(GETORIGINFLINKFROMNODE(m, c.i, c.j), c.origin);
  }
}

TEST_F(WorkedExample, ApproachSlots) {
  EXPECT_EQ(MOVENOBACKLINK(m, 4, 1), 2);
  EXPECT_EQ(MOVENOFORLINK(m, 4, 1), 2);
  EXPECT_EQ(MOVENOBACKLINK(m, 2, 1), 1);
  EXPECT_EQ(MOVENOFORLINK(m, 2, 1), 1);
  // Link 4 enters node 1, link 3 begins at node 2.
  EXPECT_EQ(MOVENOBACKLINK(m, 4, 3), 0);
  EXPECT_EQ(MOVENOFORLINK(m, 4, 3), 0);
  // The slot of an inbound link is the same for every movement it makes,
  // and agrees with the column of the predecessor list.
  for (int32_t l = 1; l <= 4; ++l) {
    for (int32_t mv = 1; mv <= m.LLINK(l, 12); ++mv) {
      const int32_t out = m.LLINK(l, mv);
      EXPECT_EQ(MOVENOBACKLINK(m, l, out), MOVENOBACKLINK(m, l, m.LLINK(l, 1)));
      EXPECT_EQ(MOVENOBACKLINK(m, l, out), MOVENOFORLINK(m, l, out));
      EXPECT_GT(MOVENOBACKLINK(m, l, out), 0);
    }
  }
}

TEST(ParallelLinks, TheSmallerLinkNumberAnswers) {
  // Links 1 and 2 both from node 1 to node 2; node 1 has no inbound link.
  testing::TestModel t;
  Model& m = t.m();
  fill(m.BACKPOINTR, {1, 1, 3});
  fill(m.BACKTOFORLINK, {1, 2});
  fill(m.UNODEOFBACKLINK, {1, 1});
  EXPECT_EQ(GETFLINKFROMNODE(m, 1, 2), 1);
  EXPECT_EQ(GETBLINKFROMNODE(m, 1, 2), 1);
  EXPECT_EQ(GETFLINKFROMNODE(m, 2, 1), 0);
}

TEST(ValueSwaps, ExchangeAndSelfExchange) {
  int8_t a = -3, b = 100;
  SWAPINTARRAY1B(a, b);
  EXPECT_EQ(a, 100);
  EXPECT_EQ(b, -3);
  int32_t c = 2147483647, d = -7;
  SWAPINTARRAY2B(c, d);
  EXPECT_EQ(c, -7);
  EXPECT_EQ(d, 2147483647);
  SWAPINTARRAY2B(c, c);
  EXPECT_EQ(c, -7);
  float e = 1.5f, f = -0.25f;
  SWAPREALARRAY(e, f);
  EXPECT_EQ(e, -0.25f);
  EXPECT_EQ(f, 1.5f);
  SWAPREALARRAY(e, e);
  EXPECT_EQ(e, -0.25f);
  bool g = true, h = false;
  SWAPLOGARRAY(g, h);
  EXPECT_FALSE(g);
  EXPECT_TRUE(h);
}

TEST(EndOfFile, ReportsThePaddedNameAndStops) {
  testing::TestModel t;
  Model& m = t.m();
  m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  log_error(m, " an earlier line");
  EXPECT_THROW(ERREADEOF(m, "network.dat         "), RunStopped);
  m.units.flush_all();
  EXPECT_EQ(t.dir.read("ErrorLog.dat"),
            " an earlier line\n Error! End-of-file while reading\n network.dat         \n");
  EXPECT_TRUE(t.console->written.empty());
}

}  // namespace
}  // namespace mervalton
