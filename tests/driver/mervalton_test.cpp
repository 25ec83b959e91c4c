// The sections a run writes to "SummaryStat.dat" itself: loading mode, class
// and type percentages, and the best system-optimal solution.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/driver.h"
#include "driver_fixture.h"

namespace mervalton::testing {
namespace {

std::vector<std::string> from(const std::vector<std::string>& lines, const std::string& first,
                              size_t n) {
  auto it = std::find(lines.begin(), lines.end(), first);
  if (it == lines.end()) return {};
  return std::vector<std::string>(it, it + std::min<size_t>(n, lines.end() - it));
}

// Demand tables; two pre-specified and two equilibrium vehicles, three cars
// and one informed car; two buses.
TEST(Mervalton, LoadingSections) {
  DriverRun r;
  r.extra_input = [](Model& m) {
    m.MUC_VEH(1) = 2;
    m.MUC_VEH(3) = 2;
    m.NUMOF_VEH_TYPE(1) = 3;
    m.NUMOF_VEH_TYPE(4) = 1;
    m.NOOFGENERATED = 4;
    m.NOOFBUSES = 2;
  };
  ASSERT_EQ(run_program(r.m()), 0);
  const auto sum = r.dir.lines("SummaryStat.dat");
  EXPECT_EQ(from(sum, " VEHICLE LOADING MODE ", 3),
            (std::vector<std::string>{" VEHICLE LOADING MODE ", " --------------------",
                                      "    O-D Demand Table" + std::string(34, ' ')}));
  EXPECT_EQ(
      from(sum, " MUC CLASS PERCENTAGES", 7),
      (std::vector<std::string>{" MUC CLASS PERCENTAGES", " ---------------------",
                                "    Pre-Specified (Non-Responsive)           :    50.00 %",
                                "    Boundedly-Rational(En-route Information) :     0.00 %",
                                "    VMS Responsive                           :     0.00 %",
                                "    System Optimal                           :     0.00 %",
                                "    User Equilibrium                         :    50.00 %"}));
  EXPECT_EQ(
      from(sum, " VEHICLE TYPE PERCENTAGES", 6),
      (std::vector<std::string>{" VEHICLE TYPE PERCENTAGES", " ------------------------",
                                "    PC                                      :     100.0 %",
                                "    TRUCK                                   :       0.0 %",
                                "    HOV                                     :       0.0 %",
                                "    BUS                                     :       2 Buses"}));
  // Not a system-optimal run: no best-solution block.
  EXPECT_EQ(r.dir.read("SummaryStat.dat").find("Best MUC Solution"), std::string::npos);
}

// A purely system-optimal run records itself as the best so far.
TEST(Mervalton, BestSystemOptimalSolution) {
  DriverRun r;
  r.extra_input = [](Model& m) {
    m.SOFLAG = 1;
    m.MUC_VEH(2) = 10;
  };
  r.m().on_call = [](Model& m, const std::string& call) {
    if (call.rfind("SUMMARY(", 0) == 0) m.AVGTTOUT = 12.5f;
  };
  ASSERT_EQ(run_program(r.m()), 0);
  EXPECT_EQ(r.m().BESTITERATION, 0);
  EXPECT_EQ(
      from(r.dir.lines("SummaryStat.dat"), " Best MUC Solution (Please refer to outMUC.dat)", 3),
      (std::vector<std::string>{
          " Best MUC Solution (Please refer to outMUC.dat)",
          " Best Iteration                                      :       0",
          " Average Trip Time for vehicles reaching destinations:      12.5000"}));
  // The first run's end-of-run statistics write the replay files too; the
  // best solution's call replaces them.
  EXPECT_EQ(std::count(r.m().call_trace.begin(), r.m().call_trace.end(), "WRITE_VEHICLES"), 2);
}

}  // namespace
}  // namespace mervalton::testing
