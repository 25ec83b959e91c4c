#include "core/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace mervalton::detail {

namespace {
size_t whole_pages(size_t bytes) {
  constexpr size_t kPage = 4096;
  return (bytes + kPage - 1) / kPage * kPage;
}
}  // namespace

void* huge_table_zeroed(size_t bytes) {
  if (bytes > SIZE_MAX - 2 * kHugeTableBytes) return nullptr;
  const size_t length = whole_pages(bytes);
  // Map one huge page more and trim both ends, so the table starts on a
  // huge-page boundary and the mapping is exactly its pages.
  const size_t span = length + kHugeTableBytes;
  void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto base = reinterpret_cast<uintptr_t>(p);
  const uintptr_t start = (base + kHugeTableBytes - 1) & ~(uintptr_t{kHugeTableBytes} - 1);
  if (start > base) munmap(p, start - base);
  const uintptr_t tail = start + length;
  if (tail < base + span) munmap(reinterpret_cast<void*>(tail), base + span - tail);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);  // a hint only
#endif
  return reinterpret_cast<void*>(start);
}

void huge_table_release(void* p, size_t bytes) {
  if (p) munmap(p, whole_pages(bytes));
}

}  // namespace mervalton::detail
