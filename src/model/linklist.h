// Linked lists of vehicle numbers kept per link: the vehicles on the link,
// the entry queue of a generation link and the vehicles dwelling at a
// trip-chain stop at the link's end. Movement, loading and control walk
// them through the shared cursors, so node shapes and cursor positions are
// part of the behaviour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/huge_pages.h"

namespace mervalton {

struct Model;

// One node: the vehicle it holds (0 in the empty tail node) and the pool
// index of the next node (0 = none).
struct VEHLISTNODE {
  int32_t VHCID = 0;
  int32_t NEXT = 0;
};

// Nodes live in one pool addressed by index, 0 meaning null. The heads of
// the three list families are fixed pool indices, so that a head is a node
// like any other and a cursor can rest on it. An insertion never moves a
// node; never hold a reference to a node across one.
struct VehicleListState {
  // Element 0 is the null node. Every step walks the lists of every link,
  // so a pool of megabytes lies on huge pages.
  std::vector<VEHLISTNODE, HugePageAllocator<VEHLISTNODE>> VEHLIST_POOL{1};
  // Released nodes, reused first. A released node reads as an empty tail,
  // so a walker left on one stops.
  std::vector<int32_t> VEHLIST_FREE;
  int32_t VEHLIST_NARCS = 0;  // links with heads in this run
  // Counts every change to the pool or any list (every insertion, removal
  // and rebuild), so that what was read from the lists can tell whether it
  // still holds.
  uint64_t VEHLIST_EDITS = 0;

  // What an append to a link's vehicle list would otherwise walk the whole
  // list to learn, which makes filling a link quadratic in its vehicles:
  // the list's empty tail node, by link (0: not known, walk), and each
  // vehicle's entries on the link lists, by vehicle, as a count and the sum
  // of their links, so that a vehicle on no list or on one other link
  // cannot meet the append's duplicate check.
  std::vector<int32_t> VEHLIST_LINK_TAIL;
  std::vector<int32_t> VEHLIST_ENTRIES;
  std::vector<int64_t> VEHLIST_ENTRY_LINKS;

  // Working storage of lay_out_vehicle_lists, kept between its calls: the
  // pool being laid out and each old node's new index.
  std::vector<VEHLISTNODE, HugePageAllocator<VEHLISTNODE>> VEHLIST_LAYOUT;
  std::vector<int32_t> VEHLIST_NEW_INDEX;

  // Module cursors: pool indices.
  int32_t MTXJ_CURSOR = 0;
  int32_t MTXJ_TAIL = 0;
  int32_t MTXJ_PREV = 0;
  int32_t MTQJ_TAIL = 0;
  int32_t MTQJ_FRONT = 0;
  int32_t MTQJ_NEXT = 0;
  int32_t MTQJ_CURSOR = 0;
  int32_t TRIPCHAIN_CURSOR = 0;
  int32_t TRIPCHAIN_TAIL = 0;

  // The head node of a link's list (pool index).
  int32_t LINKVEHLIST(int32_t l) const { return l; }
  int32_t ENTQUEVEHLIST(int32_t l) const { return VEHLIST_NARCS + l; }
  int32_t TRIPCHAINLIST(int32_t l) const { return 2 * VEHLIST_NARCS + l; }

  VEHLISTNODE& LISTNODE(int32_t i) { return VEHLIST_POOL[static_cast<size_t>(i)]; }
  const VEHLISTNODE& LISTNODE(int32_t i) const { return VEHLIST_POOL[static_cast<size_t>(i)]; }
};

// Whether link l's vehicle list is anything but its bare empty tail; a
// link without a list counts as holding vehicles.
inline bool link_list_occupied(const VehicleListState& s, int32_t l) {
  if (l < 1 || l > s.VEHLIST_NARCS || static_cast<size_t>(l) >= s.VEHLIST_POOL.size()) return true;
  const VEHLISTNODE& head = s.VEHLIST_POOL[static_cast<size_t>(l)];
  return head.VHCID > 0 || head.NEXT != 0;
}

enum class VehListFamily { LinkVeh, EntQue, TripChain };

// Gives every link 1..n an empty head of one family, replacing the previous
// run's heads and nodes. The three families are made in the order LinkVeh,
// EntQue, TripChain, all with the same n. False when memory runs out (the
// caller writes the array's message).
bool CREATE_VEHLIST_HEADS(Model& m, VehListFamily family, int32_t n);
// Points each of the nine cursors at a fresh node of its own.
void POINT_VEHLIST_CURSORS(Model& m);

// Renumbers the pool's nodes so that each link's vehicle list, after its
// head, lies in consecutive nodes, the links' lists one after the other in
// link order, then the entry queues and the trip-chain lists, then every
// other node (released ones, the cursors' own) in its old order. Every
// list keeps its vehicles and their order, and every stored node index
// (links between nodes, cursors, released nodes, kept tails) follows its
// node, so nothing a list operation does or reads changes; only where the
// nodes lie does. Between calls, lists grow and shrink node by node from
// wherever a released node was, and a walk of every list would otherwise
// jump about the pool once per vehicle. Never call it while a caller holds
// a node index of its own. Without memory for the new pool nothing moves.
void lay_out_vehicle_lists(Model& m);

// Whether the pool is large enough for its layout to pay: from 1 MB (the
// walks of a smaller pool hardly ever miss the nearer caches). The checked
// build lays out every pool, so that every run it makes checks the layout.
inline bool vehicle_lists_outgrow_cache(const VehicleListState& s) {
#ifdef MERVALTON_CHECK_BOUNDS
  return s.VEHLIST_POOL.size() > 1;
#else
  return s.VEHLIST_POOL.size() * sizeof(VEHLISTNODE) >= (size_t{1} << 20);
#endif
}

void MTXJ_INSERT(Model& m, int32_t link, int32_t vehicle);
void MTXJ_REMOVE(Model& m, int32_t link, int32_t vehicle);
void TRIPCHAIN_INSERT(Model& m, int32_t link, int32_t vehicle);
void TRIPCHAIN_REMOVE(Model& m, int32_t link, int32_t vehicle);
void MTQJ_INSERT(Model& m, int32_t link, int32_t vehicle);
void MTQJ_INSFRONT(Model& m, int32_t link, int32_t vehicle);
void MTQJ_REMOVE(Model& m, int32_t link, int32_t vehicle);
int32_t MTQJ_VALUE(Model& m, int32_t link);

}  // namespace mervalton
