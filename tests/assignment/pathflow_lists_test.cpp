// The identity of a vehicle's path (its node sum) and the working path
// lists each cell is rebuilt into from its vehicles' node sums.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pathflow_fixture.h"

namespace mervalton::testing {
namespace {

TEST(VehicleNodesum, SumsThePathListAndWrapsAt32Bits) {
  PathFlowNet n(4);
  Model& m = n.mm;
  n.give(1, kPathB);  // 3 + 4 + 5
  // Three nodes of 2^30 pass 2^31: the sum wraps to 3 * 2^30 - 2^32.
  for (int32_t k = 1; k <= 3; ++k) VHCATT_INSERT(m, 2, k, 1, 1073741824.0f);
  m.NNPATH(2) = 3;
  n.give(3, kPathA);
  m.NNPATH(3) = 0;  // an empty path list sums to 0
  n.give(4, kPathA);
  for (int32_t v = 1; v <= 4; ++v) m.VHCATT_ARRAY(v).NODESUM = 55;
  m.NOOFGENERATED = 3;  // vehicle 4 is not in use
  BUILD_VEHICLE_NODESUM(m);
  EXPECT_EQ(m.VHCATT_ARRAY(1).NODESUM, 12);
  EXPECT_EQ(m.VHCATT_ARRAY(2).NODESUM, -1073741824);
  EXPECT_EQ(m.VHCATT_ARRAY(3).NODESUM, 0);
  EXPECT_EQ(m.VHCATT_ARRAY(4).NODESUM, 55);
}

// Vehicles 1.. of one cell carry the given node sums, in list order.
void cell_of_sums(PathFlowNet& n, int c, const std::vector<int32_t>& sums, int32_t z = 1) {
  std::vector<int32_t> v;
  for (size_t i = 0; i < sums.size(); ++i) {
    const auto id = static_cast<int32_t>(i) + 1;
    n.mm.VHCATT_ARRAY(id).NODESUM = sums[i];
    v.push_back(id);
  }
  n.cells(c, {{{z, 1, 1}, v}});
}

TEST(PathList, DistinctSumsInFirstSeenOrderWithTheirVehicles) {
  struct Case {
    int cls;
    std::vector<int32_t> sums;
    std::vector<int32_t> entries;
    std::vector<float> vehicles;
  };
  const std::vector<Case> cases = {
      {kUELOV, {17, 42, 17, 9, 42}, {17, 42, 9}, {2, 2, 1}},
      {kSOLOV, {7, 5, 7, 9}, {7, 5, 9}, {2, 1, 1}},
      {kUEHOV, {0, 0}, {0}, {2}},  // a node sum of 0 is a path like any other
      {kSOHOV, {}, {}, {}},
  };
  for (const Case& c : cases) {
    PathFlowNet n;
    cell_of_sums(n, c.cls, c.sums);
    build_cell_path_list(n.mm, assignment_class(c.cls), 1, 1, 1);
    const auto used = static_cast<int32_t>(c.entries.size());
    EXPECT_EQ(n.mm.*assignment_class(c.cls).cells.list_count, used);
    EXPECT_EQ(n.sums(c.cls, used), c.entries);
    EXPECT_EQ(n.flows(c.cls, used), c.vehicles);
    // Everything above the count is empty, up to the list's 300 entries.
    EXPECT_EQ(n.sums(c.cls, ODTK_MEM_SIZE), [&] {
      auto all = c.entries;
      all.resize(ODTK_MEM_SIZE, 0);
      return all;
    }());
  }
}

TEST(PathList, NextCellStartsCleanAndClassesKeepTheirOwnLists) {
  PathFlowNet n(20);
  Model& m = n.mm;
  std::vector<int32_t> twelve, three = {13, 14, 15};
  for (int32_t v = 1; v <= 12; ++v) {
    m.VHCATT_ARRAY(v).NODESUM = 100 + v;
    twelve.push_back(v);
  }
  for (int32_t v : three) m.VHCATT_ARRAY(v).NODESUM = 7;
  m.VHCATT_ARRAY(15).NODESUM = 8;
  n.cells(kSOLOV, {{{1, 1, 1}, twelve}, {{2, 1, 1}, three}});
  n.cells(kUELOV, {{{1, 1, 1}, {1}}});
  BUILD_PATH_NODESUM_NUMVEH_UELOV(m, 1, 1, 1);
  BUILD_PATH_NODESUM_NUMVEH_SOLOV(m, 1, 1, 1);
  EXPECT_EQ(m.ODTK_SOLOV_MEM, 12);
  // The iteration averages the flows in place; the next cell's build
  // discards them with the rest.
  m.ODTK_NUMVEH_SOLOV_MEM(12) = 0.25f;
  BUILD_PATH_NODESUM_NUMVEH_SOLOV(m, 2, 1, 1);
  EXPECT_EQ(m.ODTK_SOLOV_MEM, 2);
  std::vector<int32_t> sums(12, 0);
  sums[0] = 7, sums[1] = 8;
  EXPECT_EQ(n.sums(kSOLOV, 12), sums);
  EXPECT_EQ(n.flows(kSOLOV, 12), (std::vector<float>{2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The low-occupancy equilibrium list is its own.
  EXPECT_EQ(m.ODTK_UELOV_MEM, 1);
  EXPECT_EQ(n.sums(kUELOV, 1), std::vector<int32_t>{101});
}

TEST(PathList, A301stDistinctPathIsReportedAndItsVehicleLeftOut) {
  for (const int32_t distinct : {300, 301}) {
    PathFlowNet n(302);
    std::vector<int32_t> sums;
    for (int32_t i = 1; i <= distinct; ++i) sums.push_back(1000 + i);
    sums.push_back(1001);  // a vehicle on the first path after the overflow
    cell_of_sums(n, kUEHOV, sums);
    BUILD_PATH_NODESUM_NUMVEH_UEHOV(n.mm, 1, 1, 1);
    EXPECT_EQ(n.mm.ODTK_UEHOV_MEM, 300);
    EXPECT_EQ(n.mm.ODTK_NUMVEH_UEHOV_MEM(1), 2.0f);
    float counted = 0.0f;
    for (float f : n.flows(kUEHOV, 300)) counted += f;
    EXPECT_EQ(counted, 301.0f);
    const auto log = n.error_log();
    EXPECT_EQ(log, distinct == 300
                       ? std::vector<std::string>{}
                       : std::vector<std::string>{" Max number of paths exceeds in UEHOV!"});
  }
}

}  // namespace
}  // namespace mervalton::testing
