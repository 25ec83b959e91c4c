// Time per destination of the k-shortest-path label search on square street
// grids with a few virtual destinations, split into the workspace reset,
// the search itself and the copy into the stored path tables.
//
// Grid links are two-way between neighbours, 0.1 to 5 minutes free time
// scaled by 1 to 3 per path interval; turns cost 0 straight on, 0.2 right,
// 0.5 left and 99999 for a U-turn; 5 % of the links carry a toll. Each
// destination is a virtual node entered by connectors from 3 grid nodes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <utility>
#include <vector>

#include "paths/paths.h"
#include "topology.h"

namespace {

using mervalton::Model;

constexpr int kDestinations = 8;
constexpr float kPathIntMinutes = 5.0f;

struct Grid {
  int side = 0;
  std::vector<int> row, col;  // per node, -1 for a virtual destination
};

Grid make_network(Model& m, int side) {
  Grid g;
  g.side = side;
  const int grid_nodes = side * side;
  const int n = grid_nodes + kDestinations;
  g.row.assign(static_cast<size_t>(n + 1), -1);
  g.col.assign(static_cast<size_t>(n + 1), -1);
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      g.row[static_cast<size_t>(r * side + c + 1)] = r;
      g.col[static_cast<size_t>(r * side + c + 1)] = c;
    }
  auto links = mervalton::bench::grid_links(side);
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> any(1, grid_nodes);
  for (int d = 1; d <= kDestinations; ++d)
    for (int k = 0; k < 3; ++k) links.push_back({any(rng), grid_nodes + d});
  std::sort(links.begin(), links.end());
  links.erase(std::unique(links.begin(), links.end()), links.end());

  mervalton::bench::set_links(m, n, links);
  m.NODENUM.allocate(n);
  for (int32_t i = 1; i <= n; ++i) m.NODENUM(i) = i;
  mervalton::PREPARE_NETWORK(m);
  return g;
}

float turn_penalty(const Grid& g, int u, int j, int i) {
  if (g.row[static_cast<size_t>(i)] < 0 || g.row[static_cast<size_t>(u)] < 0) return 0.0f;
  if (i == u) return 99999.0f;
  const int dx1 = g.col[static_cast<size_t>(j)] - g.col[static_cast<size_t>(u)];
  const int dy1 = g.row[static_cast<size_t>(j)] - g.row[static_cast<size_t>(u)];
  const int dx2 = g.col[static_cast<size_t>(i)] - g.col[static_cast<size_t>(j)];
  const int dy2 = g.row[static_cast<size_t>(i)] - g.row[static_cast<size_t>(j)];
  const int cross = dx1 * dy2 - dy1 * dx2;
  if (cross == 0) return 0.0f;
  return cross > 0 ? 0.5f : 0.2f;
}

void fill_costs(Model& m, const Grid& g) {
  std::mt19937 rng(777);
  std::uniform_real_distribution<float> freeflow(0.1f, 5.0f), factor(1.0f, 3.0f), u01(0.0f, 1.0f);
  const int32_t P = m.NOOFPATHINT;
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    const int32_t b = m.FORTOBACKLINK(l);
    const float ff = freeflow(rng);
    const bool toll = u01(rng) < 0.05f;
    const int32_t j = m.IUNOD(l), i = m.IDNOD(l);
    for (int32_t t = 1; t <= P; ++t) {
      m.TTIME(b, t) = ff * (t == 1 ? 1.0f : factor(rng));
      m.COST(b, 1, 1, t) = toll ? 2.0f : 0.0f;
      const int32_t first = m.BACKPOINTR(j), deg = m.BACKPOINTR(j + 1) - first;
      for (int32_t a = 1; a <= 11; ++a) {
        const float pen = a <= deg ? turn_penalty(g, m.UNODEOFBACKLINK(first + a - 1), j, i) : 0.0f;
        m.TTPENALTY(b, t, a) = pen;
        m.TTMARGINAL(t, b, a) = static_cast<float>(double(m.TTIME(b, t)) + double(pen));
      }
    }
  }
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Arguments: grid side, K, path intervals, 1 for the reset of what the last
// search touched or 0 for a reset of the whole workspace.
void BM_KspDestinationSearch(benchmark::State& state) {
  Model m;
  const Grid g = make_network(m, static_cast<int>(state.range(0)));
  m.NOOFKPATHS = static_cast<int32_t>(state.range(1));
  const int32_t P = static_cast<int32_t>(state.range(2));
  const bool touched_reset = state.range(3) != 0;
  m.SEQLOADFLAG = 1;  // the numbering tables take no part in one search
  m.SIMHORIZON = static_cast<float>(P - 1);
  m.SIMINTERVAL = 1.0f;
  m.AGGINTERVAL = 1;
  m.PATHINTMINUTES = kPathIntMinutes;
  mervalton::ALLOCATE_KSP(m, 1);
  fill_costs(m, g);
  m.KAY = m.NOOFKPATHS;
  m.CURLT = m.CURIOC = m.CURDESTSLOT = 1;

  double reset = 0, search = 0, copy = 0;
  std::vector<int32_t> scans;
  m.ksp_scan_trace = &scans;
  int dest = 0;
  auto one = [&](bool timed) {
    m.KSP_DESTNODE = g.side * g.side + 1 + dest;
    dest = (dest + 1) % kDestinations;
    if (!touched_reset) m.ksp_workspace_fresh = true;
    auto t0 = std::chrono::steady_clock::now();
    mervalton::KSPCOST_INIT(m);
    const double r = seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    mervalton::KSPCOST_CALCULATE(m);
    const double s = seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    mervalton::KSPCOST_INTEGRATE(m);
    const double c = seconds_since(t0);
    if (timed) {
      reset += r;
      search += s;
      copy += c;
    }
  };
  one(false);  // the first reset after creation fills everything
  for (auto _ : state) one(true);
  const double n = static_cast<double>(state.iterations());
  state.counters["nodes"] = m.NOOFNODES;
  state.counters["scans_per_node"] = static_cast<double>(scans.size()) / (n + 1.0) / m.NOOFNODES;
  state.counters["reset_ms"] = 1e3 * reset / n;
  state.counters["search_ms"] = 1e3 * search / n;
  state.counters["copy_ms"] = 1e3 * copy / n;
  benchmark::DoNotOptimize(m.LABELOUTCOST.data());
}

void KspArgs(benchmark::internal::Benchmark* b) {
  for (int side : {10, 50, 100})
    for (int K : {1, 3, 5})
      for (int P : {1, 12}) b->Args({side, K, P, 1});
  // The whole-workspace reset, for comparison.
  for (int side : {50, 100}) b->Args({side, 3, 12, 0});
}
BENCHMARK(BM_KspDestinationSearch)->Apply(KspArgs)->Unit(benchmark::kMillisecond);

}  // namespace
