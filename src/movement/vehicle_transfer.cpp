// Node transfer: once per step, after the movement walk, every link takes
// in the vehicles that asked to enter it, as far as its storage, its free
// room and the room its own departures free in the step allow, those that
// waited longest first. A vehicle that crosses leaves its old link, drives
// on the new one for the rest of the step and gets its path times at the
// crossed node; one that is refused waits at the end of its link. Links are
// served in ascending number in one pass, since the room of a link counts
// on its lower-numbered successors having been served already.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "linkmodel/linkmodel.h"
#include "model/call_trace.h"
#include "model/linklist.h"
#include "model/record_lists.h"
#include "movement/movement.h"
#include "movement/vehicle_moving_steps.h"

namespace mervalton {

namespace {

constexpr int8_t kCrossed = 1;
constexpr int8_t kNoVehicle = 2;  // a record without a vehicle, never served
constexpr float kNoPriority = -100.0f;
constexpr int32_t kLoadModeODTable = 1;

// One admission mark per record of the link being served. Records are
// bounded by the vehicles at the ends of all predecessor links, not by the
// link's own storage, so the marks grow to the largest count seen.
void clear_marks(Model& m, int32_t n) {
  if (m.ISEL.size() < n) {
    const int64_t grown = std::max<int64_t>(n, 2 * m.ISEL.size());
    m.ISEL.deallocate();
    if (!m.ISEL.allocate_dims({ext(grown)}, "ISEL"))
      STOP_RUN(m, free_line("allocate isel error - insufficient memory"));
  }
  std::fill(m.ISEL.begin(), m.ISEL.begin() + n, int8_t{0});
}

struct Room {
  float jam = 0.0f;   // D x XL: passenger-car equivalents at jam density
  int32_t limit = 0;  // vehicles that may enter in this step
};

// The admission limit of link r: storage, free room and the room its own
// departures free later in the step. Trucks are added to the free room, not
// subtracted, as the model has always counted them.
Room admission_room(Model& m, int32_t r) {
  Room room;
  const float d = jam_density(m, r);
  room.jam = d * m.XL(r);
  m.LINFREE(r) = INT(room.jam - static_cast<float>(m.VOLUME(r)));
  const int32_t storage = INT(room.jam);
  const int32_t cars = m.NPAR(r) - m.NTRUCK(r);
  const int32_t free_room =
      INT(room.jam - static_cast<float>(cars) + static_cast<float>(2 * m.NTRUCK(r)));
  const int32_t allowance =
      std::min(m.INTOO(r).NREACH, NINT(m.AVEOUTFLOW(r) * 60.0f * m.SIMINTERVAL));
  // Successors with smaller numbers were served already: what r sent them
  // has left it. Of those still to come only half the allowance is counted.
  // The sum is taken in 64 bits: a link grown without bound (an event that
  // adds lane-miles) has a free room at the top of the 32-bit range.
  int64_t x = 0;
  if (m.TOPOCONT(r) == 0)
    x = int64_t{free_room} + allowance;
  else if (m.TOPOCONT(r) == m.LLINK(r, TURN_COUNT))
    x = free_room;
  else
    x = INT(static_cast<float>(free_room) + 0.5f * static_cast<float>(allowance));
  room.limit = static_cast<int32_t>(std::min<int64_t>({m.INTOO(r).NTRAN, storage, x}));
  if (room.limit < 1) room.limit = 0;
  return room;
}

// The unmarked record whose vehicle has waited longest; ties go to the
// earlier request. 0 when none is left.
int32_t longest_waiting(Model& m, int32_t r, int32_t n) {
  float best = kNoPriority;
  int32_t choice = 0;
  const TranLink* recs = m.TRANLINK_ARRAY(r).P.data();
  for (int32_t k = 1; k <= n; ++k) {
    if (m.ISEL(k) != 0) continue;
    const float w = m.TQWAIT(recs[k - 1].VHCID);
    if (w > best) {
      best = w;
      choice = k;
    }
  }
  return choice;
}

// Path times at the crossed node p: time since departure, stopped time
// (with the dwell when the node is the stop being headed for) and the time
// spent on the link just left. The list grows once, as the first of three
// inserts would grow it; the reads in between neither grow nor move it.
void record_node_times(Model& m, int32_t v, float t) {
  const int32_t p = m.ICURRNT(v);
  const float since = t - m.STIME(v);
  VhcAtt& rec = path_record_for_write(m, v, p);
  rec.ACCUTIME = since;
  const int32_t g =
      (m.LOADINGMODE == kLoadModeODTable || m.NOOFINTDST(v) == 1) ? 1 : m.DESTVISIT(v);
  float stopped = m.TTSTOP(v);
  if (path_node(m, v, p) == destination_node(m, m.INTDESTZONE(v, g)))
    stopped += m.INTDESTDWELL(v, g);
  rec.ACCUSTOP = stopped;
  if (p == 1) {
    rec.LINKTIME = m.TTILNOW(v);
    return;
  }
#ifdef MERVALTON_CHECK_BOUNDS
  const float before = VHCATT_VALUE(m, v, p - 1, 3);
#else
  const float before = (&rec)[-1].ACCUTIME;  // the list reaches p, so p - 1 too
#endif
  rec.LINKTIME = since - before;
}

void count_outflow(Model& m, int32_t f, int32_t r) {
  const int32_t n = m.LLINK(f, TURN_COUNT);
  for (int32_t k = 1; k <= n; ++k) {
    if (m.LLINK(f, k) != r) continue;
    if (m.MOVE(f, k) == 1) m.OUTLEFT(f) += 1;
    break;
  }
  m.OUTFLOW(f) += 1;
}

void enter_link_counts(Model& m, int32_t r, int32_t v, float jam) {
  MTXJ_INSERT(m, r, v);
  m.NPAR(r) += 1;
  if (is_heavy(m.VEHCLASS2(v))) m.NTRUCK(r) += 1;
  m.VOLUME(r) += 1;
  m.PARTOTAL(r) += m.MTNUM(v);
  if (jam - m.PARTOTAL(r) < 0.0f)
    STOP_RUN(m, free_line("Error!! Possibly wrong setting in vehicle"),
             free_line(" type in scenario.dat"));
}

void cross(Model& m, int32_t v, int32_t f, int32_t r, float t, float jam) {
  record_node_times(m, v, t);
  if (m.QFLAG(v)) {
    m.QFLAG(v) = false;
    m.TQWAIT(v) = 0.0f;
  }
  // A switch decided at this link end counts once the vehicle crosses.
  if (m.INFO(v) == 1 && m.SWITCH(v) < 0) m.SWITCH(v) = -m.SWITCH(v) + 1;
  count_outflow(m, f, r);

  // The rest of the step is driven on r at r's speed, but no further than
  // its end: a vehicle crosses one node per step.
  const float rest = m.TLEFT(v);
  m.XPAR(v) = m.S(r) - m.V(r) * rest;
  if (m.STATSTART <= t && t < m.STATEND && m.XPAR(v) <= m.S(r) / 2.0f) {
    m.ACCUVOL(r) += 1;
    m.LINKVOLUME(r) += 1;
  }
  m.TTILNOW(v) += rest;
  m.TOTVEHMINUTES += rest;
  if (m.XPAR(v) >= 0.0f) {
    m.DISTANS(v) += m.V(r) * rest;
  } else {
    m.XPAR(v) = 0.0f;
    m.DISTANS(v) += m.S(r);
  }

  MTXJ_REMOVE(m, f, v);
  leave_link_counts(m, f, v);
  enter_link_counts(m, r, v, jam);
  m.ICURRNT(v) += 1;
  // Nothing between here and the turn count changes what the turn is
  // worked out from.
  keep_turn_on_entry(m, v, r);
}

// The refused wait at the end of their links for the rest of the step.
void queue_the_rest(Model& m, int32_t r, int32_t n) {
  const TranLink* recs = m.TRANLINK_ARRAY(r).P.data();
  for (int32_t k = 1; k <= n; ++k) {
    if (m.ISEL(k) != 0) continue;
    const int32_t v = recs[k - 1].VHCID;
    if (!m.QFLAG(v)) {
      m.QFLAG(v) = true;
      m.XPAR(v) = 0.0f;
    }
    const float rest = m.TLEFT(v);
    m.TQWAIT(v) += rest;
    m.TTILNOW(v) += rest;
    m.TOTVEHMINUTES += rest;
  }
}

// Truck share and the truck equivalent of a real link with vehicles, by
// the link's grade, length and truck-share class.
void update_truck_equivalent(Model& m, int32_t r) {
  if (is_connector(m.LINK_IDEN(r)) || m.NPAR(r) <= 0) return;
  m.TRUCKPCT(r) = static_cast<float>(m.NTRUCK(r)) / static_cast<float>(m.NPAR(r));
  if (m.LGRADE(r) < 1 || m.NTRUCK(r) < 1) {
    m.DYNPCE(r) = 1.5f;
    return;
  }
  // The breakpoints are percentages; the share is a fraction.
  int32_t c = m.NOOFTRUCKBP;
  for (int32_t i = 1; i <= m.NOOFTRUCKBP; ++i) {
    if (static_cast<float>(m.TRUCKBPNT(i)) / 100.0f > m.TRUCKPCT(r)) {
      c = i == 1 ? 1 : i - 1;
      break;
    }
  }
  m.DYNPCE(r) = m.PCE(m.GRDIND(r), m.LENIND(r), c);
}

// A link nobody asked to enter admits nobody: of its turn only the free
// room for other parts and its truck equivalent are left.
void serve_quiet_link(Model& m, int32_t r) {
  const float jam = jam_density(m, r) * m.XL(r);
  m.LINFREE(r) = INT(jam - static_cast<float>(m.VOLUME(r)));
  update_truck_equivalent(m, r);
}

void serve_link(Model& m, int32_t r, int32_t n, float t) {
  clear_marks(m, n);
  const Room room = admission_room(m, r);
  TranLink* recs = m.TRANLINK_ARRAY(r).P.data();
  for (int32_t k = 1; k <= n; ++k) {
    if (recs[k - 1].VHCID >= 1) continue;
    // No request makes such a record; it names no vehicle to serve.
    m.console(free_line("TranLink_Value(i,k,1) error"));
    m.ISEL(k) = kNoVehicle;
  }
  for (int32_t admitted = 0; admitted < room.limit; ++admitted) {
    const int32_t k = longest_waiting(m, r, n);
    if (k == 0) break;
    const int32_t v = recs[k - 1].VHCID;
    const int32_t f = recs[k - 1].FROMLINK;
    // The longest-waiting vehicle that does not fit closes the link for
    // the step: nobody behind it enters, not even a smaller vehicle.
    if (room.jam - (m.PARTOTAL(r) + m.MTNUM(v)) < 0.0f) break;
    m.ISEL(k) = kCrossed;
    cross(m, v, f, r, t, room.jam);
  }
  queue_the_rest(m, r, n);
  update_truck_equivalent(m, r);
  // Nothing reads the link's requests after its turn; records above NTRAN
  // are zero already.
  std::fill(recs, recs + std::min(n, m.TRANLINK_ARRAY(r).PSize), TranLink{});
}

// Each recount walk notes the vehicles it meets for the turn count that
// follows (ListedOrder), at `noted`, growing the store when it is full; a
// list must end in its empty tail node for the count, whose walk stops only
// there, to meet the same vehicles.
void grow_listed(ListedOrder& order) {
  try {
    order.vehicles.resize(std::max<size_t>(1024, 2 * order.vehicles.size()));
  } catch (const std::bad_alloc&) {
    order.whole = false;  // the count walks the lists itself
  }
}

[[gnu::always_inline]] inline void note_listed(ListedOrder& order, size_t& noted, int32_t v) {
  if (noted == order.vehicles.size()) {
    grow_listed(order);
    if (noted == order.vehicles.size()) return;
  }
  order.vehicles[noted++] = v;
}

bool ends_in_tail(const Model& m, int32_t i) {
  return m.LISTNODE(i).VHCID <= 0 && m.LISTNODE(i).NEXT == 0;
}

// A link whose counts hold no truck or bus: every vehicle on it takes 1.0,
// so its class need not be read, and the sums of ones, whole numbers far
// below a float's 24 bits, are the counts. NTRUCK follows every entry onto
// and every departure from the link's list; the checked build still reads
// each class and stops when one says otherwise. Returns the node the walk
// ended on.
int32_t recount_cars_only(Model& m, int32_t l, ListedOrder& order, size_t& noted) {
  int32_t vehicles = 0, queued = 0;
  int32_t i = m.LINKVEHLIST(l);
  for (; m.LISTNODE(i).VHCID > 0; i = m.LISTNODE(i).NEXT) {
    const int32_t v = m.LISTNODE(i).VHCID;
#ifdef MERVALTON_CHECK_BOUNDS
    if (is_heavy(m.VEHCLASS2(v))) {
      std::fprintf(stderr, "link %d counts no truck or bus but carries vehicle %d of class %d\n", l,
                   v, m.VEHCLASS2(v));
      std::abort();
    }
#endif
    note_listed(order, noted, v);
    m.MTNUM(v) = 1.0f;
    queued += m.QFLAG(v) ? 1 : 0;
    ++vehicles;
    if (m.LISTNODE(i).NEXT == 0) break;
  }
  m.VEHICLE_QUEUE(l) = queued;
  m.VEHICLE_QUEUE_PCE(l) = static_cast<float>(queued);
  m.PARTOTAL(l) = static_cast<float>(vehicles);
  return i;
}

int32_t recount_with_trucks(Model& m, int32_t l, ListedOrder& order, size_t& noted) {
  const float pce = m.DYNPCE(l);
  int32_t i = m.LINKVEHLIST(l);
  for (; m.LISTNODE(i).VHCID > 0; i = m.LISTNODE(i).NEXT) {
    const int32_t v = m.LISTNODE(i).VHCID;
    note_listed(order, noted, v);
    m.MTNUM(v) = is_heavy(m.VEHCLASS2(v)) ? pce : 1.0f;
    if (m.QFLAG(v)) {
      m.VEHICLE_QUEUE(l) += 1;
      m.VEHICLE_QUEUE_PCE(l) += m.MTNUM(v);
    }
    m.PARTOTAL(l) += m.MTNUM(v);
    if (m.LISTNODE(i).NEXT == 0) break;
  }
  return i;
}

// Connectors are not recounted; their vehicles are only noted.
int32_t note_connector(Model& m, int32_t l, ListedOrder& order, size_t& noted) {
  int32_t i = m.LINKVEHLIST(l);
  for (; m.LISTNODE(i).VHCID > 0; i = m.LISTNODE(i).NEXT) {
    note_listed(order, noted, m.LISTNODE(i).VHCID);
    if (m.LISTNODE(i).NEXT == 0) break;
  }
  return i;
}

// Every vehicle on a real link takes the link's truck equivalent (trucks
// and buses) or 1.0; the link sums and queue counts are rebuilt from them.
void recount_links(Model& m) {
  ListedOrder& order = m.listed_order;
  order.whole = m.NOOFARCS >= 1;
  size_t noted = 0;
  try {
    order.first.resize(static_cast<size_t>(std::max(m.NOOFARCS, 0)) + 2);
  } catch (const std::bad_alloc&) {
    order.whole = false;
  }
  const bool noting = order.whole;
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    if (noting) order.first[static_cast<size_t>(l)] = static_cast<int32_t>(noted);
    int32_t end = 0;
    if (m.NTRUCK(l) == 0 && !is_connector(m.LINK_IDEN(l))) {
      end = recount_cars_only(m, l, order, noted);
    } else {
      m.PARTOTAL(l) = 0.0f;
      m.VEHICLE_QUEUE(l) = 0;
      m.VEHICLE_QUEUE_PCE(l) = 0.0f;
      end = is_connector(m.LINK_IDEN(l)) ? note_connector(m, l, order, noted)
                                         : recount_with_trucks(m, l, order, noted);
    }
    if (!ends_in_tail(m, end)) order.whole = false;
  }
  if (noting) order.first[static_cast<size_t>(m.NOOFARCS) + 1] = static_cast<int32_t>(noted);
  order.edits = m.VEHLIST_EDITS;
}

// How many links ahead of the one being served the path records of the
// vehicles asking to enter are fetched: each crossing writes the times at
// the crossed node into records nothing has touched since the vehicle last
// crossed, and would otherwise wait for them.
constexpr int32_t kPrefetchLinks = 2;

void prefetch_crossings(const Model& m, int32_t r) {
  const int32_t n = std::min(m.INTOO(r).NTRAN, m.TRANLINK_ARRAY(r).PSize);
  const TranLink* recs = m.TRANLINK_ARRAY(r).P.data();
  for (int32_t k = 0; k < n; ++k) {
    const int32_t v = recs[k].VHCID;
    if (v >= 1 && v <= m.ICURRNT.size()) prefetch_path_records(m, v, m.ICURRNT(v));
  }
}

}  // namespace

void VEHICLE_TRANSFER(Model& m, int32_t i, float t0, float t1) {
  note_call(m, "VEHICLE_TRANSFER", i, t0, t1);
  for (int32_t r = 1; r <= m.NOOFARCS; ++r) {
    if (r + kPrefetchLinks <= m.NOOFARCS) prefetch_crossings(m, r + kPrefetchLinks);
    const int32_t n = m.INTOO(r).NTRAN;
    if (n <= 0)
      serve_quiet_link(m, r);
    else
      serve_link(m, r, n, t0);
  }
  // The recount, the next step's movement and the link passes walk every
  // list in link order; a pool that fits the processor's nearer caches is
  // walked fast wherever its nodes lie.
  if (vehicle_lists_outgrow_cache(m)) lay_out_vehicle_lists(m);
  recount_links(m);
}

}  // namespace mervalton
