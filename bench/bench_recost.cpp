// The re-costing of an update interval as the interval loop runs it: for
// every destination, toll option and occupancy class the travel risk, the
// link costs and then the re-costing of that destination's trees. Between
// two of these calls nothing the costs are built from changes, so the
// costs are kept; set against the same calls with every build forced, as
// each call rebuilt both arrays before they were kept.
//
// The network: a street grid with virtual destination zones (as in
// bench_kspcost_main.cpp), low and high occupancy, every 20th link a
// high-occupancy lane, every 25th link tolled in three periods, every 50th
// link under a travel-risk sign; K = 1, one path interval, as in a
// simulation run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "cpu_clock.h"
#include "events/events.h"
#include "events/kept_cost_tables.h"
#include "model/model.h"
#include "paths/paths.h"
#include "street_grid.h"

namespace {

using mervalton::Model;
using mervalton::bench::seconds_since;
using mervalton::bench::thread_seconds;

struct Priced {
  Model m;
  mervalton::bench::StreetGrid g;
  Priced(int width, int height, int zones) {
    g = mervalton::bench::make_street_grid(m, width, height, zones,
                                           [](int d) { return d % 4 == 0 ? 3 : 2; });
    mervalton::bench::set_link_times(m, g);
    for (int32_t l = 20; l <= m.NOOFARCS; l += 20)
      if (m.LINK_IDEN(l) == 1) m.LINK_IDEN(l) = 10;
    add_tolls();
    add_risk_signs();
    m.NOOFKPATHS = 1;
    m.NOOFDEST = zones;
    m.NOOFZONES = zones;
    m.PATHINTMINUTES = 10.0f;
    m.SIMINTERVAL = 0.1f;
    m.AGGINTERVAL = 100;
    m.DESTINATION.allocate(zones);
    for (int d = 1; d <= zones; ++d) m.DESTINATION(d) = g.destination_node(d);
    m.CONNECTIVITY.allocate(m.NOOFARCS, zones);
    m.VEH_TYPE.allocate(3);
    m.VEH_TYPE(3) = 1;  // high occupancy: two classes
    mervalton::ALLOCATE_KSP(m, 0);
  }

  // Three periods of 20 minutes, all classes, lone drivers on the
  // high-occupancy lanes, sharers elsewhere.
  void add_tolls() {
    std::vector<int32_t> tolled;
    for (int32_t l = 25; l <= m.NOOFARCS; l += 25) tolled.push_back(l);
    m.NOOFTOLLLINKS = static_cast<int32_t>(tolled.size());
    m.TOLLFLAG = 1;
    m.VALUEOFTIME = 12.0f;
    m.LINKTOLLS.allocate(m.NOOFTOLLLINKS + 1);
    for (int32_t r = 1; r <= m.NOOFTOLLLINKS; ++r) {
      const int32_t l = tolled[static_cast<size_t>(r - 1)];
      mervalton::LINKTOLLS_REC& t = m.LINKTOLLS(r);
      t.TOLL_UNODE = m.IUNOD(l);
      t.TOLL_DNODE = m.IDNOD(l);
      t.TOLL_NOOFPERIODS = 3;
      const int32_t type = m.LINK_IDEN(l) == 10 ? 1 : 0;
      for (int k = 0; k < 3; ++k)
        t.TOLLS[static_cast<size_t>(k)] = {20.0f * static_cast<float>(k),
                                           20.0f * static_cast<float>(k + 1), type,
                                           0.5f + static_cast<float>(k)};
    }
  }

  void add_risk_signs() {
    const int32_t n = m.NOOFARCS / 50;
    m.NOOFVMS = n;
    m.RISKFLAG = 1;
    m.VMS.allocate(n, 4);
    m.VMSTYPE.allocate(n);
    m.VMS_START.allocate(n);
    m.VMS_END.allocate(n);
    for (int32_t s = 1; s <= n; ++s) {
      m.VMSTYPE(s) = 6;
      m.VMS(s, 1) = 50 * s;
      m.VMS(s, 2) = 30;
      m.VMS(s, 3) = 1 + s % 5;
      m.VMS_START(s) = static_cast<float>(s % 30);
      m.VMS_END(s) = 30.0f + static_cast<float>(s % 30);
    }
  }

  // One re-costing, the tables forced to be built at every call or not;
  // the time of the tables and of the trees' re-costing are added apart.
  void recost(bool force, double& tables, double& trees) {
    mervalton::begin_recost_round(m);
    for (int32_t r = 1; r <= m.NOOFDEST_KSP; ++r)
      for (m.CURLT = 1; m.CURLT <= m.NOOFLT; ++m.CURLT)
        for (m.CURIOC = 1; m.CURIOC <= m.NOOFIOC; ++m.CURIOC) {
          double t0 = thread_seconds();
          if (force) mervalton::forget_kept_cost_tables(m);
          mervalton::LINK_RISK(m);
          mervalton::LINK_PRICING(m);
          tables += seconds_since(t0);
          t0 = thread_seconds();
          mervalton::KSPCOST_UPDATE(m, r);
          trees += seconds_since(t0);
        }
    mervalton::end_recost_round(m);
  }
};

// Arguments: grid width and height, destination zones. Each iteration is
// the re-costing of one update interval, 15 minutes into the run, once
// with the tables kept and once with every build forced (outside the
// timing); the costs both leave must be the same.
void BM_RecostingInterval(benchmark::State& state) {
  Priced p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
           static_cast<int>(state.range(2)));
  Model& m = p.m;
  m.SIMCLOCK = 0.0f;
  mervalton::LINK_RISK(m);
  mervalton::LINK_PRICING(m);
  mervalton::KSPCOST_MAIN(m, 0);
  m.SIMCLOCK = 60.0f * 15.0f;
  double kept_tables = 0, kept_trees = 0, forced_tables = 0, forced_trees = 0;
  bool same = true;
  for (auto _ : state) {
    mervalton::forget_kept_cost_tables(
        m);  // the interval's first call builds, as the clock moved on
    p.recost(false, kept_tables, kept_trees);
    benchmark::DoNotOptimize(m.LABELOUTCOST.data());
    state.PauseTiming();
    const std::vector<float> cost(m.COST.begin(), m.COST.end());
    const std::vector<float> risk(m.RISK.begin(), m.RISK.end());
    p.recost(true, forced_tables, forced_trees);
    same = same && std::equal(cost.begin(), cost.end(), m.COST.begin()) &&
           std::equal(risk.begin(), risk.end(), m.RISK.begin());
    state.ResumeTiming();
  }
  if (!same) state.SkipWithError("kept and rebuilt tables differ");
  const double n = static_cast<double>(state.iterations());
  state.counters["links"] = m.NOOFARCS;
  state.counters["calls"] = m.NOOFDEST_KSP * m.NOOFLT * m.NOOFIOC;
  state.counters["tables_ms"] = 1e3 * kept_tables / n;
  state.counters["trees_ms"] = 1e3 * kept_trees / n;
  state.counters["forced_tables_ms"] = 1e3 * forced_tables / n;
  state.counters["forced_trees_ms"] = 1e3 * forced_trees / n;
  state.counters["tables_speedup"] = forced_tables / kept_tables;
  state.counters["speedup"] = (forced_tables + forced_trees) / (kept_tables + kept_trees);
}
BENCHMARK(BM_RecostingInterval)
    ->Args({27, 20, 390})
    ->Args({50, 50, 200})
    ->Args({100, 100, 400})
    ->Unit(benchmark::kMillisecond);

}  // namespace
