// The loading stage of every simulation step: per link, new vehicles join
// the entry queue with their start record, path and event marks; vehicles
// whose trip-chain dwell is over rejoin it at the front; the queue's head
// enters the link within the entry rate and the storage left; the step is
// recorded for the flow model; and the buses that start now are created.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/fixed_layout.h"
#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "demand/demand.h"
#include "loading/loading.h"
#include "loading/loading_steps.h"
#include "model/call_trace.h"
#include "model/linklist.h"

namespace mervalton {

namespace {

constexpr int32_t kRingSlots = 10;

bool is_truck_or_bus(int32_t type) {
  return type == 2 || type == 5 || type == 7;
}

// New vehicles of link l join the tail of its queue in listing order.
void queue_listed_vehicles(Model& m, int32_t l, float t0) {
  const int32_t n = m.VLG(l);
  if (n <= 0) return;
  move_queue_tail_to_end(m, l);
  for (int32_t j = 1; j <= n; ++j) {
    const int32_t v = m.VLG_VHCID(l, j);
    MTQJ_INSERT(m, l, v);
    m.NTRYQ(l) += 1;
    if (m.LOADINGMODE == 1 && m.ITERATION == 0) VEHICLE_GENERATION(m, t0, l, v);
    m.JDEST(v) = m.INTDESTZONE(v, m.DESTVISIT(v));
    // With vehicle and path files the reader marked the events on the
    // file's path; here only a path just given is marked, and its marks
    // replace those of any earlier path.
    const bool new_path = give_path(m, v, l, 1, t0);
    if (new_path && (m.LOADINGMODE == 0 || m.LOADINGMODE == 1)) mark_impacts_on_path(m, v);
  }
}

[[noreturn]] void stop_oversaturated(Model& m, int32_t l) {
  static const FixedLayout kLine("('Error, oversaturation on generation link',I7,'->',I7)");
  STOP_RUN(m, fixed_line(kLine, m.NODENUM(m.IDNOD(l)), m.NODENUM(m.IUNOD(l))));
}

double ring_sum(const Model& m, int32_t l) {
  double sum = 0.0;
  for (int32_t s = 1; s <= kRingSlots; ++s) sum += m.ENTRY_SERVICE(l, s);
  return sum;
}

// The step's service goes into the ring's slot, which moves on; ENTRYRATE
// is the mean of the last ten. A slot given the value it holds leaves the
// ring, and so its mean, as it was when the mean was last taken: a link
// with nothing queued and the same idle rate keeps its mean once the ring
// is full of it.
[[gnu::always_inline]] inline void record_service(Model& m, int32_t l, int32_t slot,
                                                  float service) {
  const bool mean_holds = (link_marks_of(m, l) & LINKPASS_ENTRY_RING) == 0 &&
                          same_bits(m.ENTRY_SERVICE(l, slot), service);
  int32_t next = slot + 1;
  if (next > kRingSlots) next = 1;
  m.INENTRY(l) = static_cast<int8_t>(next);
  if (mean_holds) {
#ifdef MERVALTON_CHECK_BOUNDS
    if (!same_bits(m.ENTRYRATE(l), static_cast<float>(ring_sum(m, l) / kRingSlots))) {
      std::fprintf(stderr, "vehicle loading: link %d kept an entry rate its ring does not give\n",
                   l);
      std::abort();
    }
#endif
    return;
  }
  m.ENTRY_SERVICE(l, slot) = service;
  m.ENTRYRATE(l) = static_cast<float>(ring_sum(m, l) / kRingSlots);
  link_work_done(m, l, LINKPASS_ENTRY_RING);
}

}  // namespace

void move_queue_tail_to_end(Model& m, int32_t l) {
  int32_t node = m.ENTQUEVEHLIST(l);
  while (m.LISTNODE(node).NEXT != 0) node = m.LISTNODE(node).NEXT;
  m.MTQJ_TAIL = node;
}

bool give_path(Model& m, int32_t v, int32_t l, int32_t start, float t0) {
  if (m.ITERATION == 0 || m.VEHCLASS(v) == VEHCLASS_ENROUTE) {
    // Vehicle and path files bring their paths.
    if (m.LOADINGMODE == 0 || m.LOADINGMODE == 1) {
      HOT_LANE_CHOICE(m, v, l);
      GET_VEH_PATH(m, v, l, m.PATHINDEXMODE, start);
    }
    return true;
  }
  // Later runs keep the path the assignment left, unless the routing
  // policy gives one.
  if (m.GPSFLAG != 1) return false;
  const int32_t cls = m.VEHCLASS(v);
  if (m.IOC(v) == 1) {
    if (cls == 3) GET_UEPATH_LOV(m, v, l, m.ICURRNT(v), t0);
    if (cls == 2) GET_SOPATH_LOV(m, v, l, m.ICURRNT(v), t0);
  } else {
    if (cls == 3) GET_UEPATH_HOV(m, v, l, m.ICURRNT(v), t0);
    if (cls == 2) GET_SOPATH_HOV(m, v, l, m.ICURRNT(v), t0);
  }
  return false;
}

void release_trip_chain_vehicles(Model& m, int32_t l, float t0) {
  const int32_t head = m.TRIPCHAINLIST(l);
  int32_t at = head;
  while (at != 0 && m.LISTNODE(at).VHCID > 0) {
    const int32_t v = m.LISTNODE(at).VHCID;
    if (!(m.REMAINDWELL(v) < m.SIMINTERVAL)) {
      m.REMAINDWELL(v) -= m.SIMINTERVAL;
      at = m.LISTNODE(at).NEXT;
      continue;
    }
    // Taking the head out pulls the next vehicle into the head node; taking
    // a later one out drops its node. Either way the walk goes on with the
    // vehicle that followed, and the node of the one taken out may be
    // reused by the queue.
    const int32_t after = at == head ? head : m.LISTNODE(at).NEXT;
    m.REMAINDWELL(v) = 0.0f;
    m.DESTVISIT(v) = static_cast<int8_t>(m.DESTVISIT(v) + 1);
    m.JDEST(v) = m.INTDESTZONE(v, m.DESTVISIT(v));
    TRIPCHAIN_REMOVE(m, l, v);
    // Ahead of every waiting vehicle, at the end of the link where it stopped.
    MTQJ_INSFRONT(m, l, v);
    m.NTRYQ(l) += 1;
    m.XPAR(v) = 0.0f;
    const bool new_path = give_path(m, v, l, m.ICURRNT(v), t0);
    if (new_path) mark_impacts_on_path(m, v);
    at = after;
  }
}

namespace {

// The whole-number entry rate of a link outside the freeway group: the
// entry flow rate falls linearly with the share of the storage in use; a
// link without storage (every lane blocked) takes nothing.
[[gnu::always_inline]] inline int32_t entry_rate_by_storage(const Model& m, int32_t l,
                                                            double storage) {
  if (!(storage > 0.0)) return 0;
  const float r = static_cast<float>((1.0 - m.PARTOTAL(l) / storage) * m.ENTRYFLOWRATE *
                                     m.NLANES(l) * m.SIMINTERVAL / 60.0);
  const int32_t n = NINT(r);
  return n < 1 ? 0 : n;
}

// A link with vehicles queued, or of the freeway group.
[[gnu::noinline]] void admit_from_queue(Model& m, int32_t l, double storage, bool freeway) {
  const float storage_pce = static_cast<float>(storage);
  // Free room counts vehicles against the storage, a first bound only; the
  // test below counts their equivalents.
  const float free = static_cast<float>(std::max(0.0, storage - m.NPAR(l)));

  double rate = 0.0;  // vehicles the link takes in the step before the storage bound
  float idle = 0.0f;  // what the ring records of a step with nothing queued
  // Freeway links enter at their discharge rate; every other link, origin
  // connectors included, at the entry flow rate scaled by the storage free.
  if (freeway) {
    const double c = static_cast<double>(m.MAXFLOWRATE(l)) * m.SIMINTERVAL * 60.0;
    rate = c;
    idle = static_cast<float>(NINT(static_cast<float>(c)));
  } else {
    const int32_t n = entry_rate_by_storage(m, l, storage);
    rate = n;
    idle = static_cast<float>(n);
  }
  const float bound = static_cast<float>(
      std::min({static_cast<double>(m.NTRYQ(l)), rate, static_cast<double>(free)}));
  const int32_t due = NINT(bound);
  if (due < 0) stop_oversaturated(m, l);

  const int32_t slot = m.INENTRY(l);
  if (due == 0) {
    record_service(m, l, slot, m.NTRYQ(l) != 0 ? 0.0f : idle);
    return;
  }
  // The slot keeps the count due even when the storage lets fewer in.
  for (int32_t i = 1; i <= due; ++i) {
    m.MTQJ_CURSOR = m.ENTQUEVEHLIST(l);
    const int32_t v = MTQJ_VALUE(m, l);
    // A head that disagrees with the count: nothing more can be taken
    // from this queue in the step without corrupting the link.
    if (v < 0) {
      m.console(free_line("error in loading from entry queue"));
      break;
    }
    if (v < 1) {
      m.console(free_line("error in finding j1"));
      break;
    }
    // The first vehicle that does not fit keeps every one behind it waiting.
    if (m.PARTOTAL(l) + m.MTNUM(v) > storage_pce) break;
    MTXJ_INSERT(m, l, v);
    m.NPAR(l) += 1;
    if (is_truck_or_bus(m.VEHCLASS2(v))) m.NTRUCK(l) += 1;
    m.VOLUME(l) += 1;
    m.PARTOTAL(l) += m.MTNUM(v);
    MTQJ_REMOVE(m, l, v);
    m.NTRYQ(l) -= 1;
  }
  record_service(m, l, slot, static_cast<float>(due));
}

}  // namespace

void admit_queued_vehicles(Model& m, int32_t l) {
  const float k = jam_density(m, l);
  const double storage = static_cast<double>(k) * m.XL(l);  // passenger-car equivalents
  const bool freeway = is_freeway_group(m.LINK_IDEN(l));
  // Most links have nobody queued in most steps. Outside the freeway group
  // the entry rate and the free room are never negative, so nobody is due
  // and the ring records the entry rate.
  if (m.NTRYQ(l) == 0 && !freeway)
    record_service(m, l, m.INENTRY(l), static_cast<float>(entry_rate_by_storage(m, l, storage)));
  else
    admit_from_queue(m, l, storage, freeway);
}

void start_buses(Model& m, int32_t l, float t0) {
  if (m.NOOFBUSES > 0 && m.ITERATION == 0 && m.NOOFBUSGENERATED < m.NOOFBUSES)
    BUS_GENERATION(m, l, t0);
}

void VEHICLE_LOADING(Model& m, float t0) {
  note_call(m, "VEHICLE_LOADING", t0);
  const int32_t links = m.NOOFARCS;
  for (int32_t l = 1; l <= links; ++l) {
    if (m.LINK_IDEN(l) == LINKTYPE_DESTCONNECTOR) continue;
    queue_listed_vehicles(m, l, t0);
    // Most links have nobody dwelling at their end.
    if (m.LISTNODE(m.TRIPCHAINLIST(l)).VHCID > 0) release_trip_chain_vehicles(m, l, t0);
    admit_queued_vehicles(m, l);
    start_buses(m, l, t0);
  }
}

}  // namespace mervalton
