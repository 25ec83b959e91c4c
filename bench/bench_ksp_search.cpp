// Time per destination of the k-shortest-path label search on square street
// grids with a few virtual destinations, split into the workspace reset,
// the search itself and the copy into the stored path tables, and set
// against the frozen copy of the search as it was before it was made fast
// (tests/paths/ksp_oracle.h) and a plain Dijkstra over the same links and
// times.
//
// Grid links are two-way between neighbours, 0.1 to 5 minutes free time
// scaled by 1 to 3 per path interval; turns cost 0 straight on, 0.2 right,
// 0.5 left and 99999 for a U-turn; 5 % of the links carry a toll. Each
// destination is a virtual node entered by connectors from 3 grid nodes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "cpu_clock.h"
#include "frozen_compare.h"
#include "paths/ksp_oracle.h"
#include "paths/paths.h"
#include "seeded_draws.h"
#include "street_grid.h"

namespace {

using mervalton::Model;
using mervalton::bench::StreetGrid;
using mervalton::testing::draw_real;
namespace oracle = mervalton::testing::ksp_oracle;
using mervalton::bench::seconds_since;
using mervalton::bench::thread_seconds;

constexpr int kDestinations = 8;
constexpr float kPathIntMinutes = 5.0f;

StreetGrid make_network(Model& m, int side) {
  return mervalton::bench::make_street_grid(m, side, side, kDestinations, [](int) { return 3; });
}

void fill_costs(Model& m, const StreetGrid& g) {
  std::mt19937 rng(777);
  const int32_t P = m.NOOFPATHINT;
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    const int32_t b = m.FORTOBACKLINK(l);
    const float ff = draw_real(rng, 0.1f, 5.0f);
    const bool toll = draw_real(rng, 0.0f, 1.0f) < 0.05f;
    for (int32_t t = 1; t <= P; ++t) {
      m.TTIME(b, t) = ff * (t == 1 ? 1.0f : draw_real(rng, 1.0f, 3.0f));
      m.COST(b, 1, 1, t) = toll ? 2.0f : 0.0f;
      // Every turn onto the link: the tables hold those from its upstream
      // node's entering links.
      for (int32_t a = 1; a <= m.TTPENALTY.slots(b); ++a) {
        const float pen = mervalton::bench::slot_penalty(m, g, b, a);
        m.TTPENALTY(b, t, a) = pen;
        m.TTMARGINAL(t, b, a) = static_cast<float>(double(m.TTIME(b, t)) + double(pen));
      }
    }
  }
}

// The yardstick: a binary-heap Dijkstra from the destination backwards over
// the same links, one per path interval and rank, each with the interval's
// link times and no turns. Its arrays are plain copies made beforehand, so
// it pays nothing for the model's tables.
class Reference {
 public:
  explicit Reference(const Model& m) : n_(m.NOOFNODES), P_(m.NOOFPATHINT) {
    first_.resize(static_cast<size_t>(n_ + 2));
    for (int32_t i = 1; i <= n_ + 1; ++i) first_[static_cast<size_t>(i)] = m.BACKPOINTR(i);
    up_.resize(static_cast<size_t>(m.NOOFARCS + 1));
    times_.resize(static_cast<size_t>(P_) * static_cast<size_t>(m.NOOFARCS + 1));
    for (int32_t b = 1; b <= m.NOOFARCS; ++b) {
      up_[static_cast<size_t>(b)] = m.UNODEOFBACKLINK(b);
      for (int32_t t = 1; t <= P_; ++t) times_[index(t, b)] = m.TTIME(b, t);
    }
    dist_.resize(static_cast<size_t>(n_ + 1));
  }

  // K x intervals searches towards dest; returns a checksum of the times.
  double run(int32_t dest, int32_t K) {
    double sum = 0;
    for (int32_t k = 1; k <= K; ++k)
      for (int32_t t = 1; t <= P_; ++t) sum += search(dest, t);
    return sum;
  }

 private:
  size_t index(int32_t t, int32_t b) const {
    return static_cast<size_t>(t - 1) * (up_.size()) + static_cast<size_t>(b);
  }

  double search(int32_t dest, int32_t t) {
    using Entry = std::pair<float, int32_t>;
    std::fill(dist_.begin(), dist_.end(), 3000000.0f);
    heap_.clear();
    dist_[static_cast<size_t>(dest)] = 0.0f;
    heap_.push_back({0.0f, dest});
    const float* tt = &times_[index(t, 0)];
    while (!heap_.empty()) {
      std::pop_heap(heap_.begin(), heap_.end(), std::greater<Entry>());
      const auto [d, i] = heap_.back();
      heap_.pop_back();
      if (d > dist_[static_cast<size_t>(i)]) continue;
      for (int32_t b = first_[static_cast<size_t>(i)]; b < first_[static_cast<size_t>(i + 1)];
           ++b) {
        const int32_t j = up_[static_cast<size_t>(b)];
        const float nd = d + tt[b];
        if (nd < dist_[static_cast<size_t>(j)]) {
          dist_[static_cast<size_t>(j)] = nd;
          heap_.push_back({nd, j});
          std::push_heap(heap_.begin(), heap_.end(), std::greater<Entry>());
        }
      }
    }
    double s = 0;
    for (float v : dist_) s += v;
    return s;
  }

  int32_t n_, P_;
  std::vector<int32_t> first_, up_;
  std::vector<float> times_, dist_;
  std::vector<std::pair<float, int32_t>> heap_;
};

struct Setup {
  Model m;
  StreetGrid g;
  Setup(int side, int32_t K, int32_t P) {
    g = make_network(m, side);
    m.NOOFKPATHS = K;
    m.SEQLOADFLAG = 0;  // as in an assignment iteration: the numbering tables exist
    m.SIMHORIZON = static_cast<float>(P - 1);
    m.SIMINTERVAL = 1.0f;
    m.AGGINTERVAL = 1;
    m.PATHINTMINUTES = kPathIntMinutes;
    mervalton::ALLOCATE_KSP(m, 1);
    fill_costs(m, g);
    m.KAY = m.NOOFKPATHS;
    m.CURLT = m.CURIOC = m.CURDESTSLOT = 1;
    // As a path computation searches its destinations: on the cost tables
    // it built for all of them, held through its searches.
    ++m.ksp_tables_edition;
    m.ksp_tables_held = true;
  }
};

// Arguments: grid side, K, path intervals. Each iteration searches the
// next destination (reset, search, store) as a path computation does, on
// tables held for all its destinations, then the frozen copy of the
// search as it was before it was made fast and the yardstick do the same
// towards it, so their ratios are taken under the same load; the stored
// tables of the two searches are compared after every iteration. The
// counters are the thread's processor time, which the other work on a
// shared machine disturbs far less than the time on the clock.
void BM_KspDestinationSearch(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)), static_cast<int32_t>(state.range(1)),
          static_cast<int32_t>(state.range(2)));
  Model& m = s.m;
  Reference ref(m);
  oracle::OracleState o;
  oracle::allocate(m, o);

  double reset = 0, search = 0, copy = 0, frozen = 0, reference = 0, check = 0;
  std::vector<int32_t> scans;
  m.ksp_scan_trace = &scans;
  int dest = 0;
  bool same = true;
  auto one = [&](bool timed) {
    m.KSP_DESTNODE = s.g.destination_node(1 + dest);
    dest = (dest + 1) % kDestinations;
    double t0 = thread_seconds();
    mervalton::KSPCOST_INIT(m);
    const double r = seconds_since(t0);
    t0 = thread_seconds();
    mervalton::KSPCOST_CALCULATE(m);
    const double c = seconds_since(t0);
    t0 = thread_seconds();
    mervalton::KSPCOST_INTEGRATE(m);
    const double w = seconds_since(t0);
    if (timed) state.PauseTiming();
    t0 = thread_seconds();
    oracle::KSPCOST_INIT(m, o);
    oracle::KSPCOST_CALCULATE(m, o);
    oracle::KSPCOST_INTEGRATE(m, o);
    const double f = seconds_since(t0);
    t0 = thread_seconds();
    check += ref.run(m.KSP_DESTNODE, m.KAY);
    const double y = seconds_since(t0);
    same = same && mervalton::bench::same_trees(m, o, false);
    if (!timed) return;
    state.ResumeTiming();
    reset += r;
    search += c;
    copy += w;
    frozen += f;
    reference += y;
  };
  one(false);  // the first reset after creation fills everything
  for (auto _ : state) one(true);
  if (!same) state.SkipWithError("the stored tables differ from the frozen search's");
  const double n = static_cast<double>(state.iterations());
  const double now = reset + search + copy;
  state.counters["nodes"] = m.NOOFNODES;
  state.counters["scans_per_node"] = static_cast<double>(scans.size()) / (n + 1.0) / m.NOOFNODES;
  state.counters["reset_ms"] = 1e3 * reset / n;
  state.counters["search_ms"] = 1e3 * search / n;
  state.counters["copy_ms"] = 1e3 * copy / n;
  state.counters["frozen_ms"] = 1e3 * frozen / n;
  state.counters["reference_ms"] = 1e3 * reference / n;
  state.counters["x_reference"] = now / reference;
  state.counters["frozen_x_reference"] = frozen / reference;
  state.counters["speedup"] = frozen / now;
  benchmark::DoNotOptimize(check);
  benchmark::DoNotOptimize(m.LABELOUTCOST.data());
}

void KspArgs(benchmark::internal::Benchmark* b) {
  for (int side : {10, 50, 100})
    for (int K : {1, 3, 5})
      for (int P : {1, 12}) b->Args({side, K, P});
}
BENCHMARK(BM_KspDestinationSearch)->Apply(KspArgs)->Unit(benchmark::kMillisecond);

// The rolling form of the search on the same grids, towards the same
// destinations in turn: reset and search from a clock whose minute opens
// the window, against the full search of the same destination in the same
// run. Arguments: grid side, K, path intervals, window start in minutes;
// a start of 1 labels every interval, as the full search does.
void BM_KspRollingSearch(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)), static_cast<int32_t>(state.range(1)),
          static_cast<int32_t>(state.range(2)));
  Model& m = s.m;
  m.SIMCLOCK = 60.0f * static_cast<float>(state.range(3));
  double rolling = 0, full = 0;
  int dest = 0;
  auto one = [&](bool timed) {
    m.KSP_DESTNODE = s.g.destination_node(1 + dest);
    dest = (dest + 1) % kDestinations;
    double t0 = thread_seconds();
    mervalton::KSPCOST_INIT(m);
    mervalton::KSPCOST_CALCULATE_ZEB(m);
    const double r = seconds_since(t0);
    if (timed) state.PauseTiming();
    t0 = thread_seconds();
    mervalton::KSPCOST_INIT(m);
    mervalton::KSPCOST_CALCULATE(m);
    const double f = seconds_since(t0);
    if (!timed) return;
    state.ResumeTiming();
    rolling += r;
    full += f;
  };
  one(false);  // the first reset after creation fills everything
  for (auto _ : state) one(true);
  const double n = static_cast<double>(state.iterations());
  state.counters["rolling_ms"] = 1e3 * rolling / n;
  state.counters["full_ms"] = 1e3 * full / n;
  state.counters["x_full"] = rolling / full;
  benchmark::DoNotOptimize(m.LABELCOST.data());
}
void RollingArgs(benchmark::internal::Benchmark* b) {
  for (int K : {1, 3})
    for (int start : {1, 7}) b->Args({50, K, 12, start});
}
BENCHMARK(BM_KspRollingSearch)->Apply(RollingArgs)->Unit(benchmark::kMillisecond);

// The yardstick alone, over the same destinations in the same order.
void BM_DijkstraReference(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)), static_cast<int32_t>(state.range(1)),
          static_cast<int32_t>(state.range(2)));
  Reference ref(s.m);
  double check = 0;
  int dest = 0;
  for (auto _ : state) {
    check += ref.run(s.g.destination_node(1 + dest), s.m.KAY);
    dest = (dest + 1) % kDestinations;
  }
  benchmark::DoNotOptimize(check);
}
void ReferenceArgs(benchmark::internal::Benchmark* b) {
  for (int side : {10, 50, 100})
    for (int K : {1, 3, 5})
      for (int P : {1, 12}) b->Args({side, K, P});
}
BENCHMARK(BM_DijkstraReference)->Apply(ReferenceArgs)->Unit(benchmark::kMillisecond);

}  // namespace
