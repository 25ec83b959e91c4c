// The frozen label search and its stored-table routines (see ksp_oracle.h).
// Copied from the program as it stood, with its state moved into
// OracleState; the code is otherwise left exactly as it was.
#include "ksp_oracle.h"

#include <cmath>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "paths/paths_state.h"

namespace mervalton::testing::ksp_oracle {

void allocate(const Model& m, OracleState& o) {
  auto same = [](auto& mine, const auto& theirs) {
    std::array<Dim, std::remove_reference_t<decltype(mine)>::rank> dims{};
    for (int d = 0; d < static_cast<int>(dims.size()); ++d)
      dims[static_cast<size_t>(d)] = Dim{theirs.lbound(d + 1), theirs.ubound(d + 1)};
    mine.deallocate();
    mine.allocate_dims(dims);
  };
  same(o.LABELOUT, m.LABELOUT);
  same(o.LABELOUTCOST, m.LABELOUTCOST);
  same(o.PATHPOINTEROUT1, m.PATHPOINTEROUT1);
  // The frozen search keeps every column, also those the program derives
  // from the node column (one label per list, one interval).
  same(o.PATHPOINTEROUT2, m.LABELOUTCOST);
  same(o.PATHPOINTEROUT3, m.PATHPOINTEROUT3);
  same(o.PATHPOINTEROUT4, m.LABELOUTCOST);
  same(o.LABELPOINTEROUT, m.LABELPOINTEROUT);
  if (m.PRIORITY.allocated()) {
    same(o.TOTALPRIORITY, m.TOTALPRIORITY);
    // The frozen search keeps the marks of every slot and class.
    same(o.PRIORITY, m.LABELOUT);
    same(o.PP, m.PP);
  }
  same(o.LABEL, m.LABEL);
  same(o.LABELCOST, m.LABELCOST);
  same(o.FIRSTLABEL, m.FIRSTLABEL);
  same(o.LABELPOINTER, m.LABELPOINTER);
  same(o.FIRSTGOODLABEL, m.FIRSTGOODLABEL);
  // Four successor columns before the approach slot, where the program
  // keeps one record.
  o.PATHPOINTER.deallocate();
  auto dim = [&](int d) { return Dim{m.PATHPOINTER.lbound(d), m.PATHPOINTER.ubound(d)}; };
  o.PATHPOINTER.allocate_dims({dim(1), dim(2), dim(3), Dim{1, 4}, dim(4)});
  same(o.DEQUELABEL2, m.DEQUELABEL2);
  same(o.STATUSINDEQUE, m.STATUSINDEQUE);
  same(o.DEQUELABELCOUNTER, m.DEQUELABELCOUNTER);
  same(o.UPCOUNTER, m.UPCOUNTER);
  same(o.UPDATE, m.UPDATE);
  // Four coordinates an entry, where the program keeps a label's place.
  o.TRACK.deallocate();
  o.TRACK.allocate_dims({Dim{m.TRACK.lbound(1), m.TRACK.ubound(1)}, Dim{1, 4}});
  o.ksp_touched_nodes.clear();
  o.ksp_workspace_fresh = true;
}
// ---- kspcost_init

namespace {

// Clears what the previous search wrote. Only the nodes it labelled hold
// anything but the empty state, and within a list only the slots in use
// (new-label entries and successors never lie beyond them), so the reset
// costs what that search touched rather than the whole workspace.
void clear_touched(Model& m, OracleState& o) {
  const int32_t T = m.NOOFPATHINT, A = m.NOOFAPPROACH;
  const float big = o.KSP_BIG;
  for (int32_t n : o.ksp_touched_nodes) {
    for (int32_t a = 1; a <= A; ++a) {
      for (int32_t t = 1; t <= T; ++t) {
        const int32_t used = o.FIRSTGOODLABEL(n, t, a);
        for (int32_t s = 1; s <= used; ++s) {
          o.LABEL(n, t, s, a) = big;
          o.LABELCOST(n, t, s, a) = big;
          for (int32_t c = 1; c <= 4; ++c) o.PATHPOINTER(n, t, s, c, a) = 0;
          o.DEQUELABEL2(n, t, s, a) = 0;
        }
        o.FIRSTLABEL(n, t, a) = 0;
        o.FIRSTGOODLABEL(n, t, a) = 0;
        o.DEQUELABELCOUNTER(n, t, a) = 0;
      }
    }
    o.STATUSINDEQUE(n) = 0;
  }
}

}  // namespace

void KSPCOST_INIT(Model& m, OracleState& o) {
  o.KSP_BIG = KSP_EMPTY_COST;
  o.KSP_NULL = 0.0f;

  // Lists are laid out node by node within each slot, so clearing many
  // nodes one by one costs more than one sweep over the workspace; the
  // node-by-node reset pays only when the last search touched few nodes.
  const bool sweep =
      o.ksp_workspace_fresh || static_cast<int64_t>(o.ksp_touched_nodes.size()) * 16 > m.NOOFNODES;
  if (sweep) {
    o.LABEL.fill(o.KSP_BIG);
    o.LABELCOST.fill(o.KSP_BIG);
    o.PATHPOINTER.fill(0);
    o.DEQUELABEL2.fill(0);
    o.FIRSTLABEL.fill(0);
    o.FIRSTGOODLABEL.fill(0);
    o.DEQUELABELCOUNTER.fill(0);
    o.STATUSINDEQUE.fill(0);
    o.ksp_workspace_fresh = false;
  } else {
    clear_touched(m, o);
  }

  const int32_t d = m.KSP_DESTNODE;
  for (int32_t a = 1; a <= m.NOOFAPPROACH; ++a) {
    for (int32_t t = 1; t <= m.NOOFPATHINT; ++t) {
      o.LABEL(d, t, 1, a) = 0.0f;
      o.LABELCOST(d, t, 1, a) = 0.0f;
      o.LABELPOINTER(d, t, 1, a) = 0;
      for (int32_t c = 1; c <= 4; ++c) o.PATHPOINTER(d, t, 1, c, a) = 0;
      o.FIRSTLABEL(d, t, a) = 1;
      o.FIRSTGOODLABEL(d, t, a) = 1;
      o.DEQUELABEL2(d, t, 1, a) = 1;
      o.DEQUELABELCOUNTER(d, t, a) = 1;
    }
  }
  o.ksp_touched_nodes.clear();
  o.ksp_touched_nodes.push_back(d);

  o.DEQUEHEAD = d;
  o.DEQUETAIL = d;
  o.STATUSINDEQUE(d) = KSP_DEQUE_END;

  o.UPDATE.fill(false);
  o.ksp_raised_flags.clear();
}

// ---- kspcost_calculate

namespace {

int32_t indegree(const Model& m, int32_t n) {
  return m.BACKPOINTR(n + 1) - m.BACKPOINTR(n);
}

// Whole path intervals are taken from a single-precision value truncated
// toward zero; the result is held within 1..NOOFPATHINT, so a huge, negative
// or undefined time can never name an interval outside the tables.
int32_t capped_interval(float x, int32_t P) {
  if (!(x < static_cast<float>(P))) return P;
  if (!(x >= 1.0f)) return 1;
  return static_cast<int32_t>(x);
}

// Interval in which the traveller enters the link after the turn.
int32_t entry_interval(float penalty, float pathint, int32_t t, int32_t P) {
  const float q = penalty / pathint;
  if (!(q < static_cast<float>(P))) return P;
  if (!(q > -static_cast<float>(P))) return 1;
  int32_t v = t + static_cast<int32_t>(q);
  return v > P ? P : (v < 1 ? 1 : v);
}

// Interval in which the path reaches the next node: one rounding of the
// whole sum, then truncation.
int32_t arrival_interval(float linktime, float penalty, float pathint, int32_t t, int32_t P) {
  const double sum = (static_cast<double>(linktime) + static_cast<double>(penalty)) /
                         static_cast<double>(pathint) +
                     static_cast<double>(static_cast<float>(t)) + 1.0;
  return capped_interval(static_cast<float>(sum), P);
}

void write_successor(Model& /*m*/, OracleState& o, int32_t j, int32_t t, int32_t r, int32_t b,
                     const Successor& s) {
  o.PATHPOINTER(j, t, r, 1, b) = s.node;
  o.PATHPOINTER(j, t, r, 2, b) = s.slot;
  o.PATHPOINTER(j, t, r, 3, b) = s.approach;
  o.PATHPOINTER(j, t, r, 4, b) = s.interval;
}

void write_label(Model& m, OracleState& o, int32_t j, int32_t t, int32_t r, int32_t b,
                 const Successor& succ) {
  o.LABEL(j, t, r, b) = o.KSP_NEWTIME;
  o.LABELCOST(j, t, r, b) = o.KSP_NEWCOST;
  write_successor(m, o, j, t, r, b, succ);
}

}  // namespace

void ksp_raise_flag(Model& /*m*/, OracleState& o, int32_t b, int32_t t, int32_t pos) {
  o.UPDATE(b, t, pos) = true;
  const int64_t na = o.UPDATE.size(1), nt = o.UPDATE.size(2);
  o.ksp_raised_flags.push_back(static_cast<int32_t>((b - 1) + na * ((t - 1) + nt * (pos - 1))));
}

// A list with a free slot takes every candidate, in the lowest free slot,
// linked on the worse side of kept labels of equal cost. Generation-slot
// candidates (tracked false) raise no flag and join no new-label list.
void ksp_insert_not_full(Model& m, OracleState& o, int32_t j, int32_t t, int32_t b,
                         const Successor& succ, int32_t pos, bool tracked) {
  if (tracked) ksp_raise_flag(m, o, b, t, pos);
  o.KSP_FLAG2 = false;
  const int32_t n = ++o.FIRSTGOODLABEL(j, t, b);
  const float cost = o.KSP_NEWCOST;
  o.LABEL(j, t, n, b) = o.KSP_NEWTIME;
  o.LABELCOST(j, t, n, b) = cost;
  const int32_t h = o.FIRSTLABEL(j, t, b);
  if (cost >= o.LABELCOST(j, t, h, b)) {
    o.LABELPOINTER(j, t, n, b) = h;
    o.FIRSTLABEL(j, t, b) = n;
  } else {
    int32_t prev = h;
    int32_t next = o.LABELPOINTER(j, t, h, b);
    while (next != 0 && !o.KSP_FLAG2) {
      if (o.LABELCOST(j, t, next, b) > cost) {
        prev = next;
        next = o.LABELPOINTER(j, t, next, b);
      } else {
        o.KSP_FLAG2 = true;
      }
    }
    o.LABELPOINTER(j, t, n, b) = next;
    o.LABELPOINTER(j, t, prev, b) = n;
  }
  write_successor(m, o, j, t, n, b, succ);
  if (tracked) {
    const int32_t c = ++o.DEQUELABELCOUNTER(j, t, b);
    o.DEQUELABEL2(j, t, c, b) = n;
  }
}

// A full list takes a candidate only when it is strictly cheaper than the
// worst label, whose slot it takes over.
void ksp_insert_full(Model& m, OracleState& o, int32_t j, int32_t t, int32_t b,
                     const Successor& succ, int32_t pos, bool tracked) {
  const int32_t h = o.FIRSTLABEL(j, t, b);
  const float cost = o.KSP_NEWCOST;
  o.KSP_COST2 = o.LABELCOST(j, t, h, b);
  if (!(cost < o.KSP_COST2)) {
    if (tracked) o.UPDATE(b, t, pos) = false;
    return;
  }
  if (tracked) ksp_raise_flag(m, o, b, t, pos);
  o.KSP_FLAG2 = false;
  int32_t r;
  if (m.NOOFKPATHS == 1) {
    r = o.FIRSTLABEL(j, t, b);
    write_label(m, o, j, t, r, b, succ);
  } else {
    const int32_t v = o.LABELPOINTER(j, t, h, b);
    o.KSP_LABEL = v;
    o.KSP_HEADLABEL = h;
    r = h;
    if (o.LABELCOST(j, t, v, b) <= cost) {
      write_label(m, o, j, t, h, b, succ);
    } else {
      int32_t prev = v;
      int32_t next = o.LABELPOINTER(j, t, v, b);
      while (next != 0 && !o.KSP_FLAG2) {
        if (o.LABELCOST(j, t, next, b) > cost) {
          prev = next;
          next = o.LABELPOINTER(j, t, next, b);
        } else {
          o.KSP_FLAG2 = true;
        }
      }
      o.FIRSTLABEL(j, t, b) = v;
      write_label(m, o, j, t, h, b, succ);
      o.LABELPOINTER(j, t, h, b) = next;
      o.LABELPOINTER(j, t, prev, b) = h;
    }
  }
  if (!tracked) return;
  o.KSP_FLAG2 = false;
  const int32_t count = o.DEQUELABELCOUNTER(j, t, b);
  for (int32_t q = 1; q <= count; ++q) {
    if (o.DEQUELABEL2(j, t, q, b) == r) {
      o.KSP_FLAG2 = true;
      break;
    }
  }
  if (!o.KSP_FLAG2) {
    const int32_t c = ++o.DEQUELABELCOUNTER(j, t, b);
    o.DEQUELABEL2(j, t, c, b) = r;
  }
}

namespace {

class Search {
 public:
  Search(Model& m, OracleState& o)
      : m_(m),
        o_(o),
        P_(m.NOOFPATHINT),
        K_(m.KAY),
        risk_(m.RISKFLAG != 0),
        pathint_(m.PATHINTMINUTES) {}

  void run() {
    const int32_t d = m_.KSP_DESTNODE;
    if (indegree(m_, d) == 0) STOP_RUN(m_, free_line("Unacceptable isolated destination", d));
    while (o_.DEQUEHEAD != KSP_DEQUE_END) scan();
  }

 private:
  void scan() {
    const int32_t i = o_.DEQUEHEAD;
    o_.DEQUEHEAD = o_.STATUSINDEQUE(i);
    o_.STATUSINDEQUE(i) = -1;
    o_.KSP_NODE = i;
    if (o_.ksp_scan_trace) o_.ksp_scan_trace->push_back(i);
    const int32_t first = m_.BACKPOINTR(i);
    const int32_t deg = indegree(m_, i);
    for (int32_t k = 0; k < deg; ++k) relax(i, first + k, k);
  }

  void relax(int32_t i, int32_t l, int32_t k) {
    const int32_t j = m_.UNODEOFBACKLINK(l);
    o_.KSP_BACKLINK = l;
    int32_t a = k + 1;
    if (a > m_.NOOFAPPROACH) a = 1;
    for (int32_t t = 1; t <= P_; ++t) o_.UPCOUNTER(t) = o_.DEQUELABELCOUNTER(i, t, a);

    if (o_.STATUSINDEQUE(j) == 0) {
      first_labelling(i, l, j, a);
    } else {
      // With no new label of i at this approach in any interval the merge
      // offers nothing, so it is skipped.
      bool pending = false;
      for (int32_t t = 1; t <= P_ && !pending; ++t) pending = o_.UPCOUNTER(t) != 0;
      if (pending) merge(i, l, j, a);
      for (int32_t t = 1; t <= P_; ++t) o_.DEQUELABELCOUNTER(i, t, a) = 0;
    }

    // Re-queue test over exactly the flags this relaxation wrote; each is
    // left false, so no flag survives into another node's relaxation.
    o_.KSP_FLAG1 = 0;
    bool* flags = o_.UPDATE.data();
    for (int32_t off : o_.ksp_raised_flags) {
      if (flags[off]) o_.KSP_FLAG1 = -1;
      flags[off] = false;
    }
    o_.ksp_raised_flags.clear();
    if (o_.KSP_FLAG1 != 0) enqueue(j);
  }

  // D'Esopo-Pape: a node never queued goes to the tail, a node scanned
  // before to the head, a queued node stays where it is.
  void enqueue(int32_t j) {
    const int32_t state = o_.STATUSINDEQUE(j);
    const bool empty = o_.DEQUEHEAD == KSP_DEQUE_END;
    if (state == 0) {
      if (empty) {
        o_.STATUSINDEQUE(j) = o_.DEQUEHEAD;
        o_.DEQUEHEAD = j;
        o_.DEQUETAIL = j;
      } else {
        o_.STATUSINDEQUE(o_.DEQUETAIL) = j;
        o_.STATUSINDEQUE(j) = KSP_DEQUE_END;
        o_.DEQUETAIL = j;
      }
    } else if (state == -1) {
      if (empty) o_.DEQUETAIL = j;
      o_.STATUSINDEQUE(j) = o_.DEQUEHEAD;
      o_.DEQUEHEAD = j;
    }
  }

  // Link terms of the move from approach slot b of j over l in interval t.
  void link_terms(int32_t l, int32_t t, int32_t b) {
    o_.KSP_PENALTY = m_.TTPENALTY(l, t, b);
    o_.KSP_TTINT = entry_interval(o_.KSP_PENALTY, pathint_, t, P_);
    o_.KSP_MARGINAL = m_.TTMARGINAL(t, l, b);
    o_.KSP_LINKTIME = m_.TTIME(l, o_.KSP_TTINT);
  }

  float extended_time(float label) const {
    return static_cast<float>(
        (static_cast<double>(o_.KSP_LINKTIME) + static_cast<double>(o_.KSP_PENALTY)) +
        static_cast<double>(label));
  }

  float extended_cost(int32_t l, float labelcost) const {
    const double price = m_.COST(l, m_.CURLT, m_.CURIOC, o_.KSP_TTINT);
    if (risk_) {
      const double r = m_.RISK(l, m_.CURLT, m_.CURIOC, o_.KSP_TTINT);
      return static_cast<float>(
          (static_cast<double>(o_.KSP_MARGINAL) * (1.0 + r) + static_cast<double>(labelcost)) +
          price);
    }
    return static_cast<float>(
        (static_cast<double>(o_.KSP_MARGINAL) + static_cast<double>(labelcost)) + price);
  }

  void merge(int32_t i, int32_t l, int32_t j, int32_t a) {
    const int32_t deg = indegree(m_, j);
    const int32_t g = deg + 1;
    for (int32_t t = 1; t <= P_; ++t) {
      for (int32_t b = 1; b <= deg; ++b) {
        link_terms(l, t, b);
        const int32_t T = arrival_interval(o_.KSP_LINKTIME, o_.KSP_PENALTY, pathint_, t, P_);
        const int32_t n = o_.DEQUELABELCOUNTER(i, T, a);
        for (int32_t pos = 1; pos <= n; ++pos) {
          const int32_t s = o_.DEQUELABEL2(i, T, pos, a);
          o_.KSP_NEWTIME = extended_time(o_.LABEL(i, T, s, a));
          o_.KSP_NEWCOST = extended_cost(l, o_.LABELCOST(i, T, s, a));
          const Successor succ{i, s, a, T};
          if (o_.FIRSTGOODLABEL(j, t, b) < K_)
            ksp_insert_not_full(m_, o_, j, t, b, succ, pos, true);
          else
            ksp_insert_full(m_, o_, j, t, b, succ, pos, true);
        }
      }
      // Trips that begin at j: no arrival link, so neither the first
      // link's time nor its turn penalty; only its price.
      o_.KSP_LINKTIME = 0.0f;
      o_.KSP_MARGINAL = 0.0f;
      const int32_t Tg = arrival_interval(0.0f, 0.0f, pathint_, t, P_);
      const int32_t n = o_.DEQUELABELCOUNTER(i, Tg, a);
      for (int32_t pos = 1; pos <= n; ++pos) {
        const int32_t s = o_.DEQUELABEL2(i, Tg, pos, a);
        o_.KSP_NEWTIME = o_.LABEL(i, Tg, s, a);
        o_.KSP_NEWCOST =
            static_cast<float>(static_cast<double>(o_.LABELCOST(i, Tg, s, a)) +
                               static_cast<double>(m_.COST(l, m_.CURLT, m_.CURIOC, Tg)));
        const Successor succ{i, s, a, Tg};
        if (o_.FIRSTGOODLABEL(j, t, g) < K_)
          ksp_insert_not_full(m_, o_, j, t, g, succ, pos, false);
        else
          ksp_insert_full(m_, o_, j, t, g, succ, pos, false);
      }
    }
  }

  // A node reached for the first time takes whole extended copies of the
  // scanned node's lists, keeping their slots, order and counts.
  void first_labelling(int32_t i, int32_t l, int32_t j, int32_t a) {
    const int32_t deg = indegree(m_, j);
    const int32_t g = deg + 1;
    for (int32_t t = 1; t <= P_; ++t) {
      o_.DEQUELABELCOUNTER(i, t, a) = 0;
      for (int32_t b = 1; b <= deg; ++b) {
        link_terms(l, t, b);
        const int32_t arr = arrival_interval(o_.KSP_LINKTIME, o_.KSP_PENALTY, pathint_, t, P_);
        const int32_t c = o_.FIRSTGOODLABEL(i, arr, a);
        o_.FIRSTGOODLABEL(j, t, b) = c;
        o_.FIRSTLABEL(j, t, b) = o_.FIRSTLABEL(i, arr, a);
        o_.DEQUELABELCOUNTER(j, t, b) = c;
        for (int32_t s = 1; s <= c; ++s) {
          o_.LABEL(j, t, s, b) = extended_time(o_.LABEL(i, arr, s, a));
          o_.LABELCOST(j, t, s, b) = extended_cost(l, o_.LABELCOST(i, arr, s, a));
          o_.LABELPOINTER(j, t, s, b) = o_.LABELPOINTER(i, arr, s, a);
          write_successor(m_, o_, j, t, s, b, Successor{i, s, a, arr});
          o_.DEQUELABEL2(j, t, s, b) = s;
        }
        ksp_raise_flag(m_, o_, b, t, 1);
      }
      o_.KSP_LINKTIME = 0.0f;
      o_.KSP_MARGINAL = 0.0f;
      const int32_t arr_g = arrival_interval(0.0f, 0.0f, pathint_, t, P_);
      const int32_t c = o_.FIRSTGOODLABEL(i, arr_g, a);
      o_.FIRSTGOODLABEL(j, t, g) = c;
      o_.FIRSTLABEL(j, t, g) = o_.FIRSTLABEL(i, arr_g, a);
      const double price = m_.COST(l, m_.CURLT, m_.CURIOC, arr_g);
      for (int32_t s = 1; s <= c; ++s) {
        o_.LABEL(j, t, s, g) = o_.LABEL(i, arr_g, s, a);
        o_.LABELCOST(j, t, s, g) =
            static_cast<float>(static_cast<double>(o_.LABELCOST(i, arr_g, s, a)) + price);
        o_.LABELPOINTER(j, t, s, g) = o_.LABELPOINTER(i, arr_g, s, a);
        write_successor(m_, o_, j, t, s, g, Successor{i, s, a, arr_g});
      }
      ksp_raise_flag(m_, o_, g, t, 1);
    }
    o_.ksp_touched_nodes.push_back(j);
  }

  Model& m_;
  OracleState& o_;
  const int32_t P_;
  const int32_t K_;
  const bool risk_;
  const float pathint_;
};

}  // namespace

void KSPCOST_CALCULATE(Model& m, OracleState& o) {
  Search(m, o).run();
}

// ---- kspcost_integrate

namespace {

// Approach slots a node has in the tables: its entering links and the slot
// of paths that begin there.
std::vector<int32_t> approach_caps(const Model& m) {
  std::vector<int32_t> cap(static_cast<size_t>(m.NOOFNODES));
  for (int32_t n = 1; n <= m.NOOFNODES; ++n) {
    const int32_t used = m.BACKPOINTR(n + 1) - m.BACKPOINTR(n) + 1;
    cap[static_cast<size_t>(n - 1)] = used < m.NOOFAPPROACH ? used : m.NOOFAPPROACH;
  }
  return cap;
}

// The copy: every place of every node, used or not, so nothing of the
// slot's previous tree remains. Walks the tables directly: the node is the
// fastest subscript of the workspace and follows the class pair and slot
// subscripts in the stored tables.
void copy_labels(Model& m, OracleState& o, const std::vector<int32_t>& cap) {
  const int64_t N = o.LABEL.size(1), T = o.LABEL.size(2), K = o.LABEL.size(3);
  const int64_t A = o.LABEL.size(4);
  const int32_t kay = m.KAY;
  const int64_t sn = o.LABELOUT.size(1) * o.LABELOUT.size(2) * o.LABELOUT.size(3);
  const int64_t st = sn * N, sk = st * T, sa = sk * K;
  const int64_t wt = N, wk = N * T, wa = N * T * K;
  const int64_t pc = N * T * K, pa = pc * 4;

  float* out = &o.LABELOUT(m.CURLT, m.CURIOC, m.CURDESTSLOT, 1, 1, 1, 1);
  float* outcost = &o.LABELOUTCOST(m.CURLT, m.CURIOC, m.CURDESTSLOT, 1, 1, 1, 1);
  int32_t* p1 = &o.PATHPOINTEROUT1(m.CURLT, m.CURIOC, m.CURDESTSLOT, 1, 1, 1, 1);
  int8_t* p2 = &o.PATHPOINTEROUT2(m.CURLT, m.CURIOC, m.CURDESTSLOT, 1, 1, 1, 1);
  int8_t* p3 = &o.PATHPOINTEROUT3(m.CURLT, m.CURIOC, m.CURDESTSLOT, 1, 1, 1, 1);
  int32_t* p4 = &o.PATHPOINTEROUT4(m.CURLT, m.CURIOC, m.CURDESTSLOT, 1, 1, 1, 1);
  const float* lab = o.LABEL.data();
  const float* labcost = o.LABELCOST.data();
  const int32_t* pp = o.PATHPOINTER.data();

  for (int64_t a = 1; a <= A; ++a) {
    for (int64_t k = 1; k <= kay; ++k) {
      for (int64_t t = 1; t <= T; ++t) {
        const int64_t w = (t - 1) * wt + (k - 1) * wk + (a - 1) * wa;
        const int64_t o = (t - 1) * st + (k - 1) * sk + (a - 1) * sa;
        const int64_t q = (t - 1) * wt + (k - 1) * wk + (a - 1) * pa;
        for (int64_t n = 0; n < N; ++n) {
          if (a > cap[static_cast<size_t>(n)]) continue;
          const int64_t so = o + n * sn;
          outcost[so] = labcost[w + n];
          out[so] = lab[w + n];
          p1[so] = pp[q + n];
          p2[so] = static_cast<int8_t>(pp[q + n + pc]);
          p3[so] = static_cast<int8_t>(pp[q + n + 2 * pc]);
          p4[so] = pp[q + n + 3 * pc];
        }
      }
    }
  }
}

}  // namespace

void KSPCOST_INTEGRATE(Model& m, OracleState& o) {
  if (m.NOOFNODES <= 0 || m.NOOFPATHINT <= 0 || m.KAY <= 0) return;
  const std::vector<int32_t> cap = approach_caps(m);
  copy_labels(m, o, cap);

  // The ranks count down from K along the list from its most expensive
  // label; a pointer outside 1..K is read as slot 1.
  const int32_t K = m.KAY, lt = m.CURLT, ioc = m.CURIOC, d = m.CURDESTSLOT;
  for (int32_t n = 1; n <= m.NOOFNODES; ++n) {
    if (!(o.LABELCOST(n, 1, 1, 1) < KSP_EMPTY_COST)) continue;
    for (int32_t t = 1; t <= m.NOOFPATHINT; ++t) {
      for (int32_t a = 1; a <= cap[static_cast<size_t>(n - 1)]; ++a) {
        int32_t r = K;
        int32_t s = o.FIRSTLABEL(n, t, a);
        o.LABELPOINTEROUT(lt, ioc, d, n, t, r, a) = static_cast<int8_t>(s);
        while (r > 1) {
          --r;
          s = (s >= 1 && s <= m.NOOFKPATHS) ? o.LABELPOINTER(n, t, s, a) : 0;
          if (s < 1 || s > m.NOOFKPATHS) s = 1;
          o.LABELPOINTEROUT(lt, ioc, d, n, t, r, a) = static_cast<int8_t>(s);
        }
      }
    }
  }
}

// ---- kspcost_priorities

namespace {

struct LabelRef {
  int32_t node, slot, approach, interval;
};

// A successor with a coordinate outside the tables ends its chain like a
// missing one, so a corrupt pointer can never index past them.
bool valid(const Model& m, const LabelRef& l) {
  return l.node >= 1 && l.node <= m.NOOFNODES && l.slot >= 1 && l.slot <= m.KAY &&
         l.approach >= 1 && l.approach <= m.NOOFAPPROACH && l.interval >= 1 &&
         l.interval <= m.NOOFPATHINT;
}

}  // namespace

void KSPCOST_PRIORITIES(Model& m, OracleState& o) {
  const int32_t lt = m.CURLT, ioc = m.CURIOC, d = m.CURDESTSLOT;
  const int32_t K = m.KAY, T = m.NOOFPATHINT, A = m.NOOFAPPROACH;
  int32_t number = 1;

  for (int32_t a = 1; a <= A; ++a)
    for (int32_t k = 1; k <= K; ++k)
      for (int32_t t = 1; t <= T; ++t)
        for (int32_t n = 1; n <= m.NOOFNODES; ++n)
          for (int32_t c2 = 1; c2 <= m.NOOFIOC; ++c2)
            for (int32_t c1 = 1; c1 <= m.NOOFLT; ++c1) o.PRIORITY(c1, c2, d, n, t, k, a) = 0;

  const int32_t dest = m.DESTINATION(d);
  if (dest >= 1)
    for (int32_t a = 1; a <= A; ++a)
      for (int32_t t = 1; t <= T; ++t)
        for (int32_t k = 1; k <= K; ++k) o.PRIORITY(lt, ioc, d, dest, t, k, a) = 1;

  auto priority = [&](const LabelRef& l) -> int32_t& {
    return o.PRIORITY(lt, ioc, d, l.node, l.interval, l.slot, l.approach);
  };

  for (int32_t i = 1; i <= m.NOOFNODES; ++i) {
    if (i == m.KSP_DESTNODE) continue;
    if (!(o.LABELOUTCOST(lt, ioc, d, i, 1, 1, 1) < KSP_EMPTY_COST)) continue;
    int32_t used = m.BACKPOINTR(i + 1) - m.BACKPOINTR(i) + 1;
    if (used > A) used = A;
    for (int32_t a = 1; a <= used; ++a) {
      for (int32_t k = 1; k <= K; ++k) {
        for (int32_t t = 1; t <= T; ++t) {
          int32_t depth = 0;
          LabelRef l{i, k, a, t};
          while (valid(m, l) && priority(l) == 0) {
            ++depth;
            o.TRACK(depth, 1) = l.node;
            o.TRACK(depth, 2) = l.slot;
            o.TRACK(depth, 3) = l.approach;
            o.TRACK(depth, 4) = l.interval;
            // A label on the current chain is marked, so successor columns
            // that loop back end the chain instead of walking for ever.
            priority(l) = -1;
            l = LabelRef{o.PATHPOINTEROUT1(lt, ioc, d, l.node, l.interval, l.slot, l.approach),
                         o.PATHPOINTEROUT2(lt, ioc, d, l.node, l.interval, l.slot, l.approach),
                         o.PATHPOINTEROUT3(lt, ioc, d, l.node, l.interval, l.slot, l.approach),
                         o.PATHPOINTEROUT4(lt, ioc, d, l.node, l.interval, l.slot, l.approach)};
          }
          for (; depth > 0; --depth) {
            ++number;
            const LabelRef top{o.TRACK(depth, 1), o.TRACK(depth, 2), o.TRACK(depth, 3),
                               o.TRACK(depth, 4)};
            priority(top) = number;
            for (int32_t c = 1; c <= 4; ++c) o.PP(lt, ioc, d, number, c) = o.TRACK(depth, c);
          }
        }
      }
    }
  }
  o.TOTALPRIORITY(lt, ioc, d) = number;
}

// ---- kspcost_update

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

void recost(Model& m, OracleState& o) {
  const int32_t lt = m.CURLT, ioc = m.CURIOC, d = o.CURDESTSLOT;
  const int32_t total = o.TOTALPRIORITY(lt, ioc, d);
  for (int32_t n = 2; n <= total; ++n) {
    const int32_t i = o.PP(lt, ioc, d, n, 1), k = o.PP(lt, ioc, d, n, 2);
    const int32_t a = o.PP(lt, ioc, d, n, 3), t = o.PP(lt, ioc, d, n, 4);
    const int32_t j = o.PATHPOINTEROUT1(lt, ioc, d, i, t, k, a);
    const int32_t k2 = o.PATHPOINTEROUT2(lt, ioc, d, i, t, k, a);
    const int32_t a2 = o.PATHPOINTEROUT3(lt, ioc, d, i, t, k, a);
    const int32_t t2 = o.PATHPOINTEROUT4(lt, ioc, d, i, t, k, a);
    if (!(j > 0 && k2 > 0 && a2 > 0 && t2 > 0)) continue;
    // Successor columns that name no place of the tables are left alone.
    if (j > m.NOOFNODES || k2 > m.KAY || a2 > m.BACKPOINTR(j + 1) - m.BACKPOINTR(j)) continue;
    const int32_t b = m.BACKPOINTR(j) + a2 - 1;
    o.KSP_BACKLINK = b;
    // Being at the node without an arrival link has no penalty column when
    // the node has eleven entering links; such a start turns for free.
    o.KSP_PENALTY = a <= kPenaltySlots ? m.PENALTY(b, a) : 0.0f;
    o.KSP_LINKTIME = m.TTIMEOFBACKLINK(b);
    const int32_t tt = arrival(o.KSP_LINKTIME, o.KSP_PENALTY, m.PATHINTMINUTES, t, m.NOOFPATHINT);
    const double cost = static_cast<double>(o.LABELOUTCOST(lt, ioc, d, j, tt, k2, a2)) +
                        static_cast<double>(o.KSP_LINKTIME) + static_cast<double>(o.KSP_PENALTY) +
                        static_cast<double>(m.COST(b, lt, ioc, t));
    o.LABELOUTCOST(lt, ioc, d, i, t, k, a) = static_cast<float>(cost);
  }
}

// A stable exchange sort of each list's ranks by cost, cheapest first.
void resort(Model& m, OracleState& o) {
  const int32_t lt = m.CURLT, ioc = m.CURIOC, d = o.CURDESTSLOT, K = m.KAY;
  auto slot = [&](int8_t v) -> int32_t { return (v < 1 || v > K) ? 1 : v; };
  for (int32_t i = 1; i <= m.NOOFNODES; ++i) {
    if (!(o.LABELOUTCOST(lt, ioc, d, i, 1, 1, 1) < KSP_EMPTY_COST)) continue;
    int32_t used = m.BACKPOINTR(i + 1) - m.BACKPOINTR(i) + 1;
    if (used > m.NOOFAPPROACH) used = m.NOOFAPPROACH;
    for (int32_t a = 1; a <= used; ++a) {
      for (int32_t t = 1; t <= m.NOOFPATHINT; ++t) {
        int32_t r = 1;
        while (r < K) {
          const int32_t s1 = slot(o.LABELPOINTEROUT(lt, ioc, d, i, t, r, a));
          const int32_t s2 = slot(o.LABELPOINTEROUT(lt, ioc, d, i, t, r + 1, a));
          if (o.LABELOUTCOST(lt, ioc, d, i, t, s2, a) < o.LABELOUTCOST(lt, ioc, d, i, t, s1, a)) {
            o.LABELPOINTEROUT(lt, ioc, d, i, t, r + 1, a) = static_cast<int8_t>(s1);
            o.LABELPOINTEROUT(lt, ioc, d, i, t, r, a) = static_cast<int8_t>(s2);
            r = r == 1 ? 2 : r - 1;
          } else {
            ++r;
          }
        }
      }
    }
  }
}

}  // namespace

void KSPCOST_UPDATE(Model& m, OracleState& o, int32_t destslot) {
  o.CURDESTSLOT = destslot;
  // Without numbered trees for this slot and class (no search storage, or
  // sequential loading) there is nothing to re-cost.
  if (!o.TOTALPRIORITY.contains(m.CURLT, m.CURIOC, destslot)) return;
  recost(m, o);
  resort(m, o);
}

}  // namespace mervalton::testing::ksp_oracle
