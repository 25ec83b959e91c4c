// Creation and release of the path-search arrays. A simulation run sizes
// them statically (one path interval, one slot per destination); an
// assignment iteration sizes them by the aggregation intervals with one
// destination slot.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "core/alloc.h"
#include "core/fortran_math.h"
#include "model/call_trace.h"
#include "model/model.h"
#include "paths/destination_jobs.h"
#include "paths/ksp_views.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

// A network whose nodes have more entering links than the approach slots
// hold, or a K the one-byte slot columns cannot carry, would be stored
// corrupted; stop before anything is created.
void check_representable(Model& m) {
  if (m.NOOFKPATHS > KSP_MAX_K)
    STOP_RUN(m, free_line("The number of k-shortest paths", m.NOOFKPATHS, "exceeds the limit of",
                          KSP_MAX_K, "paths"));
  if (m.NOOFPATHINT > KSP_MAX_INTERVALS)
    STOP_RUN(m, free_line("The number of path intervals", m.NOOFPATHINT, "exceeds the limit of",
                          KSP_MAX_INTERVALS, "intervals"));
  if (!m.BACKPOINTR.allocated()) return;
  for (int32_t n = 1; n <= m.NOOFNODES; ++n) {
    const int32_t indeg = m.BACKPOINTR(n + 1) - m.BACKPOINTR(n);
    if (indeg + 1 > m.NOOFAPPROACH)
      STOP_RUN(m, free_line("Node", m.NODENUM(n), "has", indeg,
                            "entering links; the path search allows at most", m.NOOFAPPROACH - 1));
  }
}

template <class A>
void release(Model& m, A& a, const char* msg) {
  if (!a.deallocate()) STOP_RUN(m, free_line(msg));
}

// Where the arrays keep their elements; their subscripts are those of the
// tables whatever the order. The search works on the lists of one node and
// approach slot over all intervals at a time, so a node's lists lie
// together, approach slot after approach slot, and within one the K labels
// of each interval side by side; the slots a node does not have come last,
// so what a search wrote of a node is one stretch. The stored tables keep
// each destination slot and class pair's tree together in the same order,
// so that storing, numbering and re-costing one tree stay within it; the
// cost tables keep one link's intervals together, approach slot after
// approach slot. The numbering marks lie as one stored tree, so the tree's
// offsets serve them; the numbering list keeps each tree's entries in one
// stretch.
void set_workspace_layouts(KspContext& c) {
  for (auto* a : {&c.LABEL, &c.LABELCOST}) a->set_order({3, 2, 4, 1});
  for (auto* a : {&c.LABELPOINTER, &c.DEQUELABEL2}) a->set_order({3, 2, 4, 1});
  c.PATHPOINTER.set_order({3, 2, 4, 1});
  for (auto* a : {&c.FIRSTLABEL, &c.FIRSTGOODLABEL, &c.DEQUELABELCOUNTER}) a->set_order({2, 3, 1});
  c.PRIORITY.set_order({3, 2, 4, 1});
}

void set_layouts(Model& m) {
  set_workspace_layouts(m);
  for (auto* a : {&m.LABELOUT, &m.LABELOUTCOST}) a->set_order({6, 5, 7, 4, 1, 2, 3});
  m.PATHPOINTEROUT1.set_order({6, 5, 7, 4, 1, 2, 3});
  m.PATHPOINTEROUT4.set_order({6, 5, 7, 4, 1, 2, 3});
  for (auto* a : {&m.PATHPOINTEROUT2, &m.PATHPOINTEROUT3, &m.LABELPOINTEROUT})
    a->set_order({6, 5, 7, 4, 1, 2, 3});
  m.PP.place.set_order({4, 1, 2, 3});
  m.TTPENALTY.set_order({2, 3, 1});
  m.TTMARGINAL.set_order({1, 3, 2});
  m.TTIME.set_order({2, 1});
  for (auto* a : {&m.COST, &m.RISK}) a->set_order({4, 2, 3, 1});
}

// The shape of the stored trees, by which the numbering lists' places
// (offsets in a tree) give their coordinates; the trees must lie as it
// says, a fault of the program otherwise.
void set_tree_shape(Model& m) {
  const ksp::TreeIndex ix(m.LABELOUT);
  if (!ix.like_workspace(m.NOOFPATHINT, m.NOOFKPATHS, m.NOOFAPPROACH))
    detail::farray_bounds_failure("LABELOUT", 6, m.LABELOUT.stride(6), 1, 1);
  m.PP.shape = TreeShape(m.NOOFNODES, m.NOOFPATHINT, m.NOOFKPATHS, m.NOOFAPPROACH);
}

// The extents of an array as they stand.
template <class T, int R>
std::array<Dim, static_cast<size_t>(R)> dims_of(const FArray<T, R>& a) {
  std::array<Dim, static_cast<size_t>(R)> d{};
  for (int k = 1; k <= R; ++k) d[static_cast<size_t>(k - 1)] = Dim{a.lbound(k), a.ubound(k)};
  return d;
}

template <class T, int R>
bool make_like(Model& m, FArray<T, R>& a, const FArray<T, R>& like, const char* name) {
  return detail::try_allocate(m, a, name, dims_of(like));
}

}  // namespace

bool make_thread_workspace(Model& m, KspContext& c, int64_t track_rows, int64_t kept_moves) {
  set_workspace_layouts(c);
  // Value-initialised is what the search needs of a new workspace: it
  // fills the label arrays at its first reset (ksp_workspace_fresh).
  const bool made = make_like(m, c.LABEL, m.LABEL, "LABEL") &&
                    make_like(m, c.LABELCOST, m.LABELCOST, "LABELCOST") &&
                    make_like(m, c.FIRSTLABEL, m.FIRSTLABEL, "FIRSTLABEL") &&
                    make_like(m, c.LABELPOINTER, m.LABELPOINTER, "LABELPOINTER") &&
                    make_like(m, c.FIRSTGOODLABEL, m.FIRSTGOODLABEL, "FIRSTGOODLABEL") &&
                    make_like(m, c.PATHPOINTER, m.PATHPOINTER, "PATHPOINTER") &&
                    make_like(m, c.DEQUELABEL2, m.DEQUELABEL2, "DEQUELABEL2") &&
                    make_like(m, c.STATUSINDEQUE, m.STATUSINDEQUE, "STATUSINDEQUE") &&
                    make_like(m, c.DEQUELABELCOUNTER, m.DEQUELABELCOUNTER, "DEQUELABELCOUNTER") &&
                    make_like(m, c.UPCOUNTER, m.UPCOUNTER, "UPCOUNTER") &&
                    make_like(m, c.UPDATE, m.UPDATE, "UPDATE") &&
                    (!m.PRIORITY.allocated() || make_like(m, c.PRIORITY, m.PRIORITY, "PRIORITY")) &&
                    grow_thread_track(m, c, track_rows) && grow_kept_moves(c, kept_moves);
  c.ksp_touched_nodes.clear();
  c.ksp_workspace_fresh = true;
  return made;
}

bool grow_thread_track(Model& m, KspContext& c, int64_t rows) {
  if (c.TRACK.allocated() && c.TRACK.size(1) >= rows) return true;
  c.TRACK.deallocate();
  return detail::try_allocate(m, c.TRACK, "TRACK", std::array<Dim, 1>{ext(rows)});
}

int64_t kept_move_count(const Model& m) {
  const int64_t P = m.NOOFPATHINT;
  if (P <= 1 || P > 255) return 0;
  return std::max<int64_t>(int64_t{m.NOOFARCS} * m.NOOFAPPROACH * P, 0);
}

bool grow_kept_moves(KspContext& c, int64_t n) {
  if (static_cast<int64_t>(c.kept_moves.size()) >= n) return true;
  try {
    c.kept_moves.resize(static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    std::vector<KspKeptMove>().swap(c.kept_moves);
    return false;
  }
  return true;
}

void ALLOCATE_KSP(Model& m, int32_t TDFLAG) {
  note_call(m, "ALLOCATE_KSP", TDFLAG);

  if (m.VEH_TYPE(3) == 1) {
    m.NOOFLT = 1;
    m.NOOFIOC = 2;
  }
  if (TDFLAG == 0) {
    m.NOOFPATHINT = 1;
    m.NOOFDEST_KSP = m.NOOFDEST;
    if (m.SEQLOADFLAG == 1) {
      m.NOOFPATHINT = 1;
      m.NOOFDEST_KSP = 1;
      m.CURDEST = 1;
    }
    if (m.PREDICTFLAG == 1) m.NOOFPATHINT = m.PREDICT_NOOFINT;
  } else {
    // One path interval per aggregation interval of the experienced costs.
    const float r = static_cast<float>(m.SIMHORIZON) / static_cast<float>(m.SIMINTERVAL) /
                    static_cast<float>(m.AGGINTERVAL);
    m.NOOFPATHINT = NINT(r) + 1;
    m.NOOFDEST_KSP = 1;
  }

  check_representable(m);
  set_layouts(m);
  const int32_t T = m.NOOFPATHINT, L = m.NOOFARCS, A = m.NOOFAPPROACH, N = m.NOOFNODES;
  const int32_t K = m.NOOFKPATHS, D = m.NOOFDEST_KSP, C1 = m.NOOFLT, C2 = m.NOOFIOC;

  ALLOC(m, m.TTMARGINAL, "allocate ttmarginal error - insufficient memory", ext(T), ext(L), ext(A),
        0.0f);
  ALLOC(m, m.TTIME, "allocate TTime error - insufficient memory", ext(L), ext(T), 0.0f);
  ALLOC(m, m.TTPENALTY, "allocate TTpenalty error - insufficient memory", ext(L), ext(T), ext(A),
        99999.0f);
  ALLOC(m, m.LABELOUT, "allocate LabelOut error - insufficient memory", ext(C1), ext(C2), ext(D),
        ext(N), ext(T), ext(K), ext(A), 0.0f);
  ALLOC(m, m.LABELOUTCOST, "allocate LabelOutCost error - insufficient memory", ext(C1), ext(C2),
        ext(D), ext(N), ext(T), ext(K), ext(A), 0.0f);
  ALLOC(m, m.LABELFORODS, "allocate labelforods error - insufficient memory", ext(C1), ext(C2),
        ext(D), ext(A), 2, 0);
  ALLOC(m, m.PATHPOINTEROUT1, "allocate PathPointerOut1 error -   insufficient memory", ext(C1),
        ext(C2), ext(D), ext(N), ext(T), ext(K), ext(A), 0);
  // The slot and interval columns only where they can hold anything but
  // what the node column says (StoredTrees).
  if (K > 1)
    ALLOC(m, m.PATHPOINTEROUT2, "allocate PathPointerOut2 error -   insufficient memory", ext(C1),
          ext(C2), ext(D), ext(N), ext(T), ext(K), ext(A), 0);
  ALLOC(m, m.PATHPOINTEROUT3, "allocate PathPointerOut3 error -   insufficient memory", ext(C1),
        ext(C2), ext(D), ext(N), ext(T), ext(K), ext(A), 0);
  if (T > 1)
    ALLOC(m, m.PATHPOINTEROUT4, "allocate PathPointerOut4 error -   insufficient memory", ext(C1),
          ext(C2), ext(D), ext(N), ext(T), ext(K), ext(A), 0);
  ALLOC(m, m.LABELPOINTEROUT, "allocate LabelPointerOut error -   insufficient memory", ext(C1),
        ext(C2), ext(D), ext(N), ext(T), ext(K), ext(A), 0);
  if (m.SEQLOADFLAG == 0) {
    ALLOC(m, m.TOTALPRIORITY, "allocate totalpriority error -   insufficient memory", ext(C1),
          ext(C2), ext(N), 0);
    // The label count is a 32-bit figure; a network too large for it
    // cannot be numbered, and the numbering list is the first array sized
    // by it.
    const int64_t labels = int64_t{A} * N * K * T;
    if (labels > std::numeric_limits<int32_t>::max())
      STOP_RUN(m, free_line("allocate pp error - insufficient memory"));
    m.NOOFLABELS = static_cast<int32_t>(labels);
    ALLOC(m, m.PP.place, "allocate pp error - insufficient memory", ext(C1), ext(C2), ext(D),
          ext(m.NOOFLABELS), 0);
    set_tree_shape(m);
    ALLOC(m, m.PRIORITY, "allocate priority error - insufficient memory", ext(N), ext(T), ext(K),
          ext(A), 0);
  }
  ALLOC(m, m.LABEL, "allocate Label error - insufficient memory", ext(N), ext(T), ext(K), ext(A),
        0.0f);
  ALLOC(m, m.LABELCOST, "allocate LabelCost error - insufficient memory", ext(N), ext(T), ext(K),
        ext(A), 0.0f);
  ALLOC(m, m.FIRSTLABEL, "allocate FirstLabel error - insufficient memory", ext(N), ext(T), ext(A),
        0);
  ALLOC(m, m.LABELPOINTER, "allocate LabelPointer error - insufficient memory", ext(N), ext(T),
        ext(K), ext(A), 0);
  ALLOC(m, m.FIRSTGOODLABEL, "allocate FirstGoodLabel error -   insufficient memory", ext(N),
        ext(T), ext(A), 0);
  ALLOC(m, m.PATHPOINTER, "allocate PathPointer error - insufficient memory", ext(N), ext(T),
        ext(K), ext(A), KspPointer{});
  ALLOC(m, m.DEQUELABEL2, "allocate DequeLabel2 error - insufficient memory", ext(N), ext(T),
        ext(K), ext(A), 0);
  ALLOC(m, m.STATUSINDEQUE, "allocate StatusInDeque error -   insufficient memory", ext(N), 0);
  ALLOC(m, m.DEQUELABELCOUNTER, "allocate DequeLabelCounter error -   insufficient memory", ext(N),
        ext(T), ext(A), 0);
  ALLOC(m, m.UPCOUNTER, "allocate UpCounter error - insufficient memory", ext(T), 0);
  // The search clears every change flag before it reads one.
  ALLOC(m, m.UPDATE, "allocate Update error - insufficient memory", ext(A), ext(T), ext_plus1(K),
        false);
  ALLOC(m, m.TRACK, "allocate track error - insufficient memory", ext(m.NOOFLABELS), 0);
  // Without room for the kept moves the search forms every move afresh,
  // to the same labels, so a failure here is no error.
  grow_kept_moves(m, kept_move_count(m));
  ALLOC(m, m.COST, "allocate cost error - insufficient memory", ext(L), ext(C1), ext(C2), ext(T),
        0.0f);
  if (m.RISKFLAG == 1)
    ALLOC(m, m.RISK, "allocate risk error - insufficient memory", ext(L), ext(C1), ext(C2), ext(T),
          0.0f);

  m.ksp_touched_nodes.clear();
  m.ksp_workspace_fresh = true;
  m.ksp_contexts.clear();
  m.ksp_batch_trees.clear();
}

void DEALLOCATE_KSP1(Model& m) {
  note_call(m, "DEALLOCATE_KSP1");
  release(m, m.TTIME, "deallocate TTime error");
  release(m, m.TTPENALTY, "deallocate TTpenalty error");
  if (m.SEQLOADFLAG == 0) {
    release(m, m.TOTALPRIORITY, "deallocate totalpriority error");
    release(m, m.PRIORITY, "deallocate priority error");
    release(m, m.PP, "deallocate pp error");
  }
  release(m, m.LABEL, "deallocate Label error");
  release(m, m.LABELCOST, "deallocate LabelCost error");
  release(m, m.FIRSTLABEL, "deallocate FirstLabel error");
  release(m, m.LABELPOINTER, "deallocate LabelPointer error");
  release(m, m.FIRSTGOODLABEL, "deallocate FirstGoodLabel error");
  release(m, m.PATHPOINTER, "deallocate PathPointer error");
  release(m, m.DEQUELABEL2, "deallocate DequeLabel2 error");
  release(m, m.STATUSINDEQUE, "deallocate StatusInDeque error");
  release(m, m.DEQUELABELCOUNTER, "deallocate DequeLabelCounter error");
  release(m, m.UPCOUNTER, "deallocate UpCounter error");
  release(m, m.UPDATE, "deallocate Update error");
  release(m, m.TRACK, "deallocate track error");
  std::vector<KspKeptMove>().swap(m.kept_moves);
  release(m, m.TTMARGINAL, "deallocate ttmarginal error");
  m.ksp_touched_nodes.clear();
  m.ksp_contexts.clear();
}

void DEALLOCATE_KSP2(Model& m) {
  note_call(m, "DEALLOCATE_KSP2");
  release(m, m.LABELPOINTEROUT, "deallocate LabelPointerOut error");
  release(m, m.PATHPOINTEROUT1, "deallocate PathPointerOut1 error");
  if (m.PATHPOINTEROUT2.allocated() || m.NOOFKPATHS > 1)
    release(m, m.PATHPOINTEROUT2, "deallocate PathPointerOut2 error");
  release(m, m.PATHPOINTEROUT3, "deallocate PathPointerOut3 error");
  if (m.PATHPOINTEROUT4.allocated() || m.NOOFPATHINT > 1)
    release(m, m.PATHPOINTEROUT4, "deallocate PathPointerOut4 error");
  release(m, m.COST, "deallocate Cost error");
  if (m.RISKFLAG == 1) release(m, m.RISK, "deallocate risk error");
  if (m.stored_times_released)
    m.stored_times_released = false;
  else
    release(m, m.LABELOUT, "deallocate LabelOut error");
  release(m, m.LABELOUTCOST, "deallocate labeloutcost error");
  release(m, m.LABELFORODS, "deallocate labelforods error");
  m.ksp_batch_trees.clear();
}

}  // namespace mervalton
