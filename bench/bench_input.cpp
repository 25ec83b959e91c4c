// Reading a large network: a grid of about 50,000 links and 100 zones read
// through the whole input sequence, as every simulation run does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "grid_network.h"
#include "input/input.h"
#include "model/model.h"

namespace {

using mervalton::Model;
using mervalton::OpenStatus;
using mervalton::UnitUse;

void open_inputs(Model& m) {
  const char* names[] = {"network.dat", "demand.dat", "scenario.dat", "control.dat", "ramp.dat",
                         "incident.dat", "movement.dat", "leftcap.dat", "vms.dat", "bus.dat",
                         "pricing.dat", "origin.dat", "destination.dat", "demand_truck.dat",
                         "demand_HOV.dat", "TrafficFlowModel.dat", "StopCap4Way.dat",
                         "StopCap2Way.dat", "YieldCap.dat", "WorkZone.dat", "GradeLengthPCE.dat",
                         "output_option.dat"};
  const int units[] = {41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,
                       52, 53, 54, 61, 55, 56, 57, 60, 58, 59, 101};
  m.units.open(mervalton::Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  m.units.open(mervalton::Units::WARNING_LOG, "Warning.dat", OpenStatus::Unknown, UnitUse::Output);
  for (int k = 0; k < 22; ++k) m.units.open(units[k], names[k], OpenStatus::Old, UnitUse::Input);
  m.units.open(500, "vehicle.dat", OpenStatus::Unknown, UnitUse::Input);
  m.units.open(550, "path.dat", OpenStatus::Unknown, UnitUse::Input);
  m.SIMHORIZON = 30.0f;
  m.LOADINGMODE = 1;
  m.AGGINTERVAL = 10;
  m.MAXDENSITY = 250;
  m.ENTRYFLOWRATE = 2000.0f;
}

void BM_InputGrid50kLinks(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() /
             ("mervalton-bench-input-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  int links = mervalton::bench::write_grid_network(dir, {});
  for (auto _ : state) {
    Model m(dir, mervalton::real_platform());
    open_inputs(m);
    mervalton::INPUT(m);
    benchmark::DoNotOptimize(m.NOOFARCS);
    state.PauseTiming();
    m.units.close_all();
    state.ResumeTiming();
  }
  state.counters["links"] = links;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_InputGrid50kLinks)->Unit(benchmark::kMillisecond);

}  // namespace
