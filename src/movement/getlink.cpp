// The next link of a vehicle at the end of its link, read from its stored
// node path. An informed vehicle that passes its compliance draw may first
// switch to the best stored path when that saves more than its indifference
// band; in the first run, a vehicle whose next movement a new signal plan
// prevents is given a new path.
#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "loading/loading.h"
#include "model/random.h"
#include "model/record_lists.h"
#include "movement/movement.h"
#include "movement/vehicle_moving_steps.h"

namespace mervalton {

namespace {

// Penalties above this mark a movement that geometry or the signal plan
// prevents (they carry 99999; every other penalty is at most 10 minutes).
constexpr float kPreventedPenalty = 9990.0f;

[[noreturn]] void stop_no_next_link(Model& m) {
  STOP_RUN(m, free_line("Error in getlink"), free_line("The likely reasons are:"),
           free_line("If the vehicle is a bus,the desination of the bus"),
           free_line("doesnt have iflag_gen = 1 in network.dat"));
}

bool is_node(const Model& m, int32_t n) {
  return n >= 1 && n <= m.NOOFNODES;
}

// The links from c into node n found first and last in n's backward star
// (they differ only for parallel links); 0 when none joins them.
struct LinksInto {
  int32_t first = 0;
  int32_t last = 0;
};

LinksInto links_into(const Model& m, int32_t c, int32_t n) {
  LinksInto found;
  if (!is_node(m, n)) return found;
  for (int32_t j = m.BACKPOINTR(n); j < m.BACKPOINTR(n + 1); ++j) {
    if (m.UNODEOFBACKLINK(j) != c) continue;
    found.last = m.BACKTOFORLINK(j);
    if (found.first == 0) found.first = found.last;
  }
  return found;
}

// Approach slot of link l at its downstream node.
int32_t approach_slot(const Model& m, int32_t l) {
  return m.FORTOBACKLINK(l) - m.BACKPOINTR(m.IDNOD(l)) + 1;
}

// The best stored label cost at c for a vehicle arriving over l, if one is
// stored there.
bool best_label_cost(const Model& m, int32_t v, int32_t l, float& cost) {
  const int32_t lt = m.LT(v), ioc = m.IOC(v);
  const int32_t d = m.MASTERDEST(m.JDEST(v));
  const int32_t c = m.IDNOD(l);
  const int32_t a = approach_slot(m, l);
  if (!m.LABELPOINTEROUT.contains(lt, ioc, d, c, 1, 1, a)) return false;
  const int32_t slot = m.LABELPOINTEROUT(lt, ioc, d, c, 1, 1, a);
  if (slot < 1 || !m.LABELOUTCOST.contains(lt, ioc, d, c, 1, slot, a)) return false;
  cost = m.LABELOUTCOST(lt, ioc, d, c, 1, slot, a);
  return true;
}

// The saving must beat both the vehicle's relative band and the absolute
// bound, strictly.
bool worth_switching(const Model& m, int32_t v, float remaining, float best) {
  const float band = remaining * (1.0f - m.RIBF(v));
  if (!(best < band)) return false;
  const float bound = remaining - m.IB_BOUND;
  return best < bound;
}

void switch_path(Model& m, int32_t v, int32_t l) {
  GET_VEH_PATH(m, v, l, 1, m.ICURRNT(v));
  m.DECISION(v) += 1;
  if (m.SWITCH(v) > 0) m.SWITCH(v) = -m.SWITCH(v);
}

}  // namespace

int32_t path_node(Model& m, int32_t v, int32_t k) {
  return path_node_at(m, v, k);
}

float remaining_path_cost(Model& m, int32_t v, int32_t l, int32_t first, int32_t last,
                          const char* message, bool save) {
  float cost = 0.0f;
  int32_t e = l;
  for (int32_t p = first; p <= last - 1; ++p) {
    const int32_t n = path_node(m, v, p + 1);
    if (save) m.NODE_SEQUENCE_TMP[static_cast<size_t>(p) + 1] = n;
    const int32_t count = m.LLINK(e, TURN_COUNT);
    int32_t i = 1;
    while (i <= count && m.IDNOD(m.LLINK(e, i)) != n) ++i;
    if (i > count) {
      m.console(free_line(message));
      continue;
    }
    const int32_t s = m.LLINK(e, i);
    cost = cost + m.TTIMEOFBACKLINK(m.FORTOBACKLINK(s)) + m.OPENALTY(e, i);
    e = s;
  }
  return cost;
}

void GETLINK(Model& m, float /*t*/, int32_t v, int32_t l, int32_t& position, int32_t& next,
             int32_t mode) {
  const int32_t c = m.IDNOD(l);
  const LinksInto planned = links_into(m, c, path_node(m, v, position + 1));
  if (planned.first == 0) stop_no_next_link(m);
  next = planned.first;

  bool new_path = false;
  const float r = RAN1(m, m.SEED_GEN);
  if (m.INFO(v) != 0 && r <= m.COMPLIANCE(v)) {
    const float remaining =
        remaining_path_cost(m, v, l, position, m.NNPATH(v), "error icuflag", false);
    float best = 0.0f;
    // Without a stored label at this node and approach there is nothing to
    // compare with: the vehicle keeps its path.
    if (mode == 1 && best_label_cost(m, v, l, best) && worth_switching(m, v, remaining, best)) {
      switch_path(m, v, l);
      new_path = true;
    }
  } else if (m.CURSIGPLAN > 1 && m.ITERATION == 0 &&  // the penalty only read when it counts
             m.PENALTY(m.FORTOBACKLINK(planned.first), approach_slot(m, l)) > kPreventedPenalty) {
    GET_VEH_PATH(m, v, l, 1, m.ICURRNT(v));
    new_path = true;
  }

  // Of parallel links the last one in the backward star is taken; a new
  // path with no link from c keeps the planned one.
  const int32_t chosen =
      new_path ? links_into(m, c, path_node(m, v, position + 1)).last : planned.last;
  if (chosen != 0) next = chosen;
}

}  // namespace mervalton
