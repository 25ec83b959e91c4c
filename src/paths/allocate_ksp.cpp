// Creation and release of the path-search arrays. A simulation run sizes
// them statically (one path interval, one slot per destination); an
// assignment iteration sizes them by the aggregation intervals with one
// destination slot.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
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
// of each interval side by side; a node keeps only the slots it has, so
// what a search writes of a node is one stretch. The stored tables keep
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

template <class T>
void set_tree_layout(TreeTable<T>& a) {
  a.set_order({6, 5, 7, 4, 1, 2, 3});
}

void set_layouts(Model& m) {
  set_workspace_layouts(m);
  set_tree_layout(m.LABELOUT);
  set_tree_layout(m.LABELOUTCOST);
  set_tree_layout(m.PATHPOINTEROUT1);
  set_tree_layout(m.PATHPOINTEROUT2);
  set_tree_layout(m.PATHPOINTEROUT3);
  set_tree_layout(m.PATHPOINTEROUT4);
  set_tree_layout(m.LABELPOINTEROUT);
  m.PP.place.set_order({4, 1, 2, 3});
  m.TTPENALTY.set_order({2, 3, 1});
  m.TTMARGINAL.set_order({1, 3, 2});
  m.TTIME.set_order({2, 1});
  for (auto* a : {&m.COST, &m.RISK}) a->set_order({4, 2, 3, 1});
}

// The approach slots each node keeps: its entering links and the slot of
// paths that begin there. Without a backward star (a table made before
// the network is laid out) every node keeps all A.
std::shared_ptr<const RaggedRows> node_rows(const Model& m, int32_t A) {
  const int32_t N = m.NOOFNODES;
  if (!m.BACKPOINTR.allocated() || m.BACKPOINTR.size(1) < int64_t{N} + 1)
    return RaggedRows::uniform(N, A);
  std::vector<int32_t> slots(static_cast<size_t>(std::max(N, 0)));
  for (int32_t n = 1; n <= N; ++n)
    slots[static_cast<size_t>(n - 1)] =
        std::min(m.BACKPOINTR(n + 1) - m.BACKPOINTR(n) + 1, std::max(A, 0));
  return std::make_shared<const RaggedRows>(slots);
}

// The approach slots each backward link keeps in the cost tables: those
// of its upstream node's entering links, the turns onto it a path can
// make (a path that begins at the node makes none). Without a backward
// star every link keeps all A.
std::shared_ptr<const RaggedRows> link_rows(const Model& m, int32_t A) {
  const int32_t L = m.NOOFARCS;
  if (!m.BACKPOINTR.allocated() || !m.UNODEOFBACKLINK.allocated() || m.UNODEOFBACKLINK.size(1) < L)
    return RaggedRows::uniform(L, A);
  std::vector<int32_t> slots(static_cast<size_t>(std::max(L, 0)));
  for (int32_t b = 1; b <= L; ++b) {
    const int32_t j = m.UNODEOFBACKLINK(b);
    if (!m.BACKPOINTR.contains(j) || !m.BACKPOINTR.contains(j + 1))
      return RaggedRows::uniform(L, A);
    slots[static_cast<size_t>(b - 1)] =
        std::min(m.BACKPOINTR(j + 1) - m.BACKPOINTR(j), std::max(A, 0));
  }
  return std::make_shared<const RaggedRows>(slots);
}

// The extents of one creation of the path tables and the approach slots
// their rows keep: one row of each node table per node's own approach
// slot, one of the cost tables per link's turn.
struct Sizing {
  int32_t T = 0, L = 0, A = 0, N = 0, K = 0, D = 0, C1 = 0, C2 = 0;
  bool numbered = false, risk = false;
  int64_t track_rows = 0;
  std::shared_ptr<const RaggedRows> nodes, links;
};

Sizing sizing_of(const Model& m) {
  Sizing z;
  z.T = m.NOOFPATHINT;
  z.L = m.NOOFARCS;
  z.A = m.NOOFAPPROACH;
  z.N = m.NOOFNODES;
  z.K = m.NOOFKPATHS;
  z.D = m.NOOFDEST_KSP;
  z.C1 = m.NOOFLT;
  z.C2 = m.NOOFIOC;
  z.numbered = m.SEQLOADFLAG == 0;
  z.risk = m.RISKFLAG == 1;
  z.nodes = node_rows(m, z.A);
  z.links = link_rows(m, z.A);
  // The walk stack has a row for each label position of a tree; under
  // sequential loading it keeps the count it had.
  z.track_rows = z.numbered ? z.nodes->cells() * z.K * std::max(z.T, 0) : m.NOOFLABELS;
  return z;
}

// Every table ALLOCATE_KSP makes, in the order it makes them, handed to
// `table` with its name, its message, the rows it keeps (none for a plain
// array), its extents, its initial value and how its slots keep their
// elements; `table.labels()` is called where the label count is fixed.
template <class Tables>
void path_tables(Model& m, const Sizing& z, Tables& table) {
  using D3 = std::array<Dim, 3>;
  using D4 = std::array<Dim, 4>;
  using D7 = std::array<Dim, 7>;
  const std::shared_ptr<const RaggedRows> none;
  const D7 tree{ext(z.C1), ext(z.C2), ext(z.D), ext(z.N), ext(z.T), ext(z.K), ext(z.A)};
  const D4 labels{ext(z.N), ext(z.T), ext(z.K), ext(z.A)};
  const D3 lists{ext(z.N), ext(z.T), ext(z.A)};

  table(m.TTMARGINAL, "TTMARGINAL", "allocate ttmarginal error - insufficient memory", z.links,
        D3{ext(z.T), ext(z.L), ext(z.A)}, 0.0f);
  table(m.TTIME, "TTIME", "allocate TTime error - insufficient memory", none,
        std::array<Dim, 2>{ext(z.L), ext(z.T)}, 0.0f);
  table(m.TTPENALTY, "TTPENALTY", "allocate TTpenalty error - insufficient memory", z.links,
        D3{ext(z.L), ext(z.T), ext(z.A)}, 99999.0f);
  table(m.LABELOUT, "LABELOUT", "allocate LabelOut error - insufficient memory", z.nodes, tree,
        0.0f);
  table(m.LABELOUTCOST, "LABELOUTCOST", "allocate LabelOutCost error - insufficient memory",
        z.nodes, tree, 0.0f);
  table(m.LABELFORODS, "LABELFORODS", "allocate labelforods error - insufficient memory", none,
        std::array<Dim, 5>{ext(z.C1), ext(z.C2), ext(z.D), ext(z.A), ext(2)}, 0);
  table(m.PATHPOINTEROUT1, "PATHPOINTEROUT1",
        "allocate PathPointerOut1 error -   insufficient memory", z.nodes, tree, 0);
  // The slot and interval columns only where they can hold anything but
  // what the node column says (StoredTrees).
  if (z.K > 1)
    table(m.PATHPOINTEROUT2, "PATHPOINTEROUT2",
          "allocate PathPointerOut2 error -   insufficient memory", z.nodes, tree, 0);
  table(m.PATHPOINTEROUT3, "PATHPOINTEROUT3",
        "allocate PathPointerOut3 error -   insufficient memory", z.nodes, tree, 0);
  if (z.T > 1)
    table(m.PATHPOINTEROUT4, "PATHPOINTEROUT4",
          "allocate PathPointerOut4 error -   insufficient memory", z.nodes, tree, 0);
  // With one label per list a rank names the same slot at every approach
  // slot of a node (StoredTrees): one entry holds it for them all.
  table(m.LABELPOINTEROUT, "LABELPOINTEROUT",
        "allocate LabelPointerOut error -   insufficient memory", z.nodes, tree, 0,
        z.K == 1 ? RowSlots::Alike : RowSlots::Own);
  if (z.numbered) {
    table(m.TOTALPRIORITY, "TOTALPRIORITY", "allocate totalpriority error -   insufficient memory",
          none, D3{ext(z.C1), ext(z.C2), ext(z.N)}, 0);
    table.labels();
    table(m.PP.place, "place", "allocate pp error - insufficient memory", none,
          D4{ext(z.C1), ext(z.C2), ext(z.D), ext(z.track_rows)}, 0);
    table(m.PRIORITY, "PRIORITY", "allocate priority error - insufficient memory", z.nodes, labels,
          0);
  }
  table(m.LABEL, "LABEL", "allocate Label error - insufficient memory", z.nodes, labels, 0.0f);
  table(m.LABELCOST, "LABELCOST", "allocate LabelCost error - insufficient memory", z.nodes, labels,
        0.0f);
  table(m.FIRSTLABEL, "FIRSTLABEL", "allocate FirstLabel error - insufficient memory", z.nodes,
        lists, 0);
  table(m.LABELPOINTER, "LABELPOINTER", "allocate LabelPointer error - insufficient memory",
        z.nodes, labels, 0);
  table(m.FIRSTGOODLABEL, "FIRSTGOODLABEL", "allocate FirstGoodLabel error -   insufficient memory",
        z.nodes, lists, 0);
  table(m.PATHPOINTER, "PATHPOINTER", "allocate PathPointer error - insufficient memory", z.nodes,
        labels, KspPointer{});
  table(m.DEQUELABEL2, "DEQUELABEL2", "allocate DequeLabel2 error - insufficient memory", z.nodes,
        labels, 0);
  table(m.STATUSINDEQUE, "STATUSINDEQUE", "allocate StatusInDeque error -   insufficient memory",
        none, std::array<Dim, 1>{ext(z.N)}, 0);
  table(m.DEQUELABELCOUNTER, "DEQUELABELCOUNTER",
        "allocate DequeLabelCounter error -   insufficient memory", z.nodes, lists, 0);
  table(m.UPCOUNTER, "UPCOUNTER", "allocate UpCounter error - insufficient memory", none,
        std::array<Dim, 1>{ext(z.T)}, 0);
  // The search clears every change flag before it reads one.
  table(m.UPDATE, "UPDATE", "allocate Update error - insufficient memory", none,
        D3{ext(z.A), ext(z.T), ext_plus1(z.K)}, false);
  table(m.TRACK, "TRACK", "allocate track error - insufficient memory", none,
        std::array<Dim, 1>{ext(z.track_rows)}, 0);
  table(m.COST, "COST", "allocate cost error - insufficient memory", none,
        D4{ext(z.L), ext(z.C1), ext(z.C2), ext(z.T)}, 0.0f);
  if (z.risk)
    table(m.RISK, "RISK", "allocate risk error - insufficient memory", none,
          D4{ext(z.L), ext(z.C1), ext(z.C2), ext(z.T)}, 0.0f);
}

template <class A>
constexpr bool kRagged = requires {
  A::row_dim;
};

// The bytes of the tables path_tables names.
struct CountBytes {
  int64_t bytes = 0;
  template <class A, class V>
  void operator()(A&, const char*, const char*, const std::shared_ptr<const RaggedRows>& rows,
                  const std::array<Dim, static_cast<size_t>(A::rank)>& dims, V,
                  RowSlots kind = RowSlots::Own) {
    using T = typename A::value_type;
    int64_t b = 0;
    if constexpr (kRagged<A>)
      b = detail::ragged_bytes<T>(dims, rows.get(), A::row_dim, A::slot_dim, kind);
    else
      b = detail::array_bytes<T>(dims);
    bytes = bytes > std::numeric_limits<int64_t>::max() - b ? std::numeric_limits<int64_t>::max()
                                                            : bytes + b;
  }
  void labels() {}
};

int64_t path_table_bytes(Model& m, const Sizing& z) {
  CountBytes count;
  path_tables(m, z, count);
  return count.bytes;
}

// The line after a table's own when the path tables do not fit: what they
// need, what the process may take for them (what the system has left
// besides the tables made so far), and what sequential loading, which
// holds one destination's trees at a time without their numbering, would
// need.
std::string memory_line(Model& m, const Sizing& z, int64_t made) {
  Sizing one = z;
  one.D = 1;
  one.numbered = false;
  one.track_rows = 0;
  const std::string need = std::to_string(path_table_bytes(m, z));
  const std::string share = std::to_string(path_table_bytes(m, one));
  const std::optional<int64_t> left =
      m.memory_headroom_source ? m.memory_headroom_source() : std::nullopt;
  const std::string may = left ? "the process may take " + std::to_string(*left + made) + " bytes"
                               : "the memory the process may take is not known";
  return free_line("The path tables need " + need + " bytes; " + may +
                   "; sequential loading (system.dat) needs about " + share +
                   " bytes, one destination's share");
}

// Makes every table or writes the line of the first that cannot be made
// and stops; when it does not fit in memory, the memory line follows.
struct MakeTables {
  Model& m;
  const Sizing& z;
  int64_t made = 0;

  template <class A, class V>
  void operator()(A& a, const char* name, const char* msg,
                  const std::shared_ptr<const RaggedRows>& rows,
                  const std::array<Dim, static_cast<size_t>(A::rank)>& dims, V init,
                  RowSlots kind = RowSlots::Own) {
    using T = typename A::value_type;
    // A table made already, or one the test hook fails, has no memory to
    // speak of.
    const bool injected = m.fail_allocation && m.fail_allocation(name);
    if (injected || a.allocated()) STOP_RUN(m, free_line(msg));
    int64_t bytes = 0;
    bool ok = false;
    if constexpr (kRagged<A>) {
      bytes = detail::ragged_bytes<T>(dims, rows.get(), A::row_dim, A::slot_dim, kind);
      ok = fits_in_memory(m, bytes) &&
           a.allocate_dims(dims, rows, name, m.huge_page_tables > 0, kind);
    } else {
      bytes = detail::array_bytes<T>(dims);
      ok = fits_in_memory(m, bytes) && a.allocate_dims(dims, name, m.huge_page_tables > 0);
    }
    if (!ok) STOP_RUN(m, free_line(msg), memory_line(m, z, made));
    made += bytes;
    detail::set_initial(a, init);
  }

  // The label count is a 32-bit figure; a network too large for it cannot
  // be numbered, and the numbering list is the first array sized by it.
  void labels() {
    if (z.track_rows > std::numeric_limits<int32_t>::max())
      STOP_RUN(m, free_line("allocate pp error - insufficient memory"));
    m.NOOFLABELS = static_cast<int32_t>(z.track_rows);
  }
};

// The shape of the stored trees, by which the numbering lists' places
// (offsets in a tree) give their coordinates; the trees must lie as it
// says, a fault of the program otherwise.
void set_tree_shape(Model& m) {
  const ksp::TreeIndex ix(m.LABELOUTCOST);
  if (!ix.like_workspace(m.NOOFPATHINT, m.NOOFKPATHS, *m.LABEL.rows()))
    detail::farray_bounds_failure("LABELOUTCOST", 6, m.LABELOUTCOST.stride(6), 1, 1);
  m.PP.shape = TreeShape(m.LABELOUTCOST.rows(), m.NOOFPATHINT, m.NOOFKPATHS);
}

// The extents of an array as they stand.
template <class A>
std::array<Dim, static_cast<size_t>(A::rank)> dims_of(const A& a) {
  std::array<Dim, static_cast<size_t>(A::rank)> d{};
  for (int k = 1; k <= A::rank; ++k) d[static_cast<size_t>(k - 1)] = Dim{a.lbound(k), a.ubound(k)};
  return d;
}

template <class T, int R>
bool make_like(Model& m, FArray<T, R>& a, const FArray<T, R>& like, const char* name) {
  return detail::try_allocate(m, a, name, dims_of(like));
}
template <class T, int R, int RD, int SD>
bool make_like(Model& m, RaggedArray<T, R, RD, SD>& a, const RaggedArray<T, R, RD, SD>& like,
               const char* name) {
  return detail::try_allocate(m, a, name, dims_of(like), like.rows());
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
  if (P <= 1 || P > 255 || !m.TTPENALTY.allocated()) return 0;
  return m.TTPENALTY.rows()->cells() * P;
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
  const Sizing z = sizing_of(m);
  MakeTables make{m, z};
  path_tables(m, z, make);
  if (z.numbered) set_tree_shape(m);
  // Without room for the kept moves the search forms every move afresh,
  // to the same labels, so a failure here is no error.
  grow_kept_moves(m, kept_move_count(m));

  m.stored_times_given_back.assign(static_cast<size_t>(std::max(z.D, 0)), 0);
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
  m.stored_times_given_back.clear();
  m.ksp_batch_trees.clear();
}

}  // namespace mervalton
