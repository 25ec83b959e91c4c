// Large tables on huge pages. The kernel here gives huge pages only to
// memory that asks for them, and a table of megabytes read all over at every
// step on 4 KB pages misses the address-translation cache at nearly every
// touch.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace mervalton {

namespace detail {
// Zeroed pages of a mapping of their own, aligned to and asking for huge
// pages; null when memory runs out. The release takes the size asked for.
inline constexpr size_t kHugeTableBytes = size_t{2} << 20;
void* huge_table_zeroed(size_t bytes);
void huge_table_release(void* p, size_t bytes);
}  // namespace detail

struct RunEnv;

// While one lives, the large plain tables the run's storage constructors
// make (ALLOC) take huge pages. Only for tables read all over at every step
// (the per-vehicle fields): a huge page is cleared whole and can wait for
// the kernel to gather one, which tables read in a few places (the path
// trees) pay for and never win back. The mark is the run's own, set by the
// run's thread while it makes the vehicle storage, when no other thread of
// the run allocates; a table a thread makes by FArray::allocate never
// takes huge pages.
class HugePageTables {
 public:
  explicit HugePageTables(RunEnv& env);
  ~HugePageTables();
  HugePageTables(const HugePageTables&) = delete;
  HugePageTables& operator=(const HugePageTables&) = delete;

 private:
  RunEnv& env_;
};

// Allocator of a growing container read all over at every step (the pool
// of vehicle-list nodes): from a huge-page mapping once it reaches the size
// of one huge page, from the heap below that.
template <class T>
struct HugePageAllocator {
  using value_type = T;
  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) {}

  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const size_t bytes = n * sizeof(T);
    if (bytes < detail::kHugeTableBytes) return std::allocator<T>().allocate(n);
    void* p = detail::huge_table_zeroed(bytes);
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) {
    if (n * sizeof(T) < detail::kHugeTableBytes)
      std::allocator<T>().deallocate(p, n);
    else
      detail::huge_table_release(p, n * sizeof(T));
  }
  template <class U>
  bool operator==(const HugePageAllocator<U>&) const {
    return true;
  }
};

}  // namespace mervalton
