// Cost of turning node pairs into links, as the loaders and the mover do
// for every path node: a look-up walks only the star of one node, so the
// time per look-up should not grow with the network.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "model/network_lookups.h"
#include "topology.h"

namespace {

using mervalton::Model;

// A ring road of n nodes, both directions, with a one-way chord from every
// node to the node a fifth of the ring ahead: four links enter most nodes.
void make_ring(Model& m, int32_t n) {
  std::vector<mervalton::bench::NodePair> links;
  for (int32_t v = 1; v <= n; ++v) {
    const int32_t next = v % n + 1;
    links.push_back({v, next});
    links.push_back({next, v});
    links.push_back({v, (v - 1 + n / 5) % n + 1});
  }
  std::sort(links.begin(), links.end());
  mervalton::bench::set_links(m, n, links);
  mervalton::PREPARE_NETWORK(m);
}

void BM_LinkFromNodePair(benchmark::State& state) {
  Model m;
  make_ring(m, static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t l = 1; l <= m.NOOFARCS; ++l)
      sum += mervalton::GETFLINKFROMNODE(m, m.IUNOD(l), m.IDNOD(l));
    benchmark::DoNotOptimize(sum);
  }
  state.counters["links"] = m.NOOFARCS;
  state.SetItemsProcessed(state.iterations() * m.NOOFARCS);
}
// 3,000 to 300,000 links.
BENCHMARK(BM_LinkFromNodePair)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
