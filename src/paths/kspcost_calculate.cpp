// The backward, time-dependent k-best label-correcting search towards one
// destination: a node deque, per node, departure interval and arrival
// approach a cost-ordered list of at most K labels, each pointing to the
// label it extends.
#include <cmath>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/model.h"
#include "paths/ksp_insert.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

int32_t indegree(const Model& m, int32_t n) { return m.BACKPOINTR(n + 1) - m.BACKPOINTR(n); }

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

void write_successor(Model& m, int32_t j, int32_t t, int32_t r, int32_t b, const KspSuccessor& s) {
  m.PATHPOINTER(j, t, r, 1, b) = s.node;
  m.PATHPOINTER(j, t, r, 2, b) = s.slot;
  m.PATHPOINTER(j, t, r, 3, b) = s.approach;
  m.PATHPOINTER(j, t, r, 4, b) = s.interval;
}

void write_label(Model& m, int32_t j, int32_t t, int32_t r, int32_t b, const KspSuccessor& succ) {
  m.LABEL(j, t, r, b) = m.KSP_NEWTIME;
  m.LABELCOST(j, t, r, b) = m.KSP_NEWCOST;
  write_successor(m, j, t, r, b, succ);
}

}  // namespace

void ksp_raise_flag(Model& m, int32_t b, int32_t t, int32_t pos) {
  m.UPDATE(b, t, pos) = true;
  const int64_t na = m.UPDATE.size(1), nt = m.UPDATE.size(2);
  m.ksp_raised_flags.push_back(static_cast<int32_t>((b - 1) + na * ((t - 1) + nt * (pos - 1))));
}

// A list with a free slot takes every candidate, in the lowest free slot,
// linked on the worse side of kept labels of equal cost. Generation-slot
// candidates (tracked false) raise no flag and join no new-label list.
void ksp_insert_not_full(Model& m, int32_t j, int32_t t, int32_t b, const KspSuccessor& succ, int32_t pos,
                     bool tracked) {
  if (tracked) ksp_raise_flag(m, b, t, pos);
  m.KSP_FLAG2 = false;
  const int32_t n = ++m.FIRSTGOODLABEL(j, t, b);
  const float cost = m.KSP_NEWCOST;
  m.LABEL(j, t, n, b) = m.KSP_NEWTIME;
  m.LABELCOST(j, t, n, b) = cost;
  const int32_t h = m.FIRSTLABEL(j, t, b);
  if (cost >= m.LABELCOST(j, t, h, b)) {
    m.LABELPOINTER(j, t, n, b) = h;
    m.FIRSTLABEL(j, t, b) = n;
  } else {
    int32_t prev = h;
    int32_t next = m.LABELPOINTER(j, t, h, b);
    while (next != 0 && !m.KSP_FLAG2) {
      if (m.LABELCOST(j, t, next, b) > cost) {
        prev = next;
        next = m.LABELPOINTER(j, t, next, b);
      } else {
        m.KSP_FLAG2 = true;
      }
    }
    m.LABELPOINTER(j, t, n, b) = next;
    m.LABELPOINTER(j, t, prev, b) = n;
  }
  write_successor(m, j, t, n, b, succ);
  if (tracked) {
    const int32_t c = ++m.DEQUELABELCOUNTER(j, t, b);
    m.DEQUELABEL2(j, t, c, b) = n;
  }
}

// A full list takes a candidate only when it is strictly cheaper than the
// worst label, whose slot it takes over.
void ksp_insert_full(Model& m, int32_t j, int32_t t, int32_t b, const KspSuccessor& succ, int32_t pos, bool tracked) {
  const int32_t h = m.FIRSTLABEL(j, t, b);
  const float cost = m.KSP_NEWCOST;
  m.KSP_COST2 = m.LABELCOST(j, t, h, b);
  if (!(cost < m.KSP_COST2)) {
    if (tracked) m.UPDATE(b, t, pos) = false;
    return;
  }
  if (tracked) ksp_raise_flag(m, b, t, pos);
  m.KSP_FLAG2 = false;
  int32_t r;
  if (m.NOOFKPATHS == 1) {
    r = m.FIRSTLABEL(j, t, b);
    write_label(m, j, t, r, b, succ);
  } else {
    const int32_t v = m.LABELPOINTER(j, t, h, b);
    m.KSP_LABEL = v;
    m.KSP_HEADLABEL = h;
    r = h;
    if (m.LABELCOST(j, t, v, b) <= cost) {
      write_label(m, j, t, h, b, succ);
    } else {
      int32_t prev = v;
      int32_t next = m.LABELPOINTER(j, t, v, b);
      while (next != 0 && !m.KSP_FLAG2) {
        if (m.LABELCOST(j, t, next, b) > cost) {
          prev = next;
          next = m.LABELPOINTER(j, t, next, b);
        } else {
          m.KSP_FLAG2 = true;
        }
      }
      m.FIRSTLABEL(j, t, b) = v;
      write_label(m, j, t, h, b, succ);
      m.LABELPOINTER(j, t, h, b) = next;
      m.LABELPOINTER(j, t, prev, b) = h;
    }
  }
  if (!tracked) return;
  m.KSP_FLAG2 = false;
  const int32_t count = m.DEQUELABELCOUNTER(j, t, b);
  for (int32_t q = 1; q <= count; ++q) {
    if (m.DEQUELABEL2(j, t, q, b) == r) {
      m.KSP_FLAG2 = true;
      break;
    }
  }
  if (!m.KSP_FLAG2) {
    const int32_t c = ++m.DEQUELABELCOUNTER(j, t, b);
    m.DEQUELABEL2(j, t, c, b) = r;
  }
}

namespace {

class Search {
 public:
  explicit Search(Model& m)
      : m_(m),
        P_(m.NOOFPATHINT),
        K_(m.KAY),
        risk_(m.RISKFLAG != 0),
        pathint_(m.PATHINTMINUTES) {}

  void run() {
    const int32_t d = m_.KSP_DESTNODE;
    if (indegree(m_, d) == 0)
      STOP_RUN(m_, free_line("Unacceptable isolated destination", d));
    while (m_.DEQUEHEAD != KSP_DEQUE_END) scan();
  }

 private:
  void scan() {
    const int32_t i = m_.DEQUEHEAD;
    m_.DEQUEHEAD = m_.STATUSINDEQUE(i);
    m_.STATUSINDEQUE(i) = -1;
    m_.KSP_NODE = i;
    if (m_.ksp_scan_trace) m_.ksp_scan_trace->push_back(i);
    const int32_t first = m_.BACKPOINTR(i);
    const int32_t deg = indegree(m_, i);
    for (int32_t k = 0; k < deg; ++k) relax(i, first + k, k);
  }

  void relax(int32_t i, int32_t l, int32_t k) {
    const int32_t j = m_.UNODEOFBACKLINK(l);
    m_.KSP_BACKLINK = l;
    int32_t a = k + 1;
    if (a > m_.NOOFAPPROACH) a = 1;
    for (int32_t t = 1; t <= P_; ++t) m_.UPCOUNTER(t) = m_.DEQUELABELCOUNTER(i, t, a);

    if (m_.STATUSINDEQUE(j) == 0) {
      first_labelling(i, l, j, a);
    } else {
      // With no new label of i at this approach in any interval the merge
      // offers nothing, so it is skipped.
      bool pending = false;
      for (int32_t t = 1; t <= P_ && !pending; ++t) pending = m_.UPCOUNTER(t) != 0;
      if (pending) merge(i, l, j, a);
      for (int32_t t = 1; t <= P_; ++t) m_.DEQUELABELCOUNTER(i, t, a) = 0;
    }

    // Re-queue test over exactly the flags this relaxation wrote; each is
    // left false, so no flag survives into another node's relaxation.
    m_.KSP_FLAG1 = 0;
    bool* flags = m_.UPDATE.data();
    for (int32_t off : m_.ksp_raised_flags) {
      if (flags[off]) m_.KSP_FLAG1 = -1;
      flags[off] = false;
    }
    m_.ksp_raised_flags.clear();
    if (m_.KSP_FLAG1 != 0) enqueue(j);
  }

  // D'Esopo-Pape: a node never queued goes to the tail, a node scanned
  // before to the head, a queued node stays where it is.
  void enqueue(int32_t j) {
    const int32_t state = m_.STATUSINDEQUE(j);
    const bool empty = m_.DEQUEHEAD == KSP_DEQUE_END;
    if (state == 0) {
      if (empty) {
        m_.STATUSINDEQUE(j) = m_.DEQUEHEAD;
        m_.DEQUEHEAD = j;
        m_.DEQUETAIL = j;
      } else {
        m_.STATUSINDEQUE(m_.DEQUETAIL) = j;
        m_.STATUSINDEQUE(j) = KSP_DEQUE_END;
        m_.DEQUETAIL = j;
      }
    } else if (state == -1) {
      if (empty) m_.DEQUETAIL = j;
      m_.STATUSINDEQUE(j) = m_.DEQUEHEAD;
      m_.DEQUEHEAD = j;
    }
  }

  // Link terms of the move from approach slot b of j over l in interval t.
  void link_terms(int32_t l, int32_t t, int32_t b) {
    m_.KSP_PENALTY = m_.TTPENALTY(l, t, b);
    m_.KSP_TTINT = entry_interval(m_.KSP_PENALTY, pathint_, t, P_);
    m_.KSP_MARGINAL = m_.TTMARGINAL(t, l, b);
    m_.KSP_LINKTIME = m_.TTIME(l, m_.KSP_TTINT);
  }

  float extended_time(float label) const {
    return static_cast<float>(
        (static_cast<double>(m_.KSP_LINKTIME) + static_cast<double>(m_.KSP_PENALTY)) +
        static_cast<double>(label));
  }

  float extended_cost(int32_t l, float labelcost) const {
    const double price = m_.COST(l, m_.CURLT, m_.CURIOC, m_.KSP_TTINT);
    if (risk_) {
      const double r = m_.RISK(l, m_.CURLT, m_.CURIOC, m_.KSP_TTINT);
      return static_cast<float>(
          (static_cast<double>(m_.KSP_MARGINAL) * (1.0 + r) + static_cast<double>(labelcost)) +
          price);
    }
    return static_cast<float>(
        (static_cast<double>(m_.KSP_MARGINAL) + static_cast<double>(labelcost)) + price);
  }

  void merge(int32_t i, int32_t l, int32_t j, int32_t a) {
    const int32_t deg = indegree(m_, j);
    const int32_t g = deg + 1;
    for (int32_t t = 1; t <= P_; ++t) {
      for (int32_t b = 1; b <= deg; ++b) {
        link_terms(l, t, b);
        const int32_t T = arrival_interval(m_.KSP_LINKTIME, m_.KSP_PENALTY, pathint_, t, P_);
        const int32_t n = m_.DEQUELABELCOUNTER(i, T, a);
        for (int32_t pos = 1; pos <= n; ++pos) {
          const int32_t s = m_.DEQUELABEL2(i, T, pos, a);
          m_.KSP_NEWTIME = extended_time(m_.LABEL(i, T, s, a));
          m_.KSP_NEWCOST = extended_cost(l, m_.LABELCOST(i, T, s, a));
          const KspSuccessor succ{i, s, a, T};
          if (m_.FIRSTGOODLABEL(j, t, b) < K_)
            ksp_insert_not_full(m_, j, t, b, succ, pos, true);
          else
            ksp_insert_full(m_, j, t, b, succ, pos, true);
        }
      }
      // Trips that begin at j: no arrival link, so neither the first
      // link's time nor its turn penalty; only its price.
      m_.KSP_LINKTIME = 0.0f;
      m_.KSP_MARGINAL = 0.0f;
      const int32_t Tg = arrival_interval(0.0f, 0.0f, pathint_, t, P_);
      const int32_t n = m_.DEQUELABELCOUNTER(i, Tg, a);
      for (int32_t pos = 1; pos <= n; ++pos) {
        const int32_t s = m_.DEQUELABEL2(i, Tg, pos, a);
        m_.KSP_NEWTIME = m_.LABEL(i, Tg, s, a);
        m_.KSP_NEWCOST = static_cast<float>(static_cast<double>(m_.LABELCOST(i, Tg, s, a)) +
                                            static_cast<double>(m_.COST(l, m_.CURLT, m_.CURIOC, Tg)));
        const KspSuccessor succ{i, s, a, Tg};
        if (m_.FIRSTGOODLABEL(j, t, g) < K_)
          ksp_insert_not_full(m_, j, t, g, succ, pos, false);
        else
          ksp_insert_full(m_, j, t, g, succ, pos, false);
      }
    }
  }

  // A node reached for the first time takes whole extended copies of the
  // scanned node's lists, keeping their slots, order and counts.
  void first_labelling(int32_t i, int32_t l, int32_t j, int32_t a) {
    const int32_t deg = indegree(m_, j);
    const int32_t g = deg + 1;
    for (int32_t t = 1; t <= P_; ++t) {
      m_.DEQUELABELCOUNTER(i, t, a) = 0;
      for (int32_t b = 1; b <= deg; ++b) {
        link_terms(l, t, b);
        const int32_t arr = arrival_interval(m_.KSP_LINKTIME, m_.KSP_PENALTY, pathint_, t, P_);
        const int32_t c = m_.FIRSTGOODLABEL(i, arr, a);
        m_.FIRSTGOODLABEL(j, t, b) = c;
        m_.FIRSTLABEL(j, t, b) = m_.FIRSTLABEL(i, arr, a);
        m_.DEQUELABELCOUNTER(j, t, b) = c;
        for (int32_t s = 1; s <= c; ++s) {
          m_.LABEL(j, t, s, b) = extended_time(m_.LABEL(i, arr, s, a));
          m_.LABELCOST(j, t, s, b) = extended_cost(l, m_.LABELCOST(i, arr, s, a));
          m_.LABELPOINTER(j, t, s, b) = m_.LABELPOINTER(i, arr, s, a);
          write_successor(m_, j, t, s, b, KspSuccessor{i, s, a, arr});
          m_.DEQUELABEL2(j, t, s, b) = s;
        }
        ksp_raise_flag(m_, b, t, 1);
      }
      m_.KSP_LINKTIME = 0.0f;
      m_.KSP_MARGINAL = 0.0f;
      const int32_t arr_g = arrival_interval(0.0f, 0.0f, pathint_, t, P_);
      const int32_t c = m_.FIRSTGOODLABEL(i, arr_g, a);
      m_.FIRSTGOODLABEL(j, t, g) = c;
      m_.FIRSTLABEL(j, t, g) = m_.FIRSTLABEL(i, arr_g, a);
      const double price = m_.COST(l, m_.CURLT, m_.CURIOC, arr_g);
      for (int32_t s = 1; s <= c; ++s) {
        m_.LABEL(j, t, s, g) = m_.LABEL(i, arr_g, s, a);
        m_.LABELCOST(j, t, s, g) =
            static_cast<float>(static_cast<double>(m_.LABELCOST(i, arr_g, s, a)) + price);
        m_.LABELPOINTER(j, t, s, g) = m_.LABELPOINTER(i, arr_g, s, a);
        write_successor(m_, j, t, s, g, KspSuccessor{i, s, a, arr_g});
      }
      ksp_raise_flag(m_, g, t, 1);
    }
    m_.ksp_touched_nodes.push_back(j);
  }

  Model& m_;
  const int32_t P_;
  const int32_t K_;
  const bool risk_;
  const float pathint_;
};

}  // namespace

void KSPCOST_CALCULATE(Model& m) { Search(m).run(); }

}  // namespace mervalton
