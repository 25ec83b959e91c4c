// One whole path computation of a simulation run on a regional-size
// network: the label search, the stored trees, the connectivity marks and
// the numbering for every destination, and the re-costing of every
// destination's trees between full computations; each set against the
// frozen copy of the search as it was before it was made fast.
//
// The network: a 27 x 20 street grid (540 nodes, 2,066 links) with 390
// destination zones, each a virtual node entered by connectors from 2 or 3
// grid nodes: 930 nodes and about 2,950 links, K = 1, one path interval.
#include <benchmark/benchmark.h>


#include "cpu_clock.h"
#include "frozen_compare.h"
#include "model/model.h"
#include "paths/ksp_oracle.h"
#include "paths/paths.h"
#include "street_grid.h"

namespace {

using mervalton::Model;
namespace oracle = mervalton::testing::ksp_oracle;
using mervalton::bench::seconds_since;
using mervalton::bench::thread_seconds;

constexpr int kZones = 390;

struct Regional {
  Model m;
  mervalton::bench::StreetGrid g;
  explicit Regional(int32_t K) {
    g = mervalton::bench::make_street_grid(m, 27, 20, kZones,
                                           [](int d) { return d <= 105 ? 3 : 2; });
    mervalton::bench::set_link_times(m, g);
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

// The same computation by the frozen copy of the search as it was before
// it was made fast (tests/paths/ksp_oracle.h): the cost tables by
// KSPCOST_MAIN over no destination (that code is unchanged), then for
// every destination the reset, search, store and numbering of the frozen
// copy; the connectivity marks (one look-up per link) are left out.
void frozen_kspcost_main(Model& m, oracle::OracleState& o) {
  const int32_t slots = m.NOOFDEST_KSP;
  m.NOOFDEST_KSP = 0;
  mervalton::KSPCOST_MAIN(m, 0);
  m.NOOFDEST_KSP = slots;
  m.CURLT = m.CURIOC = 1;
  for (m.CURDESTSLOT = 1; m.CURDESTSLOT <= slots; ++m.CURDESTSLOT) {
    m.KSP_DESTNODE = m.DESTINATION(m.CURDESTSLOT);
    oracle::KSPCOST_INIT(m, o);
    oracle::KSPCOST_CALCULATE(m, o);
    oracle::KSPCOST_INTEGRATE(m, o);
    oracle::KSPCOST_PRIORITIES(m, o);
  }
}

// Argument: K. The first computation of a run, connectivity marks
// included, then the frozen copy's (outside the timing), whose trees must
// be the same.
void BM_KspcostMainRegional(benchmark::State& state) {
  Regional r(static_cast<int32_t>(state.range(0)));
  oracle::OracleState o;
  oracle::allocate(r.m, o);
  mervalton::KSPCOST_MAIN(r.m, 0);  // the workspace's first fill
  frozen_kspcost_main(r.m, o);
  double now = 0, frozen = 0;
  for (auto _ : state) {
    r.m.SIMCLOCK = 0.0f;
    double t0 = thread_seconds();
    mervalton::KSPCOST_MAIN(r.m, 0);
    now += seconds_since(t0);
    benchmark::DoNotOptimize(r.m.LABELOUTCOST.data());
    state.PauseTiming();
    t0 = thread_seconds();
    frozen_kspcost_main(r.m, o);
    frozen += seconds_since(t0);
    state.ResumeTiming();
  }
  if (!mervalton::bench::same_trees(r.m, o, true))
    state.SkipWithError("the trees differ from the frozen search's");
  const double n = static_cast<double>(state.iterations());
  state.counters["nodes"] = r.m.NOOFNODES;
  state.counters["links"] = r.m.NOOFARCS;
  state.counters["frozen_ms"] = 1e3 * frozen / n;
  state.counters["speedup"] = frozen / now;
}
BENCHMARK(BM_KspcostMainRegional)->Arg(1)->Unit(benchmark::kMillisecond);

// Argument: K. The re-costing of every destination's trees after the link
// times have changed, and the frozen copy's of its own trees (the same).
void BM_KspcostUpdateRegional(benchmark::State& state) {
  Regional r(static_cast<int32_t>(state.range(0)));
  oracle::OracleState o;
  oracle::allocate(r.m, o);
  mervalton::KSPCOST_MAIN(r.m, 0);
  frozen_kspcost_main(r.m, o);
  for (int32_t b = 1; b <= r.m.NOOFARCS; ++b) r.m.TTIMEOFBACKLINK(b) *= 1.5f;
  r.m.CURLT = r.m.CURIOC = 1;
  double now = 0, frozen = 0;
  for (auto _ : state) {
    double t0 = thread_seconds();
    for (int32_t d = 1; d <= kZones; ++d) mervalton::KSPCOST_UPDATE(r.m, d);
    now += seconds_since(t0);
    benchmark::DoNotOptimize(r.m.LABELOUTCOST.data());
    state.PauseTiming();
    t0 = thread_seconds();
    for (int32_t d = 1; d <= kZones; ++d) oracle::KSPCOST_UPDATE(r.m, o, d);
    frozen += seconds_since(t0);
    state.ResumeTiming();
  }
  if (!mervalton::bench::same_trees(r.m, o, true))
    state.SkipWithError("the trees differ from the frozen search's");
  state.counters["frozen_ms"] = 1e3 * frozen / static_cast<double>(state.iterations());
  state.counters["speedup"] = frozen / now;
}
BENCHMARK(BM_KspcostUpdateRegional)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
