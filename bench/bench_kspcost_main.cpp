// One whole path computation of a simulation run on a regional-size
// network: the label search, the stored trees, the connectivity marks and
// the numbering for every destination, and the re-costing of every
// destination's trees between full computations; each set against the
// frozen copy of the search as it was before it was made fast, on one
// thread and on every processor the benchmark may use.
//
// The network: a 27 x 20 street grid (540 nodes, 2,066 links) with 390
// destination zones, each a virtual node entered by connectors from 2 or 3
// grid nodes: 930 nodes and about 2,950 links, K = 1, one path interval.
#include <benchmark/benchmark.h>

#include <chrono>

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

double wall_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The threads of the second argument: 0 stands for every processor.
int32_t threads_of(int64_t arg) {
  return arg > 0 ? static_cast<int32_t>(arg) : mervalton::real_platform().usable_cores();
}

// The label workspace of one thread, bytes.
double workspace_bytes(const Model& m) {
  const mervalton::KspContext& c = m;
  auto bytes = [](const auto& a) { return a.size() * static_cast<int64_t>(sizeof(*a.data())); };
  return static_cast<double>(bytes(c.LABEL) + bytes(c.LABELCOST) + bytes(c.LABELPOINTER) +
                             bytes(c.DEQUELABEL2) + bytes(c.PATHPOINTER) + bytes(c.FIRSTLABEL) +
                             bytes(c.FIRSTGOODLABEL) + bytes(c.DEQUELABELCOUNTER) +
                             bytes(c.STATUSINDEQUE) + bytes(c.UPCOUNTER) + bytes(c.UPDATE) +
                             bytes(c.TRACK));
}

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

// Arguments: K, threads (0: every processor). The first computation of a
// run, connectivity marks included, then the frozen copy's (outside the
// timing, on one thread), whose trees must be the same. The processor time
// is the calling thread's, which on several threads is one share of the
// work: wall_ms is the figure to compare there.
void BM_KspcostMainRegional(benchmark::State& state) {
  Regional r(static_cast<int32_t>(state.range(0)));
  oracle::OracleState o;
  oracle::allocate(r.m, o);
  r.m.threads = threads_of(state.range(1));
  mervalton::KSPCOST_MAIN(r.m, 0);  // the workspaces' first fill
  frozen_kspcost_main(r.m, o);
  double now = 0, frozen = 0, wall = 0;
  for (auto _ : state) {
    r.m.SIMCLOCK = 0.0f;
    double t0 = thread_seconds();
    const double w0 = wall_seconds();
    mervalton::KSPCOST_MAIN(r.m, 0);
    wall += wall_seconds() - w0;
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
  state.counters["threads"] = r.m.threads;
  state.counters["frozen_ms"] = 1e3 * frozen / n;
  state.counters["wall_ms"] = 1e3 * wall / n;
  state.counters["speedup"] = frozen / now;
  state.counters["wall_speedup"] = frozen / wall;
  state.counters["workspace_kb"] = workspace_bytes(r.m) / 1024.0;
}
BENCHMARK(BM_KspcostMainRegional)->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);

// Arguments: K, threads (0: every processor). The re-costing round of every
// destination's trees after the link times have changed, and the frozen
// copy's of its own trees (the same).
void BM_KspcostUpdateRegional(benchmark::State& state) {
  Regional r(static_cast<int32_t>(state.range(0)));
  oracle::OracleState o;
  oracle::allocate(r.m, o);
  r.m.threads = threads_of(state.range(1));
  mervalton::KSPCOST_MAIN(r.m, 0);
  frozen_kspcost_main(r.m, o);
  for (int32_t b = 1; b <= r.m.NOOFARCS; ++b) r.m.TTIMEOFBACKLINK(b) *= 1.5f;
  double now = 0, frozen = 0, wall = 0;
  for (auto _ : state) {
    double t0 = thread_seconds();
    const double w0 = wall_seconds();
    mervalton::recost_round(r.m, [] {});
    wall += wall_seconds() - w0;
    now += seconds_since(t0);
    benchmark::DoNotOptimize(r.m.LABELOUTCOST.data());
    state.PauseTiming();
    t0 = thread_seconds();
    r.m.CURLT = r.m.CURIOC = 1;
    for (int32_t d = 1; d <= kZones; ++d) oracle::KSPCOST_UPDATE(r.m, o, d);
    frozen += seconds_since(t0);
    state.ResumeTiming();
  }
  if (!mervalton::bench::same_trees(r.m, o, true))
    state.SkipWithError("the trees differ from the frozen search's");
  const double n = static_cast<double>(state.iterations());
  state.counters["threads"] = r.m.threads;
  state.counters["frozen_ms"] = 1e3 * frozen / n;
  state.counters["wall_ms"] = 1e3 * wall / n;
  state.counters["speedup"] = frozen / now;
  state.counters["wall_speedup"] = frozen / wall;
}
BENCHMARK(BM_KspcostUpdateRegional)->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);

}  // namespace
