// The toll-lane choice on stored costs filled by hand, and its rebuild of
// the single-destination tables under sequential loading. The network:
//
//   b(1) --1--> c(2) --2--> e(3) --4--> D1(5)
//                 \--3--> g(4) --5--> D1,  g --6--> D2(6)
//
//   links 1: 1->2  2: 2->3  3: 2->4  4: 3->5  5: 4->5  6: 4->6
//   (4, 5, 6 destination connectors); every link takes 1 minute except
//   g->D1, 10 minutes, so the tree towards D1 leaves c for e and the one
//   towards D2 leaves c for g.
#include <gtest/gtest.h>

#include <vector>

#include "loading/hand_network.h"
#include "loading/loading.h"
#include "paths/paths.h"

namespace mervalton {
namespace {

using testing::HandNetwork;

struct Choice : HandNetwork {
  static constexpr int32_t v = 1;
  explicit Choice(int32_t tolls = 1, int32_t seq = 0)
      : HandNetwork(6, {{1, 2}, {2, 3}, {2, 4}, {3, 5, 99}, {4, 5, 99}, {4, 6, 99}}, {5, 6}, 3) {
    m.NOOFLT = tolls;
    m.SEQLOADFLAG = seq;
    allocate_tables(seq == 1 ? 2 : 4);
    m.JDEST(v) = 1;
    m.ISEC(v) = 1;
  }
  // Stored costs of the four slots at c over link 1, toll option lt.
  void costs(const std::vector<float>& c, int32_t lt = 1) {
    for (int32_t k = 1; k <= 4; ++k) m.LABELOUTCOST(lt, 1, 1, 2, 1, k, 1) = c[k - 1];
  }
};

constexpr float kEmpty = 3000000.0f;

TEST(HotLaneChoice, TakesTheCheapestStoredSlotStrictlyBelowTwoMillion) {
  struct Row {
    const char* name;
    std::vector<float> costs;
    int8_t slot;  // IUSERPATH after the call; it starts at 2 (LT at 1)
  };
  const std::vector<Row> rows = {
      {"least cost in slot 4: slots, not ranks", {9.0f, 8.0f, 7.0f, 2.0f}, 4},
      {"a tie goes to the lower slot", {5.0f, 3.0f, 3.0f, 7.0f}, 2},
      {"exactly two million never wins", {2000000.0f, 1999999.875f, kEmpty, kEmpty}, 2},
      {"only two million: unchanged", {2000000.0f, 2000000.0f, kEmpty, kEmpty}, 2},
      {"every slot empty: unchanged", {kEmpty, kEmpty, kEmpty, kEmpty}, 2},
      {"a slot no search filled holds 0.0 and wins", {0.0f, 0.0f, 0.0f, 0.0f}, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Choice n;
    Model& m = n.m;
    n.costs(r.costs);
    m.IUSERPATH(Choice::v) = 2;
    m.KAY = 0;
    HOT_LANE_CHOICE(m, Choice::v);
    EXPECT_EQ(m.IUSERPATH(Choice::v), r.slot);
    EXPECT_EQ(m.LT(Choice::v), 1);
    EXPECT_EQ(m.KAY, 4);
  }
}

// Toll options are the outer loop: a tie across options keeps the lower
// option, a cheaper slot of option 2 takes it.
TEST(HotLaneChoice, TollOptionsOuterSlotsInner) {
  Choice n(2);
  Model& m = n.m;
  n.costs({kEmpty, kEmpty, 5.0f, kEmpty}, 1);
  n.costs({5.0f, kEmpty, kEmpty, kEmpty}, 2);
  HOT_LANE_CHOICE(m, Choice::v);
  EXPECT_EQ(m.LT(Choice::v), 1);
  EXPECT_EQ(m.IUSERPATH(Choice::v), 3);

  n.costs({4.0f, kEmpty, kEmpty, kEmpty}, 2);
  HOT_LANE_CHOICE(m, Choice::v);
  EXPECT_EQ(m.LT(Choice::v), 2);
  EXPECT_EQ(m.IUSERPATH(Choice::v), 1);
}

// A trip-chain restart is judged where its new path starts: at e over
// link 2 here, not at c over the generation link 1.
TEST(HotLaneChoice, JudgedAtTheLinkThePathStartsFrom) {
  Choice n;
  Model& m = n.m;
  n.costs({9.0f, 8.0f, 7.0f, 2.0f});
  m.LABELOUTCOST(1, 1, 1, 3, 1, 1, 1) = 1.0f;
  for (int32_t k = 2; k <= 4; ++k) m.LABELOUTCOST(1, 1, 1, 3, 1, k, 1) = kEmpty;
  HOT_LANE_CHOICE(m, Choice::v, 2);
  EXPECT_EQ(m.IUSERPATH(Choice::v), 1);
  HOT_LANE_CHOICE(m, Choice::v);
  EXPECT_EQ(m.IUSERPATH(Choice::v), 4);
}

// Sequential loading: one destination slot, searched towards CURDEST by
// the driver; a vehicle for another destination has it searched again,
// once, and the vehicles after it for the same destination use that tree.
TEST(HotLaneChoice, SequentialLoadingRebuildsOncePerNewDestination) {
  Choice n(1, 1);
  Model& m = n.m;
  const float minutes[] = {1, 1, 1, 1, 10, 1};
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) m.TTIMEOFBACKLINK(m.FORTOBACKLINK(l)) = minutes[l - 1];
  m.PENALTY.fill(0.0f);
  ASSERT_EQ(m.NOOFDEST_KSP, 1);
  ASSERT_EQ(m.CURDEST, 1);
  KSPCOST_MAIN(m, 0);  // the driver's computation, towards destination 1
  auto first_step = [&](int32_t slot) { return m.PATHPOINTEROUT1(1, 1, 1, 2, 1, slot, 1); };
  auto best_step = [&](int32_t v) { return first_step(m.IUSERPATH(v)); };

  m.JDEST(1) = 1;
  HOT_LANE_CHOICE(m, 1);  // the tables hold destination 1 already
  EXPECT_EQ(best_step(1), 3);

  m.JDEST(2) = 2;
  m.ISEC(2) = 1;
  HOT_LANE_CHOICE(m, 2);
  EXPECT_EQ(m.CURDEST, 2);
  EXPECT_EQ(best_step(2), 4);  // towards D2 by g

  // A mark in the tables survives the next vehicle for destination 2: it
  // makes no search.
  m.LABELOUTCOST(1, 1, 1, 1, 1, 2, 1) = 123.0f;
  m.JDEST(3) = 2;
  m.ISEC(3) = 1;
  HOT_LANE_CHOICE(m, 3);
  EXPECT_EQ(m.LABELOUTCOST(1, 1, 1, 1, 1, 2, 1), 123.0f);

  // Back to destination 1: searched again.
  HOT_LANE_CHOICE(m, 1);
  EXPECT_EQ(m.CURDEST, 1);
  EXPECT_NE(m.LABELOUTCOST(1, 1, 1, 1, 1, 2, 1), 123.0f);
  EXPECT_EQ(best_step(1), 3);

  // A later run makes no search and reads slot 1 as it stands.
  m.ITERATION = 1;
  m.LABELOUTCOST(1, 1, 1, 1, 1, 2, 1) = 123.0f;
  HOT_LANE_CHOICE(m, 2);
  EXPECT_EQ(m.CURDEST, 1);
  EXPECT_EQ(m.LABELOUTCOST(1, 1, 1, 1, 1, 2, 1), 123.0f);
}

}  // namespace
}  // namespace mervalton
