// The path-flow iteration in its other form (USE_NODESUM_MEM 0): in the
// first iteration it moves the same vehicles and adds the same violation
// as the working lists; later iterations average the flows each cell's set
// kept, and a new path that finds a set full widens every cell's set.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assignment/pathsets.h"
#include "pathflow_fixture.h"

namespace mervalton::testing {
namespace {

// Path B with a detour 3, 2 before 4: nodes 3, 2, 4, 5, node sum 14.
const std::vector<int32_t> kPathLong = {6, 1, 3, 2, 4, 5};

void no_search(Model&, int32_t) {}

// The sets of class c for the fixture's two cells, as the storage makes
// them in this form.
void use_sets(PathFlowNet& n, int c) {
  Model& m = n.mm;
  const CellTables& k = assignment_class(c).cells;
  m.USE_NODESUM_MEM = 0;
  (m.*k.odtk).allocate(2, 1, 1);
  (m.*k.odtk_nodesum).allocate(2, 1, 1, 15);
  (m.*k.odtk_numveh).allocate(2, 1, 1, 15);
  m.*k.odtkcap = 15;
}

// Ten vehicles in zone 1's cell, 1..on_a on path A (node sum 11), the rest
// on the long path (14); A's label is the cheaper.
void ten_vehicles(PathFlowNet& n, int c, int32_t on_a) {
  std::vector<int32_t> all;
  for (int32_t v = 1; v <= 10; ++v) {
    n.give(v, v <= on_a ? kPathA : kPathLong);
    all.push_back(v);
  }
  n.cells(c, {{{1, 1, 1}, all}});
  const int32_t ioc = assignment_class(c).ioc;
  n.plant(kPathA, 2, 5.0f, 1, ioc);
  n.plant(kPathLong, 1, 7.0f, 1, ioc);
}

struct Vehicle {
  std::vector<int32_t> records;
  int32_t nnpath, isec, nodesum;
  float xpar;
  bool operator==(const Vehicle&) const = default;
};
std::vector<Vehicle> vehicles(const PathFlowNet& n) {
  std::vector<Vehicle> out;
  for (int32_t v = 1; v <= 10; ++v)
    out.push_back(
        {n.records(v), n.mm.NNPATH(v), n.mm.ISEC(v), n.mm.VHCATT_ARRAY(v).NODESUM, n.mm.XPAR(v)});
  return out;
}

using Paths = std::vector<std::pair<int32_t, float>>;
Paths set_of(Model& m, int c, int32_t z) {
  Paths out;
  for (int32_t q = 1; q <= path_set_count(m, c, z, 1, 1); ++q)
    out.emplace_back(path_set_nodesum(m, c, z, 1, 1, q), path_set_flow(m, c, z, 1, 1, q));
  return out;
}

TEST(PathSetIteration, FirstIterationMovesAndAddsAsTheWorkingLists) {
  struct Case {
    int32_t on_a;
    Paths set;
    float violation;
  };
  // 6 on A, 4 on the long path, step 1/2: 0.5 x 6 + 0.5 x 10 = 8 and 2;
  // all 10 on the long path: 5 and 5.
  const std::vector<Case> cases = {{6, {{11, 8.0f}, {14, 2.0f}}, 4.0f},
                                   {0, {{14, 5.0f}, {11, 5.0f}}, 10.0f}};
  for (int c = 0; c < 4; ++c)
    for (const Case& x : cases) {
      SCOPED_TRACE(::testing::Message() << "class " << c << ", " << x.on_a << " on A");
      PathFlowNet lists(10), sets(10);
      use_sets(sets, c);
      ten_vehicles(lists, c, x.on_a);
      ten_vehicles(sets, c, x.on_a);

      pathflow_iteration(lists.mm, assignment_class(c), no_search);
      pathflow_iteration(sets.mm, assignment_class(c), no_search);

      EXPECT_EQ(lists.mm.TOTVIOLATION, x.violation);
      EXPECT_EQ(sets.mm.TOTVIOLATION, x.violation);
      EXPECT_EQ(vehicles(sets), vehicles(lists));
      EXPECT_EQ(set_of(sets.mm, c, 1), x.set);
      EXPECT_EQ(set_of(sets.mm, c, 2), Paths{});
    }
}

// All ten start on the long path; iteration 1 makes the set 5 and 5 (the
// vehicles split at random). Iteration 2, the long path cheaper, step 1/3:
// the kept flows, not the vehicles, are averaged.
TEST(PathSetIteration, LaterIterationsAverageTheKeptFlows) {
  PathFlowNet n(10);
  Model& m = n.mm;
  use_sets(n, kSOLOV);
  ten_vehicles(n, kSOLOV, 0);
  pathflow_iteration(m, assignment_class(kSOLOV), no_search);
  ASSERT_EQ(set_of(m, kSOLOV, 1), (Paths{{14, 5.0f}, {11, 5.0f}}));

  m.ITERATION = 2;
  m.TOTVIOLATION = 0.0f;
  n.plant(kPathLong, 1, 3.0f);
  pathflow_iteration(m, assignment_class(kSOLOV), no_search);

  const auto f14 = static_cast<float>(2.0 / 3.0 * 5.0 + 1.0 / 3.0 * 10.0);
  const auto f11 = static_cast<float>(2.0 / 3.0 * 5.0);
  EXPECT_EQ(set_of(m, kSOLOV, 1), (Paths{{14, f14}, {11, f11}}));
  EXPECT_EQ(m.TOTVIOLATION, std::fabs(f14 - 5.0f) + std::fabs(f11 - 5.0f));
}

// Zone 1's set holds `before` paths of flow 1.0, all other than A, and is
// full; zone 2 (no generation links, never assigned) holds 2.75 in slot
// 3. Iteration 2: A is appended after a widening of every cell.
TEST(PathSetIteration, ANewPathFindingItsSetFullWidensEveryCell) {
  struct Case {
    int32_t before, cap;
  };
  // 1000 paths and more: the all-or-nothing flow has no fixed length.
  for (const Case& x : {Case{15, 20}, Case{1000, 1005}}) {
    SCOPED_TRACE(x.before);
    PathFlowNet n(10);
    Model& m = n.mm;
    use_sets(n, kUEHOV);
    ten_vehicles(n, kUEHOV, 0);
    for (int32_t q = 1; q <= x.before; ++q)
      path_set_flow(m, kUEHOV, 1, 1, 1, path_set_slot(m, kUEHOV, 1, 1, 1, 100 + q)) = 1.0f;
    for (int32_t s : {7, 8, 9}) path_set_slot(m, kUEHOV, 2, 1, 1, s);
    path_set_flow(m, kUEHOV, 2, 1, 1, 3) = 2.75f;
    ASSERT_EQ(m.ODTKCAP_UEHOV, x.before);
    m.ITERATION = 2;

    pathflow_iteration(m, assignment_class(kUEHOV), no_search);

    EXPECT_EQ(m.ODTKCAP_UEHOV, x.cap);
    ASSERT_EQ(path_set_count(m, kUEHOV, 1, 1, 1), x.before + 1);
    const auto kept = static_cast<float>(2.0 / 3.0 * 1.0);
    float violation = 0.0f;
    for (int32_t q = 1; q <= x.before; ++q) {
      EXPECT_EQ(path_set_nodesum(m, kUEHOV, 1, 1, 1, q), 100 + q);
      EXPECT_EQ(path_set_flow(m, kUEHOV, 1, 1, 1, q), kept);
      violation += std::fabs(kept - 1.0f);
    }
    const auto aon = static_cast<float>(1.0 / 3.0 * 10.0);
    EXPECT_EQ(path_set_nodesum(m, kUEHOV, 1, 1, 1, x.before + 1), 11);
    EXPECT_EQ(path_set_flow(m, kUEHOV, 1, 1, 1, x.before + 1), aon);
    EXPECT_EQ(m.TOTVIOLATION, violation + aon);
    EXPECT_EQ(set_of(m, kUEHOV, 2), (Paths{{7, 0.0f}, {8, 0.0f}, {9, 2.75f}}));
    for (int32_t q = x.before + 2; q <= x.cap; ++q) {
      EXPECT_EQ(path_set_nodesum(m, kUEHOV, 1, 1, 1, q), 0);
      EXPECT_EQ(path_set_flow(m, kUEHOV, 1, 1, 1, q), 0.0f);
    }
  }
}

}  // namespace
}  // namespace mervalton::testing
