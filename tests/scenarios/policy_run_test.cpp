// Whole iterative runs of the small example under the routing-policy form:
// one iteration, every car a user-equilibrium user, a 10-minute horizon,
// assignment intervals of one and of ten steps. The first run leaves each
// recorded cell entry 1 on a pool path that drives from the zone's virtual
// origin over its generation link to the destination's virtual node, and
// counts on that entry exactly the cars the cell holds.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "driver/driver.h"
#include "input/input_fixture.h"
#include "model/network_lookups.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

void edit_line(TestModel& t, const std::string& file, size_t line, const std::string& text) {
  auto lines = t.dir.lines(file);
  ASSERT_LT(line, lines.size());
  lines[line] = text;
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  t.dir.write(file, out);
}

// The example's two towns: zone 1 enters at 1 -> 10 and ends at 10, zone 2
// enters at 50 -> 40 and ends at 40; between them run the roads over 20
// and over 30.
const std::map<std::pair<int32_t, int32_t>, std::set<std::vector<int32_t>>> kPaths = {
    {{1, 1}, {{800001, 1, 10, 900001}}},
    {{1, 2}, {{800001, 1, 10, 20, 40, 900002}, {800001, 1, 10, 30, 40, 900002}}},
    {{2, 2}, {{800002, 50, 40, 900002}}},
    {{2, 1}, {{800002, 50, 40, 20, 10, 900001}, {800002, 50, 40, 30, 10, 900001}}},
};

void check_first_run(TestModel& t, Model& m, int32_t ai, int32_t last_first_run) {
  ASSERT_GT(m.NOOFGENERATED, 0);
  ASSERT_EQ(m.ASSIGNINTERVAL, ai);

  // The cars of each cell by the cell rule: the quotient STIME / step /
  // AI, rounded once to single precision, then to the nearest whole
  // number (halves up), plus 1.
  std::map<std::tuple<int32_t, int32_t, int64_t>, int32_t> cars;
  for (int32_t v = 1; v <= m.NOOFGENERATED; ++v) {
    ASSERT_EQ(m.VEHCLASS(v), 3);
    if (m.IOC(v) != 1) continue;
    const float q = static_cast<float>(static_cast<double>(m.STIME(v)) / m.SIMINTERVAL / ai);
    ++cars[{m.JORIGIN(v), m.MASTERDEST(m.JDEST(v)), std::lround(q) + 1}];
  }

  int32_t seeded = 0;
  for (int32_t z = 1; z <= m.NOOFZONES; ++z)
    for (int32_t d = 1; d <= m.NOOFDEST; ++d) {
      // No pool holds two paths of one sum.
      std::set<int32_t> sums;
      for (int32_t k = 1; k <= m.NUMMUCPATH_LOV(z, d); ++k)
        EXPECT_TRUE(sums.insert(m.MUCPATHATT_LOV(z, d, k).NODESUM).second) << z << " " << d;
      for (int32_t h = 1; h <= m.NOOFASSIGNINT; ++h) {
        SCOPED_TRACE(std::to_string(z) + " " + std::to_string(d) + " " + std::to_string(h));
        const POLICYENTRY& e = m.UEPOLICY_LOV(z, d, h, 1);
        const int32_t n = cars[{z, d, h}];
        EXPECT_EQ(m.UENXZ_LOV(z, d, h), n);
        EXPECT_EQ(e.NUMVEH, n);
        // Cells whose assignment interval began within the first run.
        if ((h - 1) * ai + 1 > last_first_run) continue;
        ASSERT_EQ(m.NUMUEPATH_LOV(z, d, h), 1);
        const int32_t k = m.UEPATH_LOV(z, d, h, 1);
        ASSERT_GE(k, 1);
        ASSERT_LE(k, m.NUMMUCPATH_LOV(z, d));
        const PATHATT& a = m.MUCPATHATT_LOV(z, d, k);
        EXPECT_EQ(e.NODESUM, a.NODESUM);
        EXPECT_EQ(e.NNODE, a.NNODE);
        EXPECT_EQ(e.PROB, 1.0f);
        const FArray<int32_t, 1>& p = m.MUCPATH_LOV_ARRAY(z, d, k).P;
        ASSERT_EQ(p.size(1), a.NNODE);
        std::vector<int32_t> ext;
        int32_t sum = 0;
        for (int32_t j = 1; j <= a.NNODE; ++j) {
          ext.push_back(m.NODENUM(p(j)));
          sum += p(j);
          if (j > 1) {
            EXPECT_GT(GETFLINKFROMNODE(m, p(j - 1), p(j)), 0) << j;
          }
        }
        EXPECT_EQ(sum, a.NODESUM);
        EXPECT_EQ(kPaths.at({z, d}).count(ext), 1u) << ::testing::PrintToString(ext);
        ++seeded;
      }
    }
  // Interval 1 of every pair is seeded whatever the interval's length.
  EXPECT_GE(seeded, 4);
  for (int32_t z = 1; z <= 2; ++z)
    for (int32_t d = 1; d <= 2; ++d) EXPECT_GE(m.UEPATH_LOV(z, d, 1, 1), 1);
  // The path-flow form's cell tables do not exist, so the first run's end
  // wrote no policy file: it is as the start of the run emptied it.
  EXPECT_FALSE(m.ODT_NUM_VEH_UELOV.allocated());
  EXPECT_EQ(t.dir.read("RPUELOV.dat"), "");
}

TEST(PolicyRun, SmallExampleSeedsEveryCellOnAPoolPathAndCountsItsCars) {
  for (int32_t ai : {1, 10}) {
    SCOPED_TRACE(ai);
    TestModel t;
    copy_example(t, "small");
    ASSERT_EQ(t.dir.lines("system.dat").at(2), "10 10 1.0 1");
    edit_line(t, "system.dat", 0, "10");
    edit_line(t, "system.dat", 1, "1 1");  // one assignment iteration
    edit_line(t, "system.dat", 2, "10 " + std::to_string(ai) + " 1.0 1");
    edit_line(t, "scenario.dat", t.dir.lines("scenario.dat").size() - 1,
              "    1    0 1.000  1 0.000 0.000 1.000 0.000 0.000");  // all cars class 3

    Model& m = t.m();
    m.GPSFLAG = 1;
    int32_t last_first_run = 0;
    m.on_interval = [&last_first_run](Model& mm, int32_t i) {
      if (mm.ITERATION == 0) last_first_run = i;
    };
    // The first run's recording, as the one iteration finds it when it
    // starts.
    int32_t checked = 0;
    m.on_call = [&](Model& mm, const std::string& name) {
      if (name != "UEASSIGN_LOV_GPS") return;
      ++checked;
      check_first_run(t, mm, ai, last_first_run);
    };
    ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
    EXPECT_EQ(checked, 1);
  }
}

}  // namespace
}  // namespace mervalton::testing
