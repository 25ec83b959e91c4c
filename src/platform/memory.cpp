// The memory figures of a Linux machine, from /proc and the control group.
#include "platform/memory.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

namespace mervalton {

namespace {

// The value of a "Key:   123 kB" line of a /proc file, in bytes.
std::optional<int64_t> proc_kb(const char* file, const char* key) {
  std::ifstream in(file);
  std::string line;
  const size_t n = std::strlen(key);
  while (std::getline(in, line)) {
    if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':') {
      try {
        return std::stoll(line.substr(n + 1)) * 1024;
      } catch (const std::exception&) {
        return std::nullopt;
      }
    }
  }
  return std::nullopt;
}

// The one number of a control-group file; nothing for "max" or no file.
std::optional<int64_t> file_number(const char* file) {
  std::ifstream in(file);
  std::string word;
  if (!(in >> word) || word == "max") return std::nullopt;
  try {
    return std::stoll(word);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCheckerReservesMemory = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(thread_sanitizer)
constexpr bool kCheckerReservesMemory = true;
#else
constexpr bool kCheckerReservesMemory = false;
#endif
#else
constexpr bool kCheckerReservesMemory = false;
#endif

}  // namespace

std::optional<int64_t> memory_headroom() {
  if (kCheckerReservesMemory) return std::nullopt;
  const auto available = proc_kb("/proc/meminfo", "MemAvailable");
  if (!available) return std::nullopt;
  // Zeroed arrays are reserved at once but take memory page by page as
  // they are written: what is reserved and not yet resident is spoken for.
  int64_t headroom = *available;
  const auto data = proc_kb("/proc/self/status", "VmData");
  const auto resident = proc_kb("/proc/self/status", "RssAnon");
  if (data && resident && *data > *resident) headroom -= *data - *resident;
  const auto limit = file_number("/sys/fs/cgroup/memory.max");
  const auto used = file_number("/sys/fs/cgroup/memory.current");
  if (limit && used) headroom = std::min(headroom, *limit - *used);
  rlimit as{};
  if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY) {
    const auto size = proc_kb("/proc/self/status", "VmSize");
    if (size) headroom = std::min(headroom, static_cast<int64_t>(as.rlim_cur) - *size);
  }
  return std::max<int64_t>(headroom, 0);
}

}  // namespace mervalton
