// The path-flow assignment iteration shared by the four classes, and the
// per-cell working path lists it rebuilds from the vehicles' node sums.
#include "assignment/pathflow_engine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assignment/assignment.h"
#include "assignment/label_trace.h"
#include "assignment/muc_classes.h"
#include "assignment/pathsets.h"
#include "core/alloc.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/network_lookups.h"
#include "model/random.h"
#include "model/record_lists.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

const CellTables& tables_of(const AssignmentClass& k) {
  return k.cells;
}

void report_full_list(Model& m, const AssignmentClass& k) {
  log_error(m, free_line(std::string("Max number of paths exceeds in ") + k.word + "!"));
}

// First entry 1..count of the list holding node sum s, 0 when none.
int32_t list_entry(const FArray<int32_t, 1>& sums, int32_t count, int32_t s) {
  for (int32_t q = 1; q <= count; ++q)
    if (sums(q) == s) return q;
  return 0;
}

// The other form (USE_NODESUM_MEM not 1) keeps every cell's paths and
// flows from one iteration to the next in its class's path sets
// (pathsets.h); the cell's count, flow and slot are where the two forms
// differ, besides the sets' first build.
int32_t cell_path_count(Model& m, const AssignmentClass& k, int32_t z, int32_t d, int32_t t) {
  if (m.USE_NODESUM_MEM != 1) return path_set_count(m, k.id, z, d, t);
  return m.*k.cells.list_count;
}

float& cell_path_flow(Model& m, const AssignmentClass& k, int32_t z, int32_t d, int32_t t,
                      int32_t q) {
  if (m.USE_NODESUM_MEM != 1) return path_set_flow(m, k.id, z, d, t, q);
  return (m.*tables_of(k).numveh_mem)(q);
}

// The entry of node sum f in the cell's paths, appended when new; 0 when a
// full working list has no room for it. A set has no limit but memory.
int32_t cell_path_slot(Model& m, const AssignmentClass& k, int32_t z, int32_t d, int32_t t,
                       int32_t f) {
  if (m.USE_NODESUM_MEM != 1) return path_set_slot(m, k.id, z, d, t, f);
  FArray<int32_t, 1>& sums = m.*tables_of(k).nodesum_mem;
  int32_t& count = m.*k.cells.list_count;
  if (const int32_t q = list_entry(sums, count, f)) return q;
  if (count >= ODTK_MEM_SIZE) {
    report_full_list(m, k);
    return 0;
  }
  sums(++count) = f;
  return count;
}

// A moved vehicle drives the work path from its third node (the end of
// its generation link) to the destination, starting mid-link on the next
// run; the other fields of its records wait for that run to fill them.
void move_vehicle(Model& m, const FArray<int32_t, 1>& path, int32_t L, int32_t genlink, int32_t f,
                  int32_t v) {
  for (int32_t p = 3; p <= L; ++p) VHCATT_INSERT(m, v, p - 2, 1, static_cast<float>(path(p)));
  m.NNPATH(v) = L - 2;
  VHCATT_CLEAR(m, v, L - 1);
  m.ISEC(v) = genlink;
  m.XPAR(v) = 0.5f * m.S(genlink);
  m.VHCATT_ARRAY(v).NODESUM = f;
}

// The cell's new path: its entry in the cell's paths, after the cell's
// vehicles drew whether to take it; 0 when the cell has none this time.
int32_t assign_new_path(Model& m, const AssignmentClass& k, PathFlowCall& call, int32_t z,
                        int32_t d, int32_t t, int32_t n) {
  const int32_t o = m.ORIGIN(z);
  const int32_t h = cell_path_interval(m, t);
  const int32_t a = origin_approach_slot(m, o);
  const LabelPick pick = cheapest_origin_label(m, k.ioc, o, h, a);
  // No label at or below the prohibited-movement penalty: no path worth
  // moving anyone to. An empty pick keeps its starting cost, far above.
  if (pick.cost > BIGPENALTY) return 0;

  FArray<int32_t, 1>& path = call.path;
  int32_t L = trace_label_path(m, pick, k.ioc, o, h, a, m.DESTINATION(d), path);
  // A path a vehicle can be given starts with its generation link.
  const int32_t genlink = L >= 3 ? link_of_nodes(m, path(2), path(3)) : 0;
  if (genlink == 0) {
    const std::string warning = warn_cell_without_path(m, k.phase_line, z, d, t);
    if (k.stop_on_untraceable) stop_run_written(m, warning);
    return 0;
  }
  L = cut_path_cycles(m, path, L);
  const int32_t f = nodesum_of(path, 3, L);
  const int32_t slot = cell_path_slot(m, k, z, d, t, f);
  if (slot == 0) return 0;

  const CellLists& list = m.*tables_of(k).list;
  int32_t& seed = m.*k.pathflow.seed;
  for (int32_t q = 1; q <= n; ++q) {
    const int32_t v = list.at(z, d, t, q);
    if (RAN1(m, seed) <= call.s) move_vehicle(m, path, L, genlink, f, v);
  }
  return slot;
}

// Method of successive averages on the cell's paths: the all-or-nothing
// flow puts the cell's n vehicles on the new path's entry and none
// elsewhere. The step is formed in double here, the average rounded once.
void average_cell(Model& m, const AssignmentClass& k, int32_t z, int32_t d, int32_t t,
                  int32_t target, int32_t n) {
  const double step = 1.0 / static_cast<double>(m.ITERATION + 1);
  const int32_t count = cell_path_count(m, k, z, d, t);
  for (int32_t q = 1; q <= count; ++q) {
    float& flow = cell_path_flow(m, k, z, d, t, q);
    const float old = flow;
    const double aux = q == target ? static_cast<double>(static_cast<float>(n)) : 0.0;
    const float next = static_cast<float>((1.0 - step) * old + step * aux);
    const float change = std::fabs(next - old);
    if (change > m.MUCTHRESHOLD) m.TOTVIOLATION += change;
    flow = next;
  }
}

}  // namespace

DestinationSearches::DestinationSearches(Model& m, PathSearch searcher, int32_t kspmode)
    : m_(m),
      search_(searcher),
      kspmode_(kspmode),
      batch_(searcher == KSPCOST_MAIN ? destination_batch_size(m) : 1) {}

void DestinationSearches::search(int32_t d) {
  m_.CURDEST = d;
  if (batch_ <= 1) {
    search_(m_, kspmode_);
    return;
  }
  if (d > searched_to_) {
    searched_to_ = search_destination_batch(m_, kspmode_, d, std::min(m_.NOOFDEST, d + batch_ - 1),
                                            !tables_built_);
    tables_built_ = true;
  }
  take_batch_destination(m_, d);
}

void build_cell_path_list(Model& m, const AssignmentClass& k, int32_t z, int32_t d, int32_t t) {
  const CellTables& c = tables_of(k);
  FArray<int32_t, 1>& sums = m.*c.nodesum_mem;
  FArray<float, 1>& vehicles = m.*c.numveh_mem;
  if (!sums.allocated() || !vehicles.allocated()) return;
  int32_t& count = m.*k.cells.list_count;
  // Entries above the count are 0 already: only those the last cell used
  // need clearing.
  for (int32_t q = 1; q <= count; ++q) {
    sums(q) = 0;
    vehicles(q) = 0.0f;
  }
  count = 0;
  const int32_t n = (m.*c.count)(z, d, t);
  const CellLists& list = m.*c.list;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t s = m.VHCATT_ARRAY(list.at(z, d, t, i)).NODESUM;
    int32_t q = list_entry(sums, count, s);
    if (q == 0) {
      // A path with no room stays out of the list, its vehicle uncounted.
      if (count >= ODTK_MEM_SIZE) {
        report_full_list(m, k);
        continue;
      }
      sums(++count) = s;
      q = count;
    }
    vehicles(q) += 1.0f;
  }
}

void pathflow_cell(Model& m, const AssignmentClass& k, PathFlowCall& call, int32_t z, int32_t d,
                   int32_t t) {
  if (m.USE_NODESUM_MEM == 1) build_cell_path_list(m, k, z, d, t);
  // A zone without generation links has no vehicles of its own to route.
  if (m.NOOFGENLINKSPERZONE(z) == 0) return;
  const int32_t n = (m.*tables_of(k).count)(z, d, t);
  if (k.pathflow.skip_empty_cells && n <= 0) return;
  const int32_t target = assign_new_path(m, k, call, z, d, t, n);
  average_cell(m, k, z, d, t, target, n);
}

void pathflow_iteration(Model& m, const AssignmentClass& k, PathSearch search) {
  if (!muc_class_present(m, k.id)) return;
  // Held open for the call and left as it is: the policy writers fill it
  // after the last iteration.
  if (!m.units.open(k.pathflow.unit, k.file, OpenStatus::Unknown, UnitUse::Input))
    STOP_RUN(m, free_line(std::string("Error when opening ") + k.file));
  PathFlowCall call;
  detail::alloc_array(m, call.path, k.work_path_name, k.work_path_message, kWorkPathLength, 0);
  if (m.ITERATION == 1 && m.USE_NODESUM_MEM == 0) build_initial_path_sets(m, k.id);
  call.s = 1.0f / static_cast<float>(m.ITERATION + 1);

  const int32_t ndest = m.NOOFDEST;
  DestinationSearches searches(m, search, k.kspmode);
  for (int32_t d = 1; d <= ndest; ++d) {
    m.console(free_line("TDSP calculation & vehicle assignment for destination:", d));
    searches.search(d);
    for (int32_t t = 1; t <= m.NOOFASSIGNINT; ++t)
      for (int32_t z = 1; z <= m.NOOFZONES; ++z) pathflow_cell(m, k, call, z, d, t);
  }
  call.path.deallocate();
  m.units.close(k.pathflow.unit);
}

}  // namespace mervalton
