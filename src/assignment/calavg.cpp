// The experienced costs of an iterative run: each simulation interval adds
// what the traffic produced on every link and movement to running sums,
// and the interval that ends an aggregation interval stores their means,
// which the next assignment iteration searches its paths on. With
// system-optimal users every interval's raw values are kept as well, for
// the marginal costs.
#include <cstdint>

#include "assignment/assignment.h"
#include "core/alloc.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/call_trace.h"

namespace mervalton {

namespace {

constexpr int32_t kSlots = 11;

void make_sums(Model& m) {
  const int32_t a = m.NOOFARCS;
  ALLOC(m, m.ASTMPT, "allocate astmpt error - insufficent memory", a, 0.0f);
  ALLOC(m, m.APEN, "allocate apen error - insufficient memory", a, kSlots, 0.0f);
  ALLOC(m, m.ALET, "allocate alet error - insufficient memory", a, 0.0f);
  ALLOC(m, m.DIFF, "allocate diff error - insufficient memory", a, 2, 0.0f);
  ALLOC(m, m.APENAL, "allocate apenal error - insufficient memory", a, kSlots, 0.0f);
  ALLOC(m, m.LINT, "allocate lint error - insufficient memory", a, 0.0f);
  ALLOC(m, m.LFR, "allocate lfr error - insufficient memory", a, 0.0f);
  m.AVG_SUMS_MADE = true;
}

void clear_sums(Model& m) {
  m.ASTMPT.fill(0.0f);
  m.APEN.fill(0.0f);
  m.ALET.fill(0.0f);
  m.DIFF.fill(0.0f);
  m.APENAL.fill(0.0f);
  m.LINT.fill(0.0f);
  m.LFR.fill(0.0f);
}

// The mean of an aggregation interval: the sum over its simulation
// intervals divided by their number, whether or not all of them were run.
float mean_of(const Model& m, float sum) {
  return sum / static_cast<float>(m.AGGINTERVAL);
}

// One interval: t is the aggregation interval this call closes, 0 when it
// closes none; step tells whether the per-interval copies are kept.
struct Call {
  int32_t s;
  int32_t t;
  bool step;
};

void add_movement_penalties(Model& m, const Call& c) {
  for (int32_t k = 1; k <= kSlots; ++k)
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
      const float p = m.OPENALTY(l, k);
      m.APENAL(l, k) = m.APENAL(l, k) + p;
      if (c.step) m.OPENALTYMG_SIM(l, c.s, k) = p;
      if (c.t > 0) {
        if (m.OPENALTYMG.allocated()) m.OPENALTYMG(l, c.t, k) = mean_of(m, m.APENAL(l, k));
        m.APENAL(l, k) = 0.0f;
      }
    }
}

// Group 1 is the vehicles the penalty calculation counted as turning left
// next (left and U-turns, and connectors into other zones), group 2 the rest
// of the link's vehicles; both counts come from the same step, so a
// negative rest means the link's vehicle list and count disagree.
void add_movement_groups(Model& m, const Call& c) {
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    const float left = m.TURNVEHSO(l, 1);
    const float rest = static_cast<float>(m.NPAR(l)) - left;
    if (rest < 0.0f) STOP_RUN(m, free_line("error in avg, turnveh"));
    m.DIFF(l, 1) = m.DIFF(l, 1) + left;
    m.DIFF(l, 2) = m.DIFF(l, 2) + rest;
    if (c.step) {
      m.MOVETURNMG_SIM(l, c.s, 1) = left;
      m.MOVETURNMG_SIM(l, c.s, 2) = rest;
    }
    if (c.t > 0) {
      for (int32_t g = 1; g <= 2; ++g) {
        m.MOVETURNMG(l, c.t, g) = mean_of(m, m.DIFF(l, g));
        m.DIFF(l, g) = 0.0f;
      }
    }
  }
}

// A quantity of the link itself (its moving-part time, its entry-queue
// delay): summed, copied for this interval, averaged when the interval closes.
void add_link_values(Model& m, const Call& c, FArray<float, 1>& sum, const FArray<float, 1>& now,
                     FArray<float, 2>& copy, FArray<float, 2>& mean) {
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    sum(l) = sum(l) + now(l);
    if (c.step) copy(l, c.s) = now(l);
    if (c.t > 0) {
      mean(l, c.t) = mean_of(m, sum(l));
      sum(l) = 0.0f;
    }
  }
}

void add_approach_penalties(Model& m, const Call& c) {
  for (int32_t a = 1; a <= kSlots; ++a)
    for (int32_t b = 1; b <= m.NOOFARCS; ++b) {
      m.APEN(b, a) = m.APEN(b, a) + m.PENALTY(b, a);
      if (c.t > 0) {
        m.TRAVELPENALTY(b, c.t, a) = mean_of(m, m.APEN(b, a));
        m.APEN(b, a) = 0.0f;
      }
    }
}

// Spill-back: how many more vehicles asked to enter the link than it had
// room for. The interval means floor the difference of the sums once, the
// per-interval copies floor every interval.
void add_entry_demand(Model& m, const Call& c) {
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    const int32_t asked = m.INTOO(l).NTRAN;
    const int32_t room = m.LINFREE(l);
    m.LFR(l) = m.LFR(l) + static_cast<float>(asked);
    m.LINT(l) = m.LINT(l) + static_cast<float>(room);
    if (c.step) {
      const int64_t excess = int64_t{asked} - room;
      m.DIFFMG_SIM(l, c.s) = excess > 0 ? static_cast<float>(excess) : 0.0f;
    }
    if (c.t > 0) {
      const float d = m.LFR(l) - m.LINT(l);
      m.DIFFMG(l, c.t) = mean_of(m, d > 0.0f ? d : 0.0f);
      m.LFR(l) = 0.0f;
      m.LINT(l) = 0.0f;
    }
  }
}

}  // namespace

void CALAVG(Model& m, int32_t s) {
  note_call(m, "CALAVG", s);
  if (!m.AVG_SUMS_MADE) {
    make_sums(m);
    m.AVG_SUMS_ITERATION = m.ITERATION;
  } else if (m.AVG_SUMS_ITERATION != m.ITERATION) {
    clear_sums(m);
    m.AVG_SUMS_ITERATION = m.ITERATION;
  }

  Call c{s, 0, m.SOFLAG == 1};
  // "system.dat" refuses an aggregation interval below 1; without one no
  // interval would ever close.
  if (m.AGGINTERVAL >= 1 && s % m.AGGINTERVAL == 0) {
    c.t = s / m.AGGINTERVAL;
    m.CURAGGINT = c.t;
  }
  add_movement_penalties(m, c);
  add_movement_groups(m, c);
  add_link_values(m, c, m.ASTMPT, m.STATMPT, m.TRAVELTIME_SIM, m.TRAVELTIME);
  add_link_values(m, c, m.ALET, m.LINK_ENTRY_TIME, m.PENALTYENTRY_SIM, m.PENALTYENTRY);
  add_approach_penalties(m, c);
  add_entry_demand(m, c);
}

}  // namespace mervalton
