// The storage constructors' one-line helper: creates an array with its
// table's extents and initial value, or writes the array's own message to
// the error log and stops.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/farray.h"
#include "core/free_format.h"
#include "core/memory_check.h"
#include "core/ragged_array.h"
#include "core/run_env.h"
#include "core/run_stop.h"

namespace mervalton {

namespace detail {

inline const char* array_short_name(const char* expr) {
  const char* s = expr;
  for (const char* p = expr; *p; ++p)
    if (*p == '.' || *p == '>' || *p == ':') s = p + 1;
  while (*s == ' ') ++s;
  return s;
}

// Bytes of an array of these extents, saturating instead of wrapping.
template <class T, size_t R>
int64_t array_bytes(const std::array<Dim, R>& dims) {
  int64_t bytes = static_cast<int64_t>(sizeof(T));
  for (const Dim& d : dims) bytes = bytes_of(d.extent(), bytes);
  return bytes;
}

// Bytes of a table of compressed rows of these extents (the rows' cells in
// place of the row and slot extents), saturating instead of wrapping.
template <class T, size_t R>
int64_t ragged_bytes(const std::array<Dim, R>& dims, const RaggedRows* rows, int row_dim,
                     int slot_dim, RowSlots kind = RowSlots::Own) {
  int64_t bytes = static_cast<int64_t>(sizeof(T));
  const int64_t rows_extent = dims[static_cast<size_t>(row_dim - 1)].extent();
  if (kind == RowSlots::Alike)
    bytes = bytes_of(rows_extent, bytes);
  else if (rows)
    bytes = bytes_of(rows->cells(), bytes);
  else
    bytes =
        bytes_of(rows_extent, bytes_of(dims[static_cast<size_t>(slot_dim - 1)].extent(), bytes));
  for (size_t k = 0; k < R; ++k)
    if (static_cast<int>(k) != row_dim - 1 && static_cast<int>(k) != slot_dim - 1)
      bytes = bytes_of(dims[k].extent(), bytes);
  return bytes;
}

// Makes the array unless the test hook fails it or it does not fit in
// the memory left: memory is overcommitted, so an array larger than what is
// left would be granted now and the process killed later, when its pages
// are written. The elements are value-initialised.
template <class T, int R>
bool try_allocate(RunEnv& env, FArray<T, R>& a, const char* name,
                  const std::array<Dim, static_cast<size_t>(R)>& dims) {
  const bool injected = env.fail_allocation && env.fail_allocation(name);
  return !injected && fits_in_memory(env, array_bytes<T>(dims)) &&
         a.allocate_dims(dims, name, env.huge_page_tables > 0);
}

// The same for a table of compressed rows: row r keeps rows->slots(r)
// slots (every row the whole slot extent when rows is null).
template <class T, int R, int RD, int SD>
bool try_allocate(RunEnv& env, RaggedArray<T, R, RD, SD>& a, const char* name,
                  const std::array<Dim, static_cast<size_t>(R)>& dims,
                  std::shared_ptr<const RaggedRows> rows, RowSlots kind = RowSlots::Own) {
  const bool injected = env.fail_allocation && env.fail_allocation(name);
  return !injected && fits_in_memory(env, ragged_bytes<T>(dims, rows.get(), RD, SD, kind)) &&
         a.allocate_dims(dims, std::move(rows), name, env.huge_page_tables > 0, kind);
}

// Gives a newly made array its initial value. It is made value-initialised:
// a zero initial value needs no second pass over memory (the largest link
// tables run to hundreds of megabytes). Records that own storage of their
// own (a node vector per element) cannot be copied and start
// value-initialised, owning nothing.
template <class A, class V>
void set_initial(A& a, const V& value) {
  using T = typename A::value_type;
  if constexpr (std::is_copy_assignable_v<T>) {
    const T init = static_cast<T>(value);
    if constexpr (std::is_arithmetic_v<T>) {
      if (init == T{}) return;
    } else if constexpr (std::has_unique_object_representations_v<T>) {
      // A record whose bytes are all zero is what the new storage holds.
      const T zero{};
      if (std::memcmp(&init, &zero, sizeof(T)) == 0) return;
    }
    a.fill(init);
  }
}

template <class T, int R, class Tuple, size_t... I>
void alloc_from_tuple(RunEnv& env, FArray<T, R>& a, const char* name, std::string_view msg,
                      Tuple& t, std::index_sequence<I...>) {
  static_assert(std::tuple_size_v<Tuple> == R + 1,
                "ALLOC needs one extent per dimension and an initial value");
  const std::array<Dim, R> dims{to_dim(std::get<I>(t))...};
  if (!try_allocate(env, a, name, dims)) STOP_RUN(env, free_line(msg));
  set_initial(a, std::get<R>(t));
}

// Extents first, initial value last.
template <class T, int R, class... A>
void alloc_array(RunEnv& env, FArray<T, R>& a, const char* expr, std::string_view msg,
                 A&&... args) {
  auto t = std::forward_as_tuple(std::forward<A>(args)...);
  alloc_from_tuple(env, a, array_short_name(expr), msg, t, std::make_index_sequence<R>{});
}

}  // namespace detail

// ALLOC(m, m.INCI, "allocate inci error - insufficient memory",
//       rows_or_one(m.NOOFINCIDENTS), 4, 0.0f);
#define ALLOC(env, arr, msg, ...) \
  ::mervalton::detail::alloc_array((env), (arr), #arr, (msg), __VA_ARGS__)

}  // namespace mervalton
