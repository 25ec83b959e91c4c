// Cost of deriving the network topology on square street grids with
// two-way links between neighbours: the time per link should stay flat as
// the grid grows (tens of thousands of links and beyond).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "model/model.h"
#include "model/storage.h"

namespace {

using mervalton::Model;

// Nodes numbered row by row; links sorted by upstream, then downstream
// node, as the input reader leaves them.
void make_grid(Model& m, int side) {
  std::vector<std::pair<int32_t, int32_t>> links;
  auto id = [side](int r, int c) { return r * side + c + 1; };
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      if (c + 1 < side) {
        links.push_back({id(r, c), id(r, c + 1)});
        links.push_back({id(r, c + 1), id(r, c)});
      }
      if (r + 1 < side) {
        links.push_back({id(r, c), id(r + 1, c)});
        links.push_back({id(r + 1, c), id(r, c)});
      }
    }
  std::sort(links.begin(), links.end());
  m.NOOFNODES = side * side;
  m.NOOFARCS = static_cast<int32_t>(links.size());
  const int32_t a = m.NOOFARCS;
  m.IUNOD.allocate(a);
  m.IDNOD.allocate(a);
  m.TOPOCONT.allocate(a);
  m.LLINK.allocate(a, 12);
  m.INLINK.allocate(a, 12);
  m.UNODEOFBACKLINK.allocate(a);
  m.BACKTOFORLINK.allocate(a);
  m.FORTOBACKLINK.allocate(a);
  m.BACKPOINTR.allocate(mervalton::ext_plus1(m.NOOFNODES));
  for (int32_t l = 1; l <= a; ++l) {
    m.IUNOD(l) = links[l - 1].first;
    m.IDNOD(l) = links[l - 1].second;
  }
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
