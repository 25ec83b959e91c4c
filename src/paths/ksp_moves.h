// The arithmetic of one move of the label search: the intervals in which
// a traveller enters a link and reaches its end, and what the move adds to
// the time and cost of the label it extends. Shared by every form of the
// search, so that each forms its candidates with the same roundings.
#pragma once

#include <cstdint>

#include "core/fortran_math.h"
#include "paths/ksp_views.h"

namespace mervalton::ksp {

// Whole path intervals are taken from a single-precision value truncated
// toward zero; the result is held within 1..P, so a huge, negative or
// undefined time can never name an interval outside the tables.
inline int32_t capped_interval(float x, int32_t P) {
  if (!(x < static_cast<float>(P))) return P;
  if (!(x >= 1.0f)) return 1;
  return static_cast<int32_t>(x);
}

// Interval in which the traveller enters the link after the turn.
inline int32_t entry_interval(float penalty, float pathint, int32_t t, int32_t P) {
  const float q = penalty / pathint;
  if (!(q < static_cast<float>(P))) return P;
  if (!(q > -static_cast<float>(P))) return 1;
  int32_t v = t + static_cast<int32_t>(q);
  return v > P ? P : (v < 1 ? 1 : v);
}

// Interval in which the path reaches the next node: one rounding of the
// whole sum, then truncation.
inline int32_t arrival_interval(float linktime, float penalty, float pathint, int32_t t,
                                int32_t P) {
  const double sum = (static_cast<double>(linktime) + static_cast<double>(penalty)) /
                         static_cast<double>(pathint) +
                     static_cast<double>(static_cast<float>(t)) + 1.0;
  return capped_interval(static_cast<float>(sum), P);
}

// The interval rules of one search: P intervals of pathint minutes. With
// one interval every rule gives 1, so no division is made.
struct Intervals {
  int32_t P;
  float pathint;

  int32_t entry(float penalty, int32_t t) const {
    if (P == 1) return 1;
    // A turn shorter than one interval: the quotient lies in [0, 1) (a
    // correctly rounded quotient below 1 stays below 1) and truncates to 0.
    if (penalty >= 0.0f && penalty < pathint) return t;
    return entry_interval(penalty, pathint, t, P);
  }
  int32_t arrival(float linktime, float penalty, int32_t t) const {
    return P == 1 ? 1 : arrival_interval(linktime, penalty, pathint, t, P);
  }
  // Trips that begin at a node reach the next one in the next interval:
  // the arrival rule with no link time and no turn. For an interval of
  // any nonzero length the quotient is zero and the sum t + 1 is exact
  // (t is far below 2^24), so the rule needs no division; a length of
  // zero or none gives an undefined sum, which the rule caps at P.
  int32_t generation_arrival(int32_t t) const {
    if (P == 1) return 1;
    if (!(pathint > 0.0f || pathint < 0.0f)) return arrival(0.0f, 0.0f, t);
    return t < 1 ? 1 : (t < P ? t + 1 : P);
  }
};

// The departure intervals of a rolling search. The window opens at the
// clock minute S (seconds / 60 in single precision, to the nearest whole
// minute, taken as an interval number as it stands) and closes at S + P,
// one interval more than the tables hold; it is labelled only where it
// lies within them, from max(S, 1) to P, and not at all once S is past P.
// Since a label is built only from lists of its own interval or later
// ones, the lists it does label are those the full search gives.
struct Window {
  int32_t S;
  int64_t E;
  int32_t first, last;
};

inline Window rolling_window(float simclock, int32_t P) {
  Window w;
  w.S = NINT(simclock / 60.0f);
  w.E = static_cast<int64_t>(w.S) + P;
  w.first = w.S < 1 ? 1 : w.S;
  w.last = w.S > P ? w.first - 1 : P;
  return w;
}

// The move from approach slot b of the upstream node over a link, leaving
// in interval t: the turn penalty, the link time at the interval the
// traveller enters the link, and the interval T in which the move reaches
// the link's end.
struct Move {
  float penalty, linktime;
  int32_t entry, T;
};

inline Move move(const LinkRows& rows, const Intervals& iv, int32_t t, int32_t b) {
  Move mv;
  mv.penalty = rows.penalty(t, b);
  mv.entry = iv.entry(mv.penalty, t);
  mv.linktime = rows.linktime(mv.entry);
  mv.T = iv.arrival(mv.linktime, mv.penalty, t);
  return mv;
}

// What the move adds to a label: the time (link time and turn penalty)
// and the marginal term of the cost (times 1 + risk with the travel-risk
// option), both kept in double so that each candidate is still one
// rounding of its whole left-to-right sum, and the price.
struct Terms {
  double time, marginal, price;
};

inline Terms terms(const LinkRows& rows, const Move& mv, int32_t t, int32_t b) {
  Terms x;
  x.time = static_cast<double>(mv.linktime) + static_cast<double>(mv.penalty);
  const double marg = rows.marginal(t, b);
  x.marginal = rows.risk ? marg * (1.0 + static_cast<double>(rows.riskf(mv.entry))) : marg;
  x.price = rows.cost(mv.entry);
  return x;
}

inline float extended_time(const Terms& x, float label) {
  return static_cast<float>(x.time + static_cast<double>(label));
}
inline float extended_cost(const Terms& x, float labelcost) {
  return static_cast<float>((x.marginal + static_cast<double>(labelcost)) + x.price);
}

// A trip that begins at the upstream node keeps the label's time and adds
// only the link's price at the interval it reaches the link's end.
inline float generation_cost(float labelcost, double price) {
  return static_cast<float>(static_cast<double>(labelcost) + price);
}

}  // namespace mervalton::ksp
