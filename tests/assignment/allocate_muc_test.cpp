// The assignment storage made at the first interval of an iterative run:
// which tables exist for which classes, their extents, the free-flow times
// and prevented-movement penalties they start from, and the failure line.
#include <gtest/gtest.h>

#include "assignment/assignment.h"
#include "assignment_fixture.h"

namespace mervalton::testing {
namespace {

// Three links; backward-star positions 2, 3, 1.
//   link 1: 0.5 mi, limit 45 + 5 mph      -> 0.6 min
//   link 2: 1.0 mi, limit 30 + 0 mph      -> 2.0 min
//   link 3: 1.0 mi, limit 5 - 5 mph (0)   -> the blocked-link time, 999990 min
// Prevented: link 1 slot 2 by geometry, link 2 slot 3 by the signal plan
// (forward); backward positions 3 slot 1 by geometry, 1 slot 4 by the plan.
struct Storage : AssignmentModel {
  Storage() {
    Model& mm = m();
    mm.NOOFARCS = 3;
    mm.NOOFAGGINT = 2;
    mm.NOOFSIMINT = 4;
    mm.NOOFZONES = 2;
    mm.NOOFDEST = 3;
    mm.NOOFASSIGNINT = 5;
    mm.VEH_TYPE.fill(0);
    mm.VEH_TYPE(1) = 1;
    for (auto* a : {&mm.SPEEDLIMIT, &mm.VFADJUST, &mm.FORTOBACKLINK}) a->allocate(3);
    mm.S.allocate(3);
    mm.S(1) = 0.5f, mm.S(2) = 1.0f, mm.S(3) = 1.0f;
    mm.SPEEDLIMIT(1) = 45, mm.SPEEDLIMIT(2) = 30, mm.SPEEDLIMIT(3) = 5;
    mm.VFADJUST(1) = 5, mm.VFADJUST(2) = 0, mm.VFADJUST(3) = -5;
    mm.FORTOBACKLINK(1) = 2, mm.FORTOBACKLINK(2) = 3, mm.FORTOBACKLINK(3) = 1;
    for (auto* a :
         {&mm.GEOPREVENTFOR, &mm.GEOPREVENTBACK, &mm.SIGNALPREVENTFOR, &mm.SIGNALPREVENTBACK})
      a->allocate(3, 11);
    mm.GEOPREVENTFOR(1, 2) = 1;
    mm.SIGNALPREVENTFOR(2, 3) = 1;
    mm.GEOPREVENTBACK(3, 1) = 1;
    mm.SIGNALPREVENTBACK(1, 4) = 1;
  }
};

const std::vector<std::string>& kAveraged = kAveragedCosts;
const std::vector<std::string>& kPerStep = kPerStepCosts;

std::vector<std::string> list_tables(const std::string& w) {
  return {"ODT_NUM_VEH_" + w, "ODT_VEH_" + w, "ODTK_NODESUM_" + w + "_MEM",
          "ODTK_NUMVEH_" + w + "_MEM"};
}
std::vector<std::string> set_tables(const std::string& w) {
  return {"ODT_NUM_VEH_" + w, "ODT_VEH_" + w, "ODTK_" + w, "ODTK_NODESUM_" + w, "ODTK_NUMVEH_" + w};
}

TEST(AllocateMuc, TablesMadeForEachSetOfClasses) {
  struct Case {
    const char* name;
    int32_t ue, so, hov, nodesum_mem;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"user equilibrium only", 1, 0, 0, 1, join({kUserOnlyCosts, list_tables("UELOV")})},
      {"system optimal with HOVs", 0, 1, 1, 1,
       join({kAveraged, kPerStep, list_tables("SOLOV"), list_tables("SOHOV")})},
      {"every class, persistent path sets", 1, 1, 1, 0,
       join({kAveraged, kPerStep, set_tables("UELOV"), set_tables("SOLOV"), set_tables("UEHOV"),
             set_tables("SOHOV")})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Storage s;
    Model& m = s.m();
    m.UEFLAG = c.ue;
    m.SOFLAG = c.so;
    m.VEH_TYPE(3) = c.hov;
    m.USE_NODESUM_MEM = c.nodesum_mem;
    s.record_allocations();
    ALLOCATE_MUC(m);
    EXPECT_EQ(s.made, c.expected);
    EXPECT_EQ(m.ODT_NUM_VEH_UELOV.allocated(), c.ue == 1);
    EXPECT_EQ(m.ODT_VEH_SOHOV.allocated(), c.so == 1 && c.hov == 1);
    EXPECT_EQ(m.TRAVELTIME_SIM.allocated(), c.so == 1);
    if (c.nodesum_mem == 0) {
      EXPECT_FALSE(m.ODTK_NODESUM_UELOV_MEM.allocated());
      EXPECT_EQ(m.ODTKCAP_SOHOV, 15);
      EXPECT_EQ(m.ODTK_NODESUM_SOHOV.size(4), 15);
      EXPECT_EQ(m.ODTK_NUMVEH_UEHOV.size(4), 15);
      EXPECT_EQ(m.ODTK_SOLOV.size(3), 5);
    } else {
      EXPECT_FALSE(m.ODTK_UELOV.allocated());
    }
  }
}

TEST(AllocateMuc, ExtentsFollowTheCounts) {
  Storage s;
  Model& m = s.m();
  m.UEFLAG = 1;
  m.SOFLAG = 1;
  ALLOCATE_MUC(m);
  auto extents = [](const auto& a) {
    std::vector<int64_t> e;
    for (int k = 1; k <= a.rank; ++k) e.push_back(a.size(k));
    return e;
  };
  using E = std::vector<int64_t>;
  EXPECT_EQ(extents(m.TRAVELTIME), (E{3, 2}));
  EXPECT_EQ(extents(m.TRAVELPENALTY), (E{3, 2, 11}));
  EXPECT_EQ(extents(m.MOVETURNMG), (E{3, 2, 2}));
  EXPECT_EQ(extents(m.PENALTYMG), (E{2, 3, 11}));  // the interval first
  EXPECT_EQ(extents(m.OPENALTYMG_SIM), (E{3, 4, 11}));
  EXPECT_EQ(extents(m.MOVETURNMG_SIM), (E{3, 4, 2}));
  EXPECT_EQ(extents(m.PENALTYENTRY_SIM), (E{3, 4}));
  EXPECT_EQ(extents(m.ODT_NUM_VEH_SOLOV), (E{2, 3, 5}));
  EXPECT_EQ(extents(m.ODT_VEH_UELOV.OFFSET), (E{2, 3, 5}));
  EXPECT_EQ(extents(m.ODTK_NUMVEH_SOLOV_MEM), (E{300}));
  // Right after creation no cell has a vehicle.
  for (int32_t z = 1; z <= 2; ++z)
    for (int32_t d = 1; d <= 3; ++d)
      for (int32_t t = 1; t <= 5; ++t) {
        EXPECT_EQ(m.ODT_NUM_VEH_UELOV(z, d, t), 0);
        EXPECT_EQ(m.ODT_VEH_UELOV.size(z, d, t), 0);
      }
}

// Every element is checked against the hand-worked start values: the
// free-flow times in every interval and step, 99999 where a movement is
// prevented (forward and backward flags each in their own table), 0 elsewhere.
TEST(AllocateMuc, CostsStartAtFreeFlowTimesAndPreventedMovementPenalties) {
  Storage s;
  Model& m = s.m();
  m.SOFLAG = 1;
  ALLOCATE_MUC(m);
  const float free_flow[] = {0.0f, 0.6f, 2.0f, 999990.0f};
  for (int32_t l = 1; l <= 3; ++l) {
    for (int32_t t = 1; t <= 2; ++t) EXPECT_EQ(m.TRAVELTIME(l, t), free_flow[l]) << l;
    for (int32_t st = 1; st <= 4; ++st) EXPECT_EQ(m.TRAVELTIME_SIM(l, st), free_flow[l]) << l;
  }
  auto expect_only = [](const FArray<float, 3>& a, std::vector<std::pair<int, int>> prevented,
                        const char* name) {
    for (int64_t i = 1; i <= a.size(1); ++i)
      for (int64_t t = 1; t <= a.size(2); ++t)
        for (int32_t k = 1; k <= 11; ++k) {
          bool p = false;
          for (auto [pi, pk] : prevented) p = p || (pi == i && pk == k);
          EXPECT_EQ(a(i, t, k), p ? 99999.0f : 0.0f) << name << " " << i << " " << t << " " << k;
        }
  };
  expect_only(m.OPENALTYMG, {{1, 2}, {2, 3}}, "OPENALTYMG");
  expect_only(m.OPENALTYMG_SIM, {{1, 2}, {2, 3}}, "OPENALTYMG_SIM");
  expect_only(m.TRAVELPENALTY, {{3, 1}, {1, 4}}, "TRAVELPENALTY");
  for (float v : m.PENALTYMG) EXPECT_EQ(v, 0.0f);
  for (float v : m.PENALTYENTRY) EXPECT_EQ(v, 0.0f);
  for (float v : m.MOVETURNMG_SIM) EXPECT_EQ(v, 0.0f);
}

TEST(AllocateMuc, EmptyDimensionIsNoFailure) {
  Storage s;
  Model& m = s.m();
  m.SOFLAG = 1;
  m.NOOFSIMINT = 0;
  m.NOOFASSIGNINT = -1;
  ALLOCATE_MUC(m);
  EXPECT_TRUE(m.TRAVELTIME_SIM.allocated());
  EXPECT_EQ(m.TRAVELTIME_SIM.size(), 0);
  EXPECT_TRUE(m.ODT_NUM_VEH_SOLOV.allocated());
  EXPECT_EQ(m.ODT_NUM_VEH_SOLOV.size(3), 0);
}

TEST(AllocateMuc, FailureStopsWithTheArraysLineBeforeAnythingLater) {
  Storage s;
  Model& m = s.m();
  m.UEFLAG = 1;
  m.SOFLAG = 1;
  s.record_allocations("PENALTYENTRY");
  const std::string line = " allocate PenaltyEntry error - insufficient memory";
  try {
    ALLOCATE_MUC(m);
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.lines(), std::vector<std::string>{line});
  }
  EXPECT_EQ(s.made, kAveraged);
  EXPECT_EQ(s.error_log(), std::vector<std::string>{line});
  // Stopped before the start values were given.
  EXPECT_EQ(m.TRAVELTIME(1, 1), 0.0f);
  EXPECT_EQ(m.OPENALTYMG(1, 1, 2), 0.0f);
  EXPECT_FALSE(m.TRAVELTIME_SIM.allocated());
  EXPECT_FALSE(m.ODT_NUM_VEH_UELOV.allocated());
}

}  // namespace
}  // namespace mervalton::testing
