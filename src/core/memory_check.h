// The storage constructors' question before a large allocation: does it
// fit in what the system has left? An allocation the system grants beyond
// that kills the run later, when its pages are written, with nothing in the
// error log; asking first lets the run stop with the array's own message.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace mervalton {

struct RunEnv;

// False when `bytes` more would not fit in the memory the system reports
// available (the run's memory_headroom_source). Requests under a megabyte
// are not asked about: they cannot be what exhausts the machine, and asking
// costs a read of the system's figures.
bool fits_in_memory(const RunEnv& env, int64_t bytes);
// The memory the run may still take when `bytes` more would not fit in it;
// nothing when they fit (or are not asked about, or the system does not
// say).
std::optional<int64_t> memory_short_for(const RunEnv& env, int64_t bytes);

// `count` blocks of `each` bytes, saturating instead of wrapping.
int64_t bytes_of(int64_t count, int64_t each);

// Test hook: the headroom reported to the run while this object lives.
class ScopedMemoryHeadroom {
 public:
  ScopedMemoryHeadroom(RunEnv& env, std::function<std::optional<int64_t>()> headroom);
  ~ScopedMemoryHeadroom();
  ScopedMemoryHeadroom(const ScopedMemoryHeadroom&) = delete;
  ScopedMemoryHeadroom& operator=(const ScopedMemoryHeadroom&) = delete;

 private:
  RunEnv& env_;
  std::function<std::optional<int64_t>()> previous_;
};

}  // namespace mervalton
