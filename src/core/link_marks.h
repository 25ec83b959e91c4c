// Which links the per-step link passes must work out afresh. Most links of
// a large network hold no vehicle in most steps, and a pass whose result
// for a link follows from that link's inputs gives the same result again
// while none of them has changed. Every writer of such an input outside
// the passes marks the link; what follows from the link's vehicles each
// pass compares itself, or, where it reads the vehicles one by one, works
// out every link that holds vehicles or gained or lost one. A pass keeps
// what it worked out for every other link, and the checked build works
// every kept link out again and stops where the two differ.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>
#include <vector>

namespace mervalton {

// One bit per pass that keeps results per link: the link's inputs to it
// changed. One more tells the capacity update that the link's vehicle list
// changed (a vehicle joined or left it), so that the capacities the
// vehicles drew down are stored again, even when the link is left empty.
//
// The two rings of ten steps (the discharge windows of the turn penalties,
// the entry ring of the loading) keep their means while the slot a step
// overwrites already holds the value it is given; their bits are set only
// by the run's making of the marks, as no writer outside the two passes
// touches a ring or its mean during a run, and say that the mean was not
// yet taken over the ring as it stands.
enum LinkPass : uint8_t {
  LINKPASS_CAPACITY = 1,
  LINKPASS_FLOW_MODEL = 2,
  LINKPASS_PENALTY_WINDOW = 4,
  LINKPASS_ENTRY_RING = 8,
  LINKPASS_LIST_CAPACITY = 16,
  LINKPASS_PENALTY_TABLES = 32,
  LINKPASS_ALL = 0xFF,
};
constexpr uint8_t LINK_LIST_CHANGED = LINKPASS_LIST_CAPACITY;

struct LinkMarkState {
  // By link 0..n, made for each run with every link marked: the passes that
  // must work the link out at their next call. Empty outside a run (or
  // when there was no room for it): every pass then works out every link.
  std::vector<uint8_t> link_marks;
  // Set (by a test) to have every pass work out every link at every call.
  bool keep_no_link_results = false;
  // Counts the makings of link_marks, so that what a pass keeps beyond the
  // marks can tell that it was kept in this run.
  uint64_t link_marks_made = 0;
};

// Kept results are compared bit for bit: a zero of the other sign, or a
// NaN, is a different value.
inline bool same_bits(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

inline void mark_link_changed(LinkMarkState& s, int32_t l, uint8_t passes = LINKPASS_ALL) {
  if (l >= 0 && static_cast<size_t>(l) < s.link_marks.size())
    s.link_marks[static_cast<size_t>(l)] |= passes;
}

inline void mark_all_links_changed(LinkMarkState& s, uint8_t passes = LINKPASS_ALL) {
  for (uint8_t& b : s.link_marks) b |= passes;
}

// Every link of a run of n links marked; without room, nothing is kept.
inline void start_link_marks(LinkMarkState& s, int32_t n) {
  ++s.link_marks_made;
  try {
    s.link_marks.assign(static_cast<size_t>(std::max(n, 0)) + 1, LINKPASS_ALL);
  } catch (const std::bad_alloc&) {
    s.link_marks.clear();
  }
}

inline void stop_link_marks(LinkMarkState& s) {
  ++s.link_marks_made;
  s.link_marks.clear();
  s.link_marks.shrink_to_fit();
}

// Whether the passes keep results in this run.
inline bool keeping_link_results(const LinkMarkState& s, int32_t links) {
  return !s.keep_no_link_results &&
         s.link_marks.size() == static_cast<size_t>(std::max(links, 0)) + 1;
}

// Sizes `kept` to a fresh entry per link of the run when it is not so
// sized (or, with `made`, was filled under the marks of an earlier run);
// false when nothing is being kept or there is no room.
template <class T>
bool keep_per_link(const LinkMarkState& s, int32_t links, std::vector<T>& kept,
                   uint64_t* made = nullptr) {
  if (!keeping_link_results(s, links)) return false;
  const size_t n = static_cast<size_t>(links) + 1;
  if (kept.size() == n && (made == nullptr || *made == s.link_marks_made)) return true;
  try {
    kept.assign(n, T{});
  } catch (const std::bad_alloc&) {
    kept.clear();
    return false;
  }
  if (made != nullptr) *made = s.link_marks_made;
  return true;
}

// The marks of link l, every bit set when nothing is being kept.
inline uint8_t link_marks_of(const LinkMarkState& s, int32_t l) {
  if (s.keep_no_link_results || l < 0 || static_cast<size_t>(l) >= s.link_marks.size())
    return LINKPASS_ALL;
  return s.link_marks[static_cast<size_t>(l)];
}

inline void link_work_done(LinkMarkState& s, int32_t l, uint8_t pass) {
  if (l >= 0 && static_cast<size_t>(l) < s.link_marks.size())
    s.link_marks[static_cast<size_t>(l)] &= static_cast<uint8_t>(~pass);
}

}  // namespace mervalton
