#include "core/memory_check.h"

#include <limits>
#include <utility>

#include "platform/memory.h"

namespace mervalton {

namespace {

constexpr int64_t kCheckFloor = int64_t{1} << 20;

std::function<std::optional<int64_t>()>& headroom_source() {
  static std::function<std::optional<int64_t>()> source = memory_headroom;
  return source;
}

}  // namespace

bool fits_in_memory(int64_t bytes) {
  if (bytes < kCheckFloor) return true;
  const std::optional<int64_t> headroom = headroom_source()();
  return !headroom || bytes <= *headroom;
}

int64_t bytes_of(int64_t count, int64_t each) {
  if (count <= 0 || each <= 0) return 0;
  if (count > std::numeric_limits<int64_t>::max() / each) return std::numeric_limits<int64_t>::max();
  return count * each;
}

ScopedMemoryHeadroom::ScopedMemoryHeadroom(std::function<std::optional<int64_t>()> headroom)
    : previous_(std::exchange(headroom_source(), std::move(headroom))) {}

ScopedMemoryHeadroom::~ScopedMemoryHeadroom() { headroom_source() = std::move(previous_); }

}  // namespace mervalton
