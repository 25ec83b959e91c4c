// The system-optimal marginal penalty of every movement: the extra delay one
// more vehicle of the movement would impose on the vehicles already on its
// upstream link. Each link's movements fall into two groups (left and
// U-turns against the rest); the slopes of the two group times over the two
// group flows are estimated from the changes between neighbouring intervals
// of the last run, and the flow-weighted slopes are the externality that the
// system-optimal search adds to each movement's cost. Two forms: from every
// simulation interval (the one the assignment runs) and from the
// aggregation-interval means.
#include <cstdint>
#include <string>

#include "assignment/assignment.h"
#include "core/alloc.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/call_trace.h"
#include "model/network_lookups.h"

namespace mervalton {

namespace {

constexpr int32_t kSlots = 11;
// A slope steeper than this many minutes per vehicle is taken as this.
constexpr float kSlopeCap = 100.0f;
// A movement's marginal penalty stays below the 100 minutes at which the
// search would treat it as a barrier.
constexpr float kPenaltyCap = 99.999f;
// Slots whose time and penalty add up to no more than this are no movement.
constexpr float kCountedSlot = 0.001f;

// The interval series one form works from, each per link and interval.
struct Series {
  int32_t n;                        // intervals
  const FArray<float, 2>& time;     // link time, minutes
  const FArray<float, 3>& penalty;  // penalty of each downstream movement slot, minutes
  const FArray<float, 3>& flow;     // vehicles of movement groups 1 and 2
  const FArray<float, 2>& excess;   // vehicles asking to enter beyond the free storage
};

// The work arrays of one call, all per link and interval; released with it.
struct Work {
  FArray<float, 3> MARGINAL;        // (link, aggregation interval, group)
  FArray<float, 2> MARGINAL_TMP;    // (link, group): sum over the open aggregation interval
  FArray<float, 3> TIMEPENAL;       // (link, interval, group): mean time of the group's slots
  FArray<float, 3> TIMEPENAL_TEMP;  // (link, interval, slot): the aggregated form only
  FArray<float, 3> XP;              // (link, interval, group): the group flows
  FArray<float, 2> SLOPESS, SLOPELL, SLOPELS, SLOPESL;  // (link, interval)
};

bool left_group(int8_t code) {
  return code == 1 || code == 6;
}
int32_t group_of(int8_t code) {
  return left_group(code) ? 1 : 2;
}

// An entry of TIMEPENAL that no slot of its group reaches stays at the 0 it
// was made with, in every interval of the link: the group then shows no
// change of time, instead of whatever the memory held.
void make_work(Model& m, Work& w, int32_t n, int32_t nagg, bool per_step) {
  const int32_t a = m.NOOFARCS;
  ALLOC(m, w.MARGINAL, "allocate Marginal error - insufficient memory", a, nagg, 2, 0.0f);
  if (per_step)
    ALLOC(m, w.MARGINAL_TMP, "allocate Marginal_tmp error - insufficient memory", a, 2, 0.0f);
  ALLOC(m, w.TIMEPENAL, "allocate TimePenal error - insufficient memory", a, n, 2, 0.0f);
  if (!per_step)
    ALLOC(m, w.TIMEPENAL_TEMP, "allocate TimePenal_temp error - insufficient memory", a, n, kSlots,
          0.0f);
  ALLOC(m, w.XP, "allocate xp error - insufficient memory", a, n, 2, 0.0f);
  ALLOC(m, w.SLOPESS, "allocate slopess error - insufficient memory", a, n, 0.0f);
  ALLOC(m, w.SLOPELL, "allocate slopell error - insufficient memory", a, n, 0.0f);
  ALLOC(m, w.SLOPELS, "allocate slopels error - insufficient memory", a, n, 0.0f);
  ALLOC(m, w.SLOPESL, "allocate slopesl error - insufficient memory", a, n, 0.0f);
}

void copy_flows(Model& m, Work& w, const Series& in) {
  for (int32_t g = 1; g <= 2; ++g)
    for (int32_t t = 1; t <= in.n; ++t)
      for (int32_t l = 1; l <= m.NOOFARCS; ++l) w.XP(l, t, g) = in.flow(l, t, g);
}

// The line goes to the console only: the error log gets no line of this stop.
[[noreturn]] void stop_no_connector(Model& m) {
  const std::string line =
      free_line("cannot find corresponding movement from a connector to current generation link");
  m.console(line);
  stop_run_written(m, line);
}

// The path search must not leave a zone's virtual origin except onto one of
// its own generation links, and entering one costs that link's entry-queue
// delay of the interval.
void price_origin_connectors(Model& m) {
  const int32_t n = m.NOOFSIMINT;
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    if (m.LINK_IDEN(l) != LINKTYPE_ORIGINCONNECTOR) continue;
    for (int32_t k = 1; k <= m.LLINK(l, TURN_COUNT); ++k)
      for (int32_t t = 1; t <= n; ++t) m.OPENALTYMG_SIM(l, t, k) = m.KSP_BIG;
  }
  for (int32_t z = 1; z <= m.NOOFZONES; ++z)
    for (int32_t i = 1; i <= m.NOOFGENLINKSPERZONE(z); ++i) {
      const int32_t g = m.LINKNOINZONE(z, i);
      const int32_t c = GETFLINKFROMNODE(m, m.ORIGIN(z), m.IUNOD(g));
      if (c == 0) stop_no_connector(m);
      int32_t slot = 0;
      for (int32_t k = 1; k <= m.LLINK(c, TURN_COUNT); ++k)
        if (m.LLINK(c, k) == g) slot = k;
      if (slot == 0) stop_no_connector(m);
      for (int32_t t = 1; t <= n; ++t) m.OPENALTYMG_SIM(c, t, slot) = m.PENALTYENTRY_SIM(g, t);
    }
}

// Mean time of each group's movements: the link time plus the movement's
// penalty, over the slots that carry one (an empty slot, code 0, counts in
// group 2 when its sum is above the threshold).
void group_times(Model& m, Work& w, const Series& in, bool keep_slot_times) {
  for (int32_t t = 1; t <= in.n; ++t)
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
      int32_t cnt1 = 0, cnt2 = 0;
      float sum1 = 0.0f, sum2 = 0.0f;
      for (int32_t k = 1; k <= kSlots; ++k) {
        float v = in.time(l, t) + in.penalty(l, t, k);
        if (keep_slot_times) {
          w.TIMEPENAL_TEMP(l, t, k) = v;
          v = w.TIMEPENAL_TEMP(l, t, k);
        }
        if (!(v > kCountedSlot)) continue;
        if (left_group(m.MOVE(l, k))) {
          ++cnt1;
          sum1 = sum1 + v;
        } else {
          ++cnt2;
          sum2 = sum2 + v;
        }
      }
      if (cnt1 > 0) w.TIMEPENAL(l, t, 1) = sum1 / static_cast<float>(cnt1);
      if (cnt2 > 0) w.TIMEPENAL(l, t, 2) = sum2 / static_cast<float>(cnt2);
    }
}

// A slope that has turned negative is kept for the rest of the link's
// intervals; a new estimate replaces a carried one only when that is not
// negative, and is capped at kSlopeCap.
void update_slope(float& slope, float numerator, float det) {
  if (slope < 0.0f) return;
  const float q = numerator / det;
  slope = q < kSlopeCap ? q : kSlopeCap;
}

// The four slopes at every inner interval, by Cramer's rule on the backward
// and forward changes of the two group times against the two group flows:
// dT1 = LL dx1 + LS dx2 and dT2 = SL dx1 + SS dx2. Without a change that
// tells the flows apart (det 0) the previous interval's slopes stand.
void estimate_slopes(Model& m, Work& w, int32_t n) {
  for (int32_t t = 2; t <= n - 1; ++t)
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
      const float dx1a = w.XP(l, t, 1) - w.XP(l, t - 1, 1);
      const float dx2a = w.XP(l, t, 2) - w.XP(l, t - 1, 2);
      const float dt1a = w.TIMEPENAL(l, t, 1) - w.TIMEPENAL(l, t - 1, 1);
      const float dt2a = w.TIMEPENAL(l, t, 2) - w.TIMEPENAL(l, t - 1, 2);
      const float dx1b = w.XP(l, t + 1, 1) - w.XP(l, t, 1);
      const float dx2b = w.XP(l, t + 1, 2) - w.XP(l, t, 2);
      const float dt1b = w.TIMEPENAL(l, t + 1, 1) - w.TIMEPENAL(l, t, 1);
      const float dt2b = w.TIMEPENAL(l, t + 1, 2) - w.TIMEPENAL(l, t, 2);
      const float det = dx1a * dx2b - dx2a * dx1b;
      const float nll = dt1a * dx2b - dx2a * dt1b;
      const float nls = dx1a * dt1b - dt1a * dx1b;
      const float nsl = dt2a * dx2b - dx2a * dt2b;
      const float nss = dx1a * dt2b - dt2a * dx1b;
      float ss = w.SLOPESS(l, t - 1), sl = w.SLOPESL(l, t - 1);
      float ll = w.SLOPELL(l, t - 1), ls = w.SLOPELS(l, t - 1);
      if (det != 0.0f) {
        update_slope(ss, nss, det);
        update_slope(sl, nsl, det);
        update_slope(ll, nll, det);
        update_slope(ls, nls, det);
      }
      w.SLOPESS(l, t) = ss;
      w.SLOPESL(l, t) = sl;
      w.SLOPELL(l, t) = ll;
      w.SLOPELS(l, t) = ls;
    }
}

// The delay one more vehicle of group 1 (2) adds to the vehicles on the
// link: its own group's flow times its own slope, half the other group's
// flow times the cross slope, and the spill-back excess times the cross
// slope.
float externality_left(const Work& w, int32_t l, int32_t t, float x1, float x2, float d) {
  return w.SLOPELL(l, t) * x1 + 0.5f * w.SLOPESL(l, t) * x2 + w.SLOPESL(l, t) * d;
}
float externality_rest(const Work& w, int32_t l, int32_t t, float x1, float x2, float d) {
  return w.SLOPESS(l, t) * x2 + 0.5f * w.SLOPELS(l, t) * x1 + w.SLOPELS(l, t) * d;
}

// The externality of an aggregation interval is the mean over its whole
// block of simulation intervals, never negative; intervals after the last
// whole block belong to none.
void average_externality(Model& m, Work& w, const Series& in) {
  const int32_t agg = m.AGGINTERVAL;
  const int32_t kmax = static_cast<int32_t>(w.MARGINAL.ubound(2));
  for (int32_t t = 1; t <= in.n; ++t) {
    const bool closes = agg >= 1 && t % agg == 0;
    const int32_t k = closes ? t / agg : 0;
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
      const float x1 = w.XP(l, t, 1), x2 = w.XP(l, t, 2), d = in.excess(l, t);
      w.MARGINAL_TMP(l, 1) = w.MARGINAL_TMP(l, 1) + externality_left(w, l, t, x1, x2, d);
      w.MARGINAL_TMP(l, 2) = w.MARGINAL_TMP(l, 2) + externality_rest(w, l, t, x1, x2, d);
      if (!closes) continue;
      for (int32_t g = 1; g <= 2; ++g) {
        const float sum = w.MARGINAL_TMP(l, g);
        if (k <= kmax) w.MARGINAL(l, k, g) = (sum > 0.0f ? sum : 0.0f) / static_cast<float>(agg);
        w.MARGINAL_TMP(l, g) = 0.0f;
      }
    }
  }
}

// The aggregated form takes each interval's externality as it is, signed.
void interval_externality(Model& m, Work& w, const Series& in) {
  for (int32_t k = 1; k <= in.n; ++k)
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
      const float x1 = w.XP(l, k, 1), x2 = w.XP(l, k, 2), d = in.excess(l, k);
      w.MARGINAL(l, k, 1) = externality_left(w, l, k, x1, x2, d);
      w.MARGINAL(l, k, 2) = externality_rest(w, l, k, x1, x2, d);
    }
}

// The approach slot of inbound link p at node n, 0 when no link of n's
// backward star comes from p's upstream node.
int32_t approach_slot(const Model& m, int32_t n, int32_t p) {
  const int32_t first = m.BACKPOINTR(n);
  const int32_t degree = m.BACKPOINTR(n + 1) - first;
  for (int32_t a = 1; a <= degree; ++a)
    if (m.UNODEOFBACKLINK(first + a - 1) == m.IUNOD(p)) return a;
  return 0;
}

// Every movement into a link carries the externality of its upstream link
// for the movement's group, clipped to [0, kPenaltyCap]. The averaged
// externality is never negative, so for it only the upper clip acts.
void movement_penalties(Model& m, const Work& w, int32_t nagg) {
  for (int32_t k = 1; k <= nagg; ++k)
    for (int32_t to = 1; to <= m.NOOFARCS; ++to) {
      const int32_t n = m.IUNOD(to);
      const int32_t b = m.FORTOBACKLINK(to);
      for (int32_t j = 1; j <= m.MOVEIN(to, 12); ++j) {
        const int32_t p = m.INLINK(to, j);
        const int32_t a = approach_slot(m, n, p);
        if (a == 0) {
          m.console(free_line("somargin match error"));
          continue;
        }
        float v = w.MARGINAL(p, k, group_of(m.MOVEIN(to, j)));
        if (v > kPenaltyCap)
          v = kPenaltyCap;
        else if (v < 0.0f)
          v = 0.0f;
        m.PENALTYMG(k, b, a) = v;
      }
    }
}

}  // namespace

void SOMARGINAL_SIMINTERVAL(Model& m) {
  note_call(m, "SOMARGINAL_SIMINTERVAL");
  // System-optimal vehicles from a class share too small to set the flag
  // have no per-interval record: no estimate, no externality.
  if (!m.TRAVELTIME_SIM.allocated()) {
    m.PENALTYMG.fill(0.0f);
    return;
  }
  const int32_t n = m.NOOFSIMINT;
  Work w;
  make_work(m, w, n, m.NOOFAGGINT, true);
  const Series in{n, m.TRAVELTIME_SIM, m.OPENALTYMG_SIM, m.MOVETURNMG_SIM, m.DIFFMG_SIM};
  copy_flows(m, w, in);
  m.PENALTYMG.fill(0.0f);
  price_origin_connectors(m);
  group_times(m, w, in, false);
  estimate_slopes(m, w, n);
  average_externality(m, w, in);
  movement_penalties(m, w, m.NOOFAGGINT);
}

void SOMARGINAL(Model& m) {
  const int32_t n = m.NOOFAGGINT;
  Work w;
  make_work(m, w, n, n, false);
  const Series in{n, m.TRAVELTIME, m.OPENALTYMG, m.MOVETURNMG, m.DIFFMG};
  copy_flows(m, w, in);
  m.PENALTYMG.fill(0.0f);
  group_times(m, w, in, true);
  estimate_slopes(m, w, n);
  interval_externality(m, w, in);
  movement_penalties(m, w, n);
}

}  // namespace mervalton
