// Between full searches the stored paths keep their shape; only their costs
// follow the current link times, turn penalties and prices, each label
// after its successor, and the cost ranks are sorted again.
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "model/call_trace.h"
#include "model/model.h"
#include "paths/destination_jobs.h"
#include "paths/ksp_views.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

constexpr int32_t kPenaltySlots = 11;

int32_t arrival(float linktime, float penalty, float pathint, int32_t t, int32_t P) {
  const double sum = (static_cast<double>(linktime) + static_cast<double>(penalty)) /
                         static_cast<double>(pathint) +
                     static_cast<double>(t) + 1.0;
  const float x = static_cast<float>(sum);
  if (!(x < static_cast<float>(P))) return P;
  if (!(x >= 1.0f)) return 1;
  return static_cast<int32_t>(x);
}

// The tables of the slot and class being re-costed; the slot and interval
// columns null where they are not kept (StoredTrees).
struct Tree {
  ksp::TreeIndex ix;
  float* cost;
  const int32_t* node;
  const int16_t* interval;
  const int8_t *slot, *approach;
  int8_t* rank;
  // A label's successor slot and interval, from the node column where the
  // columns are not kept.
  int32_t slot_at(int64_t o, int32_t j) const { return slot ? slot[o] : (j != 0 ? 1 : 0); }
  int32_t interval_at(int64_t o, int32_t j) const {
    return interval ? interval[o] : (j != 0 ? 1 : 0);
  }
  Tree(StoredTrees& t, int32_t lt, int32_t ioc, int32_t d)
      : ix(t.LABELOUTCOST),
        cost(ix.base(t.LABELOUTCOST, lt, ioc, d)),
        node(ix.base(t.PATHPOINTEROUT1, lt, ioc, d)),
        interval(t.PATHPOINTEROUT4.allocated() ? ix.base(t.PATHPOINTEROUT4, lt, ioc, d) : nullptr),
        slot(t.PATHPOINTEROUT2.allocated() ? ix.base(t.PATHPOINTEROUT2, lt, ioc, d) : nullptr),
        approach(ix.base(t.PATHPOINTEROUT3, lt, ioc, d)),
        // Ranks alike at every approach slot have nothing to sort.
        rank(t.LABELPOINTEROUT.slots_alike() ? nullptr : ix.base(t.LABELPOINTEROUT, lt, ioc, d)) {}
};

// How far ahead of the label being re-costed the loop asks for the tables
// of a later one: the labels come in numbering order, which jumps about
// the tree, so without it every label waits for memory in turn.
constexpr int32_t kLookAhead = 8;

// Whether the offsets are those of a tree of one interval.
template <class Index>
constexpr bool one_interval() {
  if constexpr (requires { Index::kOneInterval; })
    return Index::kOneInterval;
  else
    return false;
}

// Whether a label was priced.
template <class Index>
bool recost(const Model& m, KspContext& c, const Tree& tree, const Index& ix) {
  const int32_t lt = c.CURLT, ioc = c.CURIOC, d = c.CURDESTSLOT;
  const int32_t total = m.TOTALPRIORITY(lt, ioc, d);
  if (total < 2) return false;
  // Label n's place plus one at n - 1; the place gives its coordinates.
  const int32_t* pp = &m.PP.place(lt, ioc, d, 1);
  const TreeShape& shape = m.PP.shape;
  const int64_t places = shape.places();
  ksp::check_index("PP", 4, total, 1, m.PP.size(4));
  const int32_t nodes = m.NOOFNODES, kay = m.KAY, P = m.NOOFPATHINT;
  const float pathint = m.PATHINTMINUTES;
  // The link tables from their first elements: node j at j - 1, backward
  // link b at b - 1.
  const int32_t* backpointr = &m.BACKPOINTR(1);
  const int64_t last_pointer = m.BACKPOINTR.size(1);
  const float* linktime = &m.TTIMEOFBACKLINK(1);
  const int64_t pen_b = m.PENALTY.stride(1), pen_a = m.PENALTY.stride(2);
  const float* penalty = &m.PENALTY(1, 1);
  const int64_t cost_b = m.COST.stride(1), cost_t = m.COST.stride(4);
  const float* link_cost = &m.COST(1, lt, ioc, 1);
  // Each label's place is worked out once, as it is asked for ahead, and
  // kept with its approach slot and interval until its turn comes.
  struct Place {
    int64_t o;
    int32_t a, t;
  };
  constexpr int32_t kRing = 16;
  static_assert(kLookAhead < kRing && (kRing & (kRing - 1)) == 0);
  Place ring[kRing];
  // The same places as the index gives the coordinates.
  auto place = [&](int32_t n) -> Place& {
    const int64_t o = pp[n - 1] - 1;
    ksp::check_index("PP", 4, o + 1, 1, places);
    const TreePlace at = shape.at(o);
    Place& p = ring[n & (kRing - 1)];
    p = Place{o, at.approach, at.interval};
    return p;
  };
  for (int32_t n = 2; n <= total && n < 2 + kLookAhead; ++n) place(n);
  bool any = false;
  int32_t last_b = 0;
  float last_penalty = 0.0f, last_linktime = 0.0f;
  for (int32_t n = 2; n <= total; ++n) {
    if (n + kLookAhead <= total) {
      const int64_t ahead = place(n + kLookAhead).o;
      __builtin_prefetch(tree.node + ahead);
      if (tree.slot) __builtin_prefetch(tree.slot + ahead);
      __builtin_prefetch(tree.approach + ahead);
      if (tree.interval) __builtin_prefetch(tree.interval + ahead);
      __builtin_prefetch(tree.cost + ahead, 1);
    }
    const Place& here = ring[n & (kRing - 1)];
    const int64_t o = here.o;
    const int32_t a = here.a;
    // A tree of one interval holds only labels of interval 1.
    const int32_t t = one_interval<Index>() ? 1 : here.t;
    const int32_t j = tree.node[o];
    const int32_t k2 = tree.slot_at(o, j);
    const int32_t a2 = tree.approach[o];
    const int32_t t2 = tree.interval_at(o, j);
    if (!(j > 0 && k2 > 0 && a2 > 0 && t2 > 0)) continue;
    // Successor columns that name no place of the tables are left alone.
    if (j > nodes || k2 > kay) continue;
    ksp::check_index("BACKPOINTR", 1, j + 1, 1, last_pointer);
    if (a2 > backpointr[j] - backpointr[j - 1]) continue;
    const int32_t b = backpointr[j - 1] + a2 - 1;
    ksp::check_index("TTIMEOFBACKLINK", 1, b, 1, m.TTIMEOFBACKLINK.size(1));
    ksp::check_index("PENALTY", 1, b, 1, m.PENALTY.size(1));
    // Being at the node without an arrival link has no penalty column when
    // the node has eleven entering links; such a start turns for free.
    if (a <= kPenaltySlots) ksp::check_index("PENALTY", 2, a, 1, m.PENALTY.size(2));
    const float pen = a <= kPenaltySlots ? penalty[(b - 1) * pen_b + (a - 1) * pen_a] : 0.0f;
    const float time = linktime[b - 1];
    ksp::check_index("COST", 4, t, 1, m.COST.size(4));
    // With one path interval every arrival falls in it, whatever the sum.
    const int32_t tt = P == 1 ? 1 : arrival(time, pen, pathint, t, P);
    const double cost = static_cast<double>(tree.cost[ix(j, tt, k2, a2)]) +
                        static_cast<double>(time) + static_cast<double>(pen) +
                        static_cast<double>(link_cost[(b - 1) * cost_b + (t - 1) * cost_t]);
    tree.cost[o] = static_cast<float>(cost);
    any = true;
    last_b = b;
    last_penalty = pen;
    last_linktime = time;
  }
  // The terms of the last label re-costed stay behind, as they always have.
  if (any) {
    c.KSP_BACKLINK = last_b;
    c.KSP_PENALTY = last_penalty;
    c.KSP_LINKTIME = last_linktime;
  }
  return any;
}

// Forms the link terms of every backward link b at (b - 1) W: its time,
// then the penalty from approach slots 1 to A (none from a slot above the
// eleven penalty columns: such a start turns for free), then the price of
// each class pair, toll option first, for the first path interval.
void form_terms(const Model& m, int32_t A, std::vector<float>& terms, int64_t& width) {
  const int64_t L = m.TTIMEOFBACKLINK.size(1);
  const int32_t LT = static_cast<int32_t>(m.COST.size(2)),
                IOC = static_cast<int32_t>(m.COST.size(3));
  const int64_t W = 1 + A + int64_t{LT} * IOC;
  terms.resize(static_cast<size_t>(L * W));
  float* row = terms.data();
  for (int32_t b = 1; b <= L; ++b, row += W) {
    row[0] = m.TTIMEOFBACKLINK(b);
    for (int32_t a = 1; a <= A; ++a) row[a] = a <= kPenaltySlots ? m.PENALTY(b, a) : 0.0f;
    for (int32_t lt = 1; lt <= LT; ++lt)
      for (int32_t ioc = 1; ioc <= IOC; ++ioc)
        row[A + (lt - 1) * IOC + ioc] = m.COST(b, lt, ioc, 1);
  }
  width = W;
}

#ifdef MERVALTON_CHECK_BOUNDS
[[noreturn]] void kept_terms_failure() {
  std::fprintf(stderr,
               "re-costing round: the link terms kept from its first destination differ from "
               "those formed now\n");
  std::abort();
}
#endif

// The terms for the re-costings to come, on the main thread before them:
// formed afresh outside a round and at a round's first call, kept for the
// rest of it. The re-costings read them on any thread, so none may form
// them: the checked build stops where a job does.
void take_terms(Model& m, int32_t A) {
#ifdef MERVALTON_CHECK_BOUNDS
  if (m.ksp_jobs_running) {
    std::fprintf(stderr,
                 "re-costing: the link terms formed by a job; the main thread forms them before "
                 "the jobs\n");
    std::abort();
  }
#endif
  if (!m.recost_round || !m.recost_terms_formed) {
    form_terms(m, A, m.recost_terms, m.recost_terms_width);
    m.recost_terms_formed = m.recost_round;
  }
}

// The re-costing's read of the terms take_terms formed. The checked build
// forms them again and stops where those differ: kept from a round's first
// destination, or not formed for this call at all.
void expect_terms(const Model& m, int32_t A) {
#ifdef MERVALTON_CHECK_BOUNDS
  std::vector<float> now;
  int64_t width = 0;
  form_terms(m, A, now, width);
  if (width != m.recost_terms_width || now.size() != m.recost_terms.size()) kept_terms_failure();
  for (size_t i = 0; i < now.size(); ++i)
    if (std::bit_cast<uint32_t>(now[i]) != std::bit_cast<uint32_t>(m.recost_terms[i]))
      kept_terms_failure();
#else
  static_cast<void>(m);
  static_cast<void>(A);
#endif
}

// The same for a tree of one interval and one label per list, with one
// path interval: a label's place is read from the numbering list for the
// fetch ahead and again at its turn (the list is then near), and the terms
// of the last label are formed again once after the loop, so the loop
// carries fewer values.
// Derived says the tree keeps no slot and interval columns, so every
// successor's slot and interval is 1 (0 with no successor); the choice is
// made once per tree, not at every label.
template <bool Derived>
bool recost_single(const Model& m, KspContext& c, const Tree& tree,
                   const ksp::ListIndex<true>& ix) {
  const int32_t lt = c.CURLT, ioc = c.CURIOC, d = c.CURDESTSLOT;
  const int32_t total = m.TOTALPRIORITY(lt, ioc, d);
  if (total < 2) return false;
  ksp::check_index("PP", 4, total, 1, m.PP.size(4));
  // Label n's place plus one at n - 1; the place gives its approach slot.
  const int32_t* pp = &m.PP.place(lt, ioc, d, 1);
  const TreeShape& shape = m.PP.shape;
  const int64_t places = shape.places();
  const int32_t nodes = m.NOOFNODES, kay = m.KAY;
  const int32_t* backpointr = &m.BACKPOINTR(1);
  const int64_t last_pointer = m.BACKPOINTR.size(1);
  ksp::check_index("COST", 4, 1, 1, m.COST.size(4));
  ksp::check_index("COST", 2, lt, 1, m.COST.size(2));
  ksp::check_index("COST", 3, ioc, 1, m.COST.size(3));
  const int32_t A = static_cast<int32_t>(m.LABELOUTCOST.size(7));
  expect_terms(m, A);
  // Link b's terms from (b - 1) W on: time, penalties by approach slot,
  // prices by class pair.
  const float* terms = m.recost_terms.data();
  const int64_t W = m.recost_terms_width;
  const int64_t price_at = A + int64_t{lt - 1} * m.COST.size(3) + ioc;
  auto place = [&](int64_t e) -> int64_t {
    const int64_t o = pp[e] - 1;
    ksp::check_index("PP", 4, o + 1, 1, places);
    return o;
  };
  auto approach_of = [&](int64_t o) -> int32_t { return shape.approach(o); };
  // The link a label leaves by and its successor's place; link 0 when the
  // successor columns name no place of the tables (the label is left
  // alone).
  struct Step {
    int32_t b;
    int64_t next;
  };
  auto step = [&](int64_t o) -> Step {
    const int32_t j = tree.node[o];
    const int32_t k2 = Derived ? (j != 0 ? 1 : 0) : tree.slot_at(o, j);
    const int32_t a2 = tree.approach[o];
    const int32_t t2 = Derived ? (j != 0 ? 1 : 0) : tree.interval_at(o, j);
    if (!(j > 0 && k2 > 0 && a2 > 0 && t2 > 0)) return {0, 0};
    if (j > nodes || k2 > kay) return {0, 0};
    ksp::check_index("BACKPOINTR", 1, j + 1, 1, last_pointer);
    if (a2 > backpointr[j] - backpointr[j - 1]) return {0, 0};
    const int32_t b = backpointr[j - 1] + a2 - 1;
    ksp::check_index("TTIMEOFBACKLINK", 1, b, 1, m.TTIMEOFBACKLINK.size(1));
    ksp::check_index("PENALTY", 1, b, 1, m.PENALTY.size(1));
    // With one path interval every arrival falls in it, whatever the sum.
    return {b, ix(j, 1, k2, a2)};
  };
  auto penalty_of = [&](int32_t b, int32_t a) -> float {
    ksp::check_index("approach slot", 1, a, 1, A);
    return terms[(b - 1) * W + a];
  };
  int32_t last = 0;
  for (int32_t n = 2; n <= total; ++n) {
    if (n + kLookAhead <= total) {
      const int64_t oa = place(n - 1 + kLookAhead);
      __builtin_prefetch(tree.node + oa);
      if (!Derived && tree.slot) __builtin_prefetch(tree.slot + oa);
      __builtin_prefetch(tree.approach + oa);
      if (!Derived && tree.interval) __builtin_prefetch(tree.interval + oa);
      __builtin_prefetch(tree.cost + oa, 1);
    }
    const int64_t o = place(n - 1);
    const Step st = step(o);
    if (st.b == 0) continue;
    const int32_t b = st.b;
    const float* row = terms + (b - 1) * W;
    const int32_t a = approach_of(o);
    ksp::check_index("approach slot", 1, a, 1, A);
    const float pen = row[a];
    const float time = row[0];
    const double cost = static_cast<double>(tree.cost[st.next]) + static_cast<double>(time) +
                        static_cast<double>(pen) + static_cast<double>(row[price_at]);
    tree.cost[o] = static_cast<float>(cost);
    last = n;
  }
  // The terms of the last label re-costed stay behind, as they always have.
  if (last > 0) {
    const int64_t o = place(last - 1);
    const int32_t b = step(o).b;
    c.KSP_BACKLINK = b;
    c.KSP_PENALTY = penalty_of(b, approach_of(o));
    c.KSP_LINKTIME = terms[(b - 1) * W];
  }
  return last > 0;
}

// A stable exchange sort of each list's ranks by cost, cheapest first.
template <class Index>
void resort(const Model& m, const Tree& tree, const Index& ix) {
  const int32_t K = m.KAY;
  // A list of one label has nothing to sort.
  if (K < 2) return;
  // The ranks are bytes, whose stores may alias anything: the extents are
  // read once.
  const int32_t N = m.NOOFNODES, A = m.NOOFAPPROACH, T = m.NOOFPATHINT;
  auto slot = [&](int8_t v) -> int32_t { return (v < 1 || v > K) ? 1 : v; };
  for (int32_t i = 1; i <= N; ++i) {
    if (!(tree.cost[ix(i, 1, 1, 1)] < KSP_EMPTY_COST)) continue;
    int32_t used = m.BACKPOINTR(i + 1) - m.BACKPOINTR(i) + 1;
    if (used > A) used = A;
    for (int32_t a = 1; a <= used; ++a) {
      for (int32_t t = 1; t <= T; ++t) {
        const int64_t o = ix(i, t, 1, a);
        int8_t* rank = tree.rank + o;
        const float* cost = tree.cost + o;
        int32_t r = 1;
        while (r < K) {
          const int32_t s1 = slot(rank[ix.slot(r)]);
          const int32_t s2 = slot(rank[ix.slot(r + 1)]);
          if (cost[ix.slot(s2)] < cost[ix.slot(s1)]) {
            rank[ix.slot(r + 1)] = static_cast<int8_t>(s1);
            rank[ix.slot(r)] = static_cast<int8_t>(s2);
            r = r == 1 ? 2 : r - 1;
          } else {
            ++r;
          }
        }
      }
    }
  }
}

template <class Index>
bool update(const Model& m, KspContext& c, const Tree& tree, const Index& ix) {
  const bool priced = recost(m, c, tree, ix);
  resort(m, tree, ix);
  return priced;
}

// Whether the trees are of one interval and one label per list with one
// path interval, which the loop with the round's link terms re-costs.
bool one_label_trees(const Model& m) {
  const ksp::TreeIndex ix(m.LABELOUTCOST);
  return m.LABELOUTCOST.size(6) == 1 && ix.like_workspace(1, 1) && m.NOOFPATHINT == 1;
}

// Whether the slot's trees of a class pair are numbered (else there is
// nothing to re-cost: no search storage, or sequential loading) and
// re-costed with the link terms take_terms forms.
bool recosts_with_terms(const Model& m, int32_t lt, int32_t ioc, int32_t d) {
  return m.TOTALPRIORITY.contains(lt, ioc, d) && one_label_trees(m);
}

// The re-costing of slot c.CURDESTSLOT of the trees for class pair
// (c.CURLT, c.CURIOC); whether a label was priced.
bool recost_slot(const Model& m, KspContext& c, StoredTrees& trees) {
  const int32_t destslot = c.CURDESTSLOT;
  // Without numbered trees for this slot and class (no search storage, or
  // sequential loading) there is nothing to re-cost.
  if (!m.TOTALPRIORITY.contains(c.CURLT, c.CURIOC, destslot)) return false;
  const Tree tree(trees, c.CURLT, c.CURIOC, destslot);
  // A run without predicted travel times keeps one interval: its places
  // take two products instead of four, one with one label per list.
  const int64_t K = m.LABELOUTCOST.size(6);
  if (!tree.ix.like_workspace(1, K)) return update(m, c, tree, tree.ix);
  if (K == 1 && m.NOOFPATHINT == 1) {
    const ksp::ListIndex<true> ix(m.LABELOUTCOST);
    const bool priced = tree.slot || tree.interval ? recost_single<false>(m, c, tree, ix)
                                                   : recost_single<true>(m, c, tree, ix);
    resort(m, tree, ix);
    return priced;
  }
  if (K == 1) return update(m, c, tree, ksp::ListIndex<true>(m.LABELOUTCOST));
  return update(m, c, tree, ksp::ListIndex<false>(m.LABELOUTCOST));
}

// The re-costings of a round side by side: the pricing and the calls as
// the loop makes them, in order, then every slot and class pair's
// re-costing on the threads the run may use, with the link terms formed
// once before them.
void recost_side_by_side(Model& m, const std::function<void()>& price) {
  struct Job {
    int32_t slot, lt, ioc;
  };
  std::vector<Job> jobs;
  for (int32_t r = 1; r <= m.NOOFDEST_KSP; ++r) {
    if (!m.DESTINATION.contains(r) || m.DESTINATION(r) == 0) continue;
    for (m.CURLT = 1; m.CURLT <= m.NOOFLT; ++m.CURLT) {
      for (m.CURIOC = 1; m.CURIOC <= m.NOOFIOC; ++m.CURIOC) {
        price();
        note_call(m, "KSPCOST_UPDATE", r);
        jobs.push_back({r, m.CURLT, m.CURIOC});
      }
    }
  }
  if (jobs.empty()) return;
  // The loop counters as the loop leaves them; the jobs of the first
  // thread set the Model's own.
  const int32_t lt_end = m.CURLT, ioc_end = m.CURIOC;
  if (m.TOTALPRIORITY.allocated() && one_label_trees(m))
    take_terms(m, static_cast<int32_t>(m.LABELOUTCOST.size(7)));
  std::vector<char> priced(jobs.size(), 0);
  StoredTrees& trees = m;
  const JobsRun run = run_destination_jobs(
      m, static_cast<int32_t>(jobs.size()), recost_needs(m),
      [&m = std::as_const(m), &trees, &jobs, &priced](int32_t j, KspContext& c) {
        const Job& job = jobs[static_cast<size_t>(j)];
        c.CURDESTSLOT = job.slot;
        c.CURLT = job.lt;
        c.CURIOC = job.ioc;
        priced[static_cast<size_t>(j)] = recost_slot(m, c, trees);
      });
  raise_first_failure(m, run.failed);
  // What the serial round leaves: the slot of its last call, the loop
  // counters, and the terms of the last link it priced.
  m.CURDESTSLOT = jobs.back().slot;
  m.CURLT = lt_end;
  m.CURIOC = ioc_end;
  for (size_t j = jobs.size(); j-- > 0;)
    if (priced[j]) {
      keep_recost_terms(m, *run.ran_in[j]);
      break;
    }
}

}  // namespace

void KSPCOST_UPDATE(Model& m, int32_t destslot) {
  note_call(m, "KSPCOST_UPDATE", destslot);
  m.CURDESTSLOT = destslot;
  if (recosts_with_terms(m, m.CURLT, m.CURIOC, destslot))
    take_terms(m, static_cast<int32_t>(m.LABELOUTCOST.size(7)));
  recost_slot(m, m, m);
}

void recost_round(Model& m, const std::function<void()>& price) {
  begin_recost_round(m);
  if (m.threads > 1) {
    recost_side_by_side(m, price);
  } else {
    for (int32_t r = 1; r <= m.NOOFDEST_KSP; ++r) {
      if (!m.DESTINATION.contains(r) || m.DESTINATION(r) == 0) continue;
      for (m.CURLT = 1; m.CURLT <= m.NOOFLT; ++m.CURLT) {
        for (m.CURIOC = 1; m.CURIOC <= m.NOOFIOC; ++m.CURIOC) {
          price();
          KSPCOST_UPDATE(m, r);
        }
      }
    }
  }
  end_recost_round(m);
}

void begin_recost_round(Model& m) {
  m.recost_round = true;
  m.recost_terms_formed = false;
}

void end_recost_round(Model& m) {
  m.recost_round = false;
  m.recost_terms_formed = false;
}

}  // namespace mervalton
