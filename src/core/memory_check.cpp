/*
 * Judges a request against the headroom that a replaceable callback on the run reports; the
 * yes-or-no form negates the optional one, so the two cannot disagree.
 */
#include "core/memory_check.h"

#include <limits>
#include <utility>

#include "core/run_env.h"

namespace mervalton {

namespace {

constexpr int64_t kCheckFloor = int64_t{1} << 20;

}  // namespace

bool fits_in_memory(const RunEnv& env, int64_t bytes) {
  return !memory_short_for(env, bytes);
}

std::optional<int64_t> memory_short_for(const RunEnv& env, int64_t bytes) {
  if (bytes < kCheckFloor || !env.memory_headroom_source) return std::nullopt;
  const std::optional<int64_t> headroom = env.memory_headroom_source();
  // A request equal to the headroom still fits.
  if (headroom && bytes > *headroom) return headroom;
  return std::nullopt;
}

int64_t bytes_of(int64_t count, int64_t each) {
  if (count <= 0 || each <= 0) return 0;
  // Dividing keeps the test itself from overflowing: with each = 8, any count above 2**60 - 1
  // gives the maximum.
  if (count > std::numeric_limits<int64_t>::max() / each)
    return std::numeric_limits<int64_t>::max();
  return count * each;
}

ScopedMemoryHeadroom::ScopedMemoryHeadroom(RunEnv& env,
                                           std::function<std::optional<int64_t>()> headroom)
    : env_(env), previous_(std::exchange(env.memory_headroom_source, std::move(headroom))) {}

ScopedMemoryHeadroom::~ScopedMemoryHeadroom() {
  // Nested overrides must end in reverse order, or a stale source is put back.
  env_.memory_headroom_source = std::move(previous_);
}

}  // namespace mervalton
