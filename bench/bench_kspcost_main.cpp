// One whole path computation of a simulation run on a regional-size
// network: the label search, the stored trees, the connectivity marks and
// the numbering for every destination, and the re-costing of every
// destination's trees between full computations.
//
// The network: a 27 x 20 street grid (540 nodes, 2,066 links) with 390
// destination zones, each a virtual node entered by connectors from 2 or 3
// grid nodes: 930 nodes and about 2,950 links, K = 1, one path interval.
#include <benchmark/benchmark.h>

#include <random>

#include "model/model.h"
#include "paths/paths.h"
#include "street_grid.h"

namespace {

using mervalton::Model;

constexpr int kZones = 390;

struct Regional {
  Model m;
  mervalton::bench::StreetGrid g;
  explicit Regional(int32_t K) {
    g = mervalton::bench::make_street_grid(m, 27, 20, kZones,
                                           [](int d) { return d <= 105 ? 3 : 2; });
    std::mt19937 rng(4242);
    std::uniform_real_distribution<float> freeflow(0.1f, 5.0f);
    m.TTIMEOFBACKLINK.allocate(m.NOOFARCS);
    m.PENALTY.allocate(m.NOOFARCS, 11);
    for (int32_t b = 1; b <= m.NOOFARCS; ++b) {
      m.TTIMEOFBACKLINK(b) = freeflow(rng);
      for (int32_t a = 1; a <= 11; ++a)
        m.PENALTY(b, a) = mervalton::bench::slot_penalty(m, g, b, a);
    }
    m.NOOFKPATHS = K;
    m.NOOFDEST = kZones;
    m.NOOFZONES = kZones;
    m.PATHINTMINUTES = 10.0f;
    m.DESTINATION.allocate(kZones);
    for (int d = 1; d <= kZones; ++d) m.DESTINATION(d) = g.destination_node(d);
    m.CONNECTIVITY.allocate(m.NOOFARCS, kZones);
    mervalton::ALLOCATE_KSP(m, 0);
  }
};

// Argument: K. The first computation of a run, connectivity marks included.
void BM_KspcostMainRegional(benchmark::State& state) {
  Regional r(static_cast<int32_t>(state.range(0)));
  mervalton::KSPCOST_MAIN(r.m, 0);  // the workspace's first fill
  for (auto _ : state) {
    r.m.SIMCLOCK = 0.0f;
    mervalton::KSPCOST_MAIN(r.m, 0);
    benchmark::DoNotOptimize(r.m.LABELOUTCOST.data());
  }
  state.counters["nodes"] = r.m.NOOFNODES;
  state.counters["links"] = r.m.NOOFARCS;
}
BENCHMARK(BM_KspcostMainRegional)->Arg(1)->Unit(benchmark::kMillisecond);

// Argument: K. The re-costing of every destination's trees, after the
// link times have changed.
void BM_KspcostUpdateRegional(benchmark::State& state) {
  Regional r(static_cast<int32_t>(state.range(0)));
  mervalton::KSPCOST_MAIN(r.m, 0);
  for (int32_t b = 1; b <= r.m.NOOFARCS; ++b) r.m.TTIMEOFBACKLINK(b) *= 1.5f;
  r.m.CURLT = r.m.CURIOC = 1;
  for (auto _ : state) {
    for (int32_t d = 1; d <= kZones; ++d) mervalton::KSPCOST_UPDATE(r.m, d);
    benchmark::DoNotOptimize(r.m.LABELOUTCOST.data());
  }
}
BENCHMARK(BM_KspcostUpdateRegional)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
