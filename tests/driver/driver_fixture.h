// A working directory with every required input file in place (empty: the
// input reader is not asked to read them), and a run whose model comes from
// a stand-in, so the driver can be exercised without a network.
#pragma once

#include <string>
#include <vector>

#include "core/free_format.h"
#include "driver/driver.h"
#include "test_support.h"

namespace mervalton::testing {

inline const std::vector<std::string>& required_inputs() {
  static const std::vector<std::string> files = {"network.dat",
                                                 "demand.dat",
                                                 "scenario.dat",
                                                 "control.dat",
                                                 "ramp.dat",
                                                 "incident.dat",
                                                 "movement.dat",
                                                 "leftcap.dat",
                                                 "vms.dat",
                                                 "bus.dat",
                                                 "pricing.dat",
                                                 "origin.dat",
                                                 "destination.dat",
                                                 "demand_truck.dat",
                                                 "demand_HOV.dat",
                                                 "TrafficFlowModel.dat",
                                                 "StopCap4Way.dat",
                                                 "StopCap2Way.dat",
                                                 "YieldCap.dat",
                                                 "WorkZone.dat",
                                                 "GradeLengthPCE.dat",
                                                 "system.dat",
                                                 "output_option.dat"};
  return files;
}

// The demand step reads the first slice start of each demand table in
// every interval of the demand-table mode; the input reader leaves one
// start (0) for a table without slices.
inline void no_demand_slices(Model& m) {
  for (FArray<float, 1>* a : {&m.BEGINT, &m.BEGINTT, &m.BEGINTH}) {
    if (a->allocated()) continue;
    a->allocate(1);
    (*a)(1) = 0.0f;
  }
}

// "system.dat": horizon; iterations and loading mode; aggregation and
// assignment intervals and the two thresholds; partial-loading classes;
// sequential loading.
inline std::string system_dat(const std::string& horizon, int iterations, int mode = 1,
                              const std::string& thresholds = "1 1 1.0 0",
                              const std::string& classes = "0", int seqload = 0) {
  return horizon + "\n" + std::to_string(iterations) + " " + std::to_string(mode) + "\n" +
         thresholds + "\n" + classes + "\n" + std::to_string(seqload) + "\n";
}

// In the vehicle-file loading modes the first run scans "vehicle.dat" and
// rewrites "scenario.dat" before its input: a scenario of one vehicle type
// and a list whose one vehicle starts long after any test's horizon.
inline const char* kDriverScenario =
    "0.2 1.0 1 0 0\n0.5\n30\n10 5\n0 100\n1\n    1    0 1.000  0 1.000 0.000 0.000 0.000 0.000\n";
inline const char* kDriverVehicles =
    "1 1\nheading\n1 101 102 1000.0 1 1 1 1 1 0 0.0 0.0 1\n 1 0.0\n";

struct DriverRun : TestModel {
  explicit DriverRun(const std::string& system = system_dat("1.0", 0)) {
    for (const auto& f : required_inputs()) dir.write(f, "");
    dir.write("system.dat", system);
    dir.write("scenario.dat", kDriverScenario);
    dir.write("vehicle.dat", kDriverVehicles);
    m().trace_calls = true;
    m().replace_input = [this](Model& mm) { stand_in_input(mm); };
  }

  // Run values a real input would read: a 0.5-minute step, statistics over
  // the whole horizon, and no vehicle file to finish early on.
  float step = 0.5f;
  std::function<void(Model&)> extra_input;
  void stand_in_input(Model& mm) {
    note_input(mm);
    // The input leaves the vehicle list at its first vehicle record.
    if (mm.LOADINGMODE != 1) {
      FreeRead(mm.units.at(500)).end();
      FreeRead(mm.units.at(500)).end();
    }
    // The release at the end of each run expects the run's movement table.
    if (!mm.MOVEMENT.allocated()) mm.MOVEMENT.allocate(0, 8, 11);
    mm.SIMINTERVAL = step;
    mm.STATSTART = 0.0f;
    mm.STATEND = mm.SIMHORIZON;
    mm.NOOFVEHICLES = 1000000;
    mm.KSPINTERVAL = 1000;
    mm.KSPUPDATEINTERVAL = 1000;
    mm.REPORTPERIOD = 1000;
    no_demand_slices(mm);
    if (extra_input) extra_input(mm);
  }
  static void note_input(Model& mm) {
    if (mm.trace_calls) mm.call_trace.push_back("INPUT");
  }

  // The calls recorded between two markers (first occurrence of each).
  std::vector<std::string> trace_between(const std::string& from, const std::string& to) {
    const auto& t = m().call_trace;
    std::vector<std::string> out;
    bool in = false;
    for (const auto& c : t) {
      if (!in && c == from) in = true;
      if (in) out.push_back(c);
      if (in && c == to) break;
    }
    return out;
  }
};

}  // namespace mervalton::testing
