// The loader of the sequential loading mode, whose path tables hold one
// destination at a time. A batch joins the entry queues destination by
// destination, so each destination's tree is built once per batch; then,
// once per step, releases, admission, the entry ring and the buses run as
// in the ordinary loader.
#include <cstdint>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "demand/demand.h"
#include "loading/loading.h"
#include "loading/loading_steps.h"
#include "model/call_trace.h"
#include "model/linklist.h"

namespace mervalton {

namespace {

// A vehicle the tables give no path to its destination stays out of the
// network: it is reported, loses its statistics tag, and the rest of the
// batch goes on.
void leave_unloaded(Model& m, int32_t l, int32_t v) {
  log_warning(m, free_line("Vehicle", v, "has no path from link", m.NODENUM(m.IUNOD(l)), "->",
                           m.NODENUM(m.IDNOD(l)), "to zone", m.JDEST(v), "and is not loaded"));
  if (m.ITAG(v) == 1) {
    m.ITAG(v) = 0;
    m.NOOFTARGETS -= 1;
  }
}

// Vehicle v, listed on link l, in the pass of its destination.
void queue_for_destination(Model& m, int32_t l, int32_t v, float t0) {
  if (m.LOADINGMODE == 1 && m.ITERATION == 0) VEHICLE_GENERATION(m, t0, l, v);
  m.JDEST(v) = m.INTDESTZONE(v, m.DESTVISIT(v));
  // Later runs load with the ordinary loader; a vehicle given a policy
  // path here would not be queued.
  if (!give_path(m, v, l, 1, t0)) return;
  if (m.NNPATH(v) < 1) {
    leave_unloaded(m, l, v);
    return;
  }
  int32_t& end = m.seq_queue_end[static_cast<size_t>(l)];
  if (end == 0) {
    move_queue_tail_to_end(m, l);
  } else {
    m.MTQJ_TAIL = end;
  }
  MTQJ_INSERT(m, l, v);
  m.NTRYQ(l) += 1;
  end = m.MTQJ_TAIL;
  if (m.LOADINGMODE < 2) mark_impacts_on_path(m, v);
}

// The listed vehicles grouped by destination index, in link order and then
// listing order within each group: counted per index, then placed from the
// last vehicle back, so each group's start ends where it begins. False
// when nothing is listed. A destination index outside 1..passes matches no
// pass.
bool group_by_destination(Model& m, int32_t passes) {
  auto& start = m.seq_pass_start;
  start.assign(static_cast<size_t>(passes) + 2, 0);
  const int32_t links = m.NOOFARCS;
  auto destination = [&](int32_t l, int32_t j) {
    const int32_t d = m.MASTERDEST(m.JDEST(m.VLG_VHCID(l, j)));
    return d >= 1 && d <= passes ? d : 0;
  };
  for (int32_t l = 1; l <= links; ++l) {
    if (m.LINK_IDEN(l) == LINKTYPE_DESTCONNECTOR) continue;
    for (int32_t j = 1; j <= m.VLG(l); ++j) start[static_cast<size_t>(destination(l, j))] += 1;
  }
  start[0] = 0;  // vehicles that match no pass are left out
  for (size_t d = 1; d <= static_cast<size_t>(passes); ++d) start[d] += start[d - 1];
  const int32_t listed = start[static_cast<size_t>(passes)];
  start[static_cast<size_t>(passes) + 1] = listed;
  if (listed == 0) return false;
  m.seq_link.resize(static_cast<size_t>(listed));
  m.seq_vehicle.resize(static_cast<size_t>(listed));
  for (int32_t l = links; l >= 1; --l) {
    if (m.LINK_IDEN(l) == LINKTYPE_DESTCONNECTOR) continue;
    for (int32_t j = m.VLG(l); j >= 1; --j) {
      const int32_t d = destination(l, j);
      if (d == 0) continue;
      const auto at = static_cast<size_t>(--start[static_cast<size_t>(d)]);
      m.seq_link[at] = l;
      m.seq_vehicle[at] = m.VLG_VHCID(l, j);
    }
  }
  m.seq_queue_end.assign(static_cast<size_t>(links) + 1, 0);
  return true;
}

}  // namespace

void VEHICLE_LOADING_SEQ(Model& m, float t0) {
  note_call(m, "VEHICLE_LOADING_SEQ", t0);
  const int32_t passes = m.NOOFDEST;
  if (passes < 1) return;
  if (group_by_destination(m, passes)) {
    // Pass d: the vehicles of destination index d; the toll-lane choice
    // builds d's tree for the first of them.
    for (int32_t d = 1; d <= passes; ++d) {
      const auto first = static_cast<size_t>(m.seq_pass_start[static_cast<size_t>(d)]);
      const auto last = static_cast<size_t>(m.seq_pass_start[static_cast<size_t>(d) + 1]);
      for (size_t e = first; e < last; ++e)
        queue_for_destination(m, m.seq_link[e], m.seq_vehicle[e], t0);
    }
  }
  const int32_t links = m.NOOFARCS;
  for (int32_t l = 1; l <= links; ++l) {
    if (m.LINK_IDEN(l) == LINKTYPE_DESTCONNECTOR) continue;
    // Most links have nobody dwelling at their end.
    if (m.LISTNODE(m.TRIPCHAINLIST(l)).VHCID > 0) release_trip_chain_vehicles(m, l, t0);
    admit_queued_vehicles(m, l);
    start_buses(m, l, t0);
  }
}

}  // namespace mervalton
