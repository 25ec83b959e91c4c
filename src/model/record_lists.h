// Growable per-entity record lists: the transfer records of each link, the
// path records of each vehicle and the route records of each bus. A list
// grows to exactly the stored position plus the growth step; a read past
// its size is fatal. The growth rule shows in messages, so it is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "core/farray.h"

namespace mervalton {

struct Model;

struct VhcAtt {
  int32_t PATHNODE = 0;
  float ACCUSTOP = 0.0f;
  float ACCUTIME = 0.0f;
  float LINKTIME = 0.0f;
};
struct TranLink {
  int32_t VHCID = 0;
  int32_t FROMLINK = 0;
  int32_t VEHORDER = 0;
};
struct BusAtt {
  int32_t ROUTENODE = 0;
  int32_t STOPCODE = 0;
};

// Storage for the vehicles' path records, blocks carved from large regions
// the kernel is asked to back with huge pages. The records of all vehicles
// together are tens of megabytes read and written a vehicle at a time in
// every step; in pages of 4 KB nearly every such touch also missed the
// address translation cache. A freed block merges with the free blocks
// beside it, and a list asking for a size no free block has exactly takes
// the front of the smallest larger one, so the room a list gives up serves
// the later lists whatever their sizes: every vehicle's first list is of
// one size that few paths keep, and those blocks, freed side by side, were
// a quarter of the region that nothing asked for again. Very large blocks
// come from the ordinary heap. The model owns one; it takes no lock, so
// lists that grow on several threads at once each need storage of their
// own (a list carries the storage it came from).
class PathStorage {
 public:
  PathStorage();
  ~PathStorage();  // the regions go back to the system
  PathStorage(const PathStorage&) = delete;
  PathStorage& operator=(const PathStorage&) = delete;

  void* allocate(size_t bytes);
  void release(void* p, size_t bytes) noexcept;

 private:
  struct FreeBlock;
  struct Region {
    char* start = nullptr;
    // A bit on the first and on the last grain of every free block, for
    // the grains carved so far; the block's size is kept in those grains
    // themselves.
    std::vector<uint64_t> ends;
  };
  // Grains are numbered across the regions; a free block is linked to the
  // others of its size class by these numbers plus one (0 for none).
  char* at(uint64_t grain) const;
  uint64_t grain_of(const void* p) const;
  FreeBlock block_at(uint64_t grain) const;
  void put_block(uint64_t grain, const FreeBlock& b);
  bool end_mark(uint64_t grain) const;
  void set_end_mark(uint64_t grain, bool on);
  void link_free(uint64_t first, uint32_t size);
  void unlink_free(uint64_t first, uint32_t size);
  uint32_t class_from(uint32_t from) const;

  std::vector<Region> regions_;
  std::vector<uint32_t> free_heads_;  // by size in grains; the last for every larger size
  std::vector<uint64_t> sizes_held_;  // a bit for each size class with a free block
  uint64_t next_ = 0;                 // the first grain of the unused rest of the newest region
  uint64_t end_ = 0;
};

// The allocator of a vehicle's path records: blocks of the storage it was
// made with, or of the ordinary heap when made without one. It moves and
// swaps with the records it holds, so every block goes back where it came
// from.
template <class T>
struct PathStorageAllocator {
  using value_type = T;
  using propagate_on_container_copy_assignment = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  using is_always_equal = std::false_type;
  PathStorageAllocator() = default;
  explicit PathStorageAllocator(PathStorage* s) noexcept : storage(s) {}
  template <class U>
  PathStorageAllocator(const PathStorageAllocator<U>& o) noexcept : storage(o.storage) {}
  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* p = storage ? storage->allocate(n * sizeof(T)) : ::operator new(n * sizeof(T));
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (storage)
      storage->release(p, n * sizeof(T));
    else
      ::operator delete(p);
  }
  template <class U>
  bool operator==(const PathStorageAllocator<U>& o) const noexcept {
    return storage == o.storage;
  }
  PathStorage* storage = nullptr;
};

// P holds positions 1..PSize at P[0..PSize-1].
struct VhcAtt_1DArray {
  std::vector<VhcAtt, PathStorageAllocator<VhcAtt>> P;
  int32_t PSize = 0;
  int32_t NODESUM = 0;
};
struct TranLink_1DArray {
  std::vector<TranLink> P;
  int32_t PSize = 0;
};
// The node a vehicle's path holds at one position, as last read: the movers
// ask every vehicle for the node after its current one in every step, and
// that read would otherwise reach into the vehicle's own path storage each
// time. Position 0 holds nothing.
struct PathNodeRead {
  int32_t pos = 0;
  int32_t node = 0;
};
struct BusAtt_1DArray {
  std::vector<BusAtt> P;
  int32_t PSize = 0;
};

struct RecordListState {
  // Declared before the lists it holds, so it outlives them.
  PathStorage path_storage;
  FArray<VhcAtt_1DArray, 1> VHCATT_ARRAY;
  int32_t VHCATT_COUNT = 0;
  std::vector<PathNodeRead> path_node_read;  // by vehicle; element 0 unused
  FArray<BusAtt_1DArray, 1> BUSATT_ARRAY;
  int32_t BUSATT_COUNT = 0;
  int32_t VECTOR_GROWSTEP = 5;
  FArray<TranLink_1DArray, 1> TRANLINK_ARRAY;
  int32_t TRANLINK_COUNT = 0;
  int32_t INTOOI_GROWSTEP = 5;
};

void VHCATT_2DSETUP(Model& m, int32_t n);
void VHCATT_SETUP(Model& m, int32_t it, int32_t newsize);
void VHCATT_INSERT(Model& m, int32_t it, int32_t index1d, int32_t field, float value);
float VHCATT_VALUE(Model& m, int32_t it, int32_t index1d, int32_t field);
int32_t VHCATT_SIZE(Model& m, int32_t it);
// The node at path position index1d as NINT(VHCATT_VALUE(m, it, index1d, 1))
// gives it, remembered the same way, without the round trip through a real
// number where that is exact.
int32_t path_node_at(Model& m, int32_t it, int32_t index1d);
// The record at path position index1d, the list grown first as VHCATT_INSERT
// grows it, for writing fields 2 to 4 (a node is written by the insert,
// which forgets the remembered read). Valid until the list next grows or
// is cleared.
VhcAtt& path_record_for_write(Model& m, int32_t it, int32_t index1d);
void VHCATT_CLEAR(Model& m, int32_t it, int32_t from);
void VHCATT_REMOVE(Model& m, int32_t it);
void VHCATT_2DREMOVE(Model& m);

// Asks the processor, ahead of use, for the path records of vehicle it
// from position pos - 1 to pos + 2: a vehicle crossing the node at pos reads
// and writes them, in storage the vehicle owns, which nothing else has
// touched since it last crossed. A hint only: nothing is read or changed.
inline void prefetch_path_records(const RecordListState& s, int32_t it, int32_t pos) {
  if (it < 1 || it > s.VHCATT_COUNT || pos < 2) return;
  const VhcAtt_1DArray& list = s.VHCATT_ARRAY(it);
  if (pos > list.PSize) return;
  const VhcAtt* rec = list.P.data() + (pos - 2);
  __builtin_prefetch(rec);
  if (pos + 2 <= list.PSize) __builtin_prefetch(rec + 3);
  // A routine that only reads and hints counts as free of effects to the
  // compiler, which would then drop the calls of a loop of them.
  asm volatile("" : : "r"(rec));
}

void TRANLINK_2DSETUP(Model& m, int32_t n);
void TRANLINK_SETUP(Model& m, int32_t it, int32_t newsize);
void TRANLINK_INSERT(Model& m, int32_t it, int32_t index1d, int32_t field, int32_t value);
int32_t TRANLINK_VALUE(Model& m, int32_t it, int32_t index1d, int32_t field);
int32_t TRANLINK_SIZE(Model& m, int32_t it);
void TRANLINK_CLEAR(Model& m, int32_t it, int32_t from);
void TRANLINK_REMOVE(Model& m, int32_t it);
void TRANLINK_2DREMOVE(Model& m);

void BUSATT_2DSETUP(Model& m, int32_t n);
void BUSATT_SETUP(Model& m, int32_t it, int32_t newsize);
void BUSATT_INSERT(Model& m, int32_t it, int32_t index1d, int32_t field, int32_t value);
int32_t BUSATT_VALUE(Model& m, int32_t it, int32_t index1d, int32_t field);
int32_t BUSPATH(Model& m, int32_t it, int32_t index1d);
int32_t BUSSTOP(Model& m, int32_t it, int32_t index1d);
int32_t BUSATT_SIZE(Model& m, int32_t it);
void BUSATT_CLEAR(Model& m, int32_t it, int32_t from);
void BUSATT_REMOVE(Model& m, int32_t it);
void BUSATT_2DREMOVE(Model& m);

}  // namespace mervalton
