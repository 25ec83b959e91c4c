// Reading a large network: a grid of about 50,000 links and 100 zones read
// through the whole input sequence, as every simulation run does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "grid_inputs.h"
#include "grid_network.h"
#include "input/input.h"
#include "model/model.h"

namespace {

using mervalton::Model;

void BM_InputGrid50kLinks(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() /
             ("mervalton-bench-input-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  int links = mervalton::bench::write_grid_network(dir, {});
  for (auto _ : state) {
    Model m(dir, mervalton::real_platform());
    mervalton::bench::open_grid_inputs(m);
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
