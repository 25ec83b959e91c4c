// The persistent path sets of the path-flow assignment's other form: their
// first build from the cell lists and their growth. A set's flows must
// belong to the vehicles its cell moves, so the build reads the cell lists
// themselves rather than filing the vehicles again by a rule of its own.
#include "assignment/pathsets.h"

#include <algorithm>
#include <string>
#include <utility>

#include "assignment/muc_classes.h"
#include "core/alloc.h"

namespace mervalton {

namespace {

constexpr int32_t kSlotsPerGrowth = 5;

const CellTables& cls(int c) {
  return assignment_class(c).cells;
}

bool sets_exist(const Model& m, int c) {
  const CellTables& k = cls(c);
  return (m.*k.odtk).allocated() && (m.*k.odtk_nodesum).allocated() &&
         (m.*k.odtk_numveh).allocated();
}

// Replaces a set array by one with `slots` path slots, the old contents
// first. The slot is the slowest index, so slots 1..c of every cell are
// the old array's elements in order, and the copy keeps every bit.
template <class T>
void widen(Model& m, FArray<T, 4>& a, const char* name, const char* msg, int32_t slots) {
  const int64_t z = a.size(1), d = a.size(2), t = a.size(3);
  FArray<T, 4> old = std::move(a);
  a = FArray<T, 4>();
  detail::alloc_array(m, a, name, msg, z, d, t, slots, T{});
  std::copy(old.begin(), old.end(), a.begin());
}

}  // namespace

void grow_path_sets(Model& m, int c) {
  if (!sets_exist(m, c)) return;
  const CellTables& k = cls(c);
  int32_t& cap = m.*k.odtkcap;
  // Raised before the new arrays are made, as a stop on memory leaves it.
  cap += kSlotsPerGrowth;
  // One array at a time, so at most the old and the new copy of one of
  // them exist together.
  widen(m, m.*k.odtk_nodesum, k.odtk_nodesum_name,
        "allocate ODTK_nodesum error-insufficient memory", cap);
  widen(m, m.*k.odtk_numveh, k.odtk_numveh_name, "allocate ODTK_numveh error-insufficient memory",
        cap);
}

int32_t path_set_count(const Model& m, int c, int32_t z, int32_t d, int32_t t) {
  return (m.*cls(c).odtk)(z, d, t);
}

int32_t path_set_nodesum(const Model& m, int c, int32_t z, int32_t d, int32_t t, int32_t k) {
  return (m.*cls(c).odtk_nodesum)(z, d, t, k);
}

float& path_set_flow(Model& m, int c, int32_t z, int32_t d, int32_t t, int32_t k) {
  return (m.*cls(c).odtk_numveh)(z, d, t, k);
}

int32_t path_set_find(const Model& m, int c, int32_t z, int32_t d, int32_t t, int32_t s) {
  const FArray<int32_t, 4>& sums = m.*cls(c).odtk_nodesum;
  const int32_t n = path_set_count(m, c, z, d, t);
  for (int32_t q = 1; q <= n; ++q)
    if (sums(z, d, t, q) == s) return q;
  return 0;
}

int32_t path_set_slot(Model& m, int c, int32_t z, int32_t d, int32_t t, int32_t s) {
  if (const int32_t q = path_set_find(m, c, z, d, t, s)) return q;
  const CellTables& k = cls(c);
  if (path_set_count(m, c, z, d, t) + 1 > m.*k.odtkcap) grow_path_sets(m, c);
  const int32_t q = ++(m.*k.odtk)(z, d, t);
  (m.*k.odtk_nodesum)(z, d, t, q) = s;
  return q;
}

void build_initial_path_sets(Model& m, int c) {
  const CellTables& k = cls(c);
  const CellLists& list = m.*k.list;
  if (!sets_exist(m, c) || !list.allocated()) return;
  const FArray<int32_t, 3>& count = m.*k.odtk;
  // A cell's list holds its vehicles in increasing number, so each set
  // opens its paths in the order their node sums first appear among them.
  for (int32_t t = 1; t <= count.size(3); ++t)
    for (int32_t d = 1; d <= count.size(2); ++d)
      for (int32_t z = 1; z <= count.size(1); ++z) {
        const int64_t n = list.size(z, d, t);
        for (int64_t i = 1; i <= n; ++i) {
          const int32_t v = list.at(z, d, t, i);
          const int32_t q = path_set_slot(m, c, z, d, t, m.VHCATT_ARRAY(v).NODESUM);
          path_set_flow(m, c, z, d, t, q) += 1.0f;
        }
      }
}

void BUILD_INITIAL_PATH_NODESUM_NUMVEH_UELOV(Model& m) {
  build_initial_path_sets(m, kUELOV);
}
void BUILD_INITIAL_PATH_NODESUM_NUMVEH_SOLOV(Model& m) {
  build_initial_path_sets(m, kSOLOV);
}
void BUILD_INITIAL_PATH_NODESUM_NUMVEH_UEHOV(Model& m) {
  build_initial_path_sets(m, kUEHOV);
}
void BUILD_INITIAL_PATH_NODESUM_NUMVEH_SOHOV(Model& m) {
  build_initial_path_sets(m, kSOHOV);
}

void REALLOCATE_ODTK_ARRAYS_UELOV(Model& m) {
  grow_path_sets(m, kUELOV);
}
void REALLOCATE_ODTK_ARRAYS_SOLOV(Model& m) {
  grow_path_sets(m, kSOLOV);
}
void REALLOCATE_ODTK_ARRAYS_UEHOV(Model& m) {
  grow_path_sets(m, kUEHOV);
}
void REALLOCATE_ODTK_ARRAYS_SOHOV(Model& m) {
  grow_path_sets(m, kSOHOV);
}

}  // namespace mervalton
