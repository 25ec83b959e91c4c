// Whole runs of generated networks: one simulated hour of demand on street
// grids of about 1,000, 10,000 and 40,000 links with their freeway, signals
// and meters, input to final report, path search included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "driver/driver.h"
#include "gen_network.h"
#include "model/model.h"
#include "platform/fake_platform.h"

namespace {

using mervalton::Model;

// Arguments: nodes per grid side, vehicles over the hour.
void BM_WholeRunGenerated(benchmark::State& state) {
  mervalton::bench::GenLayout s;
  s.rows = s.cols = static_cast<int>(state.range(0));
  s.vehicles = static_cast<int>(state.range(1));
  s.minutes = 60.0;
  s.horizon = 60.0;
  auto dir = std::filesystem::temp_directory_path() /
             ("mervalton-bench-run-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto g = mervalton::bench::write_gen_network(dir, s);
  double generated = 0.0, vehicle_steps = 0.0;
  for (auto _ : state) {
    // The console is a fake one, so that the progress lines stay out of
    // the benchmark's report.
    Model m(dir, mervalton::fake_platform(std::make_shared<mervalton::FakeConsole>()));
    if (mervalton::run_program(m) != 0) {
      state.SkipWithError("the run stopped: see ErrorLog.dat");
      break;
    }
    generated = m.NOOFGENERATED;
    vehicle_steps = m.TOTVEHMINUTES / m.SIMINTERVAL;
  }
  state.counters["links"] = static_cast<double>(g.links.size());
  state.counters["vehicles"] = generated;
  // Vehicle-minutes on links over the step, summed in single precision by
  // the run itself: about the vehicle-steps moved.
  state.counters["vehicle_steps_per_s"] =
      benchmark::Counter(vehicle_steps, benchmark::Counter::kIsIterationInvariantRate);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WholeRunGenerated)
    ->Args({16, 4000})
    ->Args({50, 40000})
    ->Args({100, 160000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
