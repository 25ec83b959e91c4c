// The cell lists built at the end of the first run: which cell each
// vehicle is filed in, the order of a cell's list, the messages for vehicles
// that fit no cell, and a class whose list storage cannot be had.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "assignment/assignment.h"
#include "assignment_fixture.h"

namespace mervalton::testing {
namespace {

// Three zones, two destinations: zone 3 belongs to the super zone of
// zone 2. Steps of 0.5 min, assignment intervals of 10 steps (5 min), a
// 60-minute horizon: 13 intervals. User-equilibrium and system-optimal
// users, no high-occupancy vehicles, so UEHOV and SOHOV are absent.
struct Cells : AssignmentModel {
  struct Veh {
    int32_t vehclass, ioc, vtype, origin, destzone;
    float stime;
  };
  explicit Cells(const std::vector<Veh>& vehicles) {
    Model& mm = m();
    mm.NOOFZONES = 3;
    mm.NOOFDEST = 2;
    mm.NOOFASSIGNINT = 13;
    mm.SIMINTERVAL = 0.5f;
    mm.ASSIGNINTERVAL = 10;
    mm.UEFLAG = 1;
    mm.SOFLAG = 1;
    mm.VEH_TYPE.fill(0);
    mm.MASTERDEST.allocate(3);
    mm.MASTERDEST(1) = 1, mm.MASTERDEST(2) = 2, mm.MASTERDEST(3) = 2;
    ALLOCATE_MUC(mm);
    const int32_t n = static_cast<int32_t>(vehicles.size());
    mm.NOOFGENERATED = n;
    for (auto* a : {&mm.VEHCLASS, &mm.VEHCLASS2, &mm.JORIGIN, &mm.JDEST}) a->allocate(n);
    mm.IOC.allocate(n);
    mm.STIME.allocate(n);
    for (int32_t v = 1; v <= n; ++v) {
      const Veh& x = vehicles[static_cast<size_t>(v - 1)];
      mm.VEHCLASS(v) = x.vehclass;
      mm.IOC(v) = static_cast<int8_t>(x.ioc);
      mm.VEHCLASS2(v) = x.vtype;
      mm.JORIGIN(v) = x.origin;
      mm.JDEST(v) = x.destzone;
      mm.STIME(v) = x.stime;
    }
  }
  // Every non-empty list of a class, by cell.
  using Cell = std::tuple<int, int, int>;
  std::map<Cell, std::vector<int32_t>> lists(const FArray<int32_t, 3>& count,
                                             const CellLists& list) {
    std::map<Cell, std::vector<int32_t>> out;
    for (int z = 1; z <= 3; ++z)
      for (int d = 1; d <= 2; ++d)
        for (int t = 1; t <= 13; ++t) {
          EXPECT_EQ(list.size(z, d, t), count(z, d, t));
          for (int k = 1; k <= count(z, d, t); ++k) out[{z, d, t}].push_back(list.at(z, d, t, k));
        }
    return out;
  }
};

const std::vector<Cells::Veh> kVehicles = {
    {3, 1, 1, 1, 1, 0.0f},   // 1: interval 1
    {3, 1, 1, 1, 1, 2.4f},   // 2: interval 1
    {3, 1, 1, 1, 1, 2.5f},   // 3: a half goes to the later interval, 2
    {3, 1, 1, 1, 1, 7.4f},   // 4: interval 2
    {2, 1, 1, 2, 3, 10.0f},  // 5: system optimal, to the super zone of zone 2: (2, 2, 3)
    {3, 1, 1, 1, 1, 7.5f},   // 6: interval 3
    {3, 1, 1, 1, 1, 62.4f},  // 7: the last interval, 13
    {3, 1, 1, 1, 1, 62.5f},  // 8: interval 14: message 2, left out
    {1, 1, 7, 0, 0, 0.0f},   // 9: a bus without zones: silent
    {1, 1, 1, 1, 1, 70.0f},  // 10: user class 1 past the last interval: message 2 only
    {3, 2, 3, 1, 1, 0.0f},   // 11: high occupancy, its class absent: not listed
    {3, 1, 1, 0, 1, 0.0f},   // 12: no origin zone: message 1, left out
    {1, 1, 1, 1, 1, 0.0f},   // 13-16: user class 1, never listed
    {1, 1, 1, 1, 1, 0.0f},  {1, 1, 1, 1, 1, 0.0f},
    {1, 1, 1, 1, 1, 0.0f},  {2, 1, 1, 2, 3, 10.0f},  // 17: the same cell as vehicle 5
};

TEST(Outputmuc, FilesEachVehicleInItsCell) {
  Cells c(kVehicles);
  Model& m = c.m();
  OUTPUTMUC(m);
  using L = std::map<Cells::Cell, std::vector<int32_t>>;
  EXPECT_EQ(c.lists(m.ODT_NUM_VEH_UELOV, m.ODT_VEH_UELOV),
            (L{{{1, 1, 1}, {1, 2}}, {{1, 1, 2}, {3, 4}}, {{1, 1, 3}, {6}}, {{1, 1, 13}, {7}}}));
  EXPECT_EQ(c.lists(m.ODT_NUM_VEH_SOLOV, m.ODT_VEH_SOLOV), (L{{{2, 2, 3}, {5, 17}}}));
  EXPECT_FALSE(m.ODT_NUM_VEH_UEHOV.allocated());
  EXPECT_FALSE(m.ODT_VEH_SOHOV.allocated());
  EXPECT_EQ(c.error_log(),
            (std::vector<std::string>{" error in outputmuc 2!", " error in outputmuc 2!",
                                      " error in outputmuc 1!"}));
  EXPECT_EQ(c.console->written, std::vector<std::string>(3, " Press Enter to continue"));
}

TEST(Outputmuc, NoVehiclesLeavesEveryCellEmpty) {
  Cells c({});
  OUTPUTMUC(c.m());
  EXPECT_TRUE(c.lists(c.m().ODT_NUM_VEH_UELOV, c.m().ODT_VEH_UELOV).empty());
  EXPECT_TRUE(c.m().ODT_VEH_UELOV.VEH.empty());
  EXPECT_EQ(c.error_log(), std::vector<std::string>{});
}

// A departure half an interval or more before the start falls below
// interval 1: there is no cell for it and no message.
TEST(Outputmuc, DepartureBeforeTheStartIsLeftOut) {
  Cells c({{3, 1, 1, 1, 1, 7.4f}, {3, 1, 1, 1, 1, 7.6f}});
  c.m().STARTTIME = 10.0f;  // q = -0.52 -> interval 0; q = -0.48 -> interval 1
  OUTPUTMUC(c.m());
  using L = std::map<Cells::Cell, std::vector<int32_t>>;
  EXPECT_EQ(c.lists(c.m().ODT_NUM_VEH_UELOV, c.m().ODT_VEH_UELOV), (L{{{1, 1, 1}, {2}}}));
  EXPECT_EQ(c.error_log(), std::vector<std::string>{});
}

TEST(Outputmuc, ClassWithoutListStorageKeepsNoVehicles) {
  Cells c(kVehicles);
  Model& m = c.m();
  m.fail_allocation = [](std::string_view name) { return name == "ODT_VEH_SOLOV.P"; };
  OUTPUTMUC(m);
  EXPECT_TRUE(c.lists(m.ODT_NUM_VEH_SOLOV, m.ODT_VEH_SOLOV).empty());
  EXPECT_EQ(c.lists(m.ODT_NUM_VEH_UELOV, m.ODT_VEH_UELOV).size(), 4u);
  const std::vector<std::string> log = c.error_log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log.back(), " allocate P() in ODT_veh_SOLOV vector, error");
  EXPECT_EQ(c.console->written.size(), 4u);
}

TEST(Outputmuc, CursorStorageFailureStopsWithTheCountArraysLine) {
  Cells c(kVehicles);
  Model& m = c.m();
  m.fail_allocation = [](std::string_view name) { return name == "TMPODT_NUM_VEH_SOLOV"; };
  const std::string line = " allocate ODT_num_veh_SOLOV error - insufficient memory";
  try {
    OUTPUTMUC(m);
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.lines(), std::vector<std::string>{line});
  }
  EXPECT_EQ(c.error_log(), std::vector<std::string>{line});
  EXPECT_EQ(m.ODT_NUM_VEH_UELOV(1, 1, 1), 0);
}

}  // namespace
}  // namespace mervalton::testing
