// The whole program on the example working directory, run in a temporary
// copy: it ends normally, removes its marker, leaves the simulated period
// and the termination record, and writes the headers of its outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/fixed_layout.h"
#include "driver/driver.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

TEST(SmallExample, RunsEveryIntervalAndEndsNormally) {
  if (!std::filesystem::exists(example("small") / "network.dat"))
    GTEST_SKIP() << "no example network yet";
  TestModel t;
  copy_example(t, "small");
  Model& m = t.m();
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  EXPECT_FALSE(t.dir.exists("Executing"));

  EXPECT_GE(m.LASTSIMINT, 1);
  const int32_t planned = static_cast<int32_t>(std::lround(m.SIMHORIZON / m.SIMINTERVAL));
  EXPECT_LE(m.LASTSIMINT, planned);
  const FixedLayout f81("(F8.1)");
  EXPECT_EQ(t.dir.read("SimPeriod.opt"),
            fixed_line(f81, static_cast<float>(m.LASTSIMINT) * m.SIMINTERVAL) + "\n");
  EXPECT_TRUE(t.dir.exists("sim_terminate.dat"));

  const auto volume = t.dir.lines("LinkVolume.dat");
  ASSERT_GE(volume.size(), 5u);
  EXPECT_EQ(volume[0], " Output file for link volume ");
  const auto summary = t.dir.lines("SummaryStat.dat");
  ASSERT_GE(summary.size(), 13u);
  EXPECT_EQ(summary[1], std::string(15, ' ') + std::string(52, '*'));
  EXPECT_NE(t.dir.read("SummaryStat.dat").find("VEHICLE LOADING MODE"), std::string::npos);
}

}  // namespace
}  // namespace mervalton::testing
