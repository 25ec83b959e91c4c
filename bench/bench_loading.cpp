// The loading stage on a grid of about 50,000 links: one step with nothing
// to load while buses wait for their start (every link is offered to bus
// creation), and a run of steps whose generation links queue and admit new
// vehicles. Vehicles bring their paths (loading mode 2), so the time is the
// loader's own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "demand/demand.h"
#include "grid_inputs.h"
#include "grid_network.h"
#include "input/input.h"
#include "loading/loading.h"
#include "model/model.h"

namespace {

using mervalton::Model;

constexpr int kBuses = 100;

// The grid with buses along its first row, from its west edge, all
// starting at minute 25: until then every step offers every link.
struct Grid {
  std::filesystem::path dir;
  explicit Grid(const char* tag) {
    dir = std::filesystem::temp_directory_path() /
          (std::string("mervalton-bench-") + tag + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    mervalton::bench::GridSize g;
    mervalton::bench::write_grid_network(dir, g);
    // Bus b runs from node b to node b + 1 and on to the corner node of the
    // next zone of the row, a destination node.
    std::string bus = std::to_string(kBuses) + "\n";
    for (int b = 1; b <= kBuses; ++b) {
      const int zone_end = ((b - 1) / g.zone_side + 1) * g.zone_side + 1;
      bus += std::to_string(b) + " " + std::to_string(b + 1) + " 25.0 0.5 " +
             std::to_string(zone_end - b) + "\n";
      for (int k = b + 1; k <= zone_end; ++k) bus += std::to_string(k) + " ";
      bus += "\n";
      for (int k = b + 1; k <= zone_end; ++k) bus += "0 ";
      bus += "\n";
    }
    mervalton::bench::write_file(dir, "bus.dat", bus);
  }
  ~Grid() { std::filesystem::remove_all(dir); }
};

void read_grid(Model& m) {
  mervalton::bench::open_grid_inputs(m);
  mervalton::INPUT(m);
  m.LOADINGMODE = 2;  // paths come with the vehicles
  m.ITERATION = 0;
  m.NEXTVEH = 0;
}

void BM_LoadingStepGrid50kLinksBusesWaiting(benchmark::State& state) {
  Grid grid("loading-idle");
  Model m(grid.dir, mervalton::real_platform());
  read_grid(m);
  float t0 = 0.0f;
  for (auto _ : state) {
    mervalton::VEHICLE_LOADING(m, t0);
    benchmark::DoNotOptimize(m.ENTRYRATE(1));
  }
  state.counters["links"] = m.NOOFARCS;
  state.counters["buses"] = m.NOOFBUSES;
  m.units.close_all();
}
BENCHMARK(BM_LoadingStepGrid50kLinksBusesWaiting)->Unit(benchmark::kMillisecond);

// 30 steps of 6 seconds, three new vehicles on every generation link in
// each, on a fresh copy of the input: queues build up where the entry
// rate (3.3 a step on one lane) falls with the storage in use.
void BM_Loading30StepsGrid50kLinksWithQueues(benchmark::State& state) {
  Grid grid("loading-queues");
  int64_t admitted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Model m(grid.dir, mervalton::real_platform());
    read_grid(m);
    state.ResumeTiming();
    int32_t v = 0;
    for (int32_t i = 1; i <= 30; ++i) {
      const float t0 = static_cast<float>(i - 1) * m.SIMINTERVAL;
      for (int32_t l = 1; l <= m.NOOFARCS; ++l) m.VLG(l) = 0;
      for (int32_t z = 1; z <= m.NOOFZONES; ++z)
        for (int32_t k = 1; k <= m.NOOFGENLINKSPERZONE(z); ++k)
          for (int32_t n = 0; n < 3 && v < m.MAXVEHICLES; ++n)
            mervalton::list_new_vehicle(m, m.LINKNOINZONE(z, k), ++v, t0);
      mervalton::VEHICLE_LOADING(m, t0);
    }
    state.PauseTiming();
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) admitted += m.NPAR(l);
    m.units.close_all();
    state.ResumeTiming();
  }
  state.counters["admitted/iter"] =
      benchmark::Counter(static_cast<double>(admitted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Loading30StepsGrid50kLinksWithQueues)->Unit(benchmark::kMillisecond);

}  // namespace
