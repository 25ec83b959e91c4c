// One complete k-shortest-path computation: the cost tables from the
// current link state (mode 0) or from the costs vehicles experienced in the
// last run (modes 2 and 3), then one backward search per destination slot
// and class pair, each kept as a stored path tree.
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/call_trace.h"
#include "model/model.h"
#include "paths/destination_jobs.h"
#include "paths/ksp_views.h"
#include "paths/paths.h"
#include "platform/memory.h"

namespace mervalton {

namespace {

// Movement penalties exist for the approach slots of entering links only.
constexpr int32_t kPenaltySlots = 11;

// The turns onto backward link b the cost tables keep: from the approach
// slots of its upstream node's entering links.
int32_t penalty_slots(const Model& m, int32_t b) {
  const int32_t own = m.TTPENALTY.slots(b);
  return own < kPenaltySlots ? own : kPenaltySlots;
}

// The experienced tables have one column per aggregation interval; a path
// interval beyond them (possible with predicted travel times) takes the last.
int32_t within(int32_t t, int64_t last) {
  return t <= last ? t : static_cast<int32_t>(last);
}

void build_from_current_state(Model& m) {
  for (int32_t b = 1; b <= m.NOOFARCS; ++b)
    for (int32_t t = 1, A = penalty_slots(m, b); t <= m.NOOFPATHINT; ++t) {
      m.TTIME(b, t) = m.TTIMEOFBACKLINK(b);
      for (int32_t a = 1; a <= A; ++a) m.TTPENALTY(b, t, a) = m.PENALTY(b, a);
    }
}

void build_from_experience(Model& m) {
  const int64_t tt_last = m.TRAVELTIME.size(2), tp_last = m.TRAVELPENALTY.size(2);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l)
    for (int32_t t = 1; t <= m.NOOFPATHINT; ++t)
      m.TTIME(m.FORTOBACKLINK(l), t) = m.TRAVELTIME(l, within(t, tt_last));
  for (int32_t b = 1; b <= m.NOOFARCS; ++b)
    for (int32_t t = 1, A = penalty_slots(m, b); t <= m.NOOFPATHINT; ++t)
      for (int32_t a = 1; a <= A; ++a)
        m.TTPENALTY(b, t, a) = m.TRAVELPENALTY(b, within(t, tp_last), a);
}

// Position at node j of the link arriving from node u; the last match
// counts, 0 when there is none.
int32_t approach_from(const Model& m, int32_t j, int32_t u) {
  int32_t w = 0;
  const int32_t first = m.BACKPOINTR(j);
  const int32_t deg = m.BACKPOINTR(j + 1) - first;
  for (int32_t p = 1; p <= deg; ++p)
    if (m.UNODEOFBACKLINK(first + p - 1) == u) w = p;
  return w;
}

[[noreturn]] void stop_connector(Model& m, const char* text) {
  const std::string line = free_line(text);
  m.console(line);
  STOP_RUN(m, line);
}

// A path that starts at a zone's virtual origin may leave its connector
// only onto a generation link of that zone, paying that link's entry delay.
void set_connector_penalties(Model& m) {
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    if (m.LINK_IDEN(l) != LINKTYPE_ORIGINCONNECTOR) continue;
    const int32_t u = m.IUNOD(l);
    for (int32_t k = 1; k <= m.LLINK(l, TURN_COUNT); ++k) {
      const int32_t s = m.LLINK(l, k);
      const int32_t w = approach_from(m, m.IUNOD(s), u);
      if (w == 0)
        stop_connector(
            m, "cannot find corresponding movement from a connector to current outbound link");
      for (int32_t t = 1; t <= m.NOOFPATHINT; ++t)
        m.TTPENALTY(m.FORTOBACKLINK(s), t, w) = KSP_EMPTY_COST;
    }
  }
  const bool experienced = m.PENALTYENTRY.allocated();
  const int64_t pe_last = m.PENALTYENTRY.size(2);
  for (int32_t z = 1; z <= m.NOOFZONES; ++z) {
    for (int32_t k = 1; m.NOOFGENLINKSPERZONE.contains(z) && k <= m.NOOFGENLINKSPERZONE(z); ++k) {
      const int32_t g = m.LINKNOINZONE(z, k);
      const int32_t w = approach_from(m, m.IUNOD(g), m.ORIGIN(z));
      if (w == 0)
        stop_connector(
            m, "cannot find corresponding movement from a connector to current generation link");
      for (int32_t t = 1; t <= m.NOOFPATHINT; ++t)
        m.TTPENALTY(m.FORTOBACKLINK(g), t, w) =
            experienced ? m.PENALTYENTRY(g, within(t, pe_last)) : 0.0f;
    }
  }
}

void build_marginal(Model& m, bool marginal_penalty) {
  // Without a system-optimal class the marginal penalties are not kept: they
  // would all be zero.
  marginal_penalty = marginal_penalty && m.PENALTYMG.allocated();
  const int64_t mg_last = marginal_penalty ? m.PENALTYMG.size(1) : 0;
  for (int32_t b = 1; b <= m.NOOFARCS; ++b)
    for (int32_t t = 1, A = penalty_slots(m, b); t <= m.NOOFPATHINT; ++t)
      for (int32_t a = 1; a <= A; ++a) {
        double v = static_cast<double>(m.TTIME(b, t)) + static_cast<double>(m.TTPENALTY(b, t, a));
        if (marginal_penalty) v += m.PENALTYMG(within(t, mg_last), b, a);
        m.TTMARGINAL(t, b, a) = static_cast<float>(v);
      }
}

// The slots on the threads the run may use, each slot's results in its own
// rows; the Model's scalars are then left as the serial loop leaves them.
void search_slots_side_by_side(Model& m, int32_t KSPMODE) {
  const int32_t slots = m.NOOFDEST_KSP;
  std::vector<char> searched(static_cast<size_t>(slots), 0);
  const bool numbered = KSPMODE == 0 && m.SEQLOADFLAG == 0;
  const ThreadNeeds needs = numbered ? numbering_needs(m) : search_needs(m);
  const SlotRows rows = slot_rows(m);
  const JobsRun run = run_destination_jobs(
      m, slots, needs,
      [&m = std::as_const(m), &rows, &searched, KSPMODE](int32_t j, KspContext& c) {
        c.CURDESTSLOT = j + 1;
        searched[static_cast<size_t>(j)] = search_slot(m, c, KSPMODE, m.CURDEST, rows);
      });
  raise_first_failure(m, run.failed);
  const KspContext& last = *run.ran_in.back();
  m.CURLT = last.CURLT;
  m.CURIOC = last.CURIOC;
  m.KSP_DESTNODE = last.KSP_DESTNODE;
  m.CURDESTSLOT = slots + 1;
  for (int32_t j = slots - 1; j >= 0; --j)
    if (searched[static_cast<size_t>(j)]) {
      keep_search_scalars(m, *run.ran_in[static_cast<size_t>(j)]);
      break;
    }
}

}  // namespace

namespace {

// After its work in a simulation run, a destination slot's stored times
// are read only by the diagnosis of a generation link found cut off from
// it (BACKTRACKPATH). A slot with none gives their pages back at once,
// while the other slots are still being searched, so the times of one
// computation never take their full size together; the table keeps its
// extents, and what a later computation stores in the slot takes pages
// afresh.
void give_back_unread_times(const Model& m, const SlotRows& into, int32_t d) {
  TreeTable<float>& times = into.trees.LABELOUT;
  if (&into.trees != static_cast<const StoredTrees*>(&m) || !times.allocated()) return;
  if (generation_link_cut_off_from(m, d)) return;
  const ksp::TreeIndex ix(times);
  // The slot's trees of every class pair lie together.
  give_back_pages(ix.base(times, 1, 1, d), static_cast<size_t>(times.stride(3)) * sizeof(float));
  into.stored_times_given_back[static_cast<size_t>(d - 1)] = 1;
}

}  // namespace

bool generation_link_cut_off_from(const Model& m, int32_t d) {
  if (!m.CONNECTIVITY.allocated() || !m.NOOFGENLINKSPERZONE.allocated() ||
      !m.LINKNOINZONE.allocated())
    return true;
  for (int32_t z = 1; z <= m.NOOFZONES; ++z)
    for (int32_t k = 1; m.NOOFGENLINKSPERZONE.contains(z) && k <= m.NOOFGENLINKSPERZONE(z); ++k) {
      if (!m.LINKNOINZONE.contains(z, k)) return true;
      const int32_t l = m.LINKNOINZONE(z, k);
      // As the diagnosis asks: anything but connected.
      if (m.CONNECTIVITY.contains(l, d) && m.CONNECTIVITY(l, d) != 1) return true;
    }
  return false;
}

void expect_stored_times(const Model& m, int32_t d) {
#ifdef MERVALTON_CHECK_BOUNDS
  if (d >= 1 && static_cast<size_t>(d) <= m.stored_times_given_back.size() &&
      m.stored_times_given_back[static_cast<size_t>(d - 1)] != 0) {
    std::fprintf(stderr, "LABELOUT: the stored times of destination slot %d were given back\n", d);
    std::abort();
  }
#else
  static_cast<void>(m);
  static_cast<void>(d);
#endif
}

SlotRows slot_rows(Model& m, StoredTrees& trees) {
  return SlotRows{trees, m.PP, m.TOTALPRIORITY, m.CONNECTIVITY, m.stored_times_given_back};
}

SlotRows slot_rows(Model& m) {
  return slot_rows(m, m);
}

bool search_slot(const Model& m, KspContext& c, int32_t KSPMODE, int32_t single_dest,
                 const SlotRows& into) {
  const bool single_slot = KSPMODE != 0 || m.SEQLOADFLAG == 1;
  bool searched = false;
  for (c.CURLT = 1; c.CURLT <= m.NOOFLT; ++c.CURLT) {
    for (c.CURIOC = 1; c.CURIOC <= m.NOOFIOC; ++c.CURIOC) {
      // A destination index the table does not hold has no node.
      const int32_t dest = single_slot ? single_dest : c.CURDESTSLOT;
      c.KSP_DESTNODE = m.DESTINATION.contains(dest) ? m.DESTINATION(dest) : 0;
      if (c.KSP_DESTNODE == 0) continue;
      searched = true;
      KSPCOST_INIT(m, c);
      KSPCOST_CALCULATE(m, c);
      integrate_into(m, c, into);
      if (KSPMODE == 0) {
        if (m.SIMCLOCK <= 1.0f) NETWORK_CHECK(m, into, c.CURDESTSLOT);
        if (m.SEQLOADFLAG == 0) KSPCOST_PRIORITIES(m, c, into);
      }
    }
  }
  if (KSPMODE == 0 && searched) give_back_unread_times(m, into, c.CURDESTSLOT);
  return searched;
}

void prepare_search_tables(Model& m, int32_t KSPMODE) {
  m.KAY = m.NOOFKPATHS;

  // Predicted travel times, once in force, replace the rebuilt tables.
  const int32_t minutes = INT(static_cast<float>(m.SIMCLOCK) / 60.0f);
  if (m.PREDICTFLAG == 0 || minutes < m.PREDICT_STEP) {
    if (KSPMODE == 0)
      build_from_current_state(m);
    else
      build_from_experience(m);
  }

  // Only then do the zones have virtual origins with connectors.
  if (m.SOFLAG == 1 || m.UEFLAG == 1) set_connector_penalties(m);

  if (m.MAXITERATIONS > 0 && m.ITERATION > 0 && m.TDOUTPUTDONE == 0) {
    OUTPUT_TD_TIME(m);
    m.TDOUTPUTDONE = 1;
  }

  build_marginal(m, KSPMODE == 2);
  ++m.ksp_tables_edition;
}

namespace {

// Whether the connectivity check found a generation link of some zone cut
// off from some destination slot.
bool generation_link_cut_off(const Model& m) {
  if (!m.CONNECTIVITY.allocated() || !m.NOOFGENLINKSPERZONE.allocated() ||
      !m.LINKNOINZONE.allocated())
    return true;
  const int64_t slots = m.CONNECTIVITY.size(2);
  for (int32_t z = 1; z <= m.NOOFZONES; ++z)
    for (int32_t k = 1; m.NOOFGENLINKSPERZONE.contains(z) && k <= m.NOOFGENLINKSPERZONE(z); ++k) {
      if (!m.LINKNOINZONE.contains(z, k)) return true;
      const int32_t l = m.LINKNOINZONE(z, k);
      for (int32_t d = 1; d <= slots; ++d)
        if (m.CONNECTIVITY.contains(l, d) && m.CONNECTIVITY(l, d) == 0) return true;
    }
  return false;
}

}  // namespace

// The stored trees' times (LABELOUT) are read by the connectivity check,
// which runs on the computations of the first second of a simulation
// run, and by the diagnostic walk of a generation link that check found
// cut off from a destination; nothing else reads them. Once a run's
// computations are past that second and no generation link was found cut
// off, the times of no later computation can be read, so their table, a
// fifth of the stored trees, is given back for the rest of the run and the
// trees are stored without it. The costs, successors and ranks stay.
bool release_unread_times(Model& m, int32_t KSPMODE) {
  if (KSPMODE != 0 || m.SIMCLOCK <= 1.0f || !m.LABELOUT.allocated()) return false;
  if (generation_link_cut_off(m)) return false;
  m.LABELOUT.deallocate();
  m.stored_times_released = true;
  return true;
}

void KSPCOST_MAIN(Model& m, int32_t KSPMODE) {
  note_call(m, "KSPCOST_MAIN", KSPMODE);
  release_unread_times(m, KSPMODE);
  prepare_search_tables(m, KSPMODE);
  const HeldTables held(m);
  if (m.threads > 1 && m.NOOFDEST_KSP > 1) {
    search_slots_side_by_side(m, KSPMODE);
    return;
  }
  const SlotRows rows = slot_rows(m);
  for (m.CURDESTSLOT = 1; m.CURDESTSLOT <= m.NOOFDEST_KSP; ++m.CURDESTSLOT)
    on_main_thread(m, [&m, &rows, KSPMODE] { search_slot(m, m, KSPMODE, m.CURDEST, rows); });
}

}  // namespace mervalton
