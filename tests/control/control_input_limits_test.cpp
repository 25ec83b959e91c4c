// Step lengths the controllers cannot serve are refused when the input is
// read: green seconds are held in one signed byte (127 at most), and ramps
// are metered every whole number of minutes, which needs at least one
// interval per minute (steps of 120 seconds at most).
#include <gtest/gtest.h>

#include "control/control_fixture.h"
#include "core/free_format.h"

namespace mervalton::testing {
namespace {

TEST(ControlInputLimits, StepLengthAndMeteringPeriod) {
  const std::string meter = "INPUT ERROR : Ramp metering data";
  const struct {
    const char* name;
    int seconds;
    const char* ramp_header;  // record 1 of "ramp.dat"; nullptr: no ramps
    std::vector<std::string> log;
  } cases[] = {
      {"Step127WithoutRamps", 127, nullptr, {}},
      {"Step128",
       128,
       nullptr,
       {"INPUT ERROR : scenario.dat ",
        free_line("The simulation interval must be at most 127 seconds; it is", 128)}},
      {"Step120WithRamps", 120, "1 5", {}},
      {"Step121WithRamps",
       121,
       "1 5",
       {meter, free_line("Ramps are metered in whole minutes; the simulation interval"),
        free_line("must be at most 120 seconds; it is", 121)}},
      {"NoMeteringPeriod",
       6,
       "1 0",
       {meter, free_line("The metering period must be at least 1 minute; it is", 0)}},
  };
  for (const auto& k : cases) {
    ControlRun c;
    c.run.set_line("scenario.dat", 3, std::to_string(k.seconds));
    if (k.ramp_header == nullptr)
      c.run.write_lines("ramp.dat", {"0 0"});
    else
      c.run.set_line("ramp.dat", 1, k.ramp_header);
    const bool ok = c.read();
    EXPECT_EQ(ok, k.log.empty()) << k.name;
    if (!ok) {
      EXPECT_EQ(c.run.error_log(), k.log) << k.name;
    }
  }
}

}  // namespace
}  // namespace mervalton::testing
