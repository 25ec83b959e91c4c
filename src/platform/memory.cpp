// The memory figures of a Linux machine, from /proc and the control group,
// the mappings of the tables kept on huge pages and the C library's bound
// for blocks on pages of their own.
#include "platform/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

#include "platform/cgroup.h"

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

size_t whole_pages(size_t bytes) {
  constexpr size_t kPage = 4096;
  return (bytes + kPage - 1) / kPage * kPage;
}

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
  if (const auto room = cgroup_memory_room()) headroom = std::min(headroom, *room);
  rlimit as{};
  if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY) {
    const auto size = proc_kb("/proc/self/status", "VmSize");
    if (size) headroom = std::min(headroom, static_cast<int64_t>(as.rlim_cur) - *size);
  }
  return std::max<int64_t>(headroom, 0);
}

void* map_huge_pages(size_t bytes, size_t huge_page) {
  if (bytes > SIZE_MAX - 2 * huge_page) return nullptr;
  const size_t length = whole_pages(bytes);
  // Map one huge page more and trim both ends, so the table starts on a
  // huge-page boundary and the mapping is exactly its pages.
  const size_t span = length + huge_page;
  void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto base = reinterpret_cast<uintptr_t>(p);
  const uintptr_t start = (base + huge_page - 1) & ~(uintptr_t{huge_page} - 1);
  if (start > base) munmap(p, start - base);
  const uintptr_t tail = start + length;
  if (tail < base + span) munmap(reinterpret_cast<void*>(tail), base + span - tail);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);  // a hint only
#endif
  return reinterpret_cast<void*>(start);
}

void release_pages(void* p, size_t bytes) {
  if (p) munmap(p, whole_pages(bytes));
}

void give_back_pages(void* p, size_t bytes) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  if (!p || page == 0 || (page & (page - 1)) != 0) return;
  const auto begin = reinterpret_cast<uintptr_t>(p);
  if (bytes > UINTPTR_MAX - begin) return;
  const uintptr_t first = (begin + page - 1) & ~(page - 1);
  const uintptr_t last = (begin + bytes) & ~(page - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

void own_pages_from(size_t bytes) {
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD)
  // Setting the bound also fixes it: the library no longer moves it, nor
  // the heap's trim bound with it. A refusal (a bound beyond what the
  // library allows) changes nothing.
  if (bytes <= static_cast<size_t>(INT32_MAX)) mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes));
#else
  (void)bytes;
#endif
}

}  // namespace mervalton
