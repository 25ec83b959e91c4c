// The ranges are several per thread: a thread woken late, on a machine
// whose processors other programs use, then leaves its ranges to the
// others rather than holding up the step.
#include "linkmodel/link_ranges.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include "core/worker_pool.h"

namespace mervalton {

namespace {

constexpr int32_t kRangesPerThread = 4;

}  // namespace

void for_link_ranges(Model& m, int32_t n,
                     const std::function<void(int32_t first, int32_t last)>& work) {
  if (n < 1) return;
  const int64_t per_thread = std::max<int64_t>(m.links_per_thread, 1);
  const int32_t threads = static_cast<int32_t>(std::min<int64_t>(m.threads, n / per_thread));
  if (threads > 1 && (!m.ksp_pool || m.ksp_pool->workers() < threads - 1)) {
    // Without the threads the loop runs on this one alone.
    try {
      m.ksp_pool = std::make_unique<WorkerPool>(threads - 1);
    } catch (const std::system_error&) {
      m.ksp_pool.reset();
    }
  }
  if (threads <= 1 || !m.ksp_pool) {
    work(1, n);
    return;
  }
  const int32_t ranges = std::min(n, threads * kRangesPerThread);
  m.ksp_pool->run(ranges, threads, [&](int, int32_t j) {
    const int32_t first = static_cast<int32_t>(int64_t{n} * j / ranges) + 1;
    const int32_t last = static_cast<int32_t>(int64_t{n} * (j + 1) / ranges);
    work(first, last);
  });
}

}  // namespace mervalton
