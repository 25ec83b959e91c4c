// Cost of deriving the network topology on square street grids with
// two-way links between neighbours: the time per link should stay flat as
// the grid grows (tens of thousands of links and beyond).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "topology.h"

namespace {

using mervalton::Model;

// Links sorted by upstream, then downstream node, as the input reader
// leaves them.
void make_grid(Model& m, int side) {
  auto links = mervalton::bench::grid_links(side);
  std::sort(links.begin(), links.end());
  mervalton::bench::set_links(m, side * side, links);
}

void BM_PrepareNetworkGrid(benchmark::State& state) {
  Model m;
  make_grid(m, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    mervalton::PREPARE_NETWORK(m);
    benchmark::DoNotOptimize(m.INLINK.data());
  }
  state.counters["links"] = m.NOOFARCS;
  state.SetItemsProcessed(state.iterations() * m.NOOFARCS);
}
// 100 x 100 nodes: 39,600 links; 300 x 300: 358,800 links.
BENCHMARK(BM_PrepareNetworkGrid)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
