// The per-link vehicle lists: vehicles on a link, the entry queue of a
// generation link and the vehicles dwelling at a trip-chain stop. Every list
// ends in an empty tail node, and removing the head vehicle pulls the second
// node into the head, so a walker resting on the head sees the next vehicle.
#include "model/linklist.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>

#include "core/free_format.h"
#include "core/link_marks.h"
#include "core/run_stop.h"
#include "model/model.h"

namespace mervalton {

namespace {

constexpr int64_t max_pool_size = std::numeric_limits<int32_t>::max();

// Out of memory for a single node: the run ends without an error-log line.
[[noreturn]] void stop_no_node(Model& m) {
  const std::string line = free_line("out of memory for a vehicle list node");
  m.console(line);
  throw RunStopped({line});
}

#ifdef MERVALTON_CHECK_BOUNDS
[[noreturn]] void bad_link(const char* family, int32_t link, int32_t n) {
  std::fprintf(stderr, "vehicle list %s: link %d outside 1..%d\n", family, link, n);
  std::abort();
}
#endif

int32_t head_of(const Model& m, VehListFamily f, int32_t link) {
#ifdef MERVALTON_CHECK_BOUNDS
  if (link < 1 || link > m.VEHLIST_NARCS)
    bad_link(f == VehListFamily::LinkVeh  ? "LINKVEHLIST"
             : f == VehListFamily::EntQue ? "ENTQUEVEHLIST"
                                          : "TRIPCHAINLIST",
             link, m.VEHLIST_NARCS);
#endif
  switch (f) {
    case VehListFamily::LinkVeh:
      return m.LINKVEHLIST(link);
    case VehListFamily::EntQue:
      return m.ENTQUEVEHLIST(link);
    case VehListFamily::TripChain:
      return m.TRIPCHAINLIST(link);
  }
  return 0;
}

// A fresh empty node (VHCID 0, NEXT null): a released one when there is one.
int32_t new_node(Model& m) {
  if (!m.VEHLIST_FREE.empty()) {
    const int32_t i = m.VEHLIST_FREE.back();
    m.VEHLIST_FREE.pop_back();
    m.LISTNODE(i) = VEHLISTNODE{};
    return i;
  }
  if (static_cast<int64_t>(m.VEHLIST_POOL.size()) >= max_pool_size) stop_no_node(m);
  try {
    m.VEHLIST_POOL.push_back(VEHLISTNODE{});
  } catch (const std::bad_alloc&) {
    stop_no_node(m);
  }
  return static_cast<int32_t>(m.VEHLIST_POOL.size() - 1);
}

void release_node(Model& m, int32_t i) {
  if (i <= 0) return;  // the null node is never released
  m.LISTNODE(i) = VEHLISTNODE{};
  try {
    m.VEHLIST_FREE.push_back(i);
  } catch (const std::bad_alloc&) {
    // Not reusing one node costs only its space.
  }
}

// Where an append's walk from the head ends, and how often it met the
// vehicle on the nodes it stepped onto. The link lists walk while the node
// holds a vehicle, the trip-chain lists while it has a successor; on every
// list these operations build both stop at the empty tail.
struct WalkEnd {
  int32_t tail = 0;
  int32_t met = 0;
};

WalkEnd walk_to_tail(const Model& m, int32_t head, int32_t vehicle, bool walk_by_vehicle) {
  WalkEnd w{head, 0};
  while (walk_by_vehicle ? (m.LISTNODE(w.tail).VHCID > 0 && m.LISTNODE(w.tail).NEXT != 0)
                         : (m.LISTNODE(w.tail).NEXT != 0)) {
    w.tail = m.LISTNODE(w.tail).NEXT;
    if (m.LISTNODE(w.tail).VHCID == vehicle) ++w.met;
  }
  return w;
}

// Appends behind the node the walk ends on, given as `end`.
void append_at(Model& m, WalkEnd end, int32_t vehicle, int32_t& tail, const char* message) {
  for (int32_t i = 0; i < end.met; ++i) m.console(free_line(message));
  tail = end.tail;
  if (m.LISTNODE(tail).VHCID > 0) {
    // A list without its empty tail: give it one rather than overwrite a vehicle.
    const int32_t t = new_node(m);
    m.LISTNODE(tail).NEXT = t;
    tail = t;
  }
  m.LISTNODE(tail).VHCID = vehicle;
  const int32_t t = new_node(m);
  m.LISTNODE(tail).NEXT = t;
  tail = t;
}

void append(Model& m, int32_t head, int32_t vehicle, bool walk_by_vehicle, int32_t& tail,
            const char* message) {
  append_at(m, walk_to_tail(m, head, vehicle, walk_by_vehicle), vehicle, tail, message);
}

// ---- what the link lists keep so that an append need not walk ----
//
// Every list these operations build is a run of nodes holding vehicles
// ending in one empty tail node, and an append or a removal changes it in a
// known way, so the tail found last stays the tail. A vehicle's entries
// count only what was appended and not yet removed. The checked build walks
// every time and stops when the kept tail or the entries say otherwise.

bool tracking(const Model& m, int32_t link) {
  return m.VEHLIST_LINK_TAIL.size() == static_cast<size_t>(m.VEHLIST_NARCS) + 1 && link >= 1 &&
         link <= m.VEHLIST_NARCS;
}

void stop_tracking(Model& m) {
  std::vector<int32_t>().swap(m.VEHLIST_LINK_TAIL);
  std::vector<int32_t>().swap(m.VEHLIST_ENTRIES);
  std::vector<int64_t>().swap(m.VEHLIST_ENTRY_LINKS);
}

// A new pool: every list is an empty head and no vehicle is listed.
void start_tracking(Model& m) {
  stop_tracking(m);
  try {
    m.VEHLIST_LINK_TAIL.assign(static_cast<size_t>(m.VEHLIST_NARCS) + 1, 0);
  } catch (const std::bad_alloc&) {
    stop_tracking(m);  // every append walks, as without the tracking
  }
}

// The kept tail of the link's list, 0 when the append has to walk: when
// nothing is kept, or the vehicle may already be on this list, where the
// walk may meet it.
int32_t kept_tail(const Model& m, int32_t link, int32_t vehicle) {
  if (!tracking(m, link) || vehicle < 1) return 0;
  const size_t v = static_cast<size_t>(vehicle);
  if (v < m.VEHLIST_ENTRIES.size()) {
    const int32_t entries = m.VEHLIST_ENTRIES[v];
    if (entries > 1 || (entries == 1 && m.VEHLIST_ENTRY_LINKS[v] == link)) return 0;
  }
  return m.VEHLIST_LINK_TAIL[static_cast<size_t>(link)];
}

void note_entry(Model& m, int32_t link, int32_t vehicle, int32_t tail) {
  if (!tracking(m, link)) return;
  if (vehicle < 1) {
    m.VEHLIST_LINK_TAIL[static_cast<size_t>(link)] = 0;  // never kept: always walks
    return;
  }
  const size_t v = static_cast<size_t>(vehicle);
  try {
    if (v >= m.VEHLIST_ENTRIES.size()) {
      // Room for every vehicle of the run at once: growing by doubling
      // would copy both tables and first touch the pages of each copy.
      if (v >= m.VEHLIST_ENTRIES.capacity()) {
        const size_t room = std::max(v, static_cast<size_t>(std::max(m.MAXVEHICLES, 0))) + 1;
        m.VEHLIST_ENTRIES.reserve(room);
        m.VEHLIST_ENTRY_LINKS.reserve(room);
      }
      m.VEHLIST_ENTRIES.resize(v + 1, 0);
      m.VEHLIST_ENTRY_LINKS.resize(v + 1, 0);
    }
  } catch (const std::bad_alloc&) {
    stop_tracking(m);
    return;
  }
  m.VEHLIST_ENTRIES[v] += 1;
  m.VEHLIST_ENTRY_LINKS[v] += link;
  m.VEHLIST_LINK_TAIL[static_cast<size_t>(link)] = tail;
}

void note_removal(Model& m, int32_t link, int32_t head, int32_t vehicle, int32_t released) {
  if (!tracking(m, link)) return;
  const size_t v = static_cast<size_t>(vehicle);
  if (vehicle < 1 || v >= m.VEHLIST_ENTRIES.size() || m.VEHLIST_ENTRIES[v] < 1) {
    stop_tracking(m);  // a vehicle never appended: nothing kept can be trusted
    return;
  }
  m.VEHLIST_ENTRIES[v] -= 1;
  m.VEHLIST_ENTRY_LINKS[v] -= link;
  // Taking the only vehicle out of the head pulls the empty tail into it.
  int32_t& tail = m.VEHLIST_LINK_TAIL[static_cast<size_t>(link)];
  if (released != 0 && released == tail) tail = head;
}

#ifdef MERVALTON_CHECK_BOUNDS
void check_kept_tail(const Model& m, int32_t link, int32_t vehicle, const WalkEnd& walk) {
  if (walk.met == 0 && walk.tail == m.VEHLIST_LINK_TAIL[static_cast<size_t>(link)]) return;
  std::fprintf(
      stderr,
      "vehicle list of link %d: kept tail %d, walk ends at %d meeting vehicle %d %d times\n", link,
      m.VEHLIST_LINK_TAIL[static_cast<size_t>(link)], walk.tail, vehicle, walk.met);
  std::abort();
}
#endif

// Pulls the second node into the head and releases it. True when the list
// is empty afterwards.
bool pull_second_into_head(Model& m, int32_t head, int32_t& second) {
  second = m.LISTNODE(head).NEXT;
  if (second == 0) {
    m.LISTNODE(head).VHCID = 0;  // a head without successor: just empty it
    return true;
  }
  m.LISTNODE(head) = m.LISTNODE(second);
  release_node(m, second);
  return m.LISTNODE(head).NEXT == 0;
}

// Removes the first node holding the vehicle. The search position `pos`
// ends on the successor of a removed node below the head, or on the last
// node when nothing was found; `after` is set to that successor on removal
// below the head; `tail` goes to the head when the list becomes empty.
// False when the vehicle is not listed.
bool remove_vehicle(Model& m, int32_t head, int32_t vehicle, int32_t& pred, int32_t& pos,
                    int32_t& tail, int32_t* after, int32_t* released = nullptr) {
  pred = head;
  if (vehicle > 0 && m.LISTNODE(head).VHCID == vehicle) {
    int32_t second = 0;
    if (pull_second_into_head(m, head, second)) tail = head;
    if (released) *released = second;
    return true;
  }
  int32_t cur = head;
  while (m.LISTNODE(cur).NEXT != 0) {
    pred = cur;
    cur = m.LISTNODE(cur).NEXT;
    pos = cur;
    if (vehicle > 0 && m.LISTNODE(cur).VHCID == vehicle) {
      const int32_t succ = m.LISTNODE(cur).NEXT;
      m.LISTNODE(pred).NEXT = succ;
      release_node(m, cur);
      pos = succ;
      if (after) *after = succ;
      return true;
    }
  }
  return false;
}

}  // namespace

namespace {

#ifdef MERVALTON_CHECK_BOUNDS
// The vehicles of every list of every family, head by head, each list
// ended by -1: what a layout must leave as it found it.
std::vector<int32_t> listed_vehicles(const Model& m, int32_t heads) {
  std::vector<int32_t> out;
  const size_t n = m.VEHLIST_POOL.size();
  std::vector<uint8_t> seen(n, 0);
  for (int32_t h = 1; h < heads; ++h) {
    for (int32_t i = h; i != 0 && !seen[static_cast<size_t>(i)]; i = m.LISTNODE(i).NEXT) {
      seen[static_cast<size_t>(i)] = 1;
      out.push_back(m.LISTNODE(i).VHCID);
    }
    out.push_back(-1);
  }
  return out;
}

[[noreturn]] void bad_layout(const char* what, int64_t i) {
  std::fprintf(stderr, "vehicle list layout: %s (%lld)\n", what, static_cast<long long>(i));
  std::abort();
}
#endif

}  // namespace

void lay_out_vehicle_lists(Model& m) {
  const size_t n = m.VEHLIST_POOL.size();
  const int32_t heads = 1 + 3 * std::max(m.VEHLIST_NARCS, 0);
  if (n <= static_cast<size_t>(heads)) return;
  auto& fresh = m.VEHLIST_LAYOUT;
  std::vector<int32_t>& to = m.VEHLIST_NEW_INDEX;
  try {
    fresh.resize(n);
    to.assign(n, 0);  // 0: not placed yet (the null node and the heads keep theirs)
  } catch (const std::bad_alloc&) {
    return;
  }
#ifdef MERVALTON_CHECK_BOUNDS
  const std::vector<int32_t> before = listed_vehicles(m, heads);
#endif
  const VEHLISTNODE* old = m.VEHLIST_POOL.data();
  for (int32_t h = 0; h < heads; ++h) to[static_cast<size_t>(h)] = h;
  int32_t next = heads;
  // Each node is written once its successor's place is known: the
  // successor is placed right behind it unless it already has a place.
  for (int32_t h = 1; h < heads; ++h) {
    int32_t i = h;
    for (;;) {
      const int32_t s = old[i].NEXT;
#ifdef MERVALTON_CHECK_BOUNDS
      if (s < 0 || static_cast<size_t>(s) >= n) bad_layout("link outside the pool", s);
#endif
      const bool follow = s >= heads && to[static_cast<size_t>(s)] == 0;
      if (follow) to[static_cast<size_t>(s)] = next++;
      fresh[static_cast<size_t>(to[static_cast<size_t>(i)])] =
          VEHLISTNODE{old[i].VHCID, s == 0 ? 0 : to[static_cast<size_t>(s)]};
      if (!follow) break;
      i = s;
    }
  }
  // Nodes on no list keep their order behind the lists; each is placed
  // before any is written, as one may link to a later one.
  const int32_t listed_end = next;
  for (size_t i = static_cast<size_t>(heads); i < n; ++i)
    if (to[i] == 0) to[i] = next++;
  fresh[0] = old[0];
  if (listed_end < static_cast<int32_t>(n)) {
    for (size_t i = static_cast<size_t>(heads); i < n; ++i) {
      const int32_t t = to[i];
      if (t < listed_end) continue;
      const int32_t s = old[i].NEXT;
      fresh[static_cast<size_t>(t)] =
          VEHLISTNODE{old[i].VHCID, s == 0 ? 0 : to[static_cast<size_t>(s)]};
    }
  }
  const auto moved = [&](int32_t& i) {
    if (i > 0 && static_cast<size_t>(i) < n) i = to[static_cast<size_t>(i)];
  };
  for (int32_t* c : {&m.MTXJ_CURSOR, &m.MTXJ_TAIL, &m.MTXJ_PREV, &m.MTQJ_TAIL, &m.MTQJ_FRONT,
                     &m.MTQJ_NEXT, &m.MTQJ_CURSOR, &m.TRIPCHAIN_CURSOR, &m.TRIPCHAIN_TAIL})
    moved(*c);
  for (int32_t& i : m.VEHLIST_FREE) moved(i);
  for (int32_t& i : m.VEHLIST_LINK_TAIL) moved(i);
  m.VEHLIST_POOL.swap(fresh);
#ifdef MERVALTON_CHECK_BOUNDS
  if (listed_vehicles(m, heads) != before) bad_layout("a list changed", 0);
#endif
}

bool CREATE_VEHLIST_HEADS(Model& m, VehListFamily family, int32_t n) {
  ++m.VEHLIST_EDITS;
  const int64_t narcs = n > 0 ? n : 0;
  const int64_t heads_end = 1 + 3 * narcs;  // null node + three families
  if (heads_end > max_pool_size) return false;
  const bool rebuild = family == VehListFamily::LinkVeh || m.VEHLIST_NARCS != narcs ||
                       static_cast<int64_t>(m.VEHLIST_POOL.size()) < heads_end;
  try {
    if (rebuild) {
      // A new run: the previous run's lists and nodes are dropped with the pool.
      decltype(m.VEHLIST_POOL) fresh(static_cast<size_t>(heads_end));
      m.VEHLIST_POOL.swap(fresh);
      m.VEHLIST_FREE.clear();
      m.VEHLIST_NARCS = static_cast<int32_t>(narcs);
      m.MTXJ_CURSOR = m.MTXJ_TAIL = m.MTXJ_PREV = 0;
      m.MTQJ_TAIL = m.MTQJ_FRONT = m.MTQJ_NEXT = m.MTQJ_CURSOR = 0;
      m.TRIPCHAIN_CURSOR = m.TRIPCHAIN_TAIL = 0;
      start_tracking(m);
    } else {
      for (int32_t l = 1; l <= m.VEHLIST_NARCS; ++l) m.LISTNODE(head_of(m, family, l)) = {};
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void POINT_VEHLIST_CURSORS(Model& m) {
  ++m.VEHLIST_EDITS;
  m.MTXJ_TAIL = new_node(m);
  m.MTXJ_PREV = new_node(m);
  m.MTXJ_CURSOR = new_node(m);
  m.MTQJ_TAIL = new_node(m);
  m.MTQJ_FRONT = new_node(m);
  m.MTQJ_NEXT = new_node(m);
  m.MTQJ_CURSOR = new_node(m);
  m.TRIPCHAIN_CURSOR = new_node(m);
  m.TRIPCHAIN_TAIL = new_node(m);
}

void MTXJ_INSERT(Model& m, int32_t link, int32_t vehicle) {
  ++m.VEHLIST_EDITS;
  mark_link_changed(m, link, LINK_LIST_CHANGED);
  const int32_t head = head_of(m, VehListFamily::LinkVeh, link);
  const int32_t kept = kept_tail(m, link, vehicle);
  WalkEnd end{kept, 0};
#ifdef MERVALTON_CHECK_BOUNDS
  if (kept != 0) check_kept_tail(m, link, vehicle, walk_to_tail(m, head, vehicle, true));
#endif
  if (kept == 0) end = walk_to_tail(m, head, vehicle, true);
  append_at(m, end, vehicle, m.MTXJ_TAIL, "mtxj_insert error");
  note_entry(m, link, vehicle, m.MTXJ_TAIL);
  // Its path or destination may have been given anew before it entered.
  forget_kept_turn(m, vehicle);
}

void TRIPCHAIN_INSERT(Model& m, int32_t link, int32_t vehicle) {
  ++m.VEHLIST_EDITS;
  append(m, head_of(m, VehListFamily::TripChain, link), vehicle, false, m.TRIPCHAIN_TAIL,
         "TripChain_insert error");
}

void MTXJ_REMOVE(Model& m, int32_t link, int32_t vehicle) {
  ++m.VEHLIST_EDITS;
  // The link may be left empty: the passes see it once more as it is then.
  mark_link_changed(m, link, LINK_LIST_CHANGED);
  const int32_t head = head_of(m, VehListFamily::LinkVeh, link);
  int32_t pos = 0;
  int32_t released = 0;
  if (!remove_vehicle(m, head, vehicle, m.MTXJ_PREV, pos, m.MTXJ_TAIL, &m.MTXJ_CURSOR, &released))
    m.console(free_line("mtxj_remove error"));
  else
    note_removal(m, link, head, vehicle, released);
}

void TRIPCHAIN_REMOVE(Model& m, int32_t link, int32_t vehicle) {
  ++m.VEHLIST_EDITS;
  const int32_t head = head_of(m, VehListFamily::TripChain, link);
  m.TRIPCHAIN_CURSOR = head;
  int32_t pred = 0;
  if (!remove_vehicle(m, head, vehicle, pred, m.TRIPCHAIN_CURSOR, m.TRIPCHAIN_TAIL, nullptr))
    m.console(free_line("TripChain_Remove error"));
}

void MTQJ_INSERT(Model& m, int32_t link, int32_t vehicle) {
  ++m.VEHLIST_EDITS;
  // The loader puts the tail on the queue's last node; should it not, walk
  // on to it, so that no waiting vehicle is overwritten.
  if (m.MTQJ_TAIL == 0) m.MTQJ_TAIL = head_of(m, VehListFamily::EntQue, link);
  while (m.LISTNODE(m.MTQJ_TAIL).NEXT != 0) m.MTQJ_TAIL = m.LISTNODE(m.MTQJ_TAIL).NEXT;
  m.LISTNODE(m.MTQJ_TAIL).VHCID = vehicle;
  const int32_t t = new_node(m);
  m.LISTNODE(m.MTQJ_TAIL).NEXT = t;
  m.MTQJ_TAIL = t;
}

void MTQJ_INSFRONT(Model& m, int32_t link, int32_t vehicle) {
  ++m.VEHLIST_EDITS;
  const int32_t head = head_of(m, VehListFamily::EntQue, link);
  m.MTQJ_FRONT = new_node(m);
  m.LISTNODE(m.MTQJ_FRONT) = m.LISTNODE(head);
  m.LISTNODE(head).VHCID = vehicle;
  m.LISTNODE(head).NEXT = m.MTQJ_FRONT;
}

void MTQJ_REMOVE(Model& m, int32_t link, int32_t /*vehicle: the front one always goes*/) {
  ++m.VEHLIST_EDITS;
  const int32_t head = head_of(m, VehListFamily::EntQue, link);
  if (m.LISTNODE(head).NEXT == 0) return;  // an empty queue has nothing to remove
  if (pull_second_into_head(m, head, m.MTQJ_NEXT)) m.MTQJ_TAIL = head;
}

int32_t MTQJ_VALUE(Model& m, int32_t /*link*/) {
  return m.LISTNODE(m.MTQJ_CURSOR).VHCID;
}

}  // namespace mervalton
