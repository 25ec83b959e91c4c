// The link model of one step on a grid of about 50,000 links whose
// vehicles (as many as the demand sizes the vehicle arrays for) are spread
// evenly over the links, half of them queued at the link end: the movement capacities, the
// flow-model update and the turn penalties with their vehicle count, and the link statistics with
// every series switched on at a period of 10.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "control/control.h"
#include "grid_inputs.h"
#include "grid_network.h"
#include "input/input.h"
#include "linkmodel/linkmodel.h"
#include "model/linklist.h"
#include "model/model.h"

namespace {

using mervalton::Model;

struct Grid {
  std::filesystem::path dir;
  Grid() {
    dir = std::filesystem::temp_directory_path() /
          ("mervalton-bench-linkmodel-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    mervalton::bench::write_grid_network(dir, mervalton::bench::GridSize{});
  }
  ~Grid() { std::filesystem::remove_all(dir); }
};

// Every real link gets its vehicles, each heading for the link's first
// successor; the second half of them stands queued at the end.
int64_t fill_links(Model& m) {
  const int32_t kPerLink = std::max(2, m.NOOFVEHICLES / std::max(m.NOOFARCS_FILE, 1));
  int32_t v = 0;
  int64_t placed = 0;
  for (int32_t l = 1; l <= m.NOOFARCS && v + kPerLink <= m.NOOFVEHICLES; ++l) {
    if (m.LINK_IDEN(l) >= 99 || m.LLINK(l, 12) < 1) continue;
    for (int32_t k = 0; k < kPerLink; ++k) {
      ++v;
      mervalton::MTXJ_INSERT(m, l, v);
      m.NEXLINK(v) = m.LLINK(l, 1);
      m.QFLAG(v) = k >= kPerLink / 2;
      m.JDEST(v) = 1;
      ++placed;
    }
    m.VOLUME(l) = kPerLink;
    m.PARTOTAL(l) = static_cast<float>(kPerLink);
    m.VEHICLE_QUEUE(l) = kPerLink / 2;
    m.VEHICLE_QUEUE_PCE(l) = static_cast<float>(kPerLink / 2);
  }
  return placed;
}

void BM_LinkModelStepGrid50kLinks(benchmark::State& state) {
  Grid grid;
  Model m(grid.dir, mervalton::real_platform());
  mervalton::bench::open_grid_inputs(m);
  mervalton::INPUT(m);
  const int64_t placed = fill_links(m);
  for (int k = 1; k <= 10; ++k) {
    m.OUTSWITCH(k) = 1;
    m.OUTPERIOD(k) = 10;
  }
  m.GUISTATPERIOD = 10;
  int32_t i = 0;
  for (auto _ : state) {
    ++i;
    const float t0 = static_cast<float>(i - 1) * m.SIMINTERVAL;
    mervalton::INTERSECTION_CONTROL(m, i);
    mervalton::GET_LINK_CAPACITY(m);
    mervalton::FLOW_MODEL_UPDATE(m, t0);
    mervalton::PENALTY_CALCULATION(m, i);
    mervalton::LINK_PERFORMANCE(m, i, t0, t0 + m.SIMINTERVAL);
    benchmark::DoNotOptimize(m.PENALTY(1, 1));
  }
  state.counters["links"] = m.NOOFARCS;
  state.counters["vehicles"] = static_cast<double>(placed);
  state.counters["vehicle_steps_per_s"] = benchmark::Counter(
      static_cast<double>(placed), benchmark::Counter::kIsIterationInvariantRate);
  m.units.close_all();
}
BENCHMARK(BM_LinkModelStepGrid50kLinks)->Unit(benchmark::kMillisecond);

}  // namespace
