// One interval's demand step and vehicle generation on many zones: a grid
// of 784 zones (28 x 28 zones of 4 x 4 nodes), every zone sending a trip to
// every other, cars with trucks as a tenth of the main table. Run mode 0
// repeats the connectivity test and the fraction copies only when the
// tables change; run mode 3 (the pattern step may rewrite the tables) does
// them at every call, as a reference for the work saved.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "demand/demand.h"
#include "grid_inputs.h"
#include "grid_network.h"
#include "input/input.h"
#include "model/model.h"

namespace {

using mervalton::Model;

struct Grid {
  std::filesystem::path dir;
  Grid() {
    dir = std::filesystem::temp_directory_path() /
          ("mervalton-bench-demand-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    mervalton::bench::write_grid_network(dir, {112, 4});
    mervalton::bench::write_file(dir, "scenario.dat",
                                 "0.2 1.0 12345 1 0\n0.5\n6\n50 10\n0 30\n2\n"
                                 "    1    0 0.900  1 1.000 0.000 0.000 0.000 0.000\n"
                                 "    2    0 0.100  0\n");
  }
  ~Grid() { std::filesystem::remove_all(dir); }
};

// Vehicles made in earlier iterations are forgotten, so the vehicle
// capacity never runs out.
void forget_vehicles(Model& m) {
  m.NOOFGENERATED = 0;
  m.VIA_ARRAY.fill(0);
  m.VIA_ActiveCount = 0;
  m.VIA_End = 0;
  m.VLG.fill(0);
}

// Interval 2 of the first slice, again and again: the tables stay those
// interval 1 read.
void BM_GenerationCall(benchmark::State& state) {
  Grid g;
  Model m(g.dir, mervalton::real_platform());
  mervalton::bench::open_grid_inputs(m);
  mervalton::INPUT(m);
  mervalton::DEMAND_GENERATION(m, 1);
  mervalton::VEHICLE_ATT_GENERATION(m);
  m.RUNMODE = static_cast<int32_t>(state.range(0));
  int64_t made = 0;
  for (auto _ : state) {
    mervalton::DEMAND_GENERATION(m, 2);
    mervalton::VEHICLE_ATT_GENERATION(m);
    made += m.NOOFGENERATED;
    state.PauseTiming();
    forget_vehicles(m);
    state.ResumeTiming();
  }
  state.counters["zones"] = m.NOOFZONES;
  state.counters["vehicles/call"] =
      benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
  m.units.close_all();
}
BENCHMARK(BM_GenerationCall)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

// After the last slice: each call moves the exhausted tables on again.
void BM_DemandStepAfterTheLastSlice(benchmark::State& state) {
  Grid g;
  Model m(g.dir, mervalton::real_platform());
  mervalton::bench::open_grid_inputs(m);
  mervalton::INPUT(m);
  m.RUNMODE = static_cast<int32_t>(state.range(0));
  mervalton::DEMAND_GENERATION(m, 1);
  int32_t i = 151;  // the slice ends at 15 minutes
  for (auto _ : state) mervalton::DEMAND_GENERATION(m, i++);
  state.counters["zones"] = m.NOOFZONES;
  m.units.close_all();
}
BENCHMARK(BM_DemandStepAfterTheLastSlice)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
