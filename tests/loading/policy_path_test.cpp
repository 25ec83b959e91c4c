// The routing-policy draw and copy on the events network (see
// bus_policy_fixture.h), with policy tables and pools filled by hand the
// way the assignment storage lays them out. Vehicle 1 travels from zone 1
// to zone 2 (destination index 2). Pool paths of (zone 1, destination 2),
// internal nodes; node 6 stands for the zone's virtual origin node:
//   slot 1: 6, 1, 2, 3, 5, 8   enters on 1->10, then 10, 20, 40, zone 2
//   slot 2: 6, 1, 2, 4, 5, 8   enters on 1->10, then 10, 30, 40, zone 2
//   slot 3: 6, 6, 5, 8         enters on 50->40 (link 12), then zone 2
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draw_script.h"
#include "loading/bus_policy_fixture.h"
#include "loading/loading.h"
#include "loading/policy_tables.h"
#include "model/random.h"

namespace mervalton {
namespace {

using testing::EventsModel;
using testing::next_draw_is;

constexpr int32_t kEntries = 3;  // MAXITERATIONS 2
constexpr int32_t kIntervals = 3;
constexpr int32_t kSlots = 10;

void allocate_class(Model& m, FArray<int32_t, 3>& n, FArray<int32_t, 4>& path,
                    FArray<float, 4>& acc) {
  ASSERT_TRUE(n.allocate(m.NOOFZONES, m.NOOFDEST, kIntervals));
  n.fill(1);
  ASSERT_TRUE(path.allocate(m.NOOFZONES, m.NOOFDEST, kIntervals, kEntries));
  ASSERT_TRUE(acc.allocate(m.NOOFZONES, m.NOOFDEST, kIntervals, kEntries));
}

void put_pool_path(FArray<PATHATT, 3>& att, FArray<IVECTOR, 3>& pool, int32_t z, int32_t d,
                   int32_t slot, const std::vector<int32_t>& nodes) {
  const int32_t n = static_cast<int32_t>(nodes.size());
  att(z, d, slot).NNODE = n;
  FArray<int32_t, 1>& p = pool(z, d, slot).P;
  p.deallocate();
  ASSERT_TRUE(p.allocate(n));
  for (int32_t j = 1; j <= n; ++j) p(j) = nodes[static_cast<size_t>(j - 1)];
}

const std::vector<int32_t> kVia20 = {6, 1, 2, 3, 5, 8};
const std::vector<int32_t> kVia30 = {6, 1, 2, 4, 5, 8};
const std::vector<int32_t> kFrom50 = {6, 6, 5, 8};

struct Policies : EventsModel {
  Policies() {
    m.NOOFASSIGNINT = kIntervals;
    m.MAXITERATIONS = kEntries - 1;
    m.SIMINTERVAL = 0.5f;
    m.ASSIGNINTERVAL = 10;  // assignment intervals of 5 minutes
    allocate_class(m, m.NUMUEPATH_LOV, m.UEPATH_LOV, m.UEACCUPROB_LOV);
    allocate_class(m, m.NUMSOPATH_LOV, m.SOPATH_LOV, m.SOACCUPROB_LOV);
    allocate_class(m, m.NUMUEPATH_HOV, m.UEPATH_HOV, m.UEACCUPROB_HOV);
    allocate_class(m, m.NUMSOPATH_HOV, m.SOPATH_HOV, m.SOACCUPROB_HOV);
    for (auto* a : {&m.MUCPATHATT_LOV, &m.MUCPATHATT_HOV})
      EXPECT_TRUE(a->allocate(m.NOOFZONES, m.NOOFDEST, kSlots));
    for (auto* a : {&m.MUCPATH_LOV_ARRAY, &m.MUCPATH_HOV_ARRAY})
      EXPECT_TRUE(a->allocate(m.NOOFZONES, m.NOOFDEST, kSlots));
    for (auto* att : {&m.MUCPATHATT_LOV, &m.MUCPATHATT_HOV}) {
      auto& pool = att == &m.MUCPATHATT_LOV ? m.MUCPATH_LOV_ARRAY : m.MUCPATH_HOV_ARRAY;
      put_pool_path(*att, pool, 1, 2, 1, kVia20);
      put_pool_path(*att, pool, 1, 2, 2, kVia30);
      put_pool_path(*att, pool, 1, 2, 3, kFrom50);
    }
    m.JORIGIN(1) = 1;
    m.JDEST(1) = 2;
    m.ISEC(1) = 1;
    m.STIME(1) = 0.0f;
  }
  // One cell of the user-equilibrium, low-occupancy policy.
  void ue_cell(int32_t t, const std::vector<int32_t>& slots, const std::vector<float>& accu) {
    m.NUMUEPATH_LOV(1, 2, t) = static_cast<int32_t>(slots.size());
    for (size_t k = 0; k < slots.size(); ++k) {
      m.UEPATH_LOV(1, 2, t, k + 1) = slots[k];
      m.UEACCUPROB_LOV(1, 2, t, k + 1) = accu[k];
    }
  }
  std::vector<int32_t> path_to_nnpath(int32_t v) {
    std::vector<int32_t> out;
    for (int32_t k = 1; k <= m.NNPATH(v); ++k) out.push_back(m.VHCATT_ARRAY(v).P[k - 1].PATHNODE);
    return out;
  }
};

TEST(PolicyDraw, FirstEntryWhoseCumulativeProbabilityReachesTheDraw) {
  struct Row {
    std::vector<float> accu;
    float u;
    int32_t entry;
  };
  const std::vector<Row> rows = {
      {{1.0f}, 0.0f, 1},
      {{1.0f}, 1.0f, 1},  // a draw of exactly 1.0 still finds the entry
      {{0.25f, 0.75f, 1.0f}, 0.25f, 1},
      {{0.25f, 0.75f, 1.0f}, 0.5f, 2},
      {{0.25f, 0.75f, 1.0f}, 0.75f, 2},
      {{0.25f, 0.75f, 1.0f}, 0.9f, 3},
      {{0.25f, 0.75f, 1.0f}, 1.0f, 3},
      {{0.5f, 0.5f, 1.0f}, 0.5f, 1},  // entry 2 has probability 0
      {{0.5f, 0.5f, 1.0f}, 0.6f, 3},
      // Probabilities that were never brought to 1.0 leave the last entry.
      {{0.3f, 0.6f}, 0.9f, 2},
      {{0.0f}, 0.4f, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "u " << r.u << " entries " << r.accu.size());
    Policies p;
    const std::vector<int32_t> slots = {1, 2, 3};
    p.ue_cell(1, std::vector<int32_t>(slots.begin(), slots.begin() + r.accu.size()), r.accu);
    next_draw_is(p.m, r.u);
    int32_t link = -1;
    GET_GENELINK_FROM_UEPATH_LOV(p.m, 1, link);
    EXPECT_EQ(p.m.JIPICK(1), r.entry);
    EXPECT_EQ(testing::draws_taken(p.m), 1);  // one value of the sequence, no more
    EXPECT_EQ(link, r.entry == 3 ? 12 : 1);
  }
}

// SIMINTERVAL 0.5 and 10 steps per assignment interval: 5-minute intervals
// counted from time 0, truncated. Interval 1 holds the path entering on
// link 1, interval 2 the one entering on link 12, interval 3 none.
TEST(PolicyDraw, TheDepartureTimeSelectsTheAssignmentInterval) {
  struct Row {
    float stime;
    int32_t link;
    int32_t entry;
  };
  const std::vector<Row> rows = {
      {0.0f, 1, 1},
      {4.5f, 1, 1},
      {5.0f, 12, 1},
      {7.5f, 12, 1},
      // beyond the last assignment interval: the vehicle keeps its link
      // and, with no entry drawn, its path
      {15.0f, 7, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stime);
    Policies p;
    p.ue_cell(1, {1}, {1.0f});
    p.ue_cell(2, {3}, {1.0f});
    p.m.ISEC(1) = 7;
    p.m.STIME(1) = r.stime;
    int32_t link = -1;
    GET_GENELINK_FROM_UEPATH_LOV(p.m, 1, link);
    EXPECT_EQ(link, r.link);
    EXPECT_EQ(p.m.JIPICK(1), r.entry);
    EXPECT_EQ(policy_interval(p.m, r.stime), r.stime < 5.0f ? 1 : r.stime < 10.0f ? 2 : 4);
  }
}

TEST(PolicyDraw, ACellWithoutAUsableEntryKeepsTheVehiclesLink) {
  struct Row {
    const char* name;
    void (*change)(Policies&);
  };
  const std::vector<Row> rows = {
      {"no entry", [](Policies& p) { p.m.NUMUEPATH_LOV(1, 2, 1) = 0; }},
      {"entry never given a pool path", [](Policies& p) { p.m.UEPATH_LOV(1, 2, 1, 1) = 0; }},
      {"pool slot without nodes", [](Policies& p) { p.m.UEPATH_LOV(1, 2, 1, 1) = 4; }},
      {"no destination zone", [](Policies& p) { p.m.JDEST(1) = 0; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Policies p;
    p.ue_cell(1, {1}, {1.0f});
    p.m.ISEC(1) = 7;
    p.m.JIPICK(1) = 2;  // from an earlier iteration
    r.change(p);
    next_draw_is(p.m, 0.5f);
    int32_t link = -1;
    GET_GENELINK_FROM_UEPATH_LOV(p.m, 1, link);
    EXPECT_EQ(link, 7);
    EXPECT_EQ(p.m.JIPICK(1), 0);
    EXPECT_EQ(testing::draws_taken(p.m), 1);  // the draw is taken all the same
  }
}

// Each member reads its own class's policy and the pool of its occupancy,
// and passes its own seed variable (a negative one restarts the generator
// and is set to 1).
TEST(PolicyDraw, EachMemberReadsItsClassAndSeed) {
  using Draw = void (*)(Model&, int32_t, int32_t&);
  struct Row {
    const char* name;
    Draw draw;
    FArray<int32_t, 4> Model::*policy;
    FArray<float, 4> Model::*accuprob;
    int32_t Model::*seed;
  };
  const std::vector<Row> rows = {
      {"UE LOV", GET_GENELINK_FROM_UEPATH_LOV, &Model::UEPATH_LOV, &Model::UEACCUPROB_LOV,
       &Model::SEED_UELOV},
      {"UE HOV", GET_GENELINK_FROM_UEPATH_HOV, &Model::UEPATH_HOV, &Model::UEACCUPROB_HOV,
       &Model::SEED_UEHOV},
      {"SO LOV", GET_GENELINK_FROM_SOPATH_LOV, &Model::SOPATH_LOV, &Model::SOACCUPROB_LOV,
       &Model::SEED_SOLOV},
      {"SO HOV", GET_GENELINK_FROM_SOPATH_HOV, &Model::SOPATH_HOV, &Model::SOACCUPROB_HOV,
       &Model::SEED_SOHOV},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Policies p;
    Model& m = p.m;
    // Every class's entry 1 names slot 1 (entering on link 1), the
    // member's own slot 3 (entering on link 12).
    for (auto* path : {&m.UEPATH_LOV, &m.UEPATH_HOV, &m.SOPATH_LOV, &m.SOPATH_HOV})
      (*path)(1, 2, 1, 1) = 1;
    (m.*r.policy)(1, 2, 1, 1) = 3;
    (m.*r.accuprob)(1, 2, 1, 1) = 1.0f;
    for (auto s : {&Model::SEED_UELOV, &Model::SEED_UEHOV, &Model::SEED_SOLOV, &Model::SEED_SOHOV})
      m.*s = 40;
    m.*r.seed = -7;
    int32_t link = -1;
    r.draw(m, 1, link);
    EXPECT_EQ(link, 12);
    EXPECT_EQ(m.*r.seed, 1);
    for (auto s : {&Model::SEED_UELOV, &Model::SEED_UEHOV, &Model::SEED_SOLOV, &Model::SEED_SOHOV})
      if (s != r.seed) {
        EXPECT_EQ(m.*s, 40);
      }
  }
}

TEST(PolicyDraw, TwoVehiclesOfOneCellTakeOneValueEachInTurn) {
  Policies p;
  Model& m = p.m;
  p.ue_cell(1, {1, 3}, {0.5f, 1.0f});
  m.JORIGIN(2) = 1;
  m.JDEST(2) = 2;
  m.ISEC(2) = 1;
  // Two draws of a twin generator in the same state tell the entries.
  Ran1State twin = m.RAN1_STATE;
  Model other;
  other.RAN1_STATE = twin;
  int32_t seed_twin = m.SEED_UELOV;
  const float u1 = RAN1(other, seed_twin);
  const float u2 = RAN1(other, seed_twin);
  int32_t l1 = -1, l2 = -1;
  GET_GENELINK_FROM_UEPATH_LOV(m, 1, l1);
  GET_GENELINK_FROM_UEPATH_LOV(m, 2, l2);
  EXPECT_EQ(m.JIPICK(1), u1 <= 0.5f ? 1 : 2);
  EXPECT_EQ(m.JIPICK(2), u2 <= 0.5f ? 1 : 2);
  EXPECT_EQ(m.RAN1_STATE.MA, other.RAN1_STATE.MA);
  EXPECT_EQ(m.RAN1_STATE.p, other.RAN1_STATE.p);
}

// ---- the copy ----

struct Copy : Policies {
  Copy() {
    // SIMINTERVAL 0.25 and 4 steps per assignment interval: 1-minute
    // assignment intervals.
    m.SIMINTERVAL = 0.25f;
    m.ASSIGNINTERVAL = 4;
    ue_cell(1, {1, 2}, {0.5f, 1.0f});
    m.JIPICK(1) = 1;
  }
};

TEST(PolicyCopy, PoolNodesFromTheThirdOnBecomeThePath) {
  Copy c;
  Model& m = c.m;
  GET_UEPATH_LOV(m, 1, 1, 1, 0.0f);
  EXPECT_EQ(m.NNPATH(1), 4);
  EXPECT_EQ(c.path_nodes(1), (std::vector<int32_t>{2, 3, 5, 8, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(m.PATHTMP_UELOV.size(1), 1000);
  EXPECT_EQ(m.PATHTMP_UELOV(1), 2);
  EXPECT_EQ(m.PATHTMP_UELOV(4), 8);
  EXPECT_EQ(m.PATHTMP_UELOV(5), 0);
  for (int32_t k = 5; k <= 1000; ++k) ASSERT_EQ(m.PATHTMP_UELOV(k), 0);

  // A four-node pool path: the generation link's end and the destination.
  m.UEPATH_LOV(1, 2, 1, 1) = 3;
  m.ISEC(1) = 12;
  GET_UEPATH_LOV(m, 1, 12, 1, 0.0f);
  EXPECT_EQ(m.NNPATH(1), 2);
  EXPECT_EQ(c.path_nodes(1), (std::vector<int32_t>{5, 8, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(m.PATHTMP_UELOV(3), 0);  // cleared at the start of the call
}

TEST(PolicyCopy, ALongerEarlierPathLeavesNothingAndTimesStay) {
  Copy c;
  Model& m = c.m;
  auto& list = m.VHCATT_ARRAY(1);
  for (int32_t k = 1; k <= 10; ++k) list.P[k - 1] = {k, 0.5f * k, 1.0f * k, 2.0f * k};
  m.NNPATH(1) = 10;
  GET_UEPATH_LOV(m, 1, 1, 1, 0.0f);
  EXPECT_EQ(m.NNPATH(1), 4);
  for (int32_t k = 1; k <= 4; ++k) {
    EXPECT_EQ(list.P[k - 1].ACCUSTOP, 0.5f * k);
    EXPECT_EQ(list.P[k - 1].LINKTIME, 2.0f * k);
  }
  for (int32_t k = 5; k <= 10; ++k) {
    const VhcAtt& r = list.P[k - 1];
    EXPECT_TRUE(r.PATHNODE == 0 && r.ACCUSTOP == 0.0f && r.ACCUTIME == 0.0f && r.LINKTIME == 0.0f)
        << k;
  }
}

// A 14-node pool path (10 and 20 five times over, then 40) gives 12
// positions: writing position 11 grows the list of 10 to 16 records, and
// records 13 to 16 are then zero.
TEST(PolicyCopy, ALongPoolPathGrowsTheList) {
  Copy c;
  Model& m = c.m;
  put_pool_path(m.MUCPATHATT_LOV, m.MUCPATH_LOV_ARRAY, 1, 2, 4,
                {6, 1, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 5, 8});
  m.UEPATH_LOV(1, 2, 1, 1) = 4;
  GET_UEPATH_LOV(m, 1, 1, 1, 0.0f);
  EXPECT_EQ(m.NNPATH(1), 12);
  EXPECT_EQ(c.path_nodes(1),
            (std::vector<int32_t>{2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 5, 8, 0, 0, 0, 0}));
}

// Interval 1 holds the path via 20, interval 2 the path via 30.
TEST(PolicyCopy, TheLoadingTimeSelectsTheCell) {
  struct Row {
    float time;
    std::vector<int32_t> path;
  };
  const std::vector<Row> rows = {{0.0f, {2, 3, 5, 8}}, {0.75f, {2, 3, 5, 8}}, {1.0f, {2, 4, 5, 8}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.time);
    for (int32_t link : {1, 7}) {  // the link argument changes nothing
      Copy c;
      c.ue_cell(2, {2}, {1.0f});
      c.m.STIME(1) = r.time;
      GET_UEPATH_LOV(c.m, 1, link, 1, r.time);
      EXPECT_EQ(c.path_to_nnpath(1), r.path);
    }
  }
}

// A vehicle that departed at 0.99 drew in interval 1 and is loaded in the
// interval starting at 1.0, whose entry 1 enters elsewhere (link 12): the
// copy gives it the entry of the cell it drew from.
TEST(PolicyCopy, AnEntryThatDoesNotStartWhereTheVehicleIsFallsBackToTheDrawnCell) {
  Copy c;
  Model& m = c.m;
  c.ue_cell(2, {3}, {1.0f});
  m.STIME(1) = 0.99f;
  GET_UEPATH_LOV(m, 1, 1, 1, 1.0f);
  EXPECT_EQ(c.path_to_nnpath(1), (std::vector<int32_t>{2, 3, 5, 8}));
}

TEST(PolicyCopy, NoUsableEntryLeavesThePath) {
  struct Row {
    const char* name;
    void (*change)(Copy&);
  };
  const std::vector<Row> rows = {
      {"no entry drawn", [](Copy& c) { c.m.JIPICK(1) = 0; }},
      {"entry past the cell's count", [](Copy& c) { c.m.JIPICK(1) = 3; }},
      {"pool slot never filled", [](Copy& c) { c.m.UEPATH_LOV(1, 2, 1, 1) = 0; }},
      {"loading after the last assignment interval", [](Copy& c) { c.m.STIME(1) = 9.0f; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Copy c;
    Model& m = c.m;
    auto& list = m.VHCATT_ARRAY(1);
    for (int32_t k = 1; k <= 3; ++k) list.P[k - 1].PATHNODE = 10 + k;
    m.NNPATH(1) = 3;
    r.change(c);
    const float time = m.STIME(1);
    GET_UEPATH_LOV(m, 1, 1, 1, time);
    EXPECT_EQ(m.NNPATH(1), 3);
    EXPECT_EQ(c.path_to_nnpath(1), (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(m.PATHTMP_UELOV(1), 0);
  }
}

// From a later position the copy keeps the positions before it, and the
// work path holds the new nodes at their path positions.
TEST(PolicyCopy, FromALaterPositionTheEarlierPositionsStay) {
  Copy c;
  Model& m = c.m;
  put_pool_path(m.MUCPATHATT_LOV, m.MUCPATH_LOV_ARRAY, 1, 2, 5, {6, 2, 3, 5, 8});
  m.UEPATH_LOV(1, 2, 1, 1) = 5;
  auto& list = m.VHCATT_ARRAY(1);
  list.P[0].PATHNODE = 2;  // on 10->20
  list.P[1].PATHNODE = 3;
  m.NNPATH(1) = 2;
  GET_UEPATH_LOV(m, 1, 2, 2, 0.0f);
  EXPECT_EQ(c.path_to_nnpath(1), (std::vector<int32_t>{2, 3, 5, 8}));
  EXPECT_EQ(m.PATHTMP_UELOV(1), 0);
  EXPECT_EQ(m.PATHTMP_UELOV(2), 3);
  EXPECT_EQ(m.PATHTMP_UELOV(4), 8);
}

// The user-equilibrium and system-optimal members of one occupancy read one
// pool through their own policies; each member has its own work path.
TEST(PolicyCopy, EachMemberReadsItsPolicyAndItsOccupancysPool) {
  using CopyFn = void (*)(Model&, int32_t, int32_t, int32_t, float);
  struct Row {
    const char* name;
    CopyFn copy;
    FArray<int32_t, 4> Model::*policy;
    FArray<int32_t, 1> Model::*pathtmp;
  };
  const std::vector<Row> rows = {
      {"UE LOV", GET_UEPATH_LOV, &Model::UEPATH_LOV, &Model::PATHTMP_UELOV},
      {"UE HOV", GET_UEPATH_HOV, &Model::UEPATH_HOV, &Model::PATHTMP_UEHOV},
      {"SO LOV", GET_SOPATH_LOV, &Model::SOPATH_LOV, &Model::PATHTMP_SOLOV},
      {"SO HOV", GET_SOPATH_HOV, &Model::SOPATH_HOV, &Model::PATHTMP_SOHOV},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Copy c;
    Model& m = c.m;
    // Every policy's entry 1 names slot 1 (via 20); the member's names
    // slot 2, which holds the path via 30 in the low-occupancy pool and a
    // path via 20 in the high-occupancy pool.
    for (auto* path : {&m.UEPATH_LOV, &m.UEPATH_HOV, &m.SOPATH_LOV, &m.SOPATH_HOV})
      (*path)(1, 2, 1, 1) = 1;
    (m.*r.policy)(1, 2, 1, 1) = 2;
    put_pool_path(m.MUCPATHATT_HOV, m.MUCPATH_HOV_ARRAY, 1, 2, 2, kVia20);
    const bool hov = r.policy == &Model::UEPATH_HOV || r.policy == &Model::SOPATH_HOV;
    r.copy(m, 1, 1, 1, 0.0f);
    EXPECT_EQ(c.path_to_nnpath(1),
              hov ? (std::vector<int32_t>{2, 3, 5, 8}) : (std::vector<int32_t>{2, 4, 5, 8}));
    EXPECT_EQ((m.*r.pathtmp)(2), hov ? 3 : 4);
    for (auto t : {&Model::PATHTMP_UELOV, &Model::PATHTMP_UEHOV, &Model::PATHTMP_SOLOV,
                   &Model::PATHTMP_SOHOV})
      if (t != r.pathtmp) {
        EXPECT_FALSE((m.*t).allocated());
      }
  }
}

}  // namespace
}  // namespace mervalton
