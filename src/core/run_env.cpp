// The threads of the loops that run on several: one pool for them all, so
// a thread the system refuses is found once and reported once.
#include "core/run_env.h"

#include <algorithm>
#include <string>

#include "core/run_stop.h"

namespace mervalton {

int32_t loop_threads(RunEnv& env, int32_t wanted) {
  if (wanted <= 1) return 1;
  if (!env.pool) env.pool = std::make_unique<WorkerPool>(0, env.platform.start_thread);
  const bool refused_before = env.pool->start_failed();
  const int32_t got = 1 + env.pool->grow(wanted - 1);
  if (env.pool->start_failed() && !refused_before) {
    // The growing ends for good at a refused start: what the run could
    // have used is its thread setting, what it has is what started.
    const std::string n = std::to_string(got);
    log_warning(env, " only " + n + " of " + std::to_string(std::max(env.threads, wanted)) +
                         " threads could be started; the run goes on with " + n);
  }
  return std::min(wanted, got);
}

}  // namespace mervalton
