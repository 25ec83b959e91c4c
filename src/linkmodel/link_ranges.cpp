// The ranges are several per thread: a thread woken late, on a machine
// whose processors other programs use, then leaves its ranges to the
// others rather than holding up the step.
#include "linkmodel/link_ranges.h"

#include <algorithm>

namespace mervalton {

namespace {

constexpr int32_t kRangesPerThread = 4;

}  // namespace

void for_link_ranges(Model& m, int32_t n,
                     const std::function<void(int32_t first, int32_t last)>& work) {
  if (n < 1) return;
  const int64_t per_thread = std::max<int64_t>(m.links_per_thread, 1);
  const int32_t threads =
      loop_threads(m, static_cast<int32_t>(std::min<int64_t>(m.threads, n / per_thread)));
  if (threads <= 1) {
    work(1, n);
    return;
  }
  const auto ranges =
      static_cast<int32_t>(std::min<int64_t>(n, int64_t{threads} * kRangesPerThread));
  m.pool->run(ranges, threads, [&](int, int32_t j) {
    const int32_t first = static_cast<int32_t>(int64_t{n} * j / ranges) + 1;
    const int32_t last = static_cast<int32_t>(int64_t{n} * (j + 1) / ranges);
    work(first, last);
  });
}

}  // namespace mervalton
