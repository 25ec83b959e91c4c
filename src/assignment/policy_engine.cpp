// The routing-policy iteration shared by the four classes: user-equilibrium
// classes on experienced costs, system-optimal ones on marginal costs, each
// on the labels and the pool of its occupancy.
#include "assignment/policy_engine.h"

#include <array>
#include <cmath>
#include <string>

#include "assignment/assignment.h"
#include "assignment/label_trace.h"
#include "assignment/policy_store.h"
#include "core/alloc.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/call_trace.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

constexpr const char* kPausePrompt = "Press Enter to continue";

const PolicyTables& tables_of(const AssignmentClass& k) {
  return k.policy;
}

// A stop whose line goes to the console alone: the error log stays as it is.
[[noreturn]] void stop_on_console(Model& m, const char* text) {
  const std::string line = free_line(text);
  m.console(line);
  throw RunStopped({line});
}

[[noreturn]] void stop_with(Model& m, const StopLine& s) {
  if (s.to_error_log) STOP_RUN(m, free_line(s.text));
  stop_on_console(m, s.text);
}

template <class T>
void make_work(Model& m, FArray<T, 1>& a, const char* name, const StopLine& fail, Dim extent) {
  if (!detail::try_allocate(m, a, name, std::array<Dim, 1>{extent})) stop_with(m, fail);
}

// A release with no line of its own goes unreported.
template <class T>
void release_work(Model& m, FArray<T, 1>& a, const char* line) {
  if (a.deallocate() || !line) return;
  stop_on_console(m, line);
}

// A fresh pool path holds the work path up to its first position without
// a node; a shorter copy than the traced length is reported, and the
// positions it did not reach stay empty.
void check_pool_copy(Model& m, const AssignmentClass& k, const PolicyCall& call,
                     FArray<int32_t, 1>& nodes, int32_t nnode) {
  int32_t copied = 0;
  while (copied < nnode && call.path(copied + 1) >= 1) ++copied;
  if (copied == nnode) return;
  for (int32_t j = copied + 1; j <= nnode; ++j) nodes(j) = 0;
  m.console(free_line(k.routing.inconsistency_line));
  console_pause(m, free_line(kPausePrompt));
}

}  // namespace

void make_policy_call(Model& m, const AssignmentClass& k, PolicyCall& call) {
  // One entry for the first run's path and one for each iteration.
  const Dim entries = ext_plus1(m.MAXITERATIONS);
  make_work(m, call.aux, "AUX", k.routing.aux_made, entries);
  make_work(m, call.auxprob, "AUXPROB", k.routing.auxprob_made, entries);
  (m.*tables_of(k).accuprob).fill(0.0f);
  make_work(m, call.testpath, "TESTPATH", k.routing.testpath_made, Dim{1, kWorkPathLength});
  make_work(m, call.path, k.work_path_name, StopLine{k.work_path_message, true},
            Dim{1, kWorkPathLength});
}

void release_policy_call(Model& m, const AssignmentClass& k, PolicyCall& call) {
  release_work(m, call.aux, k.routing.aux_released);
  release_work(m, call.auxprob, k.routing.auxprob_released);
  release_work(m, call.testpath, nullptr);
  release_work(m, call.path, nullptr);
}

int32_t trace_policy_path(Model& m, const AssignmentClass& k, PolicyCall& call, int32_t z,
                          int32_t d, int32_t t, int32_t& sum) {
  sum = 0;
  const int32_t o = m.ORIGIN(z);
  const int32_t h = cell_path_interval(m, t);
  const int32_t a = origin_approach_slot(m, o);
  // Chosen afresh for every cell: with no label below the starting cost
  // the trace starts from toll option 1, label slot 1.
  const LabelPick pick = cheapest_origin_label(m, k.ioc, o, h, a);
  // The label's successor is read where the label lies, at the origin's
  // start slot: nothing enters a virtual origin, so no other slot holds one.
  if (k.routing.movement_warning && pick.found && pick.cost > BIGPENALTY &&
      m.PATHPOINTEROUT1.contains(pick.lt, k.ioc, 1, o, h, pick.slot, a) &&
      m.PATHPOINTEROUT1(pick.lt, k.ioc, 1, o, h, pick.slot, a) != 0)
    m.console(free_line(k.routing.movement_warning));

  FArray<int32_t, 1>& path = call.path;
  int32_t L = trace_label_path(m, pick, k.ioc, o, h, a, m.DESTINATION(d), path);
  if (L == 0) {
    const std::string warning = warn_cell_without_path(m, k.phase_line, z, d, t);
    if (k.stop_on_untraceable) stop_run_written(m, warning);
    return 0;
  }
  bool cut = false;
  L = cut_path_cycles(m, path, L, &cut);
  if (cut && L <= 0) m.console(free_line(k.routing.nnk_line, L));
  sum = nodesum_of(path, 1, L);
  return L;
}

int32_t policy_entry(Model& m, const AssignmentClass& k, const PolicyCall& call, int32_t z,
                     int32_t d, int32_t t, int32_t nnode, int32_t sum, int32_t& count) {
  const PolicyTables& c = tables_of(k);
  FArray<POLICYENTRY, 4>& policy = m.*c.policy;
  int32_t& entries = (m.*c.num)(z, d, t);
  // Of two entries with one sum the later one stands; a sum that is not
  // positive names no entry.
  int32_t found = 0;
  for (int32_t e = 1; e <= entries; ++e)
    if (sum > 0 && policy(z, d, t, e).NODESUM == sum) found = e;
  if (found != 0) {
    count = entries;
    return found;
  }

  const MucPool& pool = *muc_pool(k.ioc);
  int32_t slot = mucpool_find(m, k.ioc, z, d, sum);
  const bool fresh = slot == 0;
  if (fresh) {
    slot = mucpool_add(m, k.ioc, z, d, call.path.data(), nnode, sum);
    // The path has nowhere to go: its line is written and the pause held.
    if (slot == 0) stop_run_written(m, free_line(pool.vector_msg));
    check_pool_copy(m, k, call, (m.*pool.array)(z, d, slot).P, nnode);
  }
  // The new entry starts with no probability and no vehicles, whatever
  // its slot holds (the first run counts a cell's vehicles into entry 1
  // even where it recorded no path); the averaging gives it its share.
  const int32_t e = ++entries;
  const PATHATT& att = (m.*pool.att)(z, d, slot);
  (m.*c.path)(z, d, t, e) = slot;
  POLICYENTRY& entry = policy(z, d, t, e);
  entry.NODESUM = att.NODESUM;
  entry.NNODE = att.NNODE;
  entry.PROB = 0.0f;
  entry.NUMVEH = 0;
  count = entries;
  return e;
}

void average_policy(Model& m, const AssignmentClass& k, PolicyCall& call, int32_t z, int32_t d,
                    int32_t t, int32_t target, int32_t count) {
  const PolicyTables& c = tables_of(k);
  FArray<POLICYENTRY, 4>& policy = m.*c.policy;
  if (target > 0) {
    const float vehicles = static_cast<float>((m.*c.nxz)(z, d, t));
    for (int32_t e = 1; e <= count; ++e) {
      call.aux(e) = e == target ? vehicles : 0.0f;
      call.auxprob(e) = e == target ? 1.0f : 0.0f;
    }
    const double step = 1.0 / static_cast<double>(static_cast<float>(m.ITERATION + 1));
    for (int32_t e = 1; e <= count; ++e) {
      POLICYENTRY& p = policy(z, d, t, e);
      // The stored count is the truncated one, so what an earlier
      // iteration cut off stays lost.
      const float v = static_cast<float>(p.NUMVEH);
      const float next = static_cast<float>((1.0 - step) * v + step * call.aux(e));
      const float change = std::fabs(next - v);
      if (change > m.MUCTHRESHOLD) m.TOTVIOLATION += change;
      p.NUMVEH = static_cast<int32_t>(next);
      p.PROB = static_cast<float>((1.0 - step) * p.PROB + step * call.auxprob(e));
    }
  }
  // The vehicles draw against these: the last entry closes at exactly 1
  // whatever the rounding of the sum.
  FArray<float, 4>& cumulative = m.*c.accuprob;
  float sum = 0.0f;
  for (int32_t e = 1; e <= count; ++e) {
    sum = e == 1 ? policy(z, d, t, 1).PROB : sum + policy(z, d, t, e).PROB;
    cumulative(z, d, t, e) = sum;
  }
  if (count >= 1) cumulative(z, d, t, count) = 1.0f;
}

void policy_cell(Model& m, const AssignmentClass& k, PolicyCall& call, int32_t z, int32_t d,
                 int32_t t) {
  // A zone without generation links has no vehicles to route.
  if (m.NOOFGENLINKSPERZONE(z) == 0) return;
  const int32_t entries = (m.*tables_of(k).num)(z, d, t);
  if (entries < 0) return;
  int32_t sum = 0;
  const int32_t nnode = trace_policy_path(m, k, call, z, d, t, sum);
  int32_t count = entries;
  int32_t target = 0;
  if (nnode > 0) target = policy_entry(m, k, call, z, d, t, nnode, sum, count);
  average_policy(m, k, call, z, d, t, target, count);
}

void policy_iteration(Model& m, const AssignmentClass& k, PathSearch search, PolicyWriter writer) {
  if (!policy_class_present(m, k.id)) return;
  // Not emptied: the first line the writer puts at its start replaces the
  // rest, so a call that ends early leaves the last iteration's policies.
  if (!m.units.open(k.routing.unit, k.file, OpenStatus::Unknown, UnitUse::Input))
    STOP_RUN(m, free_line(std::string("Error when opening ") + k.file));
  PolicyCall call;
  make_policy_call(m, k, call);
  const int32_t ndest = m.NOOFDEST;
  DestinationSearches searches(m, search, k.kspmode);
  for (int32_t d = 1; d <= ndest; ++d) {
    searches.search(d);
    for (int32_t t = 1; t <= m.NOOFASSIGNINT; ++t)
      for (int32_t z = 1; z <= m.NOOFZONES; ++z) policy_cell(m, k, call, z, d, t);
  }
  writer(m, k.id, call.testpath);
  release_policy_call(m, k, call);
  m.units.close(k.routing.unit);
}

void UEASSIGN_LOV_GPS(Model& m) {
  note_call(m, "UEASSIGN_LOV_GPS");
  policy_iteration(m, assignment_class(kUELOV), KSPCOST_MAIN);
}

void SOASSIGN_HOV_GPS(Model& m) {
  note_call(m, "SOASSIGN_HOV_GPS");
  policy_iteration(m, assignment_class(kSOHOV), KSPCOST_MAIN);
}

void UEASSIGN_HOV_GPS(Model& m) {
  note_call(m, "UEASSIGN_HOV_GPS");
  policy_iteration(m, assignment_class(kUEHOV), KSPCOST_MAIN);
}

void SOASSIGN_LOV_GPS(Model& m) {
  note_call(m, "SOASSIGN_LOV_GPS");
  policy_iteration(m, assignment_class(kSOLOV), KSPCOST_MAIN);
}

}  // namespace mervalton
