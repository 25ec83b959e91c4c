// Dense multi-dimensional arrays with a lower and upper bound per dimension,
// first index fastest, as the model's tables are laid out.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "core/huge_pages.h"

namespace mervalton {

// Index range lo..hi of one dimension; empty when hi < lo.
struct Dim {
  int64_t lo = 1;
  int64_t hi = 0;
  constexpr int64_t extent() const { return hi >= lo ? hi - lo + 1 : 0; }
};

// Extent helpers for the storage tables.
constexpr Dim ext(int64_t c) {
  return Dim{1, std::max<int64_t>(c, 0)};
}
constexpr Dim ext_plus1(int64_t c) {
  return Dim{1, std::max<int64_t>(c + 1, 0)};
}
constexpr Dim rows_or_one(int64_t c) {
  return Dim{1, std::max<int64_t>(c, 1)};
}
constexpr Dim dim(int64_t lo, int64_t hi) {
  return Dim{lo, hi};
}

namespace detail {
inline Dim to_dim(const Dim& d) {
  return d;
}
template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
Dim to_dim(I n) {
  return ext(static_cast<int64_t>(n));
}
[[noreturn]] void farray_bounds_failure(const char* name, int dim, int64_t index, int64_t lo,
                                        int64_t hi);
[[noreturn]] void farray_unallocated_failure(const char* name);

// Which making of an array its contents are: each making of the array, and
// each move of other contents into it, counts on from the highest count
// either side has seen, so no two contents an array holds share a number.
// A moved array carries its count along. The count is the array's own, so
// arrays made on several threads at once share nothing.
class FArrayMaking {
 public:
  FArrayMaking() = default;
  FArrayMaking(FArrayMaking&&) noexcept = default;
  FArrayMaking& operator=(FArrayMaking&& o) noexcept {
    count_ = std::max(count_, o.count_) + 1;
    current_ = o.current_ != 0 ? count_ : 0;
    return *this;
  }
  void made() { current_ = ++count_; }
  void released() { current_ = 0; }
  uint64_t current() const { return current_; }

 private:
  uint64_t count_ = 0;    // makings this array has counted
  uint64_t current_ = 0;  // that of the present contents; 0 while there are none
};
}  // namespace detail

template <class T, int Rank>
class FArray {
  static_assert(Rank >= 1 && Rank <= 7, "FArray rank must be 1..7");

 public:
  using value_type = T;
  static constexpr int rank = Rank;

  FArray() = default;
  FArray(const FArray&) = delete;
  FArray& operator=(const FArray&) = delete;
  FArray(FArray&&) noexcept = default;
  FArray& operator=(FArray&&) noexcept = default;

  // Creates the array with every element value-initialised. Fails (false)
  // when the array already exists, the element count overflows or memory
  // runs out; the array is then unchanged. A large table of plain elements
  // goes on huge pages when `huge_pages` is set (core/huge_pages.h).
  bool allocate_dims(const std::array<Dim, Rank>& dims, const char* name = nullptr,
                     bool huge_pages = false) {
    if (allocated_) return false;
    int64_t count = 1;
    for (const Dim& d : dims) {
      int64_t e = d.extent();
      if (e != 0 && count > std::numeric_limits<int64_t>::max() / e) return false;
      count *= e;
    }
    if (static_cast<uint64_t>(count) > std::numeric_limits<size_t>::max() / sizeof(T)) return false;
    Storage p = make_storage(static_cast<size_t>(count == 0 ? 1 : count), huge_pages);
    if (!p) return false;
    data_ = std::move(p);
    count_ = count;
    int64_t stride = 1;
    base_ = 0;
    for (int k = 0; k < Rank; ++k) {
      lo_[k] = dims[k].lo;
      hi_[k] = dims[k].lo + dims[k].extent() - 1;
    }
    for (int o = 0; o < Rank; ++o) {
      const int k = order_[o];
      stride_[k] = stride;
      base_ -= lo_[k] * stride;
      stride *= dims[k].extent();
    }
    if (name) name_ = name;
    allocated_ = true;
    making_.made();
    return true;
  }

  // Extents as counts (1..n) or Dims, one per dimension.
  template <class... D, std::enable_if_t<sizeof...(D) == Rank, int> = 0>
  bool allocate(D... d) {
    return allocate_dims(std::array<Dim, Rank>{detail::to_dim(d)...}, nullptr);
  }

  // Memory order of the dimensions for the allocations that follow, given
  // as the 1-based dimensions from the fastest to the slowest; by default
  // the first index runs fastest. Indexing is the same in every order: only
  // where the elements lie changes, so that a hot routine finds together in
  // memory what it reads together. False (and no change) while the array
  // exists or when the list is not an order of the dimensions.
  bool set_order(const std::array<int, Rank>& fastest_first) {
    if (allocated_) return false;
    std::array<bool, Rank> seen{};
    for (int d : fastest_first) {
      if (d < 1 || d > Rank || seen[d - 1]) return false;
      seen[d - 1] = true;
    }
    for (int o = 0; o < Rank; ++o) order_[o] = fastest_first[o] - 1;
    return true;
  }

  // Distance in elements between neighbours along dimension d (1-based).
  int64_t stride(int d) const { return stride_[d - 1]; }

  // Releases the storage; false when there was nothing to release.
  bool deallocate() {
    if (!allocated_) return false;
    data_.reset();
    allocated_ = false;
    count_ = 0;
    making_.released();
    return true;
  }

  bool allocated() const { return allocated_; }
  // Which making of the array this is, shared with no other making of the
  // same array (0 while there is none): a table derived from an array's
  // contents knows by it that the array was made afresh, even where the
  // new storage lies at the old address.
  uint64_t making() const { return making_.current(); }
  int64_t size() const { return count_; }
  // dim is 1-based, as in the tables.
  int64_t size(int d) const { return allocated_ ? hi_[d - 1] - lo_[d - 1] + 1 : 0; }
  int64_t lbound(int d) const { return lo_[d - 1]; }
  int64_t ubound(int d) const { return hi_[d - 1]; }
  const std::string& name() const { return name_; }
  void set_name(const char* n) { name_ = n ? n : ""; }

  void fill(const T& v) {
    if (allocated_) std::fill(data_.get(), data_.get() + count_, v);
  }

  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  T* begin() { return data_.get(); }
  T* end() { return data_.get() + count_; }
  const T* begin() const { return data_.get(); }
  const T* end() const { return data_.get() + count_; }

  // True when the index lies within the bounds (for callers that must test).
  template <class... I>
  bool contains(I... idx) const {
    static_assert(sizeof...(I) == Rank, "wrong number of indices");
    if (!allocated_) return false;
    const int64_t iv[Rank] = {static_cast<int64_t>(idx)...};
    for (int k = 0; k < Rank; ++k)
      if (iv[k] < lo_[k] || iv[k] > hi_[k]) return false;
    return true;
  }

  template <class... I>
  T& operator()(I... idx) {
    return data_[offset(idx...)];
  }
  template <class... I>
  const T& operator()(I... idx) const {
    return data_[offset(idx...)];
  }

 private:
  template <class... I>
  size_t offset(I... idx) const {
    static_assert(sizeof...(I) == Rank, "wrong number of indices");
    const int64_t iv[Rank] = {static_cast<int64_t>(idx)...};
#ifdef MERVALTON_CHECK_BOUNDS
    if (!allocated_) detail::farray_unallocated_failure(name_.c_str());
    for (int k = 0; k < Rank; ++k)
      if (iv[k] < lo_[k] || iv[k] > hi_[k])
        detail::farray_bounds_failure(name_.c_str(), k + 1, iv[k], lo_[k], hi_[k]);
#endif
    int64_t off = base_;
    for (int k = 0; k < Rank; ++k) off += iv[k] * stride_[k];
    return static_cast<size_t>(off);
  }

  // Plain element types come zeroed from the system, so a large table costs
  // nothing until it is written; other elements are value-initialised.
  static constexpr bool kPlain =
      std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>;
  struct Release {
    size_t mapped = 0;  // bytes of a table on its own mapping, else 0
    void operator()(T* p) const {
      if constexpr (kPlain) {
        if (mapped != 0)
          detail::huge_table_release(p, mapped);
        else
          std::free(p);
      } else {
        delete[] p;
      }
    }
  };
  using Storage = std::unique_ptr<T[], Release>;
  static Storage make_storage(size_t n, bool huge_pages) {
    if constexpr (kPlain) {
      const size_t bytes = n * sizeof(T);
      if (bytes >= detail::kHugeTableBytes && huge_pages) {
        void* p = detail::huge_table_zeroed(bytes);
        return p ? Storage(static_cast<T*>(p), Release{bytes}) : Storage(nullptr, Release{});
      }
      return Storage(static_cast<T*>(std::calloc(n, sizeof(T))));
    } else {
      (void)huge_pages;
      return Storage(new (std::nothrow) T[n]());
    }
  }
  Storage data_;
  int64_t count_ = 0;
  int64_t base_ = 0;
  std::array<int64_t, Rank> lo_{};
  std::array<int64_t, Rank> hi_{};
  std::array<int64_t, Rank> stride_{};
  std::array<int, Rank> order_ = [] {
    std::array<int, Rank> o{};
    for (int k = 0; k < Rank; ++k) o[k] = k;
    return o;
  }();
  bool allocated_ = false;
  detail::FArrayMaking making_;
  std::string name_;
};

}  // namespace mervalton
