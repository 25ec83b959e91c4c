// Direct views of the path-search arrays for the inner loops of the
// search, the store, the numbering and the re-costing: one slot list of
// the workspace, one stored tree of a destination slot and class pair, and
// the cost-table rows of one link. A view is bound once per call, so the
// loops step through memory instead of forming every subscript afresh;
// the checked build tests every subscript the views are given.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "core/farray.h"
#include "model/model.h"

namespace mervalton::ksp {

#ifdef MERVALTON_CHECK_BOUNDS
inline void check_index(const char* name, int dim, int64_t i, int64_t lo, int64_t hi) {
  if (i < lo || i > hi) detail::farray_bounds_failure(name, dim, i, lo, hi);
}
#else
inline void check_index(const char*, int, int64_t, int64_t, int64_t) {}
#endif

// A slot number or a count of slots as the one-byte list columns keep it:
// none exceeds K, bounded at creation by KSP_MAX_K.
inline int8_t slot_byte(int32_t s) {
  return static_cast<int8_t>(s);
}

// The slot list of one (node, interval, approach slot). Its K labels lie
// side by side in each label array, LABELSLOT s at s - 1.
struct Cell {
  float* time;       // LABEL
  float* cost;       // LABELCOST
  int8_t* next;      // LABELPOINTER
  int8_t* fresh;     // DEQUELABEL2
  KspPointer* succ;  // PATHPOINTER
  int8_t* head;      // FIRSTLABEL
  int8_t* count;     // FIRSTGOODLABEL
  int8_t* nfresh;    // DEQUELABELCOUNTER
  int32_t K;

  int64_t at(int32_t s) const {
    check_index("LABEL", 3, s, 1, K);
    return s - 1;
  }
  KspPointer* succ_of(int32_t s) const {
    check_index("PATHPOINTER", 3, s, 1, K);
    return succ + (s - 1);
  }
  // The slot, approach slot and interval are within the bounds checked at
  // creation, so the narrow columns keep them whole.
  void set_succ(int32_t s, int32_t node, int32_t slot, int32_t approach, int32_t interval) const {
    *succ_of(s) = KspPointer{node, static_cast<int16_t>(interval), static_cast<int8_t>(slot),
                             static_cast<int8_t>(approach)};
  }
};

// The lists of one node and approach slot, interval by interval: the K
// labels of interval t lie at K (t - 1) of each label array, the list
// heads and counts at t - 1.
struct Column {
  float* time;
  float* cost;
  int8_t* next;
  int8_t* fresh;
  KspPointer* succ;
  int8_t* head;
  int8_t* count;
  int8_t* nfresh;
  int32_t K, T;

  Cell cell(int32_t t) const {
    check_index("LABEL", 2, t, 1, T);
    const int64_t o = static_cast<int64_t>(K) * (t - 1);
    return Cell{time + o,       cost + o,        next + o,         fresh + o, succ + o,
                head + (t - 1), count + (t - 1), nfresh + (t - 1), K};
  }
  // Length of the new-label list of interval t.
  int8_t& fresh_count(int32_t t) const {
    check_index("DEQUELABELCOUNTER", 2, t, 1, T);
    return nfresh[t - 1];
  }
};

// The label workspace of one search, in the order ALLOCATE_KSP gives it:
// node by node, within a node its own approach slots one after the other,
// within one interval by interval, and there the K labels side by side.
// The label arrays (PATHPOINTER among them) share one shape, and so do the
// three per-list arrays, so one offset serves each group (data() is the
// element whose subscripts are all 1); a node's slot a lies at its first
// slot's cell plus a - 1.
class Workspace {
 public:
  explicit Workspace(KspContext& c)
      : time_(c.LABEL.data()),
        cost_(c.LABELCOST.data()),
        next_(c.LABELPOINTER.data()),
        fresh_(c.DEQUELABEL2.data()),
        succ_(c.PATHPOINTER.data()),
        head_(c.FIRSTLABEL.data()),
        count_(c.FIRSTGOODLABEL.data()),
        nfresh_(c.DEQUELABELCOUNTER.data()),
        cells_(c.LABEL.rows()->starts()),
        N_(c.LABEL.size(1)),
        T_(static_cast<int32_t>(c.LABEL.size(2))),
        K_(static_cast<int32_t>(c.LABEL.size(3))) {
    // The views would read the wrong elements of an array laid out
    // otherwise: a fault of the program, never of the input.
    const int64_t K = K_, T = T_;
    // Strides by subscript: (node, interval, slot, approach slot); the
    // nodes lie at their cells.
    const std::array<int64_t, 4> labels{0, K, 1, T * K};
    const RaggedRows& rows = *c.LABEL.rows();
    expect_layout(c.LABEL, labels, rows);
    expect_layout(c.LABELCOST, labels, rows);
    expect_layout(c.LABELPOINTER, labels, rows);
    expect_layout(c.DEQUELABEL2, labels, rows);
    expect_layout(c.PATHPOINTER, labels, rows);
    const std::array<int64_t, 3> lists{0, 1, T};
    expect_layout(c.FIRSTLABEL, lists, rows);
    expect_layout(c.FIRSTGOODLABEL, lists, rows);
    expect_layout(c.DEQUELABELCOUNTER, lists, rows);
  }

  // The approach slots node n has.
  int32_t slots(int32_t n) const {
    check_index("LABEL", 1, n, 1, N_);
    return static_cast<int32_t>(cells_[n] - cells_[n - 1]);
  }

  Column column(int32_t n, int32_t a) const {
    check_index("LABEL", 1, n, 1, N_);
    check_index("LABEL", 4, a, 1, cells_[n] - cells_[n - 1]);
    const int64_t list = (cells_[n - 1] + (a - 1)) * T_;
    const int64_t l = list * K_;
    return Column{time_ + l,    cost_ + l,     next_ + l,      fresh_ + l, succ_ + l,
                  head_ + list, count_ + list, nfresh_ + list, K_,         T_};
  }
  Cell cell(int32_t n, int32_t t, int32_t a) const { return column(n, a).cell(t); }

  // The lists of every approach slot of node n in a workspace of one
  // interval and one label per list, where a node's slots lie side by
  // side: slot a's elements lie a - 1 after slot 1's in each array.
  struct SlotRow {
    Cell first;
    int64_t A;
    Cell at(int32_t a) const {
      check_index("LABEL", 4, a, 1, A);
      const int64_t o = a - 1;
      return Cell{first.time + o,  first.cost + o,   first.next + o,
                  first.fresh + o, first.succ + o,   first.head + o,
                  first.count + o, first.nfresh + o, 1};
    }
  };
  SlotRow slot_row(int32_t n) const {
    check_index("LABEL", 2, T_, 1, 1);
    check_index("LABEL", 3, K_, 1, 1);
    return SlotRow{cell(n, 1, 1), slots(n)};
  }
  int32_t K() const { return K_; }

  // What a search can have written of node n: its approach slots 1 to
  // slots, in the label arrays and in the per-list arrays.
  struct NodeSpan {
    int64_t label, label_len, list, list_len;
  };
  NodeSpan node_span(int32_t n, int64_t slots) const {
    check_index("LABEL", 1, n, 1, N_);
    check_index("LABEL", 4, slots, 0, cells_[n] - cells_[n - 1]);
    const int64_t list = cells_[n - 1] * T_, list_len = slots * T_;
    return NodeSpan{list * K_, list_len * K_, list, list_len};
  }
  float* time() const { return time_; }
  float* cost() const { return cost_; }
  int8_t* fresh() const { return fresh_; }
  KspPointer* succ() const { return succ_; }
  int8_t* head() const { return head_; }
  int8_t* count() const { return count_; }
  int8_t* nfresh() const { return nfresh_; }

 private:
  template <class A>
  static void expect_layout(const A& a, const std::array<int64_t, A::rank>& want,
                            const RaggedRows& rows) {
    for (int d = 1; d <= A::rank; ++d)
      if (d != A::row_dim && a.size(d) > 1 && a.stride(d) != want[static_cast<size_t>(d - 1)])
        detail::farray_bounds_failure(a.name().c_str(), d, a.stride(d),
                                      want[static_cast<size_t>(d - 1)],
                                      want[static_cast<size_t>(d - 1)]);
    if (!a.rows()->same_as(rows))
      detail::farray_bounds_failure(a.name().c_str(), A::row_dim, a.rows()->cells(), rows.cells(),
                                    rows.cells());
  }

  float* time_;
  float* cost_;
  int8_t* next_;
  int8_t* fresh_;
  KspPointer* succ_;
  int8_t* head_;
  int8_t* count_;
  int8_t* nfresh_;
  // Node n's first cell at n - 1, the cells of every node at N.
  const int64_t* cells_;
  int64_t N_;
  int32_t T_;
  int32_t K_;
};

// Offsets of (node, interval, slot or rank, approach slot) within the tree
// of one destination slot and class pair of the stored tables; the stored
// tables share one shape and layout, so one index serves them all.
class TreeIndex {
 public:
  template <class T>
  explicit TreeIndex(const TreeTable<T>& a)
      : rows_(a.rows()),
        cells_(a.allocated() ? a.rows()->starts() : nullptr),
        N_(a.size(4)),
        T_(a.size(5)),
        K_(a.size(6)),
        st_(a.stride(5)),
        sk_(a.stride(6)),
        sa_(a.stride(7)) {
    for (int d = 1; d <= 7; ++d) {
      size_[d - 1] = a.size(d);
      stride_[d - 1] = a.stride(d);
    }
  }

  int64_t operator()(int32_t n, int32_t t, int32_t k, int32_t a) const {
    check_index("stored path table", 4, n, 1, N_);
    check_index("stored path table", 5, t, 1, T_);
    check_index("stored path table", 6, k, 1, K_);
    check_index("stored path table", 7, a, 1, cells_[n] - cells_[n - 1]);
    return (cells_[n - 1] + (a - 1)) * sa_ + (t - 1) * st_ + (k - 1) * sk_;
  }
  // The approach slots node n has.
  int32_t slots(int32_t n) const {
    check_index("stored path table", 4, n, 1, N_);
    return static_cast<int32_t>(cells_[n] - cells_[n - 1]);
  }
  int64_t slot_stride() const { return sk_; }
  // Whether the tree lies as the workspace does (node after node, its
  // approach slots one after the other, interval after interval, the K
  // labels side by side), with the same extents and the nodes keeping the
  // same slots.
  bool like_workspace(int64_t T, int64_t K, const RaggedRows& rows) const {
    return like_workspace(T, K) && rows_->same_as(rows);
  }
  // The same whatever slots the nodes keep.
  bool like_workspace(int64_t T, int64_t K) const {
    return T_ == T && K_ == K && sk_ == 1 && st_ == K && sa_ == K * T && rows_;
  }
  // The offset of slot k from slot 1 of the same place.
  int64_t slot(int32_t k) const {
    check_index("stored path table", 6, k, 1, K_);
    return (k - 1) * sk_;
  }
  // Node n's first cell at n - 1 (cell c's elements begin at c times the
  // K x T of a cell).
  const int64_t* cells() const { return cells_; }

  // The first element of the tree of (c1, c2, d) in a table of this shape.
  // A table laid out otherwise is a fault of the program, never of the
  // input.
  template <class T>
  T* base(TreeTable<T>& a, int32_t c1, int32_t c2, int32_t d) const {
    return const_cast<T*>(base(std::as_const(a), c1, c2, d));
  }
  template <class T>
  const T* base(const TreeTable<T>& a, int32_t c1, int32_t c2, int32_t d) const {
    for (int k = 1; k <= 7; ++k)
      if (a.size(k) != size_[k - 1] || a.stride(k) != stride_[k - 1])
        detail::farray_bounds_failure(a.name().c_str(), k, a.stride(k), stride_[k - 1],
                                      stride_[k - 1]);
    if (!a.rows() || !rows_ || !a.rows()->same_as(*rows_))
      detail::farray_bounds_failure(a.name().c_str(), 4, a.size(4), N_, N_);
    check_index(a.name().c_str(), 1, c1, 1, a.size(1));
    check_index(a.name().c_str(), 2, c2, 1, a.size(2));
    check_index(a.name().c_str(), 3, d, 1, a.size(3));
    return a.data() + (c1 - 1) * a.stride(1) + (c2 - 1) * a.stride(2) + (d - 1) * a.stride(3);
  }

 private:
  std::shared_ptr<const RaggedRows> rows_;
  const int64_t* cells_;
  int64_t N_, T_, K_;
  int64_t st_, sk_, sa_;
  int64_t size_[7], stride_[7];
};

// Offsets within the tree of a table of one interval laid out as the
// workspace: node after node, its approach slots one after the other, the
// K labels side by side. The same offsets as TreeIndex gives such a table
// (TreeIndex::like_workspace(1, K, rows)), from one or two products
// instead of three; kOneLabel for a table of one label per list (K = 1).
template <bool kOneLabel>
class ListIndex {
 public:
  static constexpr bool kOneInterval = true;
  template <class T>
  explicit ListIndex(const TreeTable<T>& a)
      : cells_(a.rows()->starts()), N_(a.size(4)), K_(a.size(6)) {}

  int64_t operator()(int32_t n, int32_t t, int32_t k, int32_t a) const {
    check_index("stored path table", 4, n, 1, N_);
    check_index("stored path table", 5, t, 1, 1);
    check_index("stored path table", 6, k, 1, kOneLabel ? 1 : K_);
    check_index("stored path table", 7, a, 1, cells_[n] - cells_[n - 1]);
    const int64_t list = cells_[n - 1] + (a - 1);
    return kOneLabel ? list : list * K_ + (k - 1);
  }
  // The offset of slot k from slot 1 of the same place.
  int64_t slot(int32_t k) const {
    check_index("stored path table", 6, k, 1, kOneLabel ? 1 : K_);
    return kOneLabel ? 0 : k - 1;
  }
  // The approach slots node n has.
  int32_t slots(int32_t n) const {
    check_index("stored path table", 4, n, 1, N_);
    return static_cast<int32_t>(cells_[n] - cells_[n - 1]);
  }

 private:
  const int64_t* cells_;
  int64_t N_, K_;
};

// The search's cost-table rows of one link (backward-star position l):
// penalty and marginal time by (interval, approach slot of the upstream
// node), travel time, price and risk by interval.
struct LinkRows {
  const float* pen;
  const float* marg;
  const float* time;
  const float* price;
  const float* risk;  // null without the travel-risk option
  int64_t pt, pb, mt, mb, tt, ct, rt;
  int64_t P, A;

  float penalty(int32_t t, int32_t b) const {
    check(t, b);
    return pen[(t - 1) * pt + (b - 1) * pb];
  }
  float marginal(int32_t t, int32_t b) const {
    check(t, b);
    return marg[(t - 1) * mt + (b - 1) * mb];
  }
  float linktime(int32_t t) const {
    check_index("TTIME", 2, t, 1, P);
    return time[(t - 1) * tt];
  }
  float cost(int32_t t) const {
    check_index("COST", 4, t, 1, P);
    return price[(t - 1) * ct];
  }
  float riskf(int32_t t) const {
    check_index("RISK", 4, t, 1, P);
    return risk[(t - 1) * rt];
  }
  // b: a turn the link keeps, from one of its upstream node's entering
  // links.
  void check(int32_t t, int32_t b) const {
    check_index("TTPENALTY", 2, t, 1, P);
    check_index("TTPENALTY", 3, b, 1, A);
  }
};

// lt, ioc: the class pair searched.
inline LinkRows link_rows(const Model& m, int32_t lt, int32_t ioc, int32_t l, bool with_risk) {
  check_index("TTPENALTY", 1, l, 1, m.TTPENALTY.size(1));
  check_index("COST", 2, lt, 1, m.COST.size(2));
  check_index("COST", 3, ioc, 1, m.COST.size(3));
  LinkRows r;
  r.pen = m.TTPENALTY.data() + m.TTPENALTY.row_start(l);
  r.marg = m.TTMARGINAL.data() + m.TTMARGINAL.row_start(l);
  r.time = m.TTIME.data() + (l - 1) * m.TTIME.stride(1);
  r.price = m.COST.data() + (l - 1) * m.COST.stride(1) + (lt - 1) * m.COST.stride(2) +
            (ioc - 1) * m.COST.stride(3);
  r.risk = with_risk ? m.RISK.data() + (l - 1) * m.RISK.stride(1) + (lt - 1) * m.RISK.stride(2) +
                           (ioc - 1) * m.RISK.stride(3)
                     : nullptr;
  r.pt = m.TTPENALTY.stride(2);
  r.pb = m.TTPENALTY.stride(3);
  r.mt = m.TTMARGINAL.stride(1);
  r.mb = m.TTMARGINAL.stride(3);
  r.tt = m.TTIME.stride(2);
  r.ct = m.COST.stride(4);
  r.rt = with_risk ? m.RISK.stride(4) : 0;
  r.P = m.TTPENALTY.size(2);
  // The turns onto the link: from its upstream node's entering links.
  r.A = m.TTPENALTY.slots(l);
  return r;
}

}  // namespace mervalton::ksp
