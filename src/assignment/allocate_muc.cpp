// The working storage of the iterative assignment, made once at the first
// interval of the first run: the experienced-cost tables the path search
// and the marginal costs read between runs, and the cells of each
// assignment class.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assignment/assignment.h"
#include "assignment/muc_classes.h"
#include "core/alloc.h"
#include "core/free_format.h"

namespace mervalton {

namespace {

constexpr int32_t kMovementSlots = 11;

// Minutes to cross the link at its free-flow speed. A link whose speed
// limit and adjustment add up to nothing (a work zone in force at the first
// interval can write such a limit) starts with the blocked-link time.
float free_flow_minutes(const Model& m, int32_t l) {
  const float v = static_cast<float>(m.SPEEDLIMIT(l) + m.VFADJUST(l));
  if (v <= 0.0f) return CLOSED_LINK_TIME;
  return static_cast<float>(static_cast<double>(m.S(l)) / (static_cast<double>(v) / 60.0));
}

std::vector<float> free_flow_times(const Model& m) {
  std::vector<float> tt(static_cast<size_t>(std::max(m.NOOFARCS, 0)) + 1, 0.0f);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) tt[static_cast<size_t>(l)] = free_flow_minutes(m, l);
  return tt;
}

bool forward_prevented(const Model& m, int32_t l, int32_t s) {
  return m.SIGNALPREVENTFOR(l, s) != 0 || m.GEOPREVENTFOR(l, s) != 0;
}
bool backward_prevented(const Model& m, int32_t b, int32_t s) {
  return m.SIGNALPREVENTBACK(b, s) != 0 || m.GEOPREVENTBACK(b, s) != 0;
}

template <class T, int R, class... A>
void make(Model& m, FArray<T, R>& a, const char* name, const std::string& msg, A... extents) {
  detail::alloc_array(m, a, name, msg, extents...);
}

bool class_can_occur(const Model& m, int c) {
  const bool hov = static_cast<float>(m.VEH_TYPE(3)) > 0.001f;
  switch (c) {
    case kUELOV:
      return m.UEFLAG == 1;
    case kSOLOV:
      return m.SOFLAG == 1;
    case kUEHOV:
      return hov && m.UEFLAG == 1;
    default:
      return hov && m.SOFLAG == 1;
  }
}

void allocate_class_tables(Model& m, const AssignmentClass& c) {
  const std::string w = c.word;
  const CellTables& k = c.cells;
  const int32_t z = m.NOOFZONES, d = m.NOOFDEST, t = m.NOOFASSIGNINT;
  m.*k.odtkcap = 15;
  make(m, m.*k.count, k.count_name, "allocate ODT_num_veh_" + w + " error", z, d, t, 0);
  CellLists& list = m.*k.list;
  make(m, list.OFFSET, k.list_name, "allocate ODT_veh_" + w + " error", z, d, t, 0);
  list.VEH.clear();
  if (m.USE_NODESUM_MEM == 1) {
    make(m, m.*k.nodesum_mem, k.nodesum_mem_name, "allocate ODTK_nodesum_" + w + "_mem error",
         ODTK_MEM_SIZE, 0);
    make(m, m.*k.numveh_mem, k.numveh_mem_name, "allocate ODTK_numveh_" + w + "_mem error",
         ODTK_MEM_SIZE, 0.0f);
  } else {
    const int32_t cap = m.*k.odtkcap;
    make(m, m.*k.odtk, k.odtk_name, "allocate ODTK_" + w + " error-insufficient memory", z, d, t,
         0);
    make(m, m.*k.odtk_nodesum, k.odtk_nodesum_name, "allocate ODTK_nodesum_" + w + " error", z, d,
         t, cap, 0);
    make(m, m.*k.odtk_numveh, k.odtk_numveh_name, "allocate ODTK_numveh_" + w + " error", z, d, t,
         cap, 0.0f);
  }
}

}  // namespace

void allocate_averaged_costs(Model& m) {
  const int32_t a = m.NOOFARCS, n = m.NOOFAGGINT;
  ALLOC(m, m.TRAVELTIME, "allocate TravelTime error - insufficient memory", a, n, 0.0f);
  ALLOC(m, m.TRAVELPENALTY, "allocate TravelPenalty error -   insufficient memory", a, n,
        kMovementSlots, 0.0f);
  ALLOC(m, m.MOVETURNMG, "allocate moveturnMG error - insufficient memory", a, n, 2, 0.0f);
  // The averaged movement penalties and the marginal penalties feed only the
  // system-optimal search; without a system-optimal class they would be two
  // tables of every link, interval and movement that nothing reads.
  const bool marginal = m.SOFLAG == 1;
  if (marginal)
    ALLOC(m, m.OPENALTYMG, "allocate openaltyMG error - insufficient memory", a, n, kMovementSlots,
          0.0f);
  ALLOC(m, m.DIFFMG, "allocate DiffMG error - insufficient memory", a, n, 0.0f);
  if (marginal)
    ALLOC(m, m.PENALTYMG, "allocate penaltyMG error - insufficient memory", n, a, kMovementSlots,
          0.0f);
  ALLOC(m, m.PENALTYENTRY, "allocate PenaltyEntry error - insufficient memory", a, n, 0.0f);

  // The flags of the signal plan in force now: a later plan does not reach
  // these tables, only the experienced costs of the runs do.
  const std::vector<float> tt = free_flow_times(m);
  for (int32_t t = 1; t <= n; ++t)
    for (int32_t l = 1; l <= a; ++l) m.TRAVELTIME(l, t) = tt[static_cast<size_t>(l)];
  for (int32_t s = 1; s <= kMovementSlots; ++s)
    for (int32_t t = 1; t <= n; ++t)
      for (int32_t l = 1; l <= a; ++l) {
        if (marginal && forward_prevented(m, l, s)) m.OPENALTYMG(l, t, s) = BIGPENALTY;
        const int32_t b = m.FORTOBACKLINK(l);
        if (backward_prevented(m, b, s)) m.TRAVELPENALTY(b, t, s) = BIGPENALTY;
      }
}

void allocate_step_costs(Model& m) {
  const int32_t a = m.NOOFARCS, n = m.NOOFSIMINT;
  ALLOC(m, m.MOVETURNMG_SIM, "allocate moveturnMG_sim error-insufficient memory", a, n, 2, 0.0f);
  ALLOC(m, m.TRAVELTIME_SIM, "allocate TravelTime_sim error - insufficient memory", a, n, 0.0f);
  ALLOC(m, m.OPENALTYMG_SIM, "allocate openaltyMG_sim error - insufficient memory", a, n,
        kMovementSlots, 0.0f);
  ALLOC(m, m.DIFFMG_SIM, "allocate DiffMG_sim error - insufficient memory", a, n, 0.0f);
  ALLOC(m, m.PENALTYENTRY_SIM, "allocate PenaltyEntry_sim error - insufficient memory", a, n, 0.0f);

  const std::vector<float> tt = free_flow_times(m);
  for (int32_t s = 1; s <= n; ++s)
    for (int32_t l = 1; l <= a; ++l) m.TRAVELTIME_SIM(l, s) = tt[static_cast<size_t>(l)];
  for (int32_t k = 1; k <= kMovementSlots; ++k)
    for (int32_t s = 1; s <= n; ++s)
      for (int32_t l = 1; l <= a; ++l)
        if (forward_prevented(m, l, k)) m.OPENALTYMG_SIM(l, s, k) = BIGPENALTY;
}

void ALLOCATE_MUC(Model& m) {
  allocate_averaged_costs(m);
  if (m.SOFLAG == 1) allocate_step_costs(m);
  for (int c = 0; c < 4; ++c)
    if (class_can_occur(m, c)) allocate_class_tables(m, assignment_class(c));
}

void CellLists::cell_list_bounds_failure(int64_t z, int64_t d, int64_t t, int64_t k) {
  std::fprintf(stderr, "cell list: position %lld outside cell (%lld, %lld, %lld)\n",
               static_cast<long long>(k), static_cast<long long>(z), static_cast<long long>(d),
               static_cast<long long>(t));
  std::abort();
}

}  // namespace mervalton
