// Paths from stored tables filled by hand. Internal nodes (external 101..):
//
//   b(1) --1--> c(2) --2--> e(3) --5--> D1(6)
//                 |\            ^ ^
//                 | \--3--> f(4)-6+ +--7-- f
//                 \--4--> g(5) --8--> D1,  g --9--> D2(7)
//
//   links 1: 1->2  2: 2->3  3: 2->4  4: 2->5  5: 3->6  6: 4->3  7: 4->6
//         8: 5->6  9: 5->7   (5, 7, 8, 9 destination connectors)
//   approach slots: e: 2 a1, 6 a2;  D1: 5 a1, 7 a2, 8 a3;  others a1.
//
// The labels at c arriving over link 1, K = 4, towards zone 1 (D1):
//   slot 1: c e D1   slot 2: c f D1   slot 3: c f e D1   slot 4: c g D1
// Every label names its successor in interval 1, and the tables hold a
// second path interval of zeros throughout: a walk that strayed into it
// would break.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "draw_script.h"
#include "input/run_inputs.h"
#include "loading/hand_network.h"
#include "loading/loading.h"

namespace mervalton {
namespace {

using testing::HandNetwork;

using Nodes = std::vector<int32_t>;
const Nodes kSlot1 = {2, 3, 6};
const Nodes kSlot2 = {2, 4, 6};
const Nodes kSlot3 = {2, 4, 3, 6};
const Nodes kSlot4 = {2, 5, 6};

struct Tree : HandNetwork {
  static constexpr int32_t v = 1;
  Tree()
      : HandNetwork(7,
                    {{1, 2},
                     {2, 3},
                     {2, 4},
                     {2, 5},
                     {3, 6, 99},
                     {4, 3},
                     {4, 6, 99},
                     {5, 6, 99},
                     {5, 7, 99}},
                    {6, 7}, 3) {
    allocate_tables(4, 2);
    put(2, 1, 1, 3, 1, 1);
    put(2, 2, 1, 4, 1, 1);
    put(2, 3, 1, 4, 2, 1);
    put(2, 4, 1, 5, 1, 1);
    put(3, 1, 1, 6, 1, 1);
    put(3, 1, 2, 6, 1, 1);
    put(4, 1, 1, 6, 1, 2);
    put(4, 2, 1, 3, 1, 2);
    put(5, 1, 1, 6, 1, 3);
    m.JDEST(v) = 1;
    m.ISEC(v) = 1;
  }
};

// The block of a chain that breaks at the external node given, for vehicle
// 1 of zone 1 on generation link 101->102.
std::vector<std::string> no_path_block(int32_t node) {
  return {free_line("Error!"),
          free_line(),
          free_line("No path exists from:"),
          free_line("Node", node, "    to destination node", 6, "   in zone", 1),
          free_line("For vehicle number", 1),
          free_line("Generation link ", 101, "    ->", 102),
          free_line(),
          free_line("Possible reasons:"),
          free_line("No physical path exists, or"),
          free_line("There is a prevented movement in movement.dat, or"),
          free_line("There is a prevented movement due to signal setting"),
          free_line(),
          free_line("If this error resulted from a detour VMS, then\t check the sequence of nodes"),
          free_line("along the detour path")};
}

TEST(GetVehPath, WritesFromTheStartPositionAndClearsTheRest) {
  Tree n;
  Model& m = n.m;
  // An old path of ten records with times: the first four must stay whole,
  // the rest keep their times where nodes are rewritten.
  for (int32_t k = 1; k <= 10; ++k) {
    VHCATT_INSERT(m, Tree::v, k, 1, static_cast<float>(50 + k));
    VHCATT_INSERT(m, Tree::v, k, 3, static_cast<float>(k));
  }
  m.IUSERPATH(Tree::v) = 1;
  m.IOC(Tree::v) = 2;  // no high-occupancy tables: the low-occupancy ones serve
  GET_VEH_PATH(m, Tree::v, 1, 1, 5);
  EXPECT_EQ(m.NNPATH(Tree::v), 7);
  EXPECT_EQ(n.records(Tree::v), (Nodes{51, 52, 53, 54, 2, 3, 6, 0, 0, 0}));
  const auto& p = m.VHCATT_ARRAY(Tree::v).P;
  for (int32_t k = 1; k <= 7; ++k) EXPECT_EQ(p[k - 1].ACCUTIME, static_cast<float>(k)) << k;
  for (int32_t k = 8; k <= 10; ++k) EXPECT_EQ(p[k - 1].ACCUTIME, 0.0f) << k;
  EXPECT_TRUE(n.error_log().empty());
}

// Which slot the mode gives. With K = 4 the draw maps x = 4u rounded, so
// the slot boundaries lie at u = 0.375, 0.625 and 0.875 and slot 4 takes
// 1.0 too; only mode 0 draws.
TEST(GetVehPath, TheModeChoosesTheLabelSlot) {
  struct Row {
    int32_t mode;
    int8_t best;  // IUSERPATH
    float u;      // the draw, mode 0 only
    Nodes path;
  };
  const std::vector<Row> rows = {
      {1, 0, 0.0f, kSlot1},  // no best slot yet: slot 1
      {1, 3, 0.0f, kSlot3},  // mode 1 means the vehicle's best slot
      {2, 3, 0.0f, kSlot2},  // any other mode names its slot
      {0, 0, 0.0f, kSlot1},   {0, 0, 0.374f, kSlot1}, {0, 0, 0.375f, kSlot2}, {0, 0, 0.62f, kSlot2},
      {0, 0, 0.625f, kSlot3}, {0, 0, 0.874f, kSlot3}, {0, 0, 0.875f, kSlot4}, {0, 0, 1.0f, kSlot4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message()
                 << "mode " << r.mode << " best " << int{r.best} << " u " << r.u);
    Tree n;
    Model& m = n.m;
    m.IUSERPATH(Tree::v) = r.best;
    testing::script_draws(m, {r.u});
    GET_VEH_PATH(m, Tree::v, 1, r.mode, 1);
    EXPECT_EQ(n.path(Tree::v), r.path);
    EXPECT_EQ(testing::draws_taken(m), r.mode == 0 ? 1 : 0);
  }
}

// A link that ends at the destination gives a path of that node alone; no
// label is read, but the random mode still takes its draw.
TEST(GetVehPath, ALinkIntoTheDestinationGivesItsNodeAlone) {
  for (int32_t mode : {0, 1}) {
    Tree n;
    Model& m = n.m;
    n.clear(3, 1, 1);  // nothing to read at e
    testing::script_draws(m, {0.5f});
    GET_VEH_PATH(m, Tree::v, 5, mode, 3);
    EXPECT_EQ(m.NNPATH(Tree::v), 3);
    EXPECT_EQ(n.records(Tree::v)[2], 6);
    EXPECT_EQ(testing::draws_taken(m), mode == 0 ? 1 : 0);
  }
}

// Slots fill from 1: where c holds two labels, a draw of slot 3 or 4
// takes slot 2, the last label there, rather than stopping the run.
TEST(GetVehPath, ADrawnEmptySlotFallsToTheNodesLastLabel) {
  for (float u : {0.7f, 1.0f}) {
    SCOPED_TRACE(u);
    Tree n;
    Model& m = n.m;
    n.clear(2, 3, 1);
    n.clear(2, 4, 1);
    testing::script_draws(m, {u});
    GET_VEH_PATH(m, Tree::v, 1, 0, 1);
    EXPECT_EQ(n.path(Tree::v), kSlot2);
    EXPECT_TRUE(n.error_log().empty());
  }
}

// Chains that cannot be followed to the destination: the error block and a
// stop, or under sequential loading a path marked missing with the records
// walked so far. Walks from slot 3 (c f e D1) unless the row clears c.
TEST(GetVehPath, ABrokenChainStopsOrMarksThePathMissing) {
  struct Row {
    const char* name;
    void (*spoil)(HandNetwork&);
    int32_t broken_at;  // external node named
    Nodes walked;       // records 1.. under sequential loading
  };
  const std::vector<Row> rows = {
      {"no label at the start",
       [](HandNetwork& n) {
         for (int32_t k = 1; k <= 4; ++k) n.clear(2, k, 1);
       },
       102,
       {2}},
      {"no label on the way", [](HandNetwork& n) { n.clear(3, 1, 2); }, 103, {2, 4, 3}},
      {"a successor node outside the tables",
       [](HandNetwork& n) { n.put(4, 2, 1, 99, 1, 1); },
       104,
       {2, 4}},
      {"a successor slot above K", [](HandNetwork& n) { n.put(4, 2, 1, 3, 5, 2); }, 104, {2, 4}},
      {"a successor approach outside the tables",
       [](HandNetwork& n) { n.put(4, 2, 1, 3, 1, 13); },
       104,
       {2, 4}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    {
      Tree n;
      r.spoil(n);
      n.m.IUSERPATH(Tree::v) = 3;
      EXPECT_THROW(GET_VEH_PATH(n.m, Tree::v, 1, 1, 1), RunStopped);
      EXPECT_EQ(n.error_log(), no_path_block(r.broken_at));
    }
    {
      Tree n;
      Model& m = n.m;
      r.spoil(n);
      m.SEQLOADFLAG = 1;
      m.CURDEST = 1;
      m.IUSERPATH(Tree::v) = 3;
      for (int32_t k = 1; k <= 10; ++k) VHCATT_INSERT(m, Tree::v, k, 1, static_cast<float>(50 + k));
      GET_VEH_PATH(m, Tree::v, 1, 1, 1);
      EXPECT_EQ(m.NNPATH(Tree::v), -1);
      Nodes want = r.walked;
      for (auto k = static_cast<int32_t>(want.size()) + 1; k <= 10; ++k) want.push_back(50 + k);
      EXPECT_EQ(n.records(Tree::v), want);  // nothing after the walk is cleared
      EXPECT_TRUE(n.error_log().empty());
    }
  }
}

// Stale successors that lead round in a circle (f to e to f ...) never
// reach the destination: the walk gives up once it has taken more steps
// than the tables have labels (7 nodes x 2 intervals x 4 slots x 12
// approaches = 672), at e: step 1 is at c, then f on even steps and e on
// odd ones, and step 673 is odd.
TEST(GetVehPath, ACircleOfSuccessorsIsABrokenChainNotAHang) {
  Tree n;
  n.put(3, 1, 2, 4, 2, 1);
  n.m.IUSERPATH(Tree::v) = 3;
  EXPECT_THROW(GET_VEH_PATH(n.m, Tree::v, 1, 1, 1), RunStopped);
  EXPECT_EQ(n.error_log(), no_path_block(103));

  Tree s;
  s.put(3, 1, 2, 4, 2, 1);
  s.m.IUSERPATH(Tree::v) = 3;
  s.m.SEQLOADFLAG = 1;
  s.m.CURDEST = 1;
  GET_VEH_PATH(s.m, Tree::v, 1, 1, 1);
  EXPECT_EQ(s.m.NNPATH(Tree::v), -1);
  EXPECT_LE(s.m.VHCATT_ARRAY(Tree::v).PSize, 7 * 2 * 4 * 12 + 2 + 5);
}

// A chain of nine nodes, 2 to the destination 10, from link 1 (1->2):
//   1 -> 2 -> 3 -> ... -> 9 -> 10
struct Line : HandNetwork {
  static constexpr int32_t v = 1;
  Line()
      : HandNetwork(10,
                    {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10, 99}},
                    {10}, 1) {
    allocate_tables(1);
    for (int32_t i = 2; i <= 9; ++i) put(i, 1, 1, i + 1, 1, 1);
    m.JDEST(v) = 1;
    m.ISEC(v) = 1;
  }
};

// En route from position 12 of a path that ended at 30: the nine new nodes
// take 12..20, 21..30 are cleared, the driven part stays.
TEST(GetVehPath, ARepathFromPositionTwelveClearsTheOldTail) {
  Line n;
  Model& m = n.m;
  Nodes old;
  for (int32_t k = 1; k <= 30; ++k) {
    VHCATT_INSERT(m, Line::v, k, 1, static_cast<float>(200 + k));
    old.push_back(200 + k);
  }
  const int32_t size = m.VHCATT_ARRAY(Line::v).PSize;
  GET_VEH_PATH(m, Line::v, 1, 1, 12);
  EXPECT_EQ(m.NNPATH(Line::v), 20);
  Nodes want(old.begin(), old.begin() + 11);
  for (int32_t i = 2; i <= 10; ++i) want.push_back(i);
  want.resize(static_cast<size_t>(size), 0);
  EXPECT_EQ(n.records(Line::v), want);
}

// From position 5 of a fresh list of ten records the path reaches 13:
// writing position 11 grows the list to 16 records, the last three empty.
TEST(GetVehPath, ALongPathGrowsTheRecords) {
  Line n;
  GET_VEH_PATH(n.m, Line::v, 1, 1, 5);
  EXPECT_EQ(n.m.NNPATH(Line::v), 13);
  EXPECT_EQ(n.records(Line::v), (Nodes{0, 0, 0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0}));
}

// Predicted link times that change from minute to minute, searched over
// three one-minute path intervals and walked from link 1 (a -> c):
//
//   a(1) --1--> c(2) --2--> x(3) --5--> D(4)
//                 |  <--4--   ^
//                 +-----3-----+-> D      (3 and 5 destination connectors)
//
// c <-> x take 0.5 min each way and c -> D 10 min in every minute; x -> D
// is given per minute. The search's rule: leaving in interval t over a link
// of time L (no turn penalties here) reaches the next node in interval
// trunc(L + t + 1), at most 3. By hand, with x -> D at 10, 1, 1:
//   x3 = min(1, 0.5 + c3), c3 = min(10, 0.5 + x3): x3 = 1 (to D), c3 = 1.5
//   x2 = min(1, 0.5 + c3 = 2)      = 1    straight to D
//   c2 = min(10, 0.5 + x3 = 1.5)   = 1.5  via x, in interval 3
//   x1 = min(10, 0.5 + c2 = 2)     = 2    back via c, in interval 2
//   c1 = min(10, 0.5 + x2 = 1.5)   = 1.5  via x, in interval 2
// Leaving c now the trip is c x D, 1.5 min. Read at interval 1 at every
// node the same labels say c -> x -> c -> x ..., which never arrives.
// With x -> D at 10 in every minute every node goes straight to D:
//   c1 = min(10, 0.5 + x2) with x2 = min(10, 0.5 + c3) and c3 = 10: 10.
struct PredictedMinutes : HandNetwork {
  static constexpr int32_t v = 1;
  PredictedMinutes() : HandNetwork(4, {{1, 2}, {2, 3}, {2, 4, 99}, {3, 2}, {3, 4, 99}}, {4}, 1) {
    allocate_tables(1, 3);
    m.PATHINTMINUTES = 1.0f;
    m.PREDICT_STEP = 5;
    m.PREDICT_OFFSET = 0;
    m.SIMCLOCK = 600.0f;  // minute 10: the predicted tables are in force
    for (int32_t b = 1; b <= m.NOOFARCS; ++b) {
      m.TTIMEOFBACKLINK(b) = 1.0f;
      for (int32_t s = 1; s <= 11; ++s) m.PENALTY(b, s) = 0.0f;
    }
    m.JDEST(v) = 1;
    m.ISEC(v) = 1;
  }
  // The predictor's file of minute 10 for minutes 10, 11, 12, then the
  // search that the path refresh makes.
  void search(const float (&x_to_d)[3]) {
    std::string text;
    for (int32_t minute = 10; minute <= 12; ++minute) {
      const float times[] = {1.0f, 0.5f, 10.0f, 0.5f, x_to_d[minute - 10]};
      for (int32_t l = 1; l <= 5; ++l)
        text += std::to_string(l) + " " + std::to_string(minute) + " " +
                std::to_string(times[l - 1]) + "\n";
    }
    std::filesystem::create_directory(t.dir / "predictiveinfo");
    t.dir.write("predictiveinfo/new_travel_time_10.dat", text);
    CHECK_PREDICTIVEINFO(m);
    // GET_VMS_PATH_COST, which nothing in the program calls, reads the
    // stored times, which a computation past the first second keeps only
    // while a generation link is cut off from a destination: one is.
    m.NOOFZONES = 1;
    m.NOOFGENLINKSPERZONE.deallocate();
    m.LINKNOINZONE.deallocate();
    m.CONNECTIVITY.deallocate();
    m.NOOFGENLINKSPERZONE.allocate(1);
    m.NOOFGENLINKSPERZONE(1) = 1;
    m.LINKNOINZONE.allocate(1, 1);
    m.LINKNOINZONE(1, 1) = 1;
    m.CONNECTIVITY.allocate(m.NOOFARCS, 1);
    KSPCOST_MAIN(m, 0);
  }
};

TEST(GetVehPath, PredictedTablesAreWalkedThroughTheIntervalsTheLabelsName) {
  struct Row {
    const char* name;
    float x_to_d[3];
    Nodes path;  // c .. D
    float time;  // the start label's, minutes
  };
  const std::vector<Row> rows = {
      {"x to D fast from minute 11", {10.0f, 1.0f, 1.0f}, {2, 3, 4}, 1.5f},
      {"x to D slow throughout", {10.0f, 10.0f, 10.0f}, {2, 4}, 10.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PredictedMinutes n;
    Model& m = n.m;
    n.search(r.x_to_d);
    m.IUSERPATH(PredictedMinutes::v) = 1;
    GET_VEH_PATH(m, PredictedMinutes::v, 1, 1, 1);
    EXPECT_EQ(n.path(PredictedMinutes::v), r.path);
    float time = 0.0f;
    GET_VMS_PATH_COST(m, PredictedMinutes::v, 1, 0, 0, 1, time);
    EXPECT_EQ(time, r.time);
    EXPECT_TRUE(n.error_log().empty());
  }
}

TEST(GetVmsPathCost, GivesTheStoredTimeOfSlotOneAndWritesNoPath) {
  Tree n;
  Model& m = n.m;
  m.LABELOUT(1, 1, 1, 2, 1, 1, 1) = 4.5f;
  m.LABELOUT(1, 1, 1, 2, 1, 2, 1) = 1.0f;  // cheaper, but not slot 1
  m.NNPATH(Tree::v) = 0;
  float time = 0.0f;
  GET_VMS_PATH_COST(m, Tree::v, 1, 0, 0, 1, time);
  EXPECT_EQ(time, 4.5f);
  EXPECT_EQ(m.NNPATH(Tree::v), 0);
  EXPECT_EQ(n.records(Tree::v), Nodes(10, 0));

  // A broken slot-1 chain stops the run, under sequential loading too.
  n.clear(3, 1, 1);
  m.SEQLOADFLAG = 1;
  EXPECT_THROW(GET_VMS_PATH_COST(m, Tree::v, 1, 0, 0, 1, time), RunStopped);
  EXPECT_EQ(n.error_log(), no_path_block(103));
}

}  // namespace
}  // namespace mervalton
