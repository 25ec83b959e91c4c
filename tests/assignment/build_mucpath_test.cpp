// The first run's policy paths on stored path tables filled by hand: the
// trace from a zone's virtual origin to the destination's virtual node and
// its node sum, the pool look-up, the seeding of the interval's cells, the
// traces that give no path, the high-occupancy loop cut and the one
// destination slot of sequential loading.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "assignment/assignment.h"
#include "assignment/policy_store.h"
#include "assignment_fixture.h"

namespace mervalton::testing {
namespace {

// Internal nodes 1..N, external 100 + n. Zone 1's virtual origin is node
// N - 1, zone 2's node N; destination d's virtual node is node d (one or
// two destinations). No link enters an origin, so its generation slot is
// approach slot 1. Both zones have generation links; one interval table of
// five assignment intervals, an iteration limit of 1.
struct StoredPaths : AssignmentModel {
  explicit StoredPaths(int32_t nodes = 12, int32_t dests = 1, bool hov = false) : N(nodes) {
    Model& mm = m();
    mm.GPSFLAG = 1;
    mm.UEFLAG = 1;
    mm.SOFLAG = 0;
    mm.VEH_TYPE.fill(0);
    mm.VEH_TYPE(1) = 1;
    mm.VEH_TYPE(3) = hov ? 1 : 0;
    mm.NOOFARCS = 0;
    mm.NOOFZONES = 2;
    mm.NOOFDEST = dests;
    mm.NOOFDEST_KSP = dests;
    mm.NOOFASSIGNINT = 5;
    mm.MAXITERATIONS = 1;
    mm.MUCPATHCAP_LOV = 10;
    mm.MUCPATHCAP_HOV = 10;
    mm.NOOFNODES = N;
    mm.NOOFKPATHS = 2;
    mm.NODENUM.allocate(N);
    for (int32_t n = 1; n <= N; ++n) mm.NODENUM(n) = 100 + n;
    mm.BACKPOINTR.allocate(N + 1);
    mm.BACKPOINTR.fill(1);
    mm.ORIGIN.allocate(2);
    mm.ORIGIN(1) = N - 1;
    mm.ORIGIN(2) = N;
    mm.DESTINATION.allocate(dests);
    for (int32_t d = 1; d <= dests; ++d) mm.DESTINATION(d) = d;
    mm.NOOFGENLINKSPERZONE.allocate(2);
    mm.NOOFGENLINKSPERZONE.fill(1);
    const int32_t c2 = hov ? 2 : 1;
    mm.LABELPOINTEROUT.allocate(1, c2, dests, N, 1, kK, kA);
    mm.PATHPOINTEROUT1.allocate(1, c2, dests, N, 1, kK, kA);
    mm.PATHPOINTEROUT2.allocate(1, c2, dests, N, 1, kK, kA);
    mm.PATHPOINTEROUT3.allocate(1, c2, dests, N, 1, kK, kA);
  }
  void allocate() { ALLOCATE_MUC_GPS(m()); }

  // Stores the path as the best label of its first node towards slot d:
  // the j-th visit of a node uses label slot j, so a path may pass a node
  // more than once.
  void store(const std::vector<int32_t>& path, int32_t ioc = 1, int32_t slot = 1) {
    Model& mm = m();
    std::map<int32_t, int32_t> visits;
    std::vector<int32_t> label;
    for (int32_t n : path) label.push_back(++visits[n]);
    mm.LABELPOINTEROUT(1, ioc, slot, path[0], 1, 1, 1) = static_cast<int8_t>(label[0]);
    for (size_t j = 0; j + 1 < path.size(); ++j)
      link(ioc, slot, path[j], label[j], path[j + 1], label[j + 1]);
  }
  void link(int32_t ioc, int32_t slot, int32_t n, int32_t k, int32_t next, int32_t next_k) {
    Model& mm = m();
    mm.PATHPOINTEROUT1(1, ioc, slot, n, 1, k, 1) = next;
    mm.PATHPOINTEROUT2(1, ioc, slot, n, 1, k, 1) = static_cast<int8_t>(next_k);
    mm.PATHPOINTEROUT3(1, ioc, slot, n, 1, k, 1) = 1;
  }

  std::vector<int32_t> pool_nodes(int32_t ioc, int32_t z, int32_t d, int32_t k) {
    const FArray<IVECTOR, 3>& a = ioc == 1 ? m().MUCPATH_LOV_ARRAY : m().MUCPATH_HOV_ARRAY;
    std::vector<int32_t> out;
    const FArray<int32_t, 1>& p = a(z, d, k).P;
    for (int64_t j = 1; p.allocated() && j <= p.size(1); ++j) out.push_back(p(j));
    return out;
  }

  static constexpr int32_t kK = 3;
  static constexpr int32_t kA = 2;
  int32_t N;
};

int32_t sum(const std::vector<int32_t>& p) {
  int32_t s = 0;
  for (int32_t n : p) s += n;
  return s;
}

std::vector<std::string> trace_error(int32_t d, int32_t origin_ext, int32_t dest_ext) {
  // Numbers in free-format fields of 12 columns.
  auto field = [](int32_t v) {
    std::string s = std::to_string(v);
    return std::string(12 - s.size(), ' ') + s;
  };
  return {" error in build muc path", " for vehicle" + field(d), " origin " + field(origin_ext),
          " destination " + field(dest_ext)};
}

TEST(BuildMucpath, TracesTheBestPathAndSeedsTheIntervalsCells) {
  StoredPaths s;
  Model& m = s.m();
  m.SOFLAG = 1;
  s.allocate();
  // Zone 1 (origin 11): 11 -> 4 -> 5 -> 1; zone 2 has no generation link.
  const std::vector<int32_t> path = {11, 4, 5, 1};
  s.store(path);
  s.store({12, 6, 1});
  m.NOOFGENLINKSPERZONE(2) = 0;
  BUILD_MUCPATH_LOV(m, 1);

  EXPECT_EQ(m.NUMMUCPATH_LOV(1, 1), 1);
  EXPECT_EQ(s.pool_nodes(1, 1, 1, 1), path);
  EXPECT_EQ(m.MUCPATHATT_LOV(1, 1, 1).NODESUM, 21);  // both virtual ends counted
  EXPECT_EQ(m.MUCPATHATT_LOV(1, 1, 1).NNODE, 4);
  for (int c : {kUELOV, kSOLOV}) {
    const PolicyTables& p = assignment_class(c).policy;
    SCOPED_TRACE(assignment_class(c).word);
    EXPECT_EQ((m.*p.num)(1, 1, 1), 1);
    EXPECT_EQ((m.*p.path)(1, 1, 1, 1), 1);
    const POLICYENTRY& e = (m.*p.policy)(1, 1, 1, 1);
    EXPECT_EQ(e.NODESUM, 21);
    EXPECT_EQ(e.NNODE, 4);
    EXPECT_EQ(e.PROB, 1.0f);
    // The call for interval 1 cleared every count, so the skipped zone and
    // the later intervals have no entries until they are seeded.
    EXPECT_EQ((m.*p.num)(2, 1, 1), 0);
    for (int32_t t = 2; t <= 5; ++t) EXPECT_EQ((m.*p.num)(1, 1, t), 0);
  }
  EXPECT_EQ(m.NUMMUCPATH_LOV(2, 1), 0);
  EXPECT_FALSE(m.UEPATH_HOV.allocated());
  EXPECT_EQ(s.error_log(), std::vector<std::string>{});
}

TEST(BuildMucpath, AZoneWithoutALabelGetsNothing) {
  StoredPaths s;
  Model& m = s.m();
  s.allocate();
  s.store({11, 4, 1});  // zone 2's origin has no stored label
  BUILD_MUCPATH_LOV(m, 1);
  EXPECT_EQ(m.NUMUEPATH_LOV(1, 1, 1), 1);
  EXPECT_EQ(m.NUMUEPATH_LOV(2, 1, 1), 0);
  EXPECT_EQ(m.NUMMUCPATH_LOV(2, 1), 0);
  // Only user-equilibrium users: the system-optimal tables do not exist.
  EXPECT_FALSE(m.NUMSOPATH_LOV.allocated());
}

TEST(BuildMucpath, APathMetAgainNamesItsPoolPathAndLaterIntervalsLeaveOthersAlone) {
  StoredPaths s;
  Model& m = s.m();
  s.allocate();
  s.store({11, 4, 5, 1});
  BUILD_MUCPATH_LOV(m, 1);
  // The next interval finds the same best path, the one after a new one.
  m.NUMUEPATH_LOV(1, 1, 5) = 3;
  BUILD_MUCPATH_LOV(m, 2);
  EXPECT_EQ(m.NUMMUCPATH_LOV(1, 1), 1);
  EXPECT_EQ(m.UEPATH_LOV(1, 1, 2, 1), 1);
  s.store({11, 6, 7, 8, 1});
  BUILD_MUCPATH_LOV(m, 3);
  EXPECT_EQ(m.NUMMUCPATH_LOV(1, 1), 2);
  EXPECT_EQ(m.UEPATH_LOV(1, 1, 3, 1), 2);
  EXPECT_EQ(m.UEPOLICY_LOV(1, 1, 3, 1).NODESUM, 33);
  EXPECT_EQ(m.UEPATH_LOV(1, 1, 2, 1), 1);
  EXPECT_EQ(m.UEPATH_LOV(1, 1, 1, 1), 1);
  EXPECT_EQ(m.NUMUEPATH_LOV(1, 1, 5), 3);  // not cleared after interval 1
  EXPECT_EQ(m.NUMUEPATH_LOV(1, 1, 4), 0);
}

TEST(BuildMucpath, EqualSumsGiveTheHigherPoolPathWithItsOwnNodeCount) {
  StoredPaths s;
  Model& m = s.m();
  s.allocate();
  // Pool of zone 1: two paths of sum 21 (11 + 4 + 5 + 1), the second of
  // three nodes.
  const std::vector<int32_t> a = {11, 4, 5, 1}, b = {11, 9, 1};
  ASSERT_EQ(mucpool_add(m, 1, 1, 1, a.data(), 4, 21), 1);
  ASSERT_EQ(mucpool_add(m, 1, 1, 1, b.data(), 3, 21), 2);
  s.store({11, 2, 7, 1});  // another path of the same sum
  BUILD_MUCPATH_LOV(m, 1);
  EXPECT_EQ(m.NUMMUCPATH_LOV(1, 1), 2);
  EXPECT_EQ(m.UEPATH_LOV(1, 1, 1, 1), 2);
  EXPECT_EQ(m.UEPOLICY_LOV(1, 1, 1, 1).NNODE, 3);
  EXPECT_EQ(m.UEPOLICY_LOV(1, 1, 1, 1).NODESUM, 21);
}

TEST(BuildMucpath, ATraceThatDoesNotReachTheDestinationSeedsNothing) {
  struct Case {
    const char* name;
    int32_t nodes;
    std::function<void(StoredPaths&)> store;
  };
  const std::vector<Case> cases = {
      {"a successor of 0", 12,
       [](StoredPaths& s) {
         s.store({11, 4, 5});
         // 5 has no successor stored: the chain breaks off.
       }},
      {"a successor label slot of 0", 12,
       [](StoredPaths& s) {
         s.store({11, 4, 5, 1});
         s.m().PATHPOINTEROUT2(1, 1, 1, 4, 1, 1, 1) = 0;
       }},
      {"a cycle of successors", 12,
       [](StoredPaths& s) {
         s.store({11, 4, 5});
         s.link(1, 1, 5, 1, 4, 1);  // 5 leads back to 4's label: 4, 5, 4, 5, ...
       }},
      {"a path of 1000 nodes", 1001,
       [](StoredPaths& s) {
         // 1000 -> 999 -> ... -> 2 -> 1: the destination would be node 1000.
         std::vector<int32_t> p;
         for (int32_t n = 1000; n >= 1; --n) p.push_back(n);
         s.m().ORIGIN(1) = 1000;
         s.store(p);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StoredPaths s(c.nodes);
    Model& m = s.m();
    s.allocate();
    m.NOOFGENLINKSPERZONE(2) = 0;
    c.store(s);
    BUILD_MUCPATH_LOV(m, 1);
    EXPECT_EQ(m.NUMMUCPATH_LOV(1, 1), 0);
    EXPECT_EQ(m.NUMUEPATH_LOV(1, 1, 1), 0);
    EXPECT_EQ(m.UEPATH_LOV(1, 1, 1, 1), 0);
    EXPECT_EQ(s.error_log(), trace_error(1, 100 + m.ORIGIN(1), 101));
  }
}

TEST(BuildMucpath, APathOf999NodesFitsTheWorkPath) {
  StoredPaths s(1001);
  Model& m = s.m();
  s.allocate();
  m.NOOFGENLINKSPERZONE(2) = 0;
  std::vector<int32_t> p;
  for (int32_t n = 999; n >= 1; --n) p.push_back(n);
  m.ORIGIN(1) = 999;
  s.store(p);
  BUILD_MUCPATH_LOV(m, 1);
  ASSERT_EQ(m.NUMMUCPATH_LOV(1, 1), 1);
  EXPECT_EQ(m.MUCPATHATT_LOV(1, 1, 1).NNODE, 999);
  EXPECT_EQ(m.MUCPATHATT_LOV(1, 1, 1).NODESUM, 999 * 1000 / 2);
  EXPECT_EQ(s.pool_nodes(1, 1, 1, 1), p);
}

TEST(BuildMucpath, HighOccupancyPathsLoseTheirLoopsWhenOnePathIsSought) {
  // A, B, C, D, B, E, F with F the destination: 11, 4, 5, 6, 4, 7, 1.
  const std::vector<int32_t> traced = {11, 4, 5, 6, 4, 7, 1};
  for (int32_t kpaths : {1, 2}) {
    SCOPED_TRACE(kpaths);
    StoredPaths s(12, 1, true);
    Model& m = s.m();
    m.NOOFKPATHS = kpaths;
    s.allocate();
    m.NOOFGENLINKSPERZONE(2) = 0;
    s.store(traced, 2);
    s.store({11, 9, 1}, 1);  // the low-occupancy tables are not read
    BUILD_MUCPATH_HOV(m, 1);
    const std::vector<int32_t> stored = kpaths == 1 ? std::vector<int32_t>{11, 4, 7, 1} : traced;
    ASSERT_EQ(m.NUMMUCPATH_HOV(1, 1), 1);
    EXPECT_EQ(s.pool_nodes(2, 1, 1, 1), stored);
    EXPECT_EQ(m.MUCPATHATT_HOV(1, 1, 1).NNODE, static_cast<int32_t>(stored.size()));
    EXPECT_EQ(m.MUCPATHATT_HOV(1, 1, 1).NODESUM, sum(stored));
    EXPECT_EQ(m.UEPOLICY_HOV(1, 1, 1, 1).NODESUM, sum(stored));
    EXPECT_EQ(m.NUMUEPATH_HOV(1, 1, 1), 1);
    EXPECT_EQ(m.NUMMUCPATH_LOV(1, 1), 0);
    EXPECT_EQ(m.NUMUEPATH_LOV(1, 1, 1), 1);  // as created
  }
  // Two loops, the second inside what the first cut leaves: 11, 4, 5, 4, 6,
  // 7, 6, 1 becomes 11, 4, 6, 1; and a path without a repeat stays.
  for (const auto& [in, out] : std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>>{
           {{11, 4, 5, 4, 6, 7, 6, 1}, {11, 4, 6, 1}}, {{11, 4, 5, 1}, {11, 4, 5, 1}}}) {
    StoredPaths s(12, 1, true);
    Model& m = s.m();
    m.NOOFKPATHS = 1;
    s.allocate();
    m.NOOFGENLINKSPERZONE(2) = 0;
    s.store(in, 2);
    BUILD_MUCPATH_HOV(m, 1);
    EXPECT_EQ(s.pool_nodes(2, 1, 1, 1), out);
    EXPECT_EQ(m.MUCPATHATT_HOV(1, 1, 1).NODESUM, sum(out));
  }
}

TEST(BuildMucpath, SequentialLoadingSeedsTheDestinationSearchedLast) {
  for (int32_t curdest : {2, 0}) {
    SCOPED_TRACE(curdest);
    StoredPaths s(12, 2);
    Model& m = s.m();
    s.allocate();
    // The path tables hold one slot, searched towards destination 2.
    m.SEQLOADFLAG = 1;
    m.NOOFDEST_KSP = 1;
    m.CURDEST = curdest;
    s.store({11, 4, 2});
    s.store({12, 5, 2});
    BUILD_MUCPATH_LOV(m, 1);
    for (int32_t z = 1; z <= 2; ++z) {
      EXPECT_EQ(m.NUMUEPATH_LOV(z, 1, 1), 0);
      EXPECT_EQ(m.NUMMUCPATH_LOV(z, 1), 0);
      EXPECT_EQ(m.NUMUEPATH_LOV(z, 2, 1), curdest == 2 ? 1 : 0);
      EXPECT_EQ(m.NUMMUCPATH_LOV(z, 2), curdest == 2 ? 1 : 0);
    }
    if (curdest == 2) {
      EXPECT_EQ(s.pool_nodes(1, 1, 2, 1), (std::vector<int32_t>{11, 4, 2}));
      EXPECT_EQ(m.UEPOLICY_LOV(2, 2, 1, 1).NODESUM, 19);
    }
    EXPECT_EQ(s.error_log(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace mervalton::testing
