// The routing-policy storage: which tables and pools exist for which
// classes and in what order, their extents and start values, the failure
// lines; the pools' growth and look-up; the seeding of a cell's entry 1.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "assignment/assignment.h"
#include "assignment/policy_store.h"
#include "assignment_fixture.h"
#include "core/memory_check.h"

namespace mervalton::testing {
namespace {

// Two zones, three destinations, five assignment intervals, no links (the
// cost tables are made empty), the switch on and pools of ten slots as the
// program start leaves them.
struct PolicyStorage : AssignmentModel {
  // Sets no user-equilibrium or system-optimal flag and leaves VEH_TYPE(3) at 0. Each test must
  // choose its classes before it calls ALLOCATE_MUC_GPS, since the flags decide which tables are
  // made.
  PolicyStorage() {
    Model& mm = m();
    mm.GPSFLAG = 1;
    mm.NOOFARCS = 0;
    mm.NOOFAGGINT = 2;
    mm.NOOFSIMINT = 4;
    mm.NOOFZONES = 2;
    mm.NOOFDEST = 3;
    mm.NOOFASSIGNINT = 5;
    mm.MAXITERATIONS = 1;
    mm.MUCPATHCAP_LOV = 10;
    mm.MUCPATHCAP_HOV = 10;
    mm.VEH_TYPE.fill(0);
    mm.VEH_TYPE(1) = 1;
  }
};

const std::vector<std::string>& kAveraged = kAveragedCosts;
const std::vector<std::string>& kPerStep = kPerStepCosts;

std::vector<std::string> policy(const std::string& u, const std::string& o) {
  // The high-occupancy user-equilibrium tables come in an order of their own: cumulative
  // probabilities third, not last. The failure test below relies on this when it expects UENXZ_HOV
  // to be missing after UEACCUPROB_HOV fails.
  if (u == "UE" && o == "HOV")
    return {"UEPATH_HOV", "UEPOLICY_HOV", "UEACCUPROB_HOV", "UENXZ_HOV", "NUMUEPATH_HOV"};
  return {u + "PATH_" + o, u + "POLICY_" + o, u + "NXZ_" + o, "NUM" + u + "PATH_" + o,
          u + "ACCUPROB_" + o};
}
// One pool set belongs to an occupancy, not to a class, so user-equilibrium and system-optimal
// paths share it.
std::vector<std::string> pools(const std::string& o) {
  return {"MUCPATH_" + o + "_ARRAY", "MUCPATHATT_" + o, "NUMMUCPATH_" + o};
}

TEST(AllocateMucGps, TablesAndPoolsMadeForEachSetOfClassesInOrder) {
  struct Case {
    const char* name;
    int32_t ue, so, hov;
    std::vector<std::string> expected;
  };
  // The last case fixes the interleaving: user-equilibrium LOV tables come before the per-step
  // costs, and each occupancy's pools follow the last policy tables of that occupancy.
  const std::vector<Case> cases = {
      {"user equilibrium only", 1, 0, 0, join({kUserOnlyCosts, policy("UE", "LOV"), pools("LOV")})},
      {"system optimal with HOVs", 0, 1, 1,
       join({kAveraged, kPerStep, policy("SO", "LOV"), pools("LOV"), policy("SO", "HOV"),
             pools("HOV")})},
      {"every class", 1, 1, 1,
       join({kAveraged, policy("UE", "LOV"), kPerStep, policy("SO", "LOV"), pools("LOV"),
             policy("UE", "HOV"), policy("SO", "HOV"), pools("HOV")})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PolicyStorage s;
    Model& m = s.m();
    m.UEFLAG = c.ue;
    m.SOFLAG = c.so;
    m.VEH_TYPE(3) = c.hov;
    // Must come before the allocation call, as it starts the list of names that made is compared
    // with.
    s.record_allocations();
    ALLOCATE_MUC_GPS(m);
    // Compares whole lists, so a missing table, an extra one or a changed order each fails.
    EXPECT_EQ(s.made, c.expected);
    // No cell table of the other form.
    EXPECT_FALSE(m.ODT_NUM_VEH_UELOV.allocated());
    EXPECT_FALSE(m.ODT_NUM_VEH_SOLOV.allocated());
  }
}

TEST(AllocateMucGps, ExtentsAndStartValues) {
  PolicyStorage s;
  Model& m = s.m();
  m.UEFLAG = 1;
  m.SOFLAG = 1;
  m.VEH_TYPE(3) = 1;
  ALLOCATE_MUC_GPS(m);
  // Works for an array of any rank, so one comparison covers both the number of dimensions and
  // each extent.
  auto extents = [](const auto& a) {
    std::vector<int64_t> e;
    for (int k = 1; k <= a.rank; ++k) e.push_back(a.size(k));
    return e;
  };
  using E = std::vector<int64_t>;
  for (int c = 0; c < 4; ++c) {
    const PolicyTables& p = assignment_class(c).policy;
    SCOPED_TRACE(assignment_class(c).word);
    // MAXITERATIONS 1: the first run's entry and one iteration's.
    EXPECT_EQ(extents(m.*p.path), (E{2, 3, 5, 2}));
    EXPECT_EQ(extents(m.*p.policy), (E{2, 3, 5, 2}));
    EXPECT_EQ(extents(m.*p.accuprob), (E{2, 3, 5, 2}));
    EXPECT_EQ(extents(m.*p.nxz), (E{2, 3, 5}));
    EXPECT_EQ(extents(m.*p.num), (E{2, 3, 5}));
    // The count starts at 1 although entry 1 is still blank, with probability 0. Seeding fills
    // that entry later and leaves the count alone.
    for (int32_t v : m.*p.num) EXPECT_EQ(v, 1);
    for (int32_t v : m.*p.nxz) EXPECT_EQ(v, 0);
    for (int32_t v : m.*p.path) EXPECT_EQ(v, 0);
    for (float v : m.*p.accuprob) EXPECT_EQ(v, 0.0f);
    for (const POLICYENTRY& e : m.*p.policy) {
      EXPECT_EQ(e.NODESUM, 0);
      EXPECT_EQ(e.PROB, 0.0f);
      EXPECT_EQ(e.NUMVEH, 0);
    }
  }
  for (int32_t ioc : {1, 2}) {
    const MucPool& p = *muc_pool(ioc);
    // The pools have no interval dimension: one zone and destination pair has ten slots for all
    // five intervals together.
    EXPECT_EQ(extents(m.*p.array), (E{2, 3, 10}));
    EXPECT_EQ(extents(m.*p.att), (E{2, 3, 10}));
    EXPECT_EQ(extents(m.*p.num), (E{2, 3}));
    for (int32_t v : m.*p.num) EXPECT_EQ(v, 0);
    for (const PATHATT& a : m.*p.att) EXPECT_EQ(a.NODESUM + a.NNODE, 0);
    // Slots start without node vectors; a slot gets its vector when a path is added.
    for (const IVECTOR& v : m.*p.array) EXPECT_FALSE(v.P.allocated());
  }
}

TEST(AllocateMucGps, FailureStopsWithTheTablesLineBeforeAnythingLater) {
  struct Case {
    const char* name;
    std::string fail_at;
    int32_t maxiterations;
    std::string line;
    std::string last_made;
  };
  const std::vector<Case> cases = {
      {"cumulative probabilities of UEHOV", "UEACCUPROB_HOV", 1,
       " ueaccuprob_hov error - insufficient memory", "UEACCUPROB_HOV"},
      {"both system-optimal path tables share one line", "SOPATH_HOV", 1,
       " allocate sopath error - insufficient memory", "SOPATH_HOV"},
      {"entry counts, three blanks after the dash", "NUMSOPATH_LOV", 1,
       " allocate NumsoPath_lov error -   insufficient memory", "NUMSOPATH_LOV"},
      {"low-occupancy pool attributes", "MUCPATHATT_LOV", 1,
       " allocate MucPathAtt error - insufficient memory", "MUCPATHATT_LOV"},
      // Two thousand million entries per cell do not fit in any memory.
      {"a huge iteration limit", "", 2000000000, " uepath_lov error - insufficient memory",
       "UEPATH_LOV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PolicyStorage s;
    Model& m = s.m();
    // A gigabyte left, as the system would report it.
    ScopedMemoryHeadroom headroom(m, [] { return std::optional<int64_t>(int64_t{1} << 30); });
    m.UEFLAG = 1;
    m.SOFLAG = 1;
    m.VEH_TYPE(3) = 1;
    m.MAXITERATIONS = c.maxiterations;
    s.record_allocations(c.fail_at);
    try {
      ALLOCATE_MUC_GPS(m);
      // Reached only if the call returns normally, so a failure that goes unnoticed cannot pass
      // the test.
      ADD_FAILURE() << "no stop";
    } catch (const RunStopped& e) {
      EXPECT_EQ(e.lines(), std::vector<std::string>{c.line});
    }
    // Calling back() on an empty vector is undefined, so the test has to end here when nothing was
    // recorded.
    ASSERT_FALSE(s.made.empty());
    // The recorder lists a table even when its allocation is refused, so the failing table is the
    // last name.
    EXPECT_EQ(s.made.back(), c.last_made);
    EXPECT_EQ(s.error_log(), std::vector<std::string>{c.line});
    // Holds for every case, because the high-occupancy pools come after all the tables that fail
    // here.
    EXPECT_FALSE(m.MUCPATHATT_HOV.allocated());
  }
  // Nothing after the failing table.
  PolicyStorage s;
  Model& m = s.m();
  m.UEFLAG = 1;
  m.SOFLAG = 1;
  m.VEH_TYPE(3) = 1;
  s.record_allocations("UEACCUPROB_HOV");
  EXPECT_THROW(ALLOCATE_MUC_GPS(m), RunStopped);
  EXPECT_FALSE(m.UENXZ_HOV.allocated());
  EXPECT_FALSE(m.NUMUEPATH_HOV.allocated());
  EXPECT_FALSE(m.SOPATH_HOV.allocated());
  EXPECT_FALSE(m.NUMMUCPATH_HOV.allocated());
  // The low-occupancy pools are made before the high-occupancy policy tables, and a stop does not
  // release what already exists.
  EXPECT_TRUE(m.NUMMUCPATH_LOV.allocated());
}

TEST(AllocateMucGps, EmptyDimensionIsNoFailure) {
  PolicyStorage s;
  Model& m = s.m();
  m.UEFLAG = 1;
  m.NOOFASSIGNINT = 0;
  // A negative count acts as an extent of zero: the arrays below count as allocated but hold no
  // elements.
  m.NOOFDEST = -2;
  ALLOCATE_MUC_GPS(m);
  EXPECT_TRUE(m.UEPOLICY_LOV.allocated());
  EXPECT_EQ(m.UEPOLICY_LOV.size(), 0);
  EXPECT_TRUE(m.NUMMUCPATH_LOV.allocated());
  EXPECT_EQ(m.NUMMUCPATH_LOV.size(2), 0);
}

// ---- Pools ----------------------------------------------------------------

// A path of three nodes whose sum tells it apart: (n, n + 1, 100).
std::vector<int32_t> path_no(int32_t n) {
  // The sum is 2n + 101, so different n give different sums: n = 10 gives 10 + 11 + 100 = 121.
  return {n, n + 1, 100};
}
int32_t sum_of(const std::vector<int32_t>& p) {
  return p[0] + p[1] + p[2];
}

// Returns the slot the path went into, or 0 when its node vector could not be made. The caller
// supplies the node sum, which later serves as the look-up key.
int32_t add(Model& m, int32_t ioc, int32_t z, int32_t d, const std::vector<int32_t>& p) {
  return mucpool_add(m, ioc, z, d, p.data(), static_cast<int32_t>(p.size()), sum_of(p));
}

std::vector<int32_t> nodes_of(const Model& m, int32_t z, int32_t d, int32_t k) {
  std::vector<int32_t> out;
  const FArray<int32_t, 1>& p = m.MUCPATH_LOV_ARRAY(z, d, k).P;
  // A slot without a vector reads as an empty list, so comparing it with a real path fails cleanly
  // instead of reading unallocated storage.
  if (!p.allocated()) return out;
  for (int64_t j = 1; j <= p.size(1); ++j) out.push_back(p(j));
  return out;
}

struct Pools : PolicyStorage {
  // Turns on high-occupancy vehicles so that both pool sets exist, and one can be checked while
  // the other grows.
  Pools() {
    m().UEFLAG = 1;
    m().VEH_TYPE(3) = 1;
    ALLOCATE_MUC_GPS(m());
  }
};

TEST(MucPools, TheTenthPathGrowsEveryPoolOfItsOccupancyFirst) {
  Pools s;
  Model& m = s.m();
  // A high-occupancy path goes in first, to show at the end that growing the low-occupancy pools
  // did not touch it.
  ASSERT_EQ(add(m, 2, 1, 1, path_no(500)), 1);
  EXPECT_EQ(add(m, 1, 2, 3, path_no(700)), 1);  // another pair, held across the growths
  for (int32_t n = 1; n <= 9; ++n) ASSERT_EQ(add(m, 1, 1, 2, path_no(n * 10)), n);
  EXPECT_EQ(m.MUCPATHCAP_LOV, 10);
  EXPECT_EQ(m.MUCPATH_LOV_ARRAY.size(3), 10);

  // With nine paths held, slot 10 is still free, yet the pool grows from 10 to 20 before the path
  // is stored. The last slot is thus never filled at the old capacity.
  EXPECT_EQ(add(m, 1, 1, 2, path_no(100)), 10);
  EXPECT_EQ(m.MUCPATHCAP_LOV, 20);
  EXPECT_EQ(m.MUCPATH_LOV_ARRAY.size(3), 20);
  EXPECT_EQ(m.MUCPATHATT_LOV.size(3), 20);
  EXPECT_EQ(m.NUMMUCPATH_LOV(1, 2), 10);
  for (int32_t n = 11; n <= 19; ++n) ASSERT_EQ(add(m, 1, 1, 2, path_no(n * 10)), n);
  EXPECT_EQ(m.MUCPATHCAP_LOV, 20);
  // The same rule one step on: the twentieth path meets a capacity of 20 and raises it to 30.
  EXPECT_EQ(add(m, 1, 1, 2, path_no(200)), 20);
  EXPECT_EQ(m.MUCPATHCAP_LOV, 30);

  // Every path in its slot with its nodes, sum and count.
  for (int32_t n = 1; n <= 20; ++n) {
    // Checked after two growths, so paths 1 to 9 have been carried over twice and 10 to 19 once.
    EXPECT_EQ(nodes_of(m, 1, 2, n), path_no(n * 10)) << n;
    EXPECT_EQ(m.MUCPATHATT_LOV(1, 2, n).NODESUM, sum_of(path_no(n * 10)));
    EXPECT_EQ(m.MUCPATHATT_LOV(1, 2, n).NNODE, 3);
  }
  EXPECT_EQ(nodes_of(m, 2, 3, 1), path_no(700));
  EXPECT_EQ(m.NUMMUCPATH_LOV(2, 3), 1);
  // The other pairs gained empty slots.
  for (int32_t k = 2; k <= 30; ++k) {
    EXPECT_EQ(m.MUCPATHATT_LOV(2, 3, k).NODESUM, 0);
    EXPECT_EQ(m.MUCPATHATT_LOV(2, 3, k).NNODE, 0);
    EXPECT_FALSE(m.MUCPATH_LOV_ARRAY(2, 3, k).P.allocated());
  }
  // The high-occupancy pools kept theirs.
  EXPECT_EQ(m.MUCPATHCAP_HOV, 10);
  EXPECT_EQ(m.MUCPATH_HOV_ARRAY.size(3), 10);
  EXPECT_EQ(m.NUMMUCPATH_HOV(1, 1), 1);
  EXPECT_EQ(m.MUCPATH_HOV_ARRAY(1, 1, 1).P(1), 500);

  // Only occupancies 1 and 2 name a pool set; any other value must change nothing.
  for (int32_t other : {0, 3, -1}) {
    MUCARRAY_REALLOCATE(m, other);
    EXPECT_EQ(m.MUCPATHCAP_LOV, 30);
    EXPECT_EQ(m.MUCPATHCAP_HOV, 10);
    EXPECT_EQ(m.MUCPATH_HOV_ARRAY.size(3), 10);
  }
  // A direct call grows the set by ten slots even though it holds one path, and keeps that path.
  MUCARRAY_REALLOCATE(m, 2);
  EXPECT_EQ(m.MUCPATHCAP_HOV, 20);
  EXPECT_EQ(m.MUCPATH_HOV_ARRAY(1, 1, 1).P(1), 500);
  EXPECT_EQ(m.MUCPATHCAP_LOV, 30);
}

TEST(MucPools, LookUpTakesTheHighestSlotOfTheSum) {
  Pools s;
  Model& m = s.m();
  // 1 + 2 + 100 = 103 = 0 + 3 + 100: two paths of one sum.
  add(m, 1, 1, 1, {1, 2, 100});
  add(m, 1, 1, 1, {7, 8, 100});
  // An equal sum does not merge with slot 1: the path takes slot 3, and the look-up for 103 then
  // finds 3 rather than 1.
  add(m, 1, 1, 1, {0, 3, 100});
  EXPECT_EQ(mucpool_find(m, 1, 1, 1, 103), 3);
  EXPECT_EQ(mucpool_find(m, 1, 1, 1, 115), 2);
  EXPECT_EQ(mucpool_find(m, 1, 1, 1, 999), 0);
  EXPECT_EQ(mucpool_find(m, 1, 2, 1, 103), 0);  // another pair's pool
  EXPECT_EQ(mucpool_find(m, 2, 1, 1, 103), 0);  // another occupancy's
}

TEST(MucPools, ANodeVectorThatCannotBeMadeLeavesNoSlotBehind) {
  Pools s;
  Model& m = s.m();
  add(m, 1, 1, 1, path_no(1));
  // Set after the first path is stored, so that only the second path's node vector is refused.
  s.record_allocations("MUCPATH_LOV_ARRAY.P");
  // The failure is reported by a 0 and the run goes on, unlike a failed growth, which throws
  // RunStopped.
  EXPECT_EQ(add(m, 1, 1, 1, path_no(2)), 0);
  EXPECT_EQ(m.NUMMUCPATH_LOV(1, 1), 1);
  EXPECT_EQ(m.MUCPATHATT_LOV(1, 1, 2).NNODE, 0);
  EXPECT_EQ(s.console->written.size(), 1u);  // the pause's prompt
  EXPECT_EQ(s.error_log(),
            std::vector<std::string>{" allocate P() in mucpath_lov_array vector, error"});
}

TEST(MucPools, AGrowthThatCannotHaveItsArraysStopsWithTheGrowthLine) {
  Pools s;
  Model& m = s.m();
  // Nine paths are the most that fit without growth, so the next one is what asks for the larger
  // arrays.
  for (int32_t n = 1; n <= 9; ++n) add(m, 1, 1, 1, path_no(n));
  // The attribute array too gives the pool array's line in a growth.
  s.record_allocations("MUCPATHATT_LOV");
  EXPECT_THROW(add(m, 1, 1, 1, path_no(10)), RunStopped);
  EXPECT_EQ(s.error_log(),
            std::vector<std::string>{" allocate mucpath_array error - insufficient memory"});
  // Capacity and stored paths must survive a failed growth, so the old arrays may not be given up
  // before all the new ones are in hand.
  EXPECT_EQ(m.MUCPATHCAP_LOV, 10);
  EXPECT_EQ(nodes_of(m, 1, 1, 9), path_no(9));
}

// ---- Seeding --------------------------------------------------------------

TEST(PolicySeeding, EntryOneTakesThePathAndKeepsItsVehiclesAndTheCount) {
  PolicyStorage s;
  Model& m = s.m();
  m.UEFLAG = 1;
  m.SOFLAG = 1;
  m.VEH_TYPE(3) = 1;
  ALLOCATE_MUC_GPS(m);
  // A vehicle count and an entry count that differ from the start values show whether seeding
  // overwrites them.
  m.UEPOLICY_LOV(2, 3, 4, 1).NUMVEH = 7;
  m.NUMUEPATH_LOV(2, 3, 4) = 2;
  // The path number comes before the interval in the arguments: path 5 goes into cell (2, 3, 4),
  // with node sum 1234 and 6 nodes.
  PATHOUT_UE_LOV(m, 2, 3, 5, 4, 1234, 6);
  PATHOUT_UE_LOV(m, 2, 3, 8, 4, 4321, 9);  // the last seeding wins
  const POLICYENTRY& e = m.UEPOLICY_LOV(2, 3, 4, 1);
  EXPECT_EQ(m.UEPATH_LOV(2, 3, 4, 1), 8);
  EXPECT_EQ(e.NODESUM, 4321);
  EXPECT_EQ(e.NNODE, 9);
  EXPECT_EQ(e.PROB, 1.0f);
  EXPECT_EQ(e.NUMVEH, 7);
  EXPECT_EQ(m.NUMUEPATH_LOV(2, 3, 4), 2);
  // Entry 2 stays blank, since seeding writes entry 1 alone even when the cell counts two entries.
  EXPECT_EQ(m.UEPATH_LOV(2, 3, 4, 2), 0);

  // Each class writes its own tables only.
  PATHOUT_SO_LOV(m, 1, 1, 2, 1, 10, 3);
  PATHOUT_UE_HOV(m, 1, 1, 3, 1, 20, 4);
  PATHOUT_SO_HOV(m, 1, 1, 4, 1, 30, 5);
  EXPECT_EQ(m.UEPATH_LOV(1, 1, 1, 1), 0);
  EXPECT_EQ(m.UEPOLICY_LOV(1, 1, 1, 1).PROB, 0.0f);
  EXPECT_EQ(m.SOPATH_LOV(1, 1, 1, 1), 2);
  EXPECT_EQ(m.SOPOLICY_LOV(1, 1, 1, 1).NODESUM, 10);
  EXPECT_EQ(m.UEPATH_HOV(1, 1, 1, 1), 3);
  EXPECT_EQ(m.UEPOLICY_HOV(1, 1, 1, 1).NNODE, 4);
  EXPECT_EQ(m.SOPATH_HOV(1, 1, 1, 1), 4);
  EXPECT_EQ(m.SOPOLICY_HOV(1, 1, 1, 1).NODESUM, 30);
  EXPECT_EQ(m.SOPOLICY_HOV(1, 1, 1, 1).NNODE, 5);
  // No seeding raised a count: each class still has the 1 it was given at allocation.
  for (const AssignmentClass& k : kAssignmentClasses)
    EXPECT_EQ((m.*k.policy.num)(1, 1, 1), 1) << k.word;
}

}  // namespace
}  // namespace mervalton::testing
