// Output formatting cost: the time series and trajectories format millions
// of fields per run.
#include <benchmark/benchmark.h>

#include "core/fixed_layout.h"
#include "core/free_format.h"
#include "core/number_format.h"

namespace {

void BM_FixedField(benchmark::State& state) {
  std::string out;
  float x = 12.3456f;
  for (auto _ : state) {
    // Clearing keeps the string's capacity, so later passes measure formatting rather than buffer
    // growth.
    out.clear();
    for (int i = 0; i < 1000; ++i) mervalton::append_fixed(out, x + static_cast<float>(i), 10, 3);
    benchmark::DoNotOptimize(out.data());
  }
  // Must match the inner loop's 1000, so the rate is per field.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FixedField);

void BM_FreeLine(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      // Each line is a fresh result, so its construction and destruction are timed too.
      auto s = mervalton::free_line(i, "x", static_cast<float>(i) * 0.37f);
      benchmark::DoNotOptimize(s.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FreeLine);

}  // namespace

// Defines main for all benchmarks linked in; a second definition would clash.
BENCHMARK_MAIN();
