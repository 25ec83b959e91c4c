// The backward, time-dependent k-best label-correcting search towards one
// destination: a node deque, per node, departure interval and arrival
// approach a cost-ordered list of at most K labels, each pointing to the
// label it extends. One engine serves both forms: the full search over
// every departure interval, and the rolling one over the intervals from
// the clock minute on.
#include <cstring>

#include "core/free_format.h"
#include "model/model.h"
#include "paths/destination_jobs.h"
#include "paths/ksp_insert.h"
#include "paths/ksp_moves.h"
#include "paths/ksp_views.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

ksp::Candidate candidate(const Model& m, const KspSuccessor& s) {
  return ksp::Candidate{m.KSP_NEWTIME, m.KSP_NEWCOST, s.node, s.slot, s.approach, s.interval};
}

}  // namespace

void ksp_raise_flag(Model& m, int32_t b, int32_t t, int32_t pos) {
  m.UPDATE(b, t, pos) = true;
  m.ksp_raised_flags.push_back(static_cast<int32_t>(&m.UPDATE(b, t, pos) - m.UPDATE.data()));
}

void ksp_insert_not_full(Model& m, int32_t j, int32_t t, int32_t b, const KspSuccessor& succ,
                         int32_t pos, bool tracked, KspForm form) {
  if (tracked) ksp_raise_flag(m, b, t, pos);
  const ksp::Cell c = ksp::Workspace(m).cell(j, t, b);
  if (form == KspForm::Rolling)
    ksp::insert_not_full<ksp::RollingOrder>(c, candidate(m, succ), tracked);
  else
    ksp::insert_not_full<ksp::FullOrder>(c, candidate(m, succ), tracked);
}

void ksp_insert_full(Model& m, int32_t j, int32_t t, int32_t b, const KspSuccessor& succ,
                     int32_t pos, bool tracked, KspForm form) {
  const ksp::Cell c = ksp::Workspace(m).cell(j, t, b);
  const bool single = m.NOOFKPATHS == 1;
  const bool entered =
      form == KspForm::Rolling
          ? ksp::insert_full<ksp::RollingOrder>(c, candidate(m, succ), tracked, single)
          : ksp::insert_full<ksp::FullOrder>(c, candidate(m, succ), tracked, single);
  if (!tracked) return;
  if (entered)
    ksp_raise_flag(m, b, t, pos);
  else
    m.UPDATE(b, t, pos) = false;
}

namespace {

// The kept moves of the context the search runs in (KspContext::
// kept_moves); without them every move is formed afresh. A move depends on
// the cost tables alone, so while a driver holds the tables (HeldTables)
// the moves an earlier search of the same form kept under their edition
// serve this one too; otherwise they are cleared for this search. `form`
// names the search's form, 0 for one whose moves serve no later search.
class MoveCache {
 public:
  MoveCache(const Model& m, KspContext& c, int32_t form) : P_(m.NOOFPATHINT) {
    const int64_t need = kept_move_count(m);
    const bool held = form != 0 && m.ksp_tables_held && m.ksp_tables_edition != 0;
    if (need > 0 && static_cast<int64_t>(c.kept_moves.size()) >= need) {
      need_ = need;
      mem_ = c.kept_moves.data();
      // The moves lie as the turn penalties' rows do.
      cells_ = m.TTPENALTY.rows()->starts();
      inherited_ =
          held && c.kept_moves_edition == m.ksp_tables_edition && c.kept_moves_form == form;
      if (!inherited_)
        std::memset(static_cast<void*>(mem_), 0, static_cast<size_t>(need_) * sizeof(KspKeptMove));
    }
    c.kept_moves_edition = held && mem_ ? m.ksp_tables_edition : 0;
    c.kept_moves_form = form;
  }
  bool kept() const { return mem_ != nullptr; }
  // Whether the moves were kept by an earlier search.
  bool inherited() const { return inherited_; }
  // The moves of link l from approach slot b, interval t at t - 1; null
  // without kept moves.
  KspKeptMove* moves(int32_t l, int32_t b) const {
    if (!mem_) return nullptr;
    ksp::check_index("kept_moves", 2, b, 1, cells_[l] - cells_[l - 1]);
    const int64_t o = (cells_[l - 1] + (b - 1)) * P_;
    ksp::check_index("kept_moves", 1, o + P_, 1, need_);
    return mem_ + o;
  }

 private:
  int32_t P_;
  const int64_t* cells_ = nullptr;
  int64_t need_ = 0;
  KspKeptMove* mem_ = nullptr;
  bool inherited_ = false;
};

// One search, over the departure intervals first..last (none when first
// is above last) and with the walk of Order: the two forms of the search
// differ in nothing else. The working values of a relaxation (link terms,
// candidate, change flag) are locals: only its effect on the lists and the
// deque leaves it. A relaxation re-queues the upstream node when any
// candidate it offered to an approach slot with an entering link was
// taken, which is exactly what the change flags of every list position
// would say.
//
// Small is a search of one interval and one label per list, the sizing of
// most runs: every move then enters the link and reaches its end in
// interval 1 and nothing is worth keeping of it, so the interval loops,
// the move rules and the kept moves fold away at compile time, leaving
// per candidate only its sums and one comparison with the list's label.
// One is a search of one label per list over any intervals (Small is one
// of them): a list then holds its one label in slot 1 or none, so a
// candidate is one comparison and the list order and slot walks fold away.
template <class Order, bool Small = false, bool One = Small>
class Search {
 public:
  Search(const Model& m, KspContext& c, int32_t first, int32_t last)
      : m_(m),
        c_(c),
        w_(c),
        first_(first),
        last_(last),
        iv_{m.NOOFPATHINT, m.PATHINTMINUTES},
        K_(m.KAY),
        single_slot_(m.NOOFKPATHS == 1),
        all_labelled_(first == 1),
        risk_(m.RISKFLAG != 0),
        status_(c.STATUSINDEQUE.data()),
        n_(m.NOOFNODES),
        cache_(m, c, kept_form(m, first, last)) {}

  void run() {
    const int32_t d = c_.KSP_DESTNODE;
    if (indegree(d) == 0) stop_destination({free_line("Unacceptable isolated destination", d)});
    while (c_.DEQUEHEAD != KSP_DEQUE_END) scan();
  }

 private:
  // The form whose kept moves a later search of the same form may take. A
  // search over every interval forms its moves row by row (the first
  // labelling and the merge of one label per list a whole row at once) or
  // move by move (the general merge), each form always alike for a given
  // link; a window that opens later forms rows in part.
  static int32_t kept_form(const Model& m, int32_t first, int32_t last) {
    if (Small || first != 1 || last != m.NOOFPATHINT) return 0;
    return One ? 2 : 1;
  }
  int32_t indegree(int32_t n) const { return m_.BACKPOINTR(n + 1) - m_.BACKPOINTR(n); }
  int32_t lo() const { return Small ? 1 : first_; }
  int32_t hi() const { return Small ? 1 : last_; }
  int32_t K() const { return One ? 1 : K_; }
  bool single_slot() const { return One || single_slot_; }
  KspKeptMove* kept_moves(int32_t l, int32_t b) const {
    if constexpr (Small) return nullptr;
    return cache_.moves(l, b);
  }
  ksp::Move move(const ksp::LinkRows& rows, int32_t t, int32_t b) const {
    if constexpr (Small) return ksp::Move{rows.penalty(1, b), rows.linktime(1), 1, 1};
    return ksp::move(rows, iv_, t, b);
  }
  int32_t generation_arrival(int32_t t) const {
    if constexpr (Small) return 1;
    return iv_.generation_arrival(t);
  }
  int32_t& status(int32_t n) const {
    ksp::check_index("STATUSINDEQUE", 1, n, 1, n_);
    return status_[n - 1];
  }

  void scan() {
    const int32_t i = c_.DEQUEHEAD;
    c_.DEQUEHEAD = status(i);
    status(i) = -1;
    if (c_.ksp_scan_trace) c_.ksp_scan_trace->push_back(i);
    const int32_t first = m_.BACKPOINTR(i);
    const int32_t deg = indegree(i);
    for (int32_t k = 0; k < deg; ++k) relax(i, first + k, k);
  }

  void relax(int32_t i, int32_t l, int32_t k) {
    const int32_t j = m_.UNODEOFBACKLINK(l);
    int32_t a = k + 1;
    if (a > m_.NOOFAPPROACH) a = 1;
    // The lists of i that the link's moves reach: approach slot a.
    const ksp::Column src = w_.column(i, a);
    // UPCOUNTER keeps the counts of i's new labels as the link finds them,
    // before the relaxation empties them.
    bool pending = false;
    for (int32_t t = lo(); t <= hi(); ++t) {
      const int32_t c = src.fresh_count(t);
      c_.UPCOUNTER(t) = c;
      pending = pending || c != 0;
    }
    bool changed = false;
    if (status(j) == 0) {
      changed = first_labelling(i, l, j, a, src);
    } else {
      // With no new label of i at this approach in any interval the merge
      // offers nothing, so it is skipped.
      if (pending) changed = merge_into(i, l, j, a, src);
      for (int32_t t = lo(); t <= hi(); ++t) src.fresh_count(t) = 0;
    }
    if (changed) enqueue(j);
  }

  // D'Esopo-Pape: a node never queued goes to the tail, a node scanned
  // before to the head, a queued node stays where it is.
  void enqueue(int32_t j) {
    const int32_t state = status(j);
    const bool empty = c_.DEQUEHEAD == KSP_DEQUE_END;
    if (state == 0) {
      if (empty) {
        status(j) = c_.DEQUEHEAD;
        c_.DEQUEHEAD = j;
        c_.DEQUETAIL = j;
      } else {
        status(c_.DEQUETAIL) = j;
        status(j) = KSP_DEQUE_END;
        c_.DEQUETAIL = j;
      }
    } else if (state == -1) {
      if (empty) c_.DEQUETAIL = j;
      status(j) = c_.DEQUEHEAD;
      c_.DEQUEHEAD = j;
    }
  }

  // A list with a free slot takes every candidate, a full one only a
  // cheaper one; returns whether the candidate entered.
  [[gnu::always_inline]] bool offer(const ksp::Cell& to, const ksp::Candidate& x,
                                    bool tracked) const {
    if constexpr (One) {
      if (all_labelled_ || *to.count != 0) return offer_labelled(to, x, tracked);
    }
    if (*to.count < K()) {
      ksp::insert_not_full<Order>(to, x, tracked);
      return true;
    }
    return ksp::insert_full<Order>(to, x, tracked, single_slot());
  }

  // A list of one label per list that holds its label: slot 1 is both its
  // head and its only slot, and its new-label list names slot 1 or
  // nothing, so the full list's rule is one comparison and, when the
  // candidate enters, its write and at most one entry.
  [[gnu::always_inline]] bool offer_labelled(const ksp::Cell& to, const ksp::Candidate& x,
                                             bool tracked) const {
    ksp::check_index("FIRSTGOODLABEL", 3, *to.count, 1, 1);
    ksp::check_index("FIRSTLABEL", 3, *to.head, 1, 1);
    if (!(x.cost < to.cost[0])) return false;
    ksp::write_label(to, 1, x);
    if (!tracked) return true;
    if (*to.nfresh == 0) {
      *to.nfresh = 1;
      to.fresh[0] = 1;
    }
    ksp::check_index("DEQUELABELCOUNTER", 3, *to.nfresh, 1, 1);
    ksp::check_index("DEQUELABEL2", 3, to.fresh[0], 1, 1);
    return true;
  }

  bool merge_into(int32_t i, int32_t l, int32_t j, int32_t a, const ksp::Column& src) {
    if (j == i) return merge(i, l, j, a, src);
    if constexpr (Small) return merge_one(i, l, j, a, src);
    if constexpr (One) {
      if (cache_.kept()) {
        return all_labelled_ ? merge_rows<true>(i, l, j, a, src)
                             : merge_rows<false>(i, l, j, a, src);
      }
    }
    return merge(i, l, j, a, src);
  }

  // The list of interval T of a column of one label per list whose one
  // new label is its label in slot 1.
  static ksp::Cell labelled_fresh(const ksp::Column& c, int32_t T) {
    const ksp::Cell from = c.cell(T);
    ksp::check_index("DEQUELABELCOUNTER", 3, *from.nfresh, 1, 1);
    ksp::check_index("DEQUELABEL2", 3, from.fresh[0], 1, 1);
    return from;
  }

  // The kept moves of link l from approach slot b in every interval of
  // the search, formed all at once the first time the link's moves from
  // that slot are asked for (the first labelling over the link forms
  // them too): the merges then find them without a test per interval.
  const KspKeptMove* kept_row(const ksp::LinkRows& rows, int32_t l, int32_t b) const {
    KspKeptMove* const kept = cache_.moves(l, b);
    if (kept[lo() - 1].arrival == 0)
      for (int32_t t = lo(); t <= hi(); ++t) keep(kept, move(rows, t, b), t);
    return kept;
  }
  static void keep(KspKeptMove* kept, const ksp::Move& mv, int32_t t) {
    kept[t - 1] = {static_cast<uint8_t>(mv.T), static_cast<uint8_t>(mv.entry)};
  }
  // The move a kept one stands for: its intervals as kept, its penalty and
  // link time read again.
  static ksp::Move kept_move(const ksp::LinkRows& rows, KspKeptMove k, int32_t t, int32_t b) {
    return ksp::Move{rows.penalty(t, b), rows.linktime(k.entry), k.entry, k.arrival};
  }

  // The merge of a search of one label per list over several intervals,
  // over a link that does not return to its own node: no list it writes
  // is one of i's, and each list takes candidates from one list of i
  // only, so the lists may be gone through approach slot by approach slot
  // along each slot's kept moves; each still receives the candidates
  // merge would give it, in their order. Labelled: every list of j and
  // of i holds its one label (the full search), so a new-label list names
  // slot 1 or nothing and each list takes at most one candidate, entering
  // exactly when it is cheaper than the list's label.
  template <bool Labelled>
  bool merge_rows(int32_t i, int32_t l, int32_t j, int32_t a, const ksp::Column& src) {
    const int32_t deg = indegree(j);
    const ksp::LinkRows rows = ksp::link_rows(m_, c_.CURLT, c_.CURIOC, l, risk_);
    bool changed = false;
    for (int32_t b = 1; b <= deg; ++b) {
      const KspKeptMove* const kept = kept_row(rows, l, b);
      const ksp::Column to = w_.column(j, b);
      for (int32_t t = lo(); t <= hi(); ++t) {
        const KspKeptMove k = kept[t - 1];
        const int32_t n = src.fresh_count(k.arrival);
        if (n == 0) continue;
        const ksp::Move mv{rows.penalty(t, b), rows.linktime(k.entry), k.entry, k.arrival};
        const ksp::Terms add = ksp::terms(rows, mv, t, b);
        if constexpr (Labelled) {
          const ksp::Cell from = labelled_fresh(src, mv.T);
          const ksp::Candidate x{ksp::extended_time(add, from.time[0]),
                                 ksp::extended_cost(add, from.cost[0]),
                                 i,
                                 1,
                                 a,
                                 mv.T};
          if (offer_labelled(to.cell(t), x, true)) changed = true;
        } else if (offer_fresh(to.cell(t), src.cell(mv.T), n, add, i, a, mv.T)) {
          changed = true;
        }
      }
    }
    const ksp::Column gen = w_.column(j, deg + 1);
    for (int32_t t = lo(); t <= hi(); ++t) {
      const int32_t Tg = generation_arrival(t);
      const int32_t n = src.fresh_count(Tg);
      if (n == 0) continue;
      const double price = rows.cost(Tg);
      if constexpr (Labelled) {
        const ksp::Cell from = labelled_fresh(src, Tg);
        offer_labelled(gen.cell(t),
                       {from.time[0], ksp::generation_cost(from.cost[0], price), i, 1, a, Tg},
                       false);
        continue;
      }
      const ksp::Cell from = src.cell(Tg);
      const ksp::Cell to = gen.cell(t);
      for (int32_t pos = 1; pos <= n; ++pos) {
        const int32_t s = from.fresh[from.at(pos)];
        const int64_t os = from.at(s);
        offer(to, {from.time[os], ksp::generation_cost(from.cost[os], price), i, s, a, Tg}, false);
      }
    }
    return changed;
  }

  // Offers the n new labels of list `from` (i's at interval T), extended
  // by the terms of a move, to list `to`; whether one entered.
  bool offer_fresh(const ksp::Cell& to, const ksp::Cell& from, int32_t n, const ksp::Terms& add,
                   int32_t i, int32_t a, int32_t T) const {
    bool changed = false;
    for (int32_t pos = 1; pos <= n; ++pos) {
      const int32_t s = from.fresh[from.at(pos)];
      const int64_t os = from.at(s);
      const ksp::Candidate x{ksp::extended_time(add, from.time[os]),
                             ksp::extended_cost(add, from.cost[os]),
                             i,
                             s,
                             a,
                             T};
      if (offer(to, x, true)) changed = true;
    }
    return changed;
  }

  // Offers the new labels of i to every list of j; returns whether an
  // approach slot with an entering link took one. The work goes interval
  // by interval, approach slot by approach slot and then the slot of trips
  // that begin at j, each list receiving its candidates in the order of
  // i's new-label lists, so that even a link that returns to its own node
  // (j = i, whose lists the merge reads and writes) sees the lists as each
  // earlier candidate left them.
  bool merge(int32_t i, int32_t l, int32_t j, int32_t a, const ksp::Column& src) {
    const int32_t deg = indegree(j);
    const ksp::LinkRows rows = ksp::link_rows(m_, c_.CURLT, c_.CURIOC, l, risk_);
    const ksp::Column gen = w_.column(j, deg + 1);
    bool changed = false;
    for (int32_t t = lo(); t <= hi(); ++t) {
      for (int32_t b = 1; b <= deg; ++b) {
        KspKeptMove* const kept = kept_moves(l, b);
        ksp::Move mv;
        if (kept && kept[t - 1].arrival != 0) {
          // Most moves find no new label of i: the kept interval tells.
          if (src.fresh_count(kept[t - 1].arrival) == 0) continue;
          mv = kept_move(rows, kept[t - 1], t, b);
        } else {
          mv = move(rows, t, b);
          if (kept) keep(kept, mv, t);
        }
        const int32_t n = src.fresh_count(mv.T);
        if (n == 0) continue;
        const ksp::Cell from = src.cell(mv.T);
        const ksp::Cell to = w_.cell(j, t, b);
        const ksp::Terms add = ksp::terms(rows, mv, t, b);
        for (int32_t pos = 1; pos <= n; ++pos) {
          const int32_t s = from.fresh[from.at(pos)];
          const int64_t os = from.at(s);
          const ksp::Candidate x{ksp::extended_time(add, from.time[os]),
                                 ksp::extended_cost(add, from.cost[os]),
                                 i,
                                 s,
                                 a,
                                 mv.T};
          if (offer(to, x, true)) changed = true;
        }
      }
      // Trips that begin at j: no arrival link, so neither the first
      // link's time nor its turn penalty; only its price.
      const int32_t Tg = generation_arrival(t);
      const int32_t n = src.fresh_count(Tg);
      if (n == 0) continue;
      const ksp::Cell from = src.cell(Tg);
      const ksp::Cell to = gen.cell(t);
      const double price = rows.cost(Tg);
      for (int32_t pos = 1; pos <= n; ++pos) {
        const int32_t s = from.fresh[from.at(pos)];
        const int64_t os = from.at(s);
        const ksp::Candidate x{
            from.time[os], ksp::generation_cost(from.cost[os], price), i, s, a, Tg};
        offer(to, x, false);
      }
    }
    return changed;
  }

  // The merge of a search of one interval and one label per list over a
  // link that does not return to its own node: no list the merge writes
  // is one of i's, so i's one new label is read once for every list of j.
  // Each list receives the candidate merge would give it, in its order.
  [[gnu::flatten]] bool merge_one(int32_t i, int32_t l, int32_t j, int32_t a,
                                  const ksp::Column& src) {
    const ksp::Cell from = src.cell(1);
    if (*from.nfresh != 1) return merge(i, l, j, a, src);
    const int32_t s = from.fresh[from.at(1)];
    const int64_t os = from.at(s);
    const float time = from.time[os], cost = from.cost[os];
    const int32_t deg = indegree(j);
    const ksp::LinkRows rows = ksp::link_rows(m_, c_.CURLT, c_.CURIOC, l, risk_);
    const ksp::Workspace::SlotRow to = w_.slot_row(j);
    bool changed = false;
    for (int32_t b = 1; b <= deg; ++b) {
      const ksp::Move mv = move(rows, 1, b);
      const ksp::Terms add = ksp::terms(rows, mv, 1, b);
      const ksp::Candidate x{
          ksp::extended_time(add, time), ksp::extended_cost(add, cost), i, s, a, 1};
      if (offer_labelled(to.at(b), x, true)) changed = true;
    }
    const ksp::Candidate x{time, ksp::generation_cost(cost, rows.cost(1)), i, s, a, 1};
    offer_labelled(to.at(deg + 1), x, false);
    return changed;
  }

  // A node reached for the first time takes whole extended copies of the
  // scanned node's lists, keeping their slots, order and counts.
  bool first_labelling(int32_t i, int32_t l, int32_t j, int32_t a, const ksp::Column& src) {
    const int32_t deg = indegree(j);
    const ksp::LinkRows rows = ksp::link_rows(m_, c_.CURLT, c_.CURIOC, l, risk_);
    for (int32_t t = lo(); t <= hi(); ++t) src.fresh_count(t) = 0;
    for (int32_t b = 1; b <= deg; ++b) {
      const ksp::Column dst = w_.column(j, b);
      KspKeptMove* const kept = kept_moves(l, b);
      for (int32_t t = lo(); t <= hi(); ++t) {
        // A link's first relaxation in a search is often this one, so its
        // moves are formed here unless an earlier search kept them.
        ksp::Move mv;
        if (cache_.inherited() && kept[t - 1].arrival != 0) {
          mv = kept_move(rows, kept[t - 1], t, b);
        } else {
          mv = move(rows, t, b);
          if (kept) keep(kept, mv, t);
        }
        const ksp::Terms add = ksp::terms(rows, mv, t, b);
        const ksp::Cell from = src.cell(mv.T);
        const ksp::Cell to = dst.cell(t);
        const int8_t c = *from.count;
        *to.count = c;
        *to.head = *from.head;
        *to.nfresh = c;
        for (int32_t s = 1; s <= c; ++s) {
          const int64_t o = from.at(s);
          to.time[o] = ksp::extended_time(add, from.time[o]);
          to.cost[o] = ksp::extended_cost(add, from.cost[o]);
          to.next[o] = from.next[o];
          to.set_succ(s, i, s, a, mv.T);
          to.fresh[o] = ksp::slot_byte(s);
        }
      }
    }
    const ksp::Column gen = w_.column(j, deg + 1);
    for (int32_t t = lo(); t <= hi(); ++t) {
      const int32_t Tg = generation_arrival(t);
      const ksp::Cell from = src.cell(Tg);
      const ksp::Cell to = gen.cell(t);
      const int8_t c = *from.count;
      *to.count = c;
      *to.head = *from.head;
      const double price = rows.cost(Tg);
      for (int32_t s = 1; s <= c; ++s) {
        const int64_t o = from.at(s);
        to.time[o] = from.time[o];
        to.cost[o] = ksp::generation_cost(from.cost[o], price);
        to.next[o] = from.next[o];
        to.set_succ(s, i, s, a, Tg);
      }
    }
    c_.ksp_touched_nodes.push_back(j);
    return lo() <= hi();
  }

  // The tables the search reads, none of which it writes; the workspace it
  // labels.
  const Model& m_;
  KspContext& c_;
  const ksp::Workspace w_;
  const int32_t first_, last_;
  const ksp::Intervals iv_;
  const int32_t K_;
  const bool single_slot_;
  // Every list of a node the search has labelled holds a label: the
  // destination's seed in every interval and the copies of it. A window
  // that opens later leaves the earlier intervals of a first labelling
  // empty, and a move of negative time can copy one of them.
  const bool all_labelled_;
  const bool risk_;
  int32_t* const status_;
  const int32_t n_;
  const MoveCache cache_;
};

// The search of one label per list reads a list's label in its first
// place, so the workspace itself must hold one label per list; the small
// search steps through a node's approach slots one element at a time, so
// it must hold one interval too.
bool one_label(const Model& m, const KspContext& c) {
  return m.KAY == 1 && m.NOOFKPATHS == 1 && c.LABEL.size(3) == 1;
}
bool small_tables(const Model& m, const KspContext& c) {
  return m.NOOFPATHINT == 1 && c.LABEL.size(2) == 1 && one_label(m, c);
}

template <class Order>
void search(const Model& m, KspContext& c, int32_t first, int32_t last) {
  if (small_tables(m, c) && first == 1 && last == 1)
    Search<Order, true>(m, c, 1, 1).run();
  else if (one_label(m, c))
    Search<Order, false, true>(m, c, first, last).run();
  else
    Search<Order>(m, c, first, last).run();
}

}  // namespace

void KSPCOST_CALCULATE(const Model& m, KspContext& c) {
  search<ksp::FullOrder>(m, c, 1, m.NOOFPATHINT);
}

void KSPCOST_CALCULATE_ZEB(const Model& m, KspContext& c) {
  const ksp::Window w = ksp::rolling_window(m.SIMCLOCK, m.NOOFPATHINT);
  search<ksp::RollingOrder>(m, c, w.first, w.last);
}

void KSPCOST_CALCULATE(Model& m) {
  on_main_thread(m, [&m] { KSPCOST_CALCULATE(m, m); });
}
void KSPCOST_CALCULATE_ZEB(Model& m) {
  on_main_thread(m, [&m] { KSPCOST_CALCULATE_ZEB(m, m); });
}

}  // namespace mervalton
