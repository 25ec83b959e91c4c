// The routing-policy files after the last iteration: one file of the
// user-equilibrium low-occupancy class checked line by line, the console
// progress lines, a cell of more than 500 paths, and the classes without
// tables.
#include <gtest/gtest.h>

#include <filesystem>

#include "assignment/assignment.h"
#include "assignment_fixture.h"
#include "model/record_lists.h"

namespace mervalton::testing {
namespace {

// Two zones, each its own destination; steps of 0.1 min and assignment
// intervals of 50 steps (5 min), two intervals. Internal node n has the
// external number 100 + n; node 9 ends every path (the destination node,
// never listed).
struct Policies : AssignmentModel {
  struct Veh {
    int32_t origin, destzone;
    float stime;
    std::vector<int32_t> path;  // internal nodes, the destination node last
    int32_t nodesum;
  };
  explicit Policies(const std::vector<Veh>& vehicles, int32_t intervals = 2) {
    Model& mm = m();
    mm.NOOFZONES = 2;
    mm.NOOFDEST = 2;
    mm.NOOFASSIGNINT = intervals;
    mm.SIMINTERVAL = 0.1f;
    mm.ASSIGNINTERVAL = 50;
    mm.UEFLAG = 1;
    mm.VEH_TYPE.fill(0);
    mm.MASTERDEST.allocate(2);
    mm.MASTERDEST(1) = 1, mm.MASTERDEST(2) = 2;
    mm.NODENUM.allocate(300);
    for (int32_t n = 1; n <= 300; ++n) mm.NODENUM(n) = 100 + n;
    ALLOCATE_MUC(mm);
    const int32_t n = static_cast<int32_t>(vehicles.size());
    mm.NOOFGENERATED = n;
    for (auto* a : {&mm.VEHCLASS, &mm.VEHCLASS2, &mm.JORIGIN, &mm.JDEST}) a->allocate(n);
    mm.IOC.allocate(n);
    mm.STIME.allocate(n);
    VHCATT_2DSETUP(mm, n);
    for (int32_t v = 1; v <= n; ++v) {
      const Veh& x = vehicles[static_cast<size_t>(v - 1)];
      mm.VEHCLASS(v) = 3;
      mm.IOC(v) = 1;
      mm.VEHCLASS2(v) = 1;
      mm.JORIGIN(v) = x.origin;
      mm.JDEST(v) = x.destzone;
      mm.STIME(v) = x.stime;
      for (size_t k = 0; k < x.path.size(); ++k)
        VHCATT_INSERT(mm, v, static_cast<int32_t>(k + 1), 1, static_cast<float>(x.path[k]));
      mm.VHCATT_ARRAY(v).NODESUM = x.nodesum;
    }
    OUTPUTMUC(mm);
  }
};

std::vector<int32_t> long_path() {
  std::vector<int32_t> p;
  for (int32_t n = 1; n <= 200; ++n) p.push_back(n);
  p.push_back(9);
  return p;
}

// Nodes a..b in 7-column fields.
std::string fields7(int32_t a, int32_t b) {
  std::string s;
  for (int32_t n = a; n <= b; ++n) {
    std::string f = std::to_string(n);
    s += std::string(7 - f.size(), ' ') + f;
  }
  return s;
}

// Checked by hand against the layout: " Time" and " Destination" with the
// number in 12 columns; each cell a separator and its line with origin,
// paths and vehicles in 12 columns each; per path a share line (vehicles in
// 6 columns, share as F8.4) and a node line (count in 4 columns, nodes in
// 7, at most 150; a continuation line begins with a node in 4 columns).
// Interval 1, destination 1: zone 1 empty; zone 2 two vehicles on one path.
// Interval 1, destination 2: zone 1 vehicles 3, 4, 5 on paths A, B, A (two
// thirds first, in the order met); zone 2 two paths with equal node sums,
// counted under the first vehicle's nodes (102 105). Interval 2: a path of
// 200 listed nodes; a path of one position (count 0); a vehicle without a
// stored path (count 0); an empty cell.
TEST(PrintRpgps, WritesEveryCellsPathsSharesAndNodes) {
  const std::vector<int32_t> a = {1, 2, 3, 9}, b = {1, 4, 3, 9};
  Policies p({
      {2, 1, 0.0f, a, 15},            // 1
      {2, 1, 0.0f, a, 15},            // 2
      {1, 2, 0.0f, a, 15},            // 3
      {1, 2, 0.0f, b, 17},            // 4
      {1, 2, 0.0f, a, 15},            // 5
      {2, 2, 0.0f, {2, 5, 9}, 30},    // 6
      {2, 2, 0.0f, {3, 4, 9}, 30},    // 7
      {1, 1, 5.0f, long_path(), 99},  // 8
      {2, 1, 5.0f, {9}, 9},           // 9
      {1, 2, 5.0f, {}, 0},            // 10
  });
  PRINT_RPGPS_UELOV(p.m());
  const std::string cell = " origin, # of paths and Veh";
  const std::vector<std::string> expected = {
      " Time           1",
      " Destination           1",
      " ---------",
      cell + "           1           0           0",
      " ---------",
      cell + "           2           1           2",
      "     2  1.0000",
      "   3    101    102    103",
      " Destination           2",
      " ---------",
      cell + "           1           2           3",
      "     2  0.6667",
      "   3    101    102    103",
      "     1  0.3333",
      "   3    101    104    103",
      " ---------",
      cell + "           2           1           2",
      "     2  1.0000",
      "   2    102    105",
      " Time           2",
      " Destination           1",
      " ---------",
      cell + "           1           1           1",
      "     1  1.0000",
      " 200" + fields7(101, 250),
      " 251" + fields7(252, 300),
      " ---------",
      cell + "           2           1           1",
      "     1  1.0000",
      "   0",
      " Destination           2",
      " ---------",
      cell + "           1           1           1",
      "     1  1.0000",
      "   0",
      " ---------",
      cell + "           2           0           0",
  };
  EXPECT_EQ(p.dir.lines("RPUELOV.dat"), expected);
  EXPECT_EQ(p.console->written,
            (std::vector<std::string>{" Output UELOV routing policies for time            5",
                                      " Output UELOV routing policies for time           10"}));
  EXPECT_EQ(p.error_log(), std::vector<std::string>{});
}

TEST(PrintRpgps, ConsoleProgressFollowsTheIntervalLength) {
  struct Case {
    int32_t assigninterval, intervals;
    std::vector<int32_t> numbers;
  };
  for (const Case& c :
       std::vector<Case>{{50, 3, {5, 10, 15}}, {10, 16, {5, 10, 15}}, {7, 100, {35, 70}}}) {
    SCOPED_TRACE(c.assigninterval);
    Policies p({}, c.intervals);
    p.m().ASSIGNINTERVAL = c.assigninterval;
    PRINT_RPGPS_UELOV(p.m());
    std::vector<std::string> expected;
    for (int32_t n : c.numbers) {
      std::string f = std::to_string(n);
      expected.push_back(" Output UELOV routing policies for time " +
                         std::string(12 - f.size(), ' ') + f);
    }
    EXPECT_EQ(p.console->written, expected);
  }
}

// 502 vehicles with 502 different paths in one cell: the 501st and 502nd
// paths are each reported, and every path is still listed, so the cell's
// vehicle counts add up to its 502 vehicles.
TEST(PrintRpgps, CellBeyondFiveHundredPathsIsReportedAndListedInFull) {
  std::vector<Policies::Veh> vehicles;
  for (int32_t i = 1; i <= 502; ++i) vehicles.push_back({1, 1, 0.0f, {9}, i});
  Policies p(vehicles, 1);
  PRINT_RPGPS_UELOV(p.m());
  const auto lines = p.dir.lines("RPUELOV.dat");
  // Interval, destination and cell lines, the 502 paths, zone 2's cell, and
  // destination 2 with its two empty cells.
  ASSERT_EQ(lines.size(), 4u + 502u * 2u + 2u + 5u);
  EXPECT_EQ(lines[3], " origin, # of paths and Veh           1         502         502");
  int32_t vehicles_listed = 0;
  for (size_t i = 4; i < 4 + 502 * 2; i += 2) {
    EXPECT_EQ(lines[i], "     1  0.0020");
    EXPECT_EQ(lines[i + 1], "   0");
    vehicles_listed += std::stoi(lines[i].substr(0, 6));
  }
  EXPECT_EQ(vehicles_listed, 502);
  EXPECT_EQ(p.error_log(),
            std::vector<std::string>(2, " Max number of paths exceeds in print_RPGPS_UELOV!"));
}

TEST(PrintRpgps, AbsentClassLeavesItsFileAlone) {
  Policies p({});
  p.dir.write("RPUEHOV.dat", "as the run left it\n");
  PRINT_RPGPS_UEHOV(p.m());
  PRINT_RPGPS_SOLOV(p.m());
  EXPECT_EQ(p.dir.read("RPUEHOV.dat"), "as the run left it\n");
  EXPECT_FALSE(p.dir.exists("RPSOLOV.dat"));
}

TEST(PrintRpgps, FileThatCannotBeMadeStopsTheRun) {
  Policies p({});
  std::filesystem::create_directory(p.dir / "RPUELOV.dat");
  try {
    PRINT_RPGPS_UELOV(p.m());
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.lines(), std::vector<std::string>{" Error when opening RPUELOV.dat"});
  }
}

}  // namespace
}  // namespace mervalton::testing
