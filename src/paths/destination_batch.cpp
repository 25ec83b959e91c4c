// The destinations of an assignment phase searched a batch at a time, side
// by side, each into trees of its own, and handed to the assignment one
// after the other in destination slot 1, where it reads them. The cost
// tables of a phase are the same for every destination (nothing the
// assignment of a destination's cells writes is read by them or by the
// search), so the batch builds them once.
#include <algorithm>
#include <utility>
#include <vector>

#include "core/alloc.h"
#include "model/call_trace.h"
#include "paths/destination_jobs.h"
#include "paths/ksp_views.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

template <class T>
bool make_tree_like(Model& m, TreeTable<T>& a, const TreeTable<T>& like) {
  std::array<Dim, 7> dims{};
  for (int k = 1; k <= 7; ++k)
    dims[static_cast<size_t>(k - 1)] = Dim{like.lbound(k), like.ubound(k)};
  a.set_order({6, 5, 7, 4, 1, 2, 3});
  return detail::try_allocate(m, a, like.name().c_str(), dims, like.rows(),
                              like.slots_alike() ? RowSlots::Alike : RowSlots::Own);
}

// Trees laid out as the Model's own; false when they do not fit in the
// memory left.
bool make_trees(Model& m, StoredTrees& t) {
  return (!m.LABELOUT.allocated() || make_tree_like(m, t.LABELOUT, m.LABELOUT)) &&
         make_tree_like(m, t.LABELOUTCOST, m.LABELOUTCOST) &&
         make_tree_like(m, t.PATHPOINTEROUT1, m.PATHPOINTEROUT1) &&
         (!m.PATHPOINTEROUT2.allocated() ||
          make_tree_like(m, t.PATHPOINTEROUT2, m.PATHPOINTEROUT2)) &&
         make_tree_like(m, t.PATHPOINTEROUT3, m.PATHPOINTEROUT3) &&
         (!m.PATHPOINTEROUT4.allocated() ||
          make_tree_like(m, t.PATHPOINTEROUT4, m.PATHPOINTEROUT4)) &&
         make_tree_like(m, t.LABELPOINTEROUT, m.LABELPOINTEROUT);
}

// Up to `wanted` batch trees; how many there are.
int32_t batch_trees(Model& m, int32_t wanted) {
  while (static_cast<int32_t>(m.ksp_batch_trees.size()) < wanted) {
    StoredTrees t;
    if (!make_trees(m, t)) break;
    m.ksp_batch_trees.push_back(std::move(t));
  }
  return std::min(wanted, static_cast<int32_t>(m.ksp_batch_trees.size()));
}

void swap_trees(StoredTrees& a, StoredTrees& b) {
  std::swap(a.LABELOUT, b.LABELOUT);
  std::swap(a.LABELOUTCOST, b.LABELOUTCOST);
  std::swap(a.PATHPOINTEROUT1, b.PATHPOINTEROUT1);
  std::swap(a.PATHPOINTEROUT2, b.PATHPOINTEROUT2);
  std::swap(a.PATHPOINTEROUT3, b.PATHPOINTEROUT3);
  std::swap(a.PATHPOINTEROUT4, b.PATHPOINTEROUT4);
  std::swap(a.LABELPOINTEROUT, b.LABELPOINTEROUT);
}

}  // namespace

int32_t destination_batch_size(const Model& m) {
  if (m.threads <= 1) return 1;
  return std::max<int32_t>(1, std::min(m.threads, m.NOOFDEST));
}

int32_t search_destination_batch(Model& m, int32_t KSPMODE, int32_t first, int32_t last,
                                 bool build_tables) {
  note_call(m, "KSPCOST_MAIN", KSPMODE);
  if (build_tables) prepare_search_tables(m, KSPMODE);
  // A thread for each destination, each with trees of its own, as far as
  // the memory allows; on one thread, or without room for any tree, the
  // batch is its first destination, searched into the Model's slot as a
  // single computation would.
  const int32_t threads = threads_for(m, std::max(last - first + 1, 1), batch_needs(m));
  const int32_t made = threads > 1 ? batch_trees(m, threads) : 0;
  const int32_t count = std::max(made, 1);
  m.ksp_batch_first = first;
  m.ksp_batch_count = count;
  m.ksp_batch_mode = KSPMODE;
  m.ksp_batch_in_model = made == 0;
  m.ksp_batch_ends.assign(static_cast<size_t>(count), SearchEnd{});
  // Each destination's own trees and end.
  std::vector<SlotRows> rows;
  for (int32_t j = 0; j < count; ++j)
    rows.push_back(m.ksp_batch_in_model ? slot_rows(m)
                                        : slot_rows(m, m.ksp_batch_trees[static_cast<size_t>(j)]));
  auto search = [&m = std::as_const(m), &rows, &ends = m.ksp_batch_ends, KSPMODE, first](
                    int32_t j, KspContext& c) {
    c.CURDESTSLOT = 1;
    SearchEnd& end = ends[static_cast<size_t>(j)];
    end.searched = search_slot(m, c, KSPMODE, first + j, rows[static_cast<size_t>(j)]);
    end.KSP_BIG = c.KSP_BIG;
    end.KSP_NULL = c.KSP_NULL;
    end.DEQUEHEAD = c.DEQUEHEAD;
    end.DEQUETAIL = c.DEQUETAIL;
  };
  // The tables as this phase built them, here or for an earlier batch.
  const HeldTables held(m);
  const JobsRun run = run_on_threads(m, count, count, search);
  m.ksp_batch_failures = run.failed;
  return first + count - 1;
}

void take_batch_destination(Model& m, int32_t d) {
  const int32_t j = d - m.ksp_batch_first;
  ksp::check_index("destination batch", 1, j, 0, m.ksp_batch_count - 1);
  if (j > 0) note_call(m, "KSPCOST_MAIN", m.ksp_batch_mode);
  raise_failure(m, m.ksp_batch_failures[static_cast<size_t>(j)]);
  if (!m.ksp_batch_in_model) swap_trees(m, m.ksp_batch_trees[static_cast<size_t>(j)]);
  // The scalars as the destination's own computation leaves them.
  m.CURDESTSLOT = m.NOOFDEST_KSP + 1;
  m.CURLT = m.NOOFLT + 1;
  m.CURIOC = m.NOOFIOC + 1;
  m.KSP_DESTNODE = m.DESTINATION.contains(d) ? m.DESTINATION(d) : 0;
  const SearchEnd& end = m.ksp_batch_ends[static_cast<size_t>(j)];
  if (end.searched) {
    m.KSP_BIG = end.KSP_BIG;
    m.KSP_NULL = end.KSP_NULL;
    m.DEQUEHEAD = end.DEQUEHEAD;
    m.DEQUETAIL = end.DEQUETAIL;
  }
}

}  // namespace mervalton
