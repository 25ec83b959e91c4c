// Moving traffic on a large network: a generated grid of about 10,000
// links read through the input, with 50,000 vehicles put on random links
// along random routes that never reach their destination, so every step
// moves them all. One iteration is one step of the movement walk and the
// node transfer; the capacities of the step are reset outside the timing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "grid_inputs.h"
#include "grid_network.h"
#include "input/input.h"
#include "linkmodel/linkmodel.h"
#include "model/linklist.h"
#include "model/model.h"
#include "model/record_lists.h"
#include "movement/movement.h"
#include "seeded_draws.h"

namespace {

using mervalton::Model;
using mervalton::testing::draw_below;
using mervalton::testing::draw_from;
using mervalton::testing::draw_real;

constexpr int32_t kRouteNodes = 80;  // enough links for every timed step

struct Traffic {
  std::filesystem::path dir;
  std::unique_ptr<Model> m;
  int32_t vehicles = 0;
};

// A route from the end of link l: each next link a random real successor
// that does not turn back.
void random_route(Model& m, int32_t v, int32_t l, std::mt19937& rng) {
  int32_t e = l;
  mervalton::VHCATT_INSERT(m, v, 1, 1, static_cast<float>(m.IDNOD(e)));
  for (int32_t k = 2; k <= kRouteNodes; ++k) {
    int32_t choice[11];
    int32_t n = 0;
    for (int32_t i = 1; i <= m.LLINK(e, 12); ++i) {
      const int32_t s = m.LLINK(e, i);
      if (m.LINK_IDEN(s) < 99 && m.IDNOD(s) != m.IUNOD(e)) choice[n++] = s;
    }
    e = choice[draw_below(rng, static_cast<uint64_t>(n))];
    mervalton::VHCATT_INSERT(m, v, k, 1, static_cast<float>(m.IDNOD(e)));
  }
  m.NNPATH(v) = kRouteNodes;
}

void place_vehicles(Model& m, int32_t count) {
  std::mt19937 rng(4242);
  std::vector<int32_t> real;
  for (int32_t l = 1; l <= m.NOOFARCS; ++l)
    if (m.LINK_IDEN(l) < 99) real.push_back(l);
  for (int32_t v = 1; v <= count; ++v) {
    const int32_t l = draw_from(rng, real);
    m.VEHCLASS(v) = 1;
    m.VEHCLASS2(v) = 1;
    m.MTNUM(v) = 1.0f;
    m.ICURRNT(v) = 1;
    m.ISEC(v) = l;
    m.JDEST(v) = 1;
    m.NOOFINTDST(v) = 1;
    m.DESTVISIT(v) = 1;
    m.INTDESTZONE(v, 1) = 1;
    m.SWITCH(v) = 1;
    m.XPAR(v) = m.S(l) * draw_real(rng, 0.0f, 1.0f);
    random_route(m, v, l, rng);
    mervalton::MTXJ_INSERT(m, l, v);
    m.NPAR(l) += 1;
    m.VOLUME(l) += 1;
    m.PARTOTAL(l) += 1.0f;
  }
  m.NOOFGENERATED = count;
}

std::unique_ptr<Traffic> make_traffic(int32_t vehicles) {
  auto t = std::make_unique<Traffic>();
  t->dir = std::filesystem::temp_directory_path() /
           ("mervalton-bench-movement-" + std::to_string(::getpid()));
  std::filesystem::create_directories(t->dir);
  // 50 x 50 nodes: 9,800 links; 25 zones with 85 trips between every pair
  // size the vehicle tables for 51,000 vehicles.
  mervalton::bench::write_grid_network(t->dir, {50, 12, 85.0f});
  t->m = std::make_unique<Model>(t->dir, mervalton::real_platform());
  Model& m = *t->m;
  mervalton::bench::open_grid_inputs(m);
  mervalton::INPUT(m);
  t->vehicles = std::min(vehicles, m.MAXVEHICLES);
  place_vehicles(m, t->vehicles);
  mervalton::PENALTY_CALCULATION(m, 1);
  return t;
}

void BM_MovementStep(benchmark::State& state) {
  auto t = make_traffic(static_cast<int32_t>(state.range(0)));
  Model& m = *t->m;
  int32_t i = 0;
  int64_t vehicle_steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++i;
    const float t0 = static_cast<float>(i - 1) * m.SIMINTERVAL;
    m.SIMCLOCK = static_cast<float>(i) * 60.0f * m.SIMINTERVAL;
    mervalton::GET_LINK_CAPACITY(m);
    int64_t on_links = 0;
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) on_links += m.NPAR(l);
    state.ResumeTiming();
    mervalton::VEHICLE_MOVING(m, t0);
    mervalton::VEHICLE_TRANSFER(m, i, t0, t0 + m.SIMINTERVAL);
    vehicle_steps += on_links;
  }
  state.counters["vehicles"] = t->vehicles;
  state.counters["links"] = m.NOOFARCS;
  state.counters["vehicle_steps_per_s"] =
      benchmark::Counter(static_cast<double>(vehicle_steps), benchmark::Counter::kIsRate);
  m.units.close_all();
  std::filesystem::remove_all(t->dir);
}
// Each vehicle crosses at most one node per step and its route has 79
// links of 5 steps each, so 300 steps never run a route out.
BENCHMARK(BM_MovementStep)->Arg(50000)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
