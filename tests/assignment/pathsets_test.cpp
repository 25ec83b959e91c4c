// The persistent path sets (USE_NODESUM_MEM 0): the first build files the
// cell lists' vehicles under their paths' node sums, and a cell that needs
// one slot more widens every cell of its class by 5, keeping every path
// and flow bit for bit.
#include "assignment/pathsets.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "assignment/assignment.h"
#include "assignment/muc_classes.h"
#include "assignment_fixture.h"
#include "core/run_stop.h"

namespace mervalton::testing {
namespace {

// Two zones, one destination each, zone 2's super zone 2. Steps of 0.5
// min, assignment intervals of 10 steps (5 min), 4 intervals, the horizon
// starting at minute 10. User-equilibrium and system-optimal users with
// high-occupancy vehicles: all four classes present.
struct Sets : AssignmentModel {
  struct Veh {
    int32_t vehclass, ioc, origin, destzone;
    float stime;
    int32_t nodesum;
  };
  explicit Sets(const std::vector<Veh>& vehicles, int32_t intervals = 4) {
    Model& mm = m();
    mm.USE_NODESUM_MEM = 0;
    mm.NOOFZONES = 2;
    mm.NOOFDEST = 2;
    mm.NOOFASSIGNINT = intervals;
    mm.SIMINTERVAL = 0.5f;
    mm.ASSIGNINTERVAL = 10;
    mm.STARTTIME = 10.0f;
    mm.UEFLAG = 1;
    mm.SOFLAG = 1;
    mm.VEH_TYPE.fill(0);
    mm.VEH_TYPE(3) = 1;
    mm.MASTERDEST.allocate(2);
    mm.MASTERDEST(1) = 1, mm.MASTERDEST(2) = 2;
    ALLOCATE_MUC(mm);
    const int32_t n = static_cast<int32_t>(vehicles.size());
    mm.NOOFGENERATED = n;
    for (auto* a : {&mm.VEHCLASS, &mm.VEHCLASS2, &mm.JORIGIN, &mm.JDEST}) a->allocate(n);
    mm.IOC.allocate(n);
    mm.STIME.allocate(n);
    mm.VHCATT_ARRAY.allocate(n);
    for (int32_t v = 1; v <= n; ++v) {
      const Veh& x = vehicles[static_cast<size_t>(v - 1)];
      mm.VEHCLASS(v) = x.vehclass;
      mm.IOC(v) = static_cast<int8_t>(x.ioc);
      mm.VEHCLASS2(v) = 1;
      mm.JORIGIN(v) = x.origin;
      mm.JDEST(v) = x.destzone;
      mm.STIME(v) = x.stime;
      mm.VHCATT_ARRAY(v).NODESUM = x.nodesum;
    }
  }
  // The cell's paths as (node sum, flow) in slot order.
  std::vector<std::pair<int32_t, float>> set(int c, int32_t z, int32_t d, int32_t t) {
    std::vector<std::pair<int32_t, float>> out;
    for (int32_t q = 1; q <= path_set_count(m(), c, z, d, t); ++q)
      out.emplace_back(path_set_nodesum(m(), c, z, d, t, q), path_set_flow(m(), c, z, d, t, q));
    return out;
  }
  // Every slot of every cell of a class, node sums and flow bits.
  std::vector<uint32_t> slots(int c, int32_t upto) {
    std::vector<uint32_t> out;
    for (int32_t q = 1; q <= upto; ++q)
      for (int32_t t = 1; t <= 4; ++t)
        for (int32_t d = 1; d <= 2; ++d)
          for (int32_t z = 1; z <= 2; ++z) {
            out.push_back(static_cast<uint32_t>(path_set_nodesum(m(), c, z, d, t, q)));
            out.push_back(std::bit_cast<uint32_t>(path_set_flow(m(), c, z, d, t, q)));
          }
    return out;
  }
};

using Paths = std::vector<std::pair<int32_t, float>>;

// A departure at minute 10 + 5x lies x intervals after the start.
float after(float x) {
  return 10.0f + 5.0f * x;
}

TEST(PathSets, FirstBuildFilesTheCellListsVehiclesByNodeSum) {
  Sets s({
      {3, 1, 1, 1, after(0.2f), 12},  // 1-3: one cell, sums 12, 9, 12
      {3, 1, 1, 1, after(0.4f), 9},
      {3, 1, 1, 1, after(0.0f), 12},
      {3, 1, 1, 1, after(1.6f), 0},   // 4: 1.6 intervals rounds to interval 3; sum 0 is a path
      {3, 1, 1, 1, after(2.6f), 7},   // 5: 2.6 rounds to 4, with its cell list
      {3, 1, 1, 1, after(3.0f), 7},   // 6: 3.0 is interval 4 by either rule
      {3, 1, 1, 1, after(4.6f), 12},  // 7: past the last interval: in no list, in no set
      {3, 1, 0, 1, after(0.0f), 12},  // 8: no origin zone: in no list, in no set
      {3, 2, 2, 2, after(0.0f), 5},   // 9-10: high occupancy, equal sums on one path
      {3, 2, 2, 2, after(0.0f), 5},
      {2, 1, 1, 1, after(0.0f), 9},   // 11: system optimal, its own sets
      {1, 1, 1, 1, after(0.0f), 12},  // 12: user class 1, never filed
  });
  Model& m = s.m();
  OUTPUTMUC(m);
  for (int c : {kUELOV, kSOLOV, kUEHOV, kSOHOV}) build_initial_path_sets(m, c);

  EXPECT_EQ(s.set(kUELOV, 1, 1, 1), (Paths{{12, 2.0f}, {9, 1.0f}}));
  EXPECT_EQ(s.set(kUELOV, 1, 1, 2), Paths{});
  EXPECT_EQ(s.set(kUELOV, 1, 1, 3), (Paths{{0, 1.0f}}));
  EXPECT_EQ(s.set(kUELOV, 1, 1, 4), (Paths{{7, 2.0f}}));
  EXPECT_EQ(s.set(kUEHOV, 2, 2, 1), (Paths{{5, 2.0f}}));
  EXPECT_EQ(s.set(kSOLOV, 1, 1, 1), (Paths{{9, 1.0f}}));
  // Every set holds exactly its cell list's vehicles; slots above the
  // count stay 0 and 0.0.
  for (int c : {kUELOV, kSOLOV, kUEHOV, kSOHOV})
    for (int32_t t = 1; t <= 4; ++t)
      for (int32_t d = 1; d <= 2; ++d)
        for (int32_t z = 1; z <= 2; ++z) {
          float sum = 0.0f;
          for (const auto& [ns, f] : s.set(c, z, d, t)) sum += f;
          EXPECT_EQ(sum, static_cast<float>((m.*assignment_class(c).cells.count)(z, d, t)));
          for (int32_t q = path_set_count(m, c, z, d, t) + 1; q <= 15; ++q) {
            EXPECT_EQ(path_set_nodesum(m, c, z, d, t, q), 0);
            EXPECT_EQ(path_set_flow(m, c, z, d, t, q), 0.0f);
          }
        }
  EXPECT_EQ(m.ODTKCAP_UELOV, 15);
}

// Fifteen distinct sums fill a cell; the sixteenth widens every cell of
// the class to 20 slots and becomes slot 16.
TEST(PathSets, SixteenthPathWidensEveryCellKeepingFlows) {
  std::vector<Sets::Veh> vehicles;
  for (int32_t i = 1; i <= 15; ++i) vehicles.push_back({3, 1, 1, 1, after(0.0f), 100 + i});
  vehicles.push_back({3, 1, 2, 2, after(1.0f), 40});
  vehicles.push_back({3, 1, 2, 2, after(1.0f), 41});
  vehicles.push_back({3, 1, 2, 2, after(1.0f), 42});
  vehicles.push_back({2, 1, 1, 1, after(0.0f), 7});
  Sets s(vehicles);
  Model& m = s.m();
  OUTPUTMUC(m);
  BUILD_INITIAL_PATH_NODESUM_NUMVEH_UELOV(m);
  BUILD_INITIAL_PATH_NODESUM_NUMVEH_SOLOV(m);
  EXPECT_EQ(m.ODTKCAP_UELOV, 15);
  ASSERT_EQ(path_set_count(m, kUELOV, 1, 1, 1), 15);
  // An averaged flow of an earlier iteration.
  path_set_flow(m, kUELOV, 2, 2, 2, 3) = 2.75f;
  const std::vector<uint32_t> before = s.slots(kUELOV, 15);
  const std::vector<uint32_t> other = s.slots(kSOLOV, 15);

  EXPECT_EQ(path_set_slot(m, kUELOV, 1, 1, 1, 112), 12);  // a path it holds: no growth
  EXPECT_EQ(m.ODTKCAP_UELOV, 15);
  EXPECT_EQ(path_set_slot(m, kUELOV, 1, 1, 1, 999), 16);
  EXPECT_EQ(m.ODTKCAP_UELOV, 20);
  EXPECT_EQ(path_set_count(m, kUELOV, 1, 1, 1), 16);
  EXPECT_EQ(path_set_count(m, kUELOV, 2, 2, 2), 3);
  EXPECT_EQ(s.slots(kUELOV, 15), before);
  EXPECT_EQ(path_set_flow(m, kUELOV, 2, 2, 2, 3), 2.75f);
  EXPECT_EQ(path_set_nodesum(m, kUELOV, 1, 1, 1, 16), 999);
  EXPECT_EQ(path_set_flow(m, kUELOV, 1, 1, 1, 16), 0.0f);
  for (int32_t t = 1; t <= 4; ++t)
    for (int32_t d = 1; d <= 2; ++d)
      for (int32_t z = 1; z <= 2; ++z)
        for (int32_t q = 16; q <= 20; ++q) {
          if (z == 1 && d == 1 && t == 1 && q == 16) continue;
          EXPECT_EQ(path_set_nodesum(m, kUELOV, z, d, t, q), 0);
          EXPECT_EQ(path_set_flow(m, kUELOV, z, d, t, q), 0.0f);
        }
  EXPECT_EQ(m.ODTKCAP_SOLOV, 15);
  EXPECT_EQ(s.slots(kSOLOV, 15), other);
}

TEST(PathSets, FirstBuildGrowsAtACellsSixteenthSum) {
  std::vector<Sets::Veh> vehicles;
  for (int32_t i = 1; i <= 16; ++i) vehicles.push_back({2, 2, 2, 1, after(3.0f), i});
  vehicles.push_back({2, 2, 2, 1, after(3.0f), 16});
  Sets s(vehicles);
  Model& m = s.m();
  OUTPUTMUC(m);
  BUILD_INITIAL_PATH_NODESUM_NUMVEH_SOHOV(m);
  EXPECT_EQ(m.ODTKCAP_SOHOV, 20);
  EXPECT_EQ(path_set_count(m, kSOHOV, 2, 1, 4), 16);
  EXPECT_EQ(path_set_nodesum(m, kSOHOV, 2, 1, 4, 16), 16);
  EXPECT_EQ(path_set_flow(m, kSOHOV, 2, 1, 4, 16), 2.0f);
  EXPECT_EQ(path_set_flow(m, kSOHOV, 2, 1, 4, 15), 1.0f);
}

TEST(PathSets, GrowthAddsFiveSlotsEachTimeAndNeverTouchesCounts) {
  Sets s({{3, 1, 1, 1, after(0.0f), 12}, {3, 1, 1, 1, after(0.0f), 9}});
  Model& m = s.m();
  OUTPUTMUC(m);
  BUILD_INITIAL_PATH_NODESUM_NUMVEH_UELOV(m);
  for (int i = 0; i < 3; ++i) REALLOCATE_ODTK_ARRAYS_UELOV(m);
  EXPECT_EQ(m.ODTKCAP_UELOV, 30);
  EXPECT_EQ(m.ODTK_NODESUM_UELOV.size(4), 30);
  EXPECT_EQ(m.ODTK_NUMVEH_UELOV.size(4), 30);
  EXPECT_EQ(s.set(kUELOV, 1, 1, 1), (Paths{{12, 1.0f}, {9, 1.0f}}));
  EXPECT_EQ(m.ODTKCAP_UEHOV, 15);
}

TEST(PathSets, GrowthWithoutCellsStillRaisesTheCapacity) {
  Sets s({}, 0);
  REALLOCATE_ODTK_ARRAYS_SOLOV(s.m());
  EXPECT_EQ(s.m().ODTKCAP_SOLOV, 20);
  EXPECT_EQ(s.m().ODTK_NUMVEH_SOLOV.size(), 0);
  EXPECT_EQ(s.m().ODTK_NODESUM_SOLOV.size(4), 20);
}

// The list form has no sets: nothing to build or widen.
TEST(PathSets, ListFormLeavesTheCapacityAlone) {
  Sets s({{3, 1, 1, 1, after(0.0f), 12}});
  Model& m = s.m();
  m.ODTK_NODESUM_UELOV.deallocate();
  m.ODTK_NUMVEH_UELOV.deallocate();
  m.ODTK_UELOV.deallocate();
  OUTPUTMUC(m);
  BUILD_INITIAL_PATH_NODESUM_NUMVEH_UELOV(m);
  REALLOCATE_ODTK_ARRAYS_UELOV(m);
  EXPECT_EQ(m.ODTKCAP_UELOV, 15);
}

TEST(PathSets, GrowthWithoutMemoryStopsWithItsLine) {
  for (const char* array : {"ODTK_NODESUM_UEHOV", "ODTK_NUMVEH_UEHOV"}) {
    Sets s({});
    s.record_allocations(array);
    EXPECT_THROW(REALLOCATE_ODTK_ARRAYS_UEHOV(s.m()), RunStopped);
    const std::string line = array == std::string("ODTK_NODESUM_UEHOV")
                                 ? " allocate ODTK_nodesum error-insufficient memory"
                                 : " allocate ODTK_numveh error-insufficient memory";
    EXPECT_EQ(s.error_log(), std::vector<std::string>{line}) << array;
  }
}

}  // namespace
}  // namespace mervalton::testing
