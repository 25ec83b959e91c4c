// The two ways a candidate label enters a slot list, shared by the merge
// steps of the label search, and their forms on the Model's arrays for the
// tests of their tie and slot rules.
#pragma once

#include <cstdint>

#include "paths/ksp_views.h"

namespace mervalton {

struct Model;

namespace ksp {

// A candidate label: its time and cost, and the label it extends (node,
// slot, approach slot, interval).
struct Candidate {
  float time, cost;
  int32_t node, slot, approach, interval;
};

inline void write_label(const Cell& c, int32_t r, const Candidate& x) {
  const int64_t o = c.at(r);
  c.time[o] = x.time;
  c.cost[o] = x.cost;
  c.set_succ(r, x.node, x.slot, x.approach, x.interval);
}

// The two forms of the search order a list by cost alike and differ only
// in how the walk along a list compares a candidate with a kept label it
// may pass. For numbers the two tests agree; they part only where a cost
// is not a number: the full search then stops in front of the kept label,
// the rolling search passes it.
struct FullOrder {
  static bool passes(float kept, float cost) { return kept > cost; }
};
struct RollingOrder {
  static bool passes(float kept, float cost) { return !(cost >= kept); }
};

// The first label from the worst end that the walk does not pass,
// starting after prev; the new label goes directly on its worse side, so a
// kept label ranks better than a newcomer of equal cost. Returns that
// label (0 at the end of the list) and leaves prev on the one before it.
template <class Order>
inline int32_t walk_to(const Cell& c, int32_t& prev, float cost) {
  int32_t next = c.next[c.at(prev)];
  while (next != 0 && Order::passes(c.cost[c.at(next)], cost)) {
    prev = next;
    next = c.next[c.at(next)];
  }
  return next;
}

// A list with a free slot takes every candidate, in the lowest free slot.
// A tracked candidate (an approach slot with an entering link) joins the
// new-label list; a generation-slot candidate does not.
template <class Order>
[[gnu::always_inline]] inline void insert_not_full(const Cell& c, const Candidate& x,
                                                   bool tracked) {
  const int32_t n = ++*c.count;
  const int64_t on = c.at(n);
  c.time[on] = x.time;
  c.cost[on] = x.cost;
  const int32_t h = *c.head;
  if (x.cost >= c.cost[c.at(h)]) {
    c.next[on] = slot_byte(h);
    *c.head = slot_byte(n);
  } else {
    int32_t prev = h;
    const int32_t next = walk_to<Order>(c, prev, x.cost);
    c.next[on] = slot_byte(next);
    c.next[c.at(prev)] = slot_byte(n);
  }
  c.set_succ(n, x.node, x.slot, x.approach, x.interval);
  if (tracked) {
    const int32_t q = ++*c.nfresh;
    c.fresh[c.at(q)] = slot_byte(n);
  }
}

// A full list takes a candidate only when it is strictly cheaper than the
// worst label, whose slot it takes over; single_slot is K = 1. Returns
// whether the candidate entered. A reused slot already waiting in the
// new-label list is not listed twice.
template <class Order>
[[gnu::always_inline]] inline bool insert_full(const Cell& c, const Candidate& x, bool tracked,
                                               bool single_slot) {
  const int32_t h = *c.head;
  if (!(x.cost < c.cost[c.at(h)])) return false;
  if (single_slot) {
    write_label(c, h, x);
  } else {
    const int32_t v = c.next[c.at(h)];
    if (c.cost[c.at(v)] <= x.cost) {
      write_label(c, h, x);
    } else {
      int32_t prev = v;
      const int32_t next = walk_to<Order>(c, prev, x.cost);
      *c.head = slot_byte(v);
      write_label(c, h, x);
      c.next[c.at(h)] = slot_byte(next);
      c.next[c.at(prev)] = slot_byte(h);
    }
  }
  if (tracked) {
    const int32_t count = *c.nfresh;
    for (int32_t q = 1; q <= count; ++q)
      if (c.fresh[c.at(q)] == h) return true;
    *c.nfresh = slot_byte(count + 1);
    c.fresh[c.at(count + 1)] = slot_byte(h);
  }
  return true;
}

}  // namespace ksp

// The label a new label extends: node, slot, approach slot, interval.
struct KspSuccessor {
  int32_t node, slot, approach, interval;
};

// The form of the search whose walk a candidate offered on its own follows.
enum class KspForm { Full, Rolling };

// The candidate is KSP_NEWTIME / KSP_NEWCOST; it is offered to the list of
// (j, t, b). A tracked candidate (an approach slot with an entering link)
// writes change flag (b, t, pos) and joins the new-label list; a
// generation-slot candidate does neither.
void ksp_insert_not_full(Model& m, int32_t j, int32_t t, int32_t b, const KspSuccessor& succ,
                         int32_t pos, bool tracked, KspForm form = KspForm::Full);
void ksp_insert_full(Model& m, int32_t j, int32_t t, int32_t b, const KspSuccessor& succ,
                     int32_t pos, bool tracked, KspForm form = KspForm::Full);
// Raises change flag (b, t, pos) and notes it in ksp_raised_flags.
void ksp_raise_flag(Model& m, int32_t b, int32_t t, int32_t pos);

}  // namespace mervalton
