// The whole program on the events example, run in a temporary copy: it
// ends normally, removes its marker, writes no warning and no error, and
// keeps simulating until the bus of "bus.dat" has started.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/fixed_layout.h"
#include "core/free_format.h"
#include "driver/driver.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

TEST(EventsExample, RunsToTheEndWithoutWarningsOrErrors) {
  TestModel t;
  copy_example(t, "events");
  Model& m = t.m();
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  EXPECT_FALSE(t.dir.exists("Executing"));

  // The example has no snow files: the run's start notes that it leaves
  // snow and plowing out, and nothing else reaches the error log.
  EXPECT_EQ(t.dir.lines("ErrorLog.dat"),
            (std::vector<std::string>{free_line("Do not consider snow accumulation"),
                                      free_line("Do not consider snowplow")}));
  EXPECT_TRUE(t.dir.lines("Warning.dat").empty());
  // No warning, so the end of the input asks nothing.
  for (const auto& line : t.console->written)
    EXPECT_NE(line, "There are warning messages recorded in warning.dat");

  // The bus starts at minute 2, so the run goes on past it.
  EXPECT_FLOAT_EQ(m.LASTBUSSTART, 2.0f);
  EXPECT_GT(static_cast<float>(m.LASTSIMINT) * m.SIMINTERVAL, 2.0f);
  const int32_t planned = static_cast<int32_t>(std::lround(m.SIMHORIZON / m.SIMINTERVAL));
  EXPECT_LE(m.LASTSIMINT, planned);
  const FixedLayout f81("(F8.1)");
  EXPECT_EQ(t.dir.read("SimPeriod.opt"),
            fixed_line(f81, static_cast<float>(m.LASTSIMINT) * m.SIMINTERVAL) + "\n");
  EXPECT_TRUE(t.dir.exists("sim_terminate.dat"));
  EXPECT_NE(t.dir.read("SummaryStat.dat").find("VEHICLE LOADING MODE"), std::string::npos);
}

}  // namespace
}  // namespace mervalton::testing
