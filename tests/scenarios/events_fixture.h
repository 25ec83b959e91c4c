// The events example read through the input reader, with its weather files
// connected as the run driver connects them when both exist.
#pragma once

#include <gtest/gtest.h>

#include "input/input_fixture.h"
#include "input/input_tables_state.h"

namespace mervalton::testing {

// Opens the units and reads; true when the input ended normally.
inline bool read_events(InputRun& run) {
  run.open_units();
  Model& m = run.m();
  m.WEATHERFLAG = 1;
  EXPECT_TRUE(m.units.open(WAF_UNIT, "WAF.dat", OpenStatus::Unknown, UnitUse::Input));
  EXPECT_TRUE(m.units.open(WEATHER_UNIT, "weather.dat", OpenStatus::Unknown, UnitUse::Input));
  run.start_run();
  try {
    INPUT(m);
  } catch (const RunStopped& e) {
    run.stopped = e;
    m.units.flush_all();
    return false;
  }
  m.units.flush_all();
  return true;
}

}  // namespace mervalton::testing
