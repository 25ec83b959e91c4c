// Turn penalties for the path search and the en-route choice: each link's
// queue, split into left turners and the rest, divided by the rates at
// which the link discharged over its last ten steps.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/array_views.h"
#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "linkmodel/capacity_branches.h"
#include "linkmodel/link_ranges.h"
#include "linkmodel/linkmodel.h"
#include "model/call_trace.h"
#include "model/constants.h"
#include "model/record_lists.h"

namespace mervalton {

int32_t next_link_from_path(Model& m, int32_t v, int32_t from) {
  const int32_t n = path_node_at(m, v, m.ICURRNT(v) + 1);
  if (n < 1 || n > m.NOOFNODES) return 0;
  for (int32_t p = m.BACKPOINTR(n); p <= m.BACKPOINTR(n + 1) - 1; ++p)
    if (m.UNODEOFBACKLINK(p) == from) return m.BACKTOFORLINK(p);
  return 0;
}

int32_t resolve_next_link(Model& m, int32_t v, int32_t l) {
  if (m.NEXLINK(v) < 1) {
    m.NEXLINK(v) = next_link_from_path(m, v, m.IDNOD(l));
    if (m.NEXLINK(v) == 0) STOP_RUN(m, free_line("Penalty Calculation when finding next link"));
  }
  return m.NEXLINK(v);
}

int32_t successor_slot(const Model& m, int32_t l, int32_t next) {
  for (int32_t k = 1; k <= m.LLINK(l, TURN_COUNT); ++k)
    if (m.LLINK(l, k) == next) return k;
  return 0;
}

namespace {

constexpr float kPenaltyCap = 10.0f;

// The TURNVEH column vehicle v on link l is counted in, 0 when it is not
// counted, for a vehicle that names a next link. A vehicle that crossed onto
// l still names l as its next link until it reaches l's end; it is counted
// by the next link its path gives, which is not stored. False when the path
// names no link out of l's end node.
//
// The successors of l are the links leaving its end node c in ascending
// number, as is the backward star of every node: the first successor that
// reaches the next path node is the link next_link_from_path finds from c,
// in its own slot. A link is its own successor only when it starts where it
// ends.
bool named_turn_column(Model& m, int32_t v, int32_t l, int32_t& column) {
  int32_t next = m.NEXLINK(v);
  int32_t k = next == l && m.IUNOD(l) != m.IDNOD(l) ? 0 : successor_slot(m, l, next);
  if (k == 0) {
    k = successor_toward(m, l, path_node_at(m, v, m.ICURRNT(v) + 1));
#ifdef MERVALTON_CHECK_BOUNDS
    if ((k == 0 ? 0 : m.LLINK(l, k)) != next_link_from_path(m, v, m.IDNOD(l))) {
      std::fprintf(stderr, "link %d: successor slot %d disagrees with the backward star\n", l, k);
      std::abort();
    }
#endif
    if (k == 0) return false;
    next = m.LLINK(l, k);
  }
  column = enters_destination(m, v, next) || k == 0 ? 0 : movement_class(m.MOVE(l, k));
  return true;
}

int32_t turn_column(Model& m, int32_t v, int32_t l) {
  resolve_next_link(m, v, l);
  int32_t column = 0;
  if (!named_turn_column(m, v, l, column))
    STOP_RUN(m, free_line("Penalty Calculation when finding next link"));
  return column;
}

// Each run makes NEXLINK afresh; what was kept in the run before goes. When
// there is no room for the entries every vehicle is worked out each step.
void keep_turns_for_this_run(Model& m) {
  if (m.kept_turn_making == m.NEXLINK.making()) return;
  m.kept_turn.deallocate();
  if (m.NEXLINK.allocated()) m.kept_turn.allocate(Dim{m.NEXLINK.lbound(1), m.NEXLINK.ubound(1)});
  m.kept_turn.set_name("kept_turn");
  m.kept_turn_making = m.NEXLINK.making();
}

// turn_column, taken from what was kept while the vehicle stays on l naming
// the same next link.
[[gnu::always_inline]] inline int32_t kept_column(Model& m, int32_t v, int32_t l) {
  if (!m.kept_turn.contains(v)) return turn_column(m, v, l);
  KeptTurn& kept = m.kept_turn(v);
  const int32_t named = m.NEXLINK(v);
  if (kept.link != l || kept.nexlink != named || named < 1) {
    const int32_t column = turn_column(m, v, l);
    kept = {l, m.NEXLINK(v), column};
  }
  return kept.column;
}

}  // namespace

void keep_turn_on_entry(Model& m, int32_t v, int32_t l) {
  if (m.kept_turn_making != m.NEXLINK.making() || !m.kept_turn.contains(v)) return;
  if (m.NEXLINK(v) < 1) return;
  int32_t column = 0;
  // A path that cannot be followed is left to the count, which stops the
  // run there.
  if (!named_turn_column(m, v, l, column)) return;
  m.kept_turn(v) = {l, m.NEXLINK(v), column};
}

namespace {

// `row` is link l's first TURNVEH column, `apart` the distance between its
// columns: the link's place in the table is found once, not per vehicle.
[[gnu::always_inline]] inline void count_vehicle(Model& m, int32_t l, int32_t v, float* row,
                                                 int64_t apart) {
  const int32_t column = kept_column(m, v, l);
#ifdef MERVALTON_CHECK_BOUNDS
  if (column != 0) static_cast<void>(m.TURNVEH(l, column));
#endif
  if (column != 0) row[(column - 1) * apart] += 1.0f;
}

// The vehicles the recount noted hold for every list while no list has
// changed since.
bool listed_order_holds(const Model& m) {
  const ListedOrder& order = m.listed_order;
  return order.whole && order.edits == m.VEHLIST_EDITS &&
         order.first.size() == static_cast<size_t>(std::max(m.NOOFARCS, 0)) + 2;
}

#ifdef MERVALTON_CHECK_BOUNDS
void check_listed_order(const Model& m, int32_t l) {
  const ListedOrder& order = m.listed_order;
  size_t k = static_cast<size_t>(order.first[static_cast<size_t>(l)]);
  const size_t end = static_cast<size_t>(order.first[static_cast<size_t>(l) + 1]);
  for (int32_t node = m.LINKVEHLIST(l); m.LISTNODE(node).NEXT != 0; node = m.LISTNODE(node).NEXT) {
    const int32_t v = m.LISTNODE(node).VHCID;
    if (v <= 0) continue;
    if (k < end && order.vehicles[k] == v) {
      ++k;
      continue;
    }
    std::fprintf(stderr, "link %d lists vehicle %d where the recount noted another\n", l, v);
    std::abort();
  }
  if (k != end) {
    std::fprintf(stderr, "link %d lists fewer vehicles than the recount noted\n", l);
    std::abort();
  }
}
#endif

// Counts every vehicle on link l by the class of the movement it will make
// at the link's end, in list order.
void count_turns(Model& m, int32_t l, bool listed) {
  float* row = &m.TURNVEH(l, 1);
  const int64_t apart = m.TURNVEH.stride(2);
  if (listed) {
#ifdef MERVALTON_CHECK_BOUNDS
    check_listed_order(m, l);
#endif
    const ListedOrder& order = m.listed_order;
    const int32_t end = order.first[static_cast<size_t>(l) + 1];
    for (int32_t k = order.first[static_cast<size_t>(l)]; k < end; ++k)
      count_vehicle(m, l, order.vehicles[static_cast<size_t>(k)], row, apart);
    return;
  }
  for (int32_t node = m.LINKVEHLIST(l); m.LISTNODE(node).NEXT != 0; node = m.LISTNODE(node).NEXT) {
    const int32_t v = m.LISTNODE(node).VHCID;
    if (v <= 0) continue;
    count_vehicle(m, l, v, row, apart);
  }
}

// The counts of the step, kept for the averaging before the delays replace
// them. Where both tables hold exactly the links in their first, fastest
// dimension, a link's eleven entries lie a column apart and the eleven
// columns of all links are one stretch, copied at once.
void keep_counts(Model& m) {
  const FArray<float, 2>& from = m.TURNVEH;
  FArray<float, 2>& to = m.TURNVEHSO;
  const int32_t n = m.NOOFARCS;
  const auto one_stretch = [n](const FArray<float, 2>& a) {
    return a.allocated() && a.lbound(1) == 1 && a.ubound(1) == n && a.lbound(2) == 1 &&
           a.ubound(2) >= 11 && a.stride(1) == 1 && a.stride(2) == n;
  };
  if (n >= 1 && one_stretch(from) && one_stretch(to)) {
    const float* first = &from(1, 1);
    std::copy(first, first + static_cast<int64_t>(n) * 11, &to(1, 1));
    return;
  }
  for (int32_t l = 1; l <= n; ++l)
    for (int32_t j = 1; j <= 11; ++j) to(l, j) = from(l, j);
}

// The means of link l's two discharge windows, as stored.
struct WindowMeans {
  float outflow = 0.0f, left = 0.0f;
};

// What the per-link pass reads and writes of every link.
struct WindowTables {
  explicit WindowTables(Model& m)
      : queue(m.VEHICLE_QUEUE),
        outflow(m.OUTFLOW),
        outleft(m.OUTLEFT),
        maxflowrate(m.MAXFLOWRATE),
        left_capacity(m.LEFT_CAPACITY),
        aveoutflow(m.AVEOUTFLOW),
        aveoutleft(m.AVEOUTLEFT),
        bay(m.BAY),
        turns(m.TURNVEH),
        steps(m.DELAYSTEP),
        lefts(m.DELAYLEFT),
        outflow2(m.OUTFLOW2),
        marks(m.link_marks.data()),
        marked_links(m.link_marks.size()),
        marks_kept(!m.keep_no_link_results) {}
  ArrayColumn<int32_t> queue, outflow, outleft;
  ArrayColumn<float> maxflowrate, left_capacity, aveoutflow, aveoutleft;
  ArrayColumn<int8_t> bay;
  ArrayTable<float> turns, steps, lefts, outflow2;
  // link_marks_of and link_work_done, with the marks' extent read once.
  uint8_t* marks;
  size_t marked_links;
  bool marks_kept;
  uint8_t marks_of(int32_t l) const {
    if (!marks_kept || l < 0 || static_cast<size_t>(l) >= marked_links) return LINKPASS_ALL;
    return marks[static_cast<size_t>(l)];
  }
  void work_done(int32_t l, uint8_t pass) const {
    if (l >= 0 && static_cast<size_t>(l) < marked_links)
      marks[static_cast<size_t>(l)] &= static_cast<uint8_t>(~pass);
  }
};

WindowMeans window_means(const WindowTables& t, int32_t l) {
  float sum = 0.0f, sum_left = 0.0f;
  for (int32_t j = 1; j <= 10; ++j) {
    sum += t.steps(l, j);
    sum_left += t.lefts(l, j);
  }
  WindowMeans w{sum / 10.0f, sum_left / 10.0f};
  if (w.outflow < 0.001f) w.outflow = 0.0001f;
  if (w.left < 0.001f) w.left = 0.001f;
  return w;
}

// The delays a call leaves in link l's TURNVEH row.
struct LinkDelays {
  float left = 0.0f, other = 0.0f;
};

// The discharge window of link l at slot k and the two delays it gives.
// A slot given the value it holds leaves both windows, and so their
// means, as they were when the means were last taken; a link that keeps
// its rates and holds no queue does so once its windows are full of them.
LinkDelays window_and_delays(const WindowTables& t, int32_t l, int32_t k, float s) {
  const float queue = static_cast<float>(t.queue(l));
  const float outflow = static_cast<float>(t.outflow(l));
  // A queue the link clears within one step is no sign of congestion: the
  // step counts at the full rate.
  const float step = t.maxflowrate(l) * s > queue ? t.maxflowrate(l) : outflow / s;
  t.outflow2(l, k) = outflow / s;
  const float step_left = t.left_capacity(l) > t.turns(l, 1) ? t.left_capacity(l) / s
                                                             : static_cast<float>(t.outleft(l)) / s;
  const bool means_hold = (t.marks_of(l) & LINKPASS_PENALTY_WINDOW) == 0 &&
                          same_bits(t.steps(l, k), step) && same_bits(t.lefts(l, k), step_left);
  if (means_hold) {
#ifdef MERVALTON_CHECK_BOUNDS
    const WindowMeans w = window_means(t, l);
    if (!same_bits(w.outflow, t.aveoutflow(l)) || !same_bits(w.left, t.aveoutleft(l))) {
      std::fprintf(stderr, "penalty calculation: link %d kept window means its slots do not give\n",
                   l);
      std::abort();
    }
#endif
  } else {
    t.steps(l, k) = step;
    t.lefts(l, k) = step_left;
    const WindowMeans w = window_means(t, l);
    t.aveoutflow(l) = w.outflow;
    t.aveoutleft(l) = w.left;
    t.work_done(l, LINKPASS_PENALTY_WINDOW);
  }

  const int32_t nleft = INT(t.turns(l, 1));
  const int32_t nother = t.queue(l) - nleft;
  const float left_delay = std::max(static_cast<float>(nleft) / (t.aveoutleft(l) * 60.0f), 0.002f);
  const float delay = std::max(static_cast<float>(nother) / (t.aveoutflow(l) * 60.0f), 0.001f);
  t.turns(l, 1) = left_delay;
  for (int32_t j = 2; j <= 11; ++j) t.turns(l, j) = delay;
  return {left_delay, delay};
}

// The penalty of leaving a link by a movement of code `code`: a left turner
// without a bay waits behind the whole queue too. Both penalties of each
// link are formed once per call, as the forward pass reaches the link, for
// the backward pass to look up.
LinkPenalties link_penalties(bool bay, const LinkDelays& d) {
  const float left = bay ? d.left : d.left + d.other;
  return {std::min(left, kPenaltyCap), std::min(d.other, kPenaltyCap)};
}

LinkPenalties link_penalties(const Model& m, int32_t p) {
  return link_penalties(m.BAY(p) != 0, LinkDelays{m.TURNVEH(p, 1), m.TURNVEH(p, 2)});
}

float turn_penalty(const LinkPenalties& p, int8_t code) {
  return code == 1 || code == 6 ? p.left : p.other;
}

float movement_penalty(const Model& m, int32_t l, int32_t k, const LinkPenalties& p) {
  return m.SIGNALPREVENTFOR(l, k) != 0 || m.GEOPREVENTFOR(l, k) != 0
             ? BIGPENALTY
             : turn_penalty(p, m.MOVE(l, k));
}

// A prevented movement into a destination connector costs nothing here, so
// that the search still reaches the destination. An approach outside the
// links takes its penalties as the forward pass would have formed them.
float approach_penalty(const Model& m, int32_t l, int32_t b, int32_t a,
                       const std::vector<LinkPenalties>& of_link) {
  if (m.SIGNALPREVENTBACK(b, a) != 0 || m.GEOPREVENTBACK(b, a) != 0)
    return m.LINK_IDEN(l) == LINKTYPE_DESTCONNECTOR ? 0.0f : BIGPENALTY;
  const int32_t p = m.INLINK(l, a);
  const LinkPenalties pen =
      p >= 1 && p <= m.NOOFARCS ? of_link[static_cast<size_t>(p)] : link_penalties(m, p);
  return turn_penalty(pen, m.MOVEIN(l, a));
}

void write_all_penalties(Model& m, const std::vector<LinkPenalties>& of_link) {
  m.OPENALTY.fill(BIGPENALTY);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l)
    for (int32_t k = 1; k <= m.MOVE(l, 12); ++k)
      m.OPENALTY(l, k) = movement_penalty(m, l, k, of_link[static_cast<size_t>(l)]);
  m.PENALTY.fill(BIGPENALTY);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    const int32_t b = m.FORTOBACKLINK(l);
    for (int32_t a = 1; a <= m.INLINK(l, TURN_COUNT); ++a)
      m.PENALTY(b, a) = approach_penalty(m, l, b, a, of_link);
  }
}

// Whether the approach penalties of link l follow from penalties that may
// have changed: its own inputs were marked, or a link it is entered from
// changed its penalties or lies outside the links.
bool approaches_changed(const Model& m, int32_t l, const std::vector<char>& changed) {
  if ((link_marks_of(m, l) & LINKPASS_PENALTY_TABLES) != 0) return true;
  for (int32_t a = 1; a <= m.INLINK(l, TURN_COUNT); ++a) {
    const int32_t p = m.INLINK(l, a);
    if (p < 1 || p > m.NOOFARCS || changed[static_cast<size_t>(p)] != 0) return true;
  }
  return false;
}

// The rows of approach_readers: for each link, the links entered from it;
// row 0 holds the links entered from outside the links, whose approach
// penalties are formed anew at every call. Without room the call looks at
// each link's approaches instead.
void make_approach_readers(Model& m) {
  const int32_t n = m.NOOFARCS;
  std::vector<int32_t>& first = m.approach_readers_first;
  std::vector<int32_t>& readers = m.approach_readers;
  const auto row = [n](int32_t p) { return p < 1 || p > n ? 0 : p; };
  try {
    first.assign(static_cast<size_t>(n) + 2, 0);
    for (int32_t l = 1; l <= n; ++l)
      for (int32_t a = 1; a <= m.INLINK(l, TURN_COUNT); ++a)
        ++first[static_cast<size_t>(row(m.INLINK(l, a))) + 1];
    for (size_t p = 1; p < first.size(); ++p) first[p] += first[p - 1];
    readers.assign(static_cast<size_t>(first.back()), 0);
    std::vector<int32_t> next(first.begin(), first.end() - 1);
    for (int32_t l = 1; l <= n; ++l)
      for (int32_t a = 1; a <= m.INLINK(l, TURN_COUNT); ++a)
        readers[static_cast<size_t>(next[static_cast<size_t>(row(m.INLINK(l, a)))]++)] = l;
  } catch (const std::bad_alloc&) {
    first.clear();
    readers.clear();
  }
}

// Whether approach_readers was made for this run's links.
bool have_approach_readers(const Model& m) {
  return m.approach_readers_first.size() == static_cast<size_t>(std::max(m.NOOFARCS, 0)) + 2;
}

// approaches_changed for every link at once, from the few links whose
// penalties changed rather than from every link's approaches: the links
// whose approach penalties to form anew, in link order. Every link's mark
// is read here and taken off.
std::vector<int32_t> stale_approaches(Model& m) {
  const int32_t n = m.NOOFARCS;
  std::vector<char>& stale = m.approaches_stale;
  stale.assign(static_cast<size_t>(n) + 1, 0);
  const std::vector<int32_t>& first = m.approach_readers_first;
  const auto mark_readers = [&](int32_t p) {
    const auto at = static_cast<size_t>(p);
    for (int32_t r = first[at]; r < first[at + 1]; ++r)
      stale[static_cast<size_t>(m.approach_readers[static_cast<size_t>(r)])] = 1;
  };
  mark_readers(0);
  for (int32_t l = 1; l <= n; ++l) {
    if ((link_marks_of(m, l) & LINKPASS_PENALTY_TABLES) != 0) stale[static_cast<size_t>(l)] = 1;
    link_work_done(m, l, LINKPASS_PENALTY_TABLES);
    if (m.penalties_changed[static_cast<size_t>(l)] != 0) mark_readers(l);
  }
  std::vector<int32_t> links;
  for (int32_t l = 1; l <= n; ++l)
    if (stale[static_cast<size_t>(l)] != 0) links.push_back(l);
  return links;
}

#ifdef MERVALTON_CHECK_BOUNDS
[[noreturn]] void kept_penalty_differs(const char* table, int32_t l) {
  std::fprintf(stderr,
               "penalty calculation: link %d kept %s that its inputs no longer give: an input "
               "changed without a mark\n",
               l, table);
  std::abort();
}
#endif

// Whether this call rewrites only the rows of links whose penalties, or
// whose inputs besides them, changed since the last call of the run; every
// other row holds what the tables' filling and rewriting would give it
// again. The first call of a run, a run that keeps nothing and tables made
// anew since write every row.
bool keeping_penalties(Model& m) {
  const int32_t n = m.NOOFARCS;
  std::vector<LinkPenalties>& kept = m.kept_penalties;
  const bool fresh = kept.size() != static_cast<size_t>(std::max(n, 0)) + 1 ||
                     m.kept_penalties_made != m.link_marks_made;
  const bool same_tables = m.penalties_written_into[0] == m.OPENALTY.data() &&
                           m.penalties_written_into[1] == m.PENALTY.data();
  const bool keeping = keep_per_link(m, n, kept, &m.kept_penalties_made) && !fresh && same_tables &&
                       m.OPENALTY.ubound(2) >= 11 && m.PENALTY.ubound(2) >= 11;
  if (keeping) m.penalties_changed.assign(static_cast<size_t>(n) + 1, 0);
  return keeping;
}

void write_every_penalty(Model& m, const std::vector<LinkPenalties>& of_link) {
  write_all_penalties(m, of_link);
  if (m.kept_penalties.size() == of_link.size()) make_approach_readers(m);
  m.penalties_written_into[0] = m.OPENALTY.data();
  m.penalties_written_into[1] = m.PENALTY.data();
  if (m.kept_penalties.size() == of_link.size()) m.kept_penalties = of_link;
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) link_work_done(m, l, LINKPASS_PENALTY_TABLES);
}

// Link l's movement penalties, when its penalties or its marks changed.
void write_movement_penalties(Model& m, int32_t l, const LinkPenalties& p) {
  LinkPenalties& was = m.kept_penalties[static_cast<size_t>(l)];
  const bool changed = (link_marks_of(m, l) & LINKPASS_PENALTY_TABLES) != 0 ||
                       !same_bits(p.left, was.left) || !same_bits(p.other, was.other);
  m.penalties_changed[static_cast<size_t>(l)] = changed;
  was = p;
  const int32_t columns = static_cast<int32_t>(m.OPENALTY.ubound(2));
  const int32_t moves = m.MOVE(l, 12);
  if (!changed) {
#ifdef MERVALTON_CHECK_BOUNDS
    for (int32_t k = 1; k <= columns; ++k)
      if (!same_bits(m.OPENALTY(l, k), k <= moves ? movement_penalty(m, l, k, p) : BIGPENALTY))
        kept_penalty_differs("movement penalties", l);
#endif
    return;
  }
  for (int32_t k = 1; k <= columns; ++k)
    m.OPENALTY(l, k) = k <= moves ? movement_penalty(m, l, k, p) : BIGPENALTY;
}

// Link l's approach penalties, when they follow from penalties that
// changed (`stale`); the movement penalties of every link are written first.
void write_approach_penalties(Model& m, int32_t l, const std::vector<LinkPenalties>& of_link,
                              bool stale) {
  const int32_t slots = static_cast<int32_t>(m.PENALTY.ubound(2));
  const int32_t b = m.FORTOBACKLINK(l);
  const int32_t approaches = m.INLINK(l, TURN_COUNT);
  if (stale) {
    for (int32_t a = 1; a <= slots; ++a)
      m.PENALTY(b, a) = a <= approaches ? approach_penalty(m, l, b, a, of_link) : BIGPENALTY;
  } else {
#ifdef MERVALTON_CHECK_BOUNDS
    for (int32_t a = 1; a <= slots; ++a)
      if (!same_bits(m.PENALTY(b, a),
                     a <= approaches ? approach_penalty(m, l, b, a, of_link) : BIGPENALTY))
        kept_penalty_differs("approach penalties", l);
#endif
  }
  link_work_done(m, l, LINKPASS_PENALTY_TABLES);
}

}  // namespace

void PENALTY_CALCULATION(Model& m, int32_t i) {
  note_call(m, "PENALTY_CALCULATION", i);
  const float s = m.SIMINTERVAL * 60.0f;
  m.TURNVEH.fill(0.0f);
  capacity::link_capacity_passes(m);
  keep_turns_for_this_run(m);
  const bool listed = listed_order_holds(m);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) count_turns(m, l, listed);
  keep_counts(m);
  m.DELAYSLOT = m.DELAYSLOT + 1;
  if (m.DELAYSLOT == 11) m.DELAYSLOT = 1;
  const int32_t slot = m.DELAYSLOT;
  std::vector<LinkPenalties> of_link(static_cast<size_t>(std::max(m.NOOFARCS, 0)) + 1);
  const bool keeping = keeping_penalties(m);
  // Each link's window, delays, penalties and movement penalties are its
  // own; its approach penalties read the penalties of the links before it.
  const WindowTables tables(m);
  for_link_ranges(m, m.NOOFARCS, [&](int32_t first, int32_t last) {
    for (int32_t l = first; l <= last; ++l) {
      LinkPenalties& p = of_link[static_cast<size_t>(l)];
      p = link_penalties(tables.bay(l) != 0, window_and_delays(tables, l, slot, s));
      if (keeping) write_movement_penalties(m, l, p);
    }
  });
  if (!keeping) {
    write_every_penalty(m, of_link);
    return;
  }
  if (!have_approach_readers(m)) {
    for_link_ranges(m, m.NOOFARCS, [&](int32_t first, int32_t last) {
      for (int32_t l = first; l <= last; ++l)
        write_approach_penalties(m, l, of_link, approaches_changed(m, l, m.penalties_changed));
    });
    return;
  }
  const std::vector<int32_t> stale = stale_approaches(m);
#ifdef MERVALTON_CHECK_BOUNDS
  for (int32_t l = 1; l <= m.NOOFARCS; ++l)
    if (m.approaches_stale[static_cast<size_t>(l)] == 0)
      write_approach_penalties(m, l, of_link, false);
#endif
  const auto count = static_cast<int32_t>(stale.size());
  for_link_ranges(m, count, [&](int32_t first, int32_t last) {
    for (int32_t j = first; j <= last; ++j)
      write_approach_penalties(m, stale[static_cast<size_t>(j - 1)], of_link, true);
  });
}

}  // namespace mervalton
