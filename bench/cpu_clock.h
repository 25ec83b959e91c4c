// The processor time of the calling thread, for the benchmarks that set
// two forms of one computation side by side on a shared machine: time
// spent waiting for a processor counts against neither.
#pragma once

#include <time.h>

namespace mervalton::bench {

inline double thread_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

inline double seconds_since(double t0) {
  return thread_seconds() - t0;
}

}  // namespace mervalton::bench
