// Growable per-entity record lists: the transfer records of each link, the
// path of each vehicle and the route of each bus. A store past a list's
// size grows it to the stored position plus the growth step; the size shows
// in the read-failure lines and starts the search for the last used record.
#include "model/record_lists.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/huge_pages.h"
#include "core/memory_check.h"
#include "core/run_stop.h"
#include "model/model.h"

namespace mervalton {

namespace {

// Blocks in steps of 16 bytes (one path record) up to 64 KB, so that the
// sizes a growing list asks for are met exactly; a region is 32 MB,
// aligned to the 2 MB of a huge page. A grain number plus one must fit the
// 32-bit links of the free blocks, which bounds the regions (at 64 GB).
constexpr size_t kGrain = 16;
constexpr size_t kLargestBlock = size_t{64} << 10;
constexpr uint32_t kLargestGrains = static_cast<uint32_t>(kLargestBlock / kGrain);
constexpr size_t kRegionBytes = size_t{32} << 20;
constexpr int kRegionShift = 21;  // grains in a region, as a power of two
constexpr uint64_t kRegionGrains = uint64_t{1} << kRegionShift;
static_assert(kRegionGrains * kGrain == kRegionBytes);
constexpr size_t kMostRegions = (uint64_t{1} << 32) / kRegionGrains - 1;
// Size classes: one for each size up to the largest block, one above for
// every larger free block (blocks merged beside each other).
constexpr uint32_t kLargerClass = kLargestGrains + 1;

size_t grains(size_t bytes) {
  return (bytes + kGrain - 1) / kGrain;
}

constexpr const char* pause_prompt = "Press Enter to continue";

// The lines go to the error log, the operator is asked to go on, and then
// the run ends: the list cannot be used after this failure.
[[noreturn]] void log_pause_stop(Model& m, const std::vector<std::string>& lines) {
  for (const auto& l : lines) log_error(m, l);
  console_pause(m, free_line(pause_prompt));
  stop_run_written(m, lines.empty() ? std::string() : lines.front());
}

bool injected(Model& m, const char* name) {
  return m.fail_allocation && m.fail_allocation(name);
}

// A record position below 1 is a program fault (positions come from the
// owners' counters), never input.
[[noreturn]] void bad_position(const char* table, int32_t it, int32_t pos) {
  std::fprintf(stderr, "record list %s(%d): position %d below 1\n", table, it, pos);
  std::abort();
}

// What differs between the three tables: the list type, the record's
// first field and the diagnostic lines.
struct PathTable {
  using List = VhcAtt_1DArray;
  static constexpr const char* name = "VHCATT_ARRAY";
  static constexpr const char* setup_fail = "VhcAtt Setup";
  static constexpr const char* tmpp_fail = "allocate tmpP vectorerror";
  static constexpr const char* alloc_fail = "allocate VhcAtt_1DArray vector error";
  static constexpr const char* read_fail = "VhcAtt GetValue vector error";
  static constexpr const char* psize_label = "VhcAtt_Array(it)%PSize =";
  static constexpr const char* field_fail = "get VhcAtt_value error";
  static constexpr bool pause_on_field_fail = true;
  static constexpr bool pause_on_tmpp_fail = false;
  static FArray<List, 1>& table(Model& m) { return m.VHCATT_ARRAY; }
  static int32_t& count(Model& m) { return m.VHCATT_COUNT; }
  static int32_t growstep(const Model& m) { return m.VECTOR_GROWSTEP; }
  static int32_t first(const VhcAtt& r) { return r.PATHNODE; }
  static void reset(List& l) {
    l.PSize = 0;
    l.NODESUM = 0;
  }
};

struct TransferTable {
  using List = TranLink_1DArray;
  static constexpr const char* name = "TRANLINK_ARRAY";
  static constexpr const char* setup_fail = "TranLink_Array Setup";
  static constexpr const char* tmpp_fail = "allocate tmpP vectorerror in TranLink_Setup";
  static constexpr const char* alloc_fail = "allocate TranLink_Array vector error";
  static constexpr const char* read_fail = "TranLink GetValue vector error";
  static constexpr const char* psize_label = "TranLink_Array(it)%PSize =";
  static constexpr const char* field_fail = "get TranLink_value error";
  static constexpr bool pause_on_field_fail = true;
  static constexpr bool pause_on_tmpp_fail = false;
  static FArray<List, 1>& table(Model& m) { return m.TRANLINK_ARRAY; }
  static int32_t& count(Model& m) { return m.TRANLINK_COUNT; }
  static int32_t growstep(const Model& m) { return m.INTOOI_GROWSTEP; }
  static int32_t first(const TranLink& r) { return r.VHCID; }
  static void reset(List& l) { l.PSize = 0; }
};

struct RouteTable {
  using List = BusAtt_1DArray;
  static constexpr const char* name = "BUSATT_ARRAY";
  static constexpr const char* setup_fail = "BusAtt Setup";
  static constexpr const char* tmpp_fail = "allocate tmpP vectorerror";
  static constexpr const char* alloc_fail = "allocate BusAtt_1DArray vector error";
  static constexpr const char* read_fail = "BusAtt GetValue vector error";
  static constexpr const char* field_fail = "get BusAtt_value error";
  static constexpr bool pause_on_field_fail = false;
  static constexpr bool pause_on_tmpp_fail = true;
  static FArray<List, 1>& table(Model& m) { return m.BUSATT_ARRAY; }
  static int32_t& count(Model& m) { return m.BUSATT_COUNT; }
  static int32_t growstep(const Model& m) { return m.VECTOR_GROWSTEP; }
  static int32_t first(const BusAtt& r) { return r.ROUTENODE; }
  static void reset(List& l) { l.PSize = 0; }
};

template <class T>
void table_remove(Model& m);

template <class T>
void table_setup(Model& m, int32_t n) {
  auto& tab = T::table(m);
  if (tab.allocated()) table_remove<T>(m);
  const int64_t bytes = bytes_of(n, sizeof(typename T::List));
  if (injected(m, T::name) || !fits_in_memory(m, bytes) || !tab.allocate(ext(n))) {
    // Nothing can be kept in lists that do not exist.
    log_pause_stop(m, {free_line(T::setup_fail)});
  }
  tab.set_name(T::name);
  for (int32_t i = 1; i <= n; ++i) T::reset(tab(i));
  if constexpr (std::is_same_v<T, PathTable>) {
    // The lists grow in the model's own storage.
    for (int32_t i = 1; i <= n; ++i)
      tab(i).P = decltype(tab(i).P)(PathStorageAllocator<VhcAtt>(&m.path_storage));
  }
  T::count(m) = n;
}

// Grows list `it` to newsize records; old records keep their contents and
// the new ones are zero.
template <class T>
void list_setup(Model& m, int32_t it, int32_t newsize) {
  auto& list = T::table(m)(it);
  const int32_t size = newsize > 0 ? newsize : 0;
  if (m.fail_allocation) {
    if (list.PSize > 0 && injected(m, (std::string(T::name) + ".tmpP").c_str())) {
      if (T::pause_on_tmpp_fail) log_pause_stop(m, {free_line(T::tmpp_fail)});
      STOP_RUN(m, free_line(T::tmpp_fail));
    }
    if (injected(m, (std::string(T::name) + ".P").c_str()))
      log_pause_stop(m, {free_line(T::alloc_fail)});
  }
  try {
    list.P.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    log_pause_stop(m, {free_line(T::alloc_fail)});
  }
  list.PSize = size;
}

template <class T>
typename T::List& grown_for(Model& m, int32_t it, int32_t pos) {
  if (pos < 1) bad_position(T::name, it, pos);
  if (T::table(m)(it).PSize < pos) list_setup<T>(m, it, pos + T::growstep(m));
  return T::table(m)(it);
}

template <class T>
auto& record_for_read(Model& m, int32_t it, int32_t pos) {
  auto& list = T::table(m)(it);
  if (pos < 1) bad_position(T::name, it, pos);
  if (list.PSize < pos) {
    if constexpr (std::is_same_v<T, RouteTable>) {
      STOP_RUN(m, free_line(T::read_fail));
    } else {
      STOP_RUN(m, free_line(T::read_fail), free_line("Index1D =", pos),
               free_line(T::psize_label, list.PSize));
    }
  }
  return list.P[static_cast<size_t>(pos - 1)];
}

[[noreturn]] void field_failure(Model& m, const char* line, bool pause) {
  if (pause) log_pause_stop(m, {free_line(line)});
  STOP_RUN(m, free_line(line));
}

// The last position whose first field is positive; 0 when there is none.
template <class T>
int32_t list_size(Model& m, int32_t it) {
  const auto& list = T::table(m)(it);
  int32_t k = list.PSize;
  while (k >= 1 && T::first(list.P[static_cast<size_t>(k - 1)]) <= 0) --k;
  return k;
}

template <class T>
void list_clear(Model& m, int32_t it, int32_t from) {
  auto& list = T::table(m)(it);
  if (from < 1) bad_position(T::name, it, from);
  for (int32_t k = from; k <= list.PSize; ++k) list.P[static_cast<size_t>(k - 1)] = {};
}

template <class T>
void list_remove(Model& m, int32_t it) {
  auto& list = T::table(m)(it);
  if (list.PSize < 1) return;
  decltype(list.P)(list.P.get_allocator()).swap(list.P);
  T::reset(list);
}

template <class T>
void table_remove(Model& m) {
  auto& tab = T::table(m);
  if (tab.allocated()) {
    const int64_t last = std::min<int64_t>(T::count(m), tab.size(1));
    for (int32_t i = 1; i <= last; ++i) list_remove<T>(m, i);
    tab.deallocate();
  }
  T::count(m) = 0;
}

// Every writer of a path ends by clearing the records after it, so a
// cleared list holds a whole path: it keeps room for its size and no more.
// A list grows by doubling its room, which leaves a path a third larger
// than its records on average, and the lists of every vehicle generated
// live to the end of the run (their nodes are the run's path output): on a
// network of many long trips the spare room was a quarter of the run's
// memory. The records move once into a block of their exact size; the
// blocks given up serve the lists that grow after them. Without memory for
// the move the list stays as it is, which changes nothing it holds.
void fit_path_list(VhcAtt_1DArray& list) {
  auto& records = list.P;
  if (records.capacity() == records.size()) return;
  try {
    std::remove_reference_t<decltype(records)> fitted(records.get_allocator());
    fitted.reserve(records.size());
    fitted.assign(records.begin(), records.end());
    records.swap(fitted);
  } catch (const std::bad_alloc&) {
  }
}

// The remembered node read of vehicle it, when the table has one for it.
PathNodeRead* remembered_read(Model& m, int32_t it) {
  auto& reads = m.path_node_read;
  return it >= 1 && static_cast<size_t>(it) < reads.size() ? &reads[static_cast<size_t>(it)]
                                                           : nullptr;
}

// Any change to a path's nodes or its size drops what was remembered of it.
void forget_read(Model& m, int32_t it) {
  if (PathNodeRead* r = remembered_read(m, it)) *r = {};
}

}  // namespace

// ---- path records of the vehicles ----

// What a free block keeps in its first grain; its last grain begins with
// the size as well.
struct PathStorage::FreeBlock {
  uint32_t size;
  uint32_t prev;  // links: grain numbers plus one, 0 for none
  uint32_t next;
};

PathStorage::PathStorage()
    : free_heads_(kLargerClass + 1, 0), sizes_held_((kLargerClass + 1 + 63) / 64, 0) {}

PathStorage::~PathStorage() {
  for (const Region& r : regions_) detail::huge_table_release(r.start, kRegionBytes);
}

namespace {

uint32_t size_class(uint32_t size) {
  return std::min(size, kLargerClass);
}

}  // namespace

char* PathStorage::at(uint64_t grain) const {
  return regions_[static_cast<size_t>(grain >> kRegionShift)].start +
         (grain & (kRegionGrains - 1)) * kGrain;
}

PathStorage::FreeBlock PathStorage::block_at(uint64_t grain) const {
  FreeBlock b;
  std::memcpy(&b, at(grain), sizeof b);
  return b;
}

void PathStorage::put_block(uint64_t grain, const FreeBlock& b) {
  static_assert(sizeof(FreeBlock) <= kGrain, "a free block of one grain holds its links");
  std::memcpy(at(grain), &b, sizeof b);
}

bool PathStorage::end_mark(uint64_t grain) const {
  const uint64_t local = grain & (kRegionGrains - 1);
  const std::vector<uint64_t>& ends = regions_[static_cast<size_t>(grain >> kRegionShift)].ends;
  // Past the marks lies what was never carved, which holds no free block.
  if (local / 64 >= ends.size()) return false;
  return (ends[static_cast<size_t>(local / 64)] >> (local % 64) & 1) != 0;
}

void PathStorage::set_end_mark(uint64_t grain, bool on) {
  const uint64_t local = grain & (kRegionGrains - 1);
  uint64_t& word =
      regions_[static_cast<size_t>(grain >> kRegionShift)].ends[static_cast<size_t>(local / 64)];
  const uint64_t bit = uint64_t{1} << (local % 64);
  word = on ? word | bit : word & ~bit;
}

void PathStorage::link_free(uint64_t first, uint32_t size) {
  const uint32_t c = size_class(size);
  const uint32_t next = free_heads_[c];
  put_block(first, FreeBlock{size, 0, next});
  if (next != 0) {
    FreeBlock n = block_at(next - 1);
    n.prev = static_cast<uint32_t>(first + 1);
    put_block(next - 1, n);
  }
  free_heads_[c] = static_cast<uint32_t>(first + 1);
  sizes_held_[c / 64] |= uint64_t{1} << (c % 64);
  const uint64_t last = first + size - 1;
  if (size > 1) std::memcpy(at(last), &size, sizeof size);
  set_end_mark(first, true);
  set_end_mark(last, true);
}

void PathStorage::unlink_free(uint64_t first, uint32_t size) {
  const uint32_t c = size_class(size);
  const FreeBlock b = block_at(first);
  if (b.prev != 0) {
    FreeBlock p = block_at(b.prev - 1);
    p.next = b.next;
    put_block(b.prev - 1, p);
  } else {
    free_heads_[c] = b.next;
    if (b.next == 0) sizes_held_[c / 64] &= ~(uint64_t{1} << (c % 64));
  }
  if (b.next != 0) {
    FreeBlock n = block_at(b.next - 1);
    n.prev = b.prev;
    put_block(b.next - 1, n);
  }
  set_end_mark(first, false);
  set_end_mark(first + size - 1, false);
}

// The smallest size class from `from` on that holds a free block; 0 for
// none.
uint32_t PathStorage::class_from(uint32_t from) const {
  for (size_t w = from / 64; w < sizes_held_.size(); ++w) {
    uint64_t bits = sizes_held_[w];
    if (w == from / 64) bits &= ~uint64_t{0} << (from % 64);
    if (bits != 0)
      return static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits)));
  }
  return 0;
}

uint64_t PathStorage::grain_of(const void* p) const {
  const char* c = static_cast<const char*>(p);
  for (size_t r = regions_.size(); r-- > 0;) {
    const char* start = regions_[r].start;
    if (c >= start && c < start + kRegionBytes)
      return (uint64_t{r} << kRegionShift) + static_cast<uint64_t>(c - start) / kGrain;
  }
  // A block this storage did not give out is a fault of the program.
  std::fprintf(stderr, "path storage: a block released that it never gave out\n");
  std::abort();
}

void* PathStorage::allocate(size_t bytes) {
  if (bytes > kLargestBlock) return ::operator new(bytes);
  const uint32_t g = static_cast<uint32_t>(std::max<size_t>(grains(bytes), 1));
  const uint32_t c = free_heads_[g] != 0 ? g : class_from(g + 1);
  if (c != 0) {
    // The front of the block serves; the rest stays free.
    const uint64_t first = free_heads_[c] - 1;
    const uint32_t size = block_at(first).size;
    unlink_free(first, size);
    if (size > g) link_free(first + g, size - g);
    return at(first);
  }
  if (regions_.empty() || end_ - next_ < g) {
    // The unused rest of the region before, less than the largest block,
    // stays unused.
    if (regions_.size() >= kMostRegions) throw std::bad_alloc();
    regions_.reserve(regions_.size() + 1);
    Region r;
    r.start = static_cast<char*>(detail::huge_table_zeroed(kRegionBytes));
    if (!r.start) throw std::bad_alloc();
    next_ = uint64_t{regions_.size()} << kRegionShift;
    end_ = next_ + kRegionGrains;
    regions_.push_back(std::move(r));
  }
  // The marks grow with the carved part: they cost a bit for every grain
  // in use rather than one for every grain of the region.
  std::vector<uint64_t>& ends = regions_.back().ends;
  const size_t words = static_cast<size_t>(((next_ + g - 1) & (kRegionGrains - 1)) / 64 + 1);
  if (ends.size() < words) ends.resize(words, 0);
  void* p = at(next_);
  next_ += g;
  return p;
}

void PathStorage::release(void* p, size_t bytes) noexcept {
  if (p == nullptr) return;
  if (bytes > kLargestBlock) {
    ::operator delete(p);
    return;
  }
  uint64_t first = grain_of(p);
  uint32_t size = static_cast<uint32_t>(std::max<size_t>(grains(bytes), 1));
  // Free blocks never lie side by side, nor beside the unused rest, so a
  // neighbour that is free is one whole block.
  const uint64_t region_first = first & ~(kRegionGrains - 1);
  if (first > region_first && end_mark(first - 1)) {
    uint32_t before = 0;
    std::memcpy(&before, at(first - 1), sizeof before);
    first -= before;
    unlink_free(first, before);
    size += before;
  }
  const uint64_t after = first + size;
  const bool newest = region_first == (end_ - kRegionGrains);
  if (newest && after == next_) {
    next_ = first;
    return;
  }
  if (after < region_first + kRegionGrains && end_mark(after)) {
    const uint32_t next_size = block_at(after).size;
    unlink_free(after, next_size);
    size += next_size;
  }
  link_free(first, size);
}

void VHCATT_2DSETUP(Model& m, int32_t n) {
  table_setup<PathTable>(m, n);
  try {
    m.path_node_read.assign(static_cast<size_t>(n > 0 ? n : 0) + 1, PathNodeRead{});
  } catch (const std::bad_alloc&) {
    log_pause_stop(m, {free_line(PathTable::setup_fail)});
  }
}
void VHCATT_SETUP(Model& m, int32_t it, int32_t newsize) {
  forget_read(m, it);
  list_setup<PathTable>(m, it, newsize);
}

void VHCATT_INSERT(Model& m, int32_t it, int32_t index1d, int32_t field, float value) {
  auto& rec = grown_for<PathTable>(m, it, index1d).P[static_cast<size_t>(index1d - 1)];
  switch (field) {
    case 1:
      forget_read(m, it);
      rec.PATHNODE = NINT(value);
      break;  // node numbers arrive as reals
    case 2:
      rec.ACCUSTOP = value;
      break;
    case 3:
      rec.ACCUTIME = value;
      break;
    case 4:
      rec.LINKTIME = value;
      break;
    default:
      break;
  }
}

float VHCATT_VALUE(Model& m, int32_t it, int32_t index1d, int32_t field) {
  PathNodeRead* read = field == 1 ? remembered_read(m, it) : nullptr;
  // A remembered position was read within the list's size, and the list
  // has not changed since.
  if (read && index1d >= 1 && read->pos == index1d) return static_cast<float>(read->node);
  const auto& rec = record_for_read<PathTable>(m, it, index1d);
  switch (field) {
    case 1:
      if (read) *read = {index1d, rec.PATHNODE};
      return static_cast<float>(rec.PATHNODE);
    case 2:
      return rec.ACCUSTOP;
    case 3:
      return rec.ACCUTIME;
    case 4:
      return rec.LINKTIME;
    default:
      field_failure(m, PathTable::field_fail, PathTable::pause_on_field_fail);
  }
}

int32_t path_node_at(Model& m, int32_t it, int32_t index1d) {
  // A real number holds every whole number up to 2**24 exactly, so within
  // that the round trip gives the node back unchanged.
  constexpr int32_t kExact = 1 << 24;
  PathNodeRead* read = remembered_read(m, it);
  int32_t node = 0;
  if (read && index1d >= 1 && read->pos == index1d) {
    node = read->node;
  } else {
    // Within the list's size the read is that of record_for_read, which
    // is left for the stop past it.
    const VhcAtt_1DArray& list = m.VHCATT_ARRAY(it);
    node = index1d >= 1 && index1d <= list.PSize
               ? list.P[static_cast<size_t>(index1d - 1)].PATHNODE
               : record_for_read<PathTable>(m, it, index1d).PATHNODE;
    if (read) *read = {index1d, node};
  }
  return node >= -kExact && node <= kExact ? node : NINT(static_cast<float>(node));
}

VhcAtt& path_record_for_write(Model& m, int32_t it, int32_t index1d) {
  VhcAtt_1DArray& list = m.VHCATT_ARRAY(it);
  if (index1d >= 1 && index1d <= list.PSize) return list.P[static_cast<size_t>(index1d - 1)];
  return grown_for<PathTable>(m, it, index1d).P[static_cast<size_t>(index1d - 1)];
}

int32_t VHCATT_SIZE(Model& m, int32_t it) {
  return list_size<PathTable>(m, it);
}
void VHCATT_CLEAR(Model& m, int32_t it, int32_t from) {
  forget_read(m, it);
  list_clear<PathTable>(m, it, from);
  fit_path_list(m.VHCATT_ARRAY(it));
}
void VHCATT_REMOVE(Model& m, int32_t it) {
  forget_read(m, it);
  list_remove<PathTable>(m, it);
}
void VHCATT_2DREMOVE(Model& m) {
  table_remove<PathTable>(m);
  std::vector<PathNodeRead>().swap(m.path_node_read);
}

// ---- transfer records of the links ----

void TRANLINK_2DSETUP(Model& m, int32_t n) {
  table_setup<TransferTable>(m, n);
}
void TRANLINK_SETUP(Model& m, int32_t it, int32_t newsize) {
  list_setup<TransferTable>(m, it, newsize);
}

void TRANLINK_INSERT(Model& m, int32_t it, int32_t index1d, int32_t field, int32_t value) {
  auto& rec = grown_for<TransferTable>(m, it, index1d).P[static_cast<size_t>(index1d - 1)];
  switch (field) {
    case 1:
      rec.VHCID = value;
      break;
    case 2:
      rec.FROMLINK = value;
      break;
    case 3:
      rec.VEHORDER = value;
      break;
    default:
      break;
  }
}

int32_t TRANLINK_VALUE(Model& m, int32_t it, int32_t index1d, int32_t field) {
  const auto& rec = record_for_read<TransferTable>(m, it, index1d);
  switch (field) {
    case 1:
      return rec.VHCID;
    case 2:
      return rec.FROMLINK;
    case 3:
      return rec.VEHORDER;
    default:
      field_failure(m, TransferTable::field_fail, TransferTable::pause_on_field_fail);
  }
}

int32_t TRANLINK_SIZE(Model& m, int32_t it) {
  return list_size<TransferTable>(m, it);
}
void TRANLINK_CLEAR(Model& m, int32_t it, int32_t from) {
  list_clear<TransferTable>(m, it, from);
}
void TRANLINK_REMOVE(Model& m, int32_t it) {
  list_remove<TransferTable>(m, it);
}
void TRANLINK_2DREMOVE(Model& m) {
  table_remove<TransferTable>(m);
}

// ---- route records of the buses ----

void BUSATT_2DSETUP(Model& m, int32_t n) {
  table_setup<RouteTable>(m, n);
}
void BUSATT_SETUP(Model& m, int32_t it, int32_t newsize) {
  list_setup<RouteTable>(m, it, newsize);
}

void BUSATT_INSERT(Model& m, int32_t it, int32_t index1d, int32_t field, int32_t value) {
  auto& rec = grown_for<RouteTable>(m, it, index1d).P[static_cast<size_t>(index1d - 1)];
  switch (field) {
    case 1:
      rec.ROUTENODE = value;
      break;
    case 2:
      rec.STOPCODE = value;
      break;
    default:
      STOP_RUN(m, free_line("BusAtt_Insert error"));
  }
}

int32_t BUSATT_VALUE(Model& m, int32_t it, int32_t index1d, int32_t field) {
  const auto& rec = record_for_read<RouteTable>(m, it, index1d);
  switch (field) {
    case 1:
      return rec.ROUTENODE;
    case 2:
      return rec.STOPCODE;
    default:
      field_failure(m, RouteTable::field_fail, RouteTable::pause_on_field_fail);
  }
}

// The bus logic reads route nodes and stop codes directly; a position past
// the route is refused like any other read.
int32_t BUSPATH(Model& m, int32_t it, int32_t index1d) {
  return record_for_read<RouteTable>(m, it, index1d).ROUTENODE;
}
int32_t BUSSTOP(Model& m, int32_t it, int32_t index1d) {
  return record_for_read<RouteTable>(m, it, index1d).STOPCODE;
}

int32_t BUSATT_SIZE(Model& m, int32_t it) {
  return list_size<RouteTable>(m, it);
}
void BUSATT_CLEAR(Model& m, int32_t it, int32_t from) {
  list_clear<RouteTable>(m, it, from);
}
void BUSATT_REMOVE(Model& m, int32_t it) {
  list_remove<RouteTable>(m, it);
}
void BUSATT_2DREMOVE(Model& m) {
  table_remove<RouteTable>(m);
}

}  // namespace mervalton
