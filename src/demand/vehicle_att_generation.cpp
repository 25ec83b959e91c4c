// Vehicles from the demand tables: each origin zone's expected generation
// of the call is rounded at random to whole vehicles, and each vehicle
// draws its user class, destination and generation link, then waits in
// that link's loading list. Cars, trucks and HOVs are three passes of one
// design; each also checks that its zones' generation links reach the
// destinations they send vehicles to.
#include <cstdint>
#include <limits>

#include "core/fixed_layout.h"
#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "demand/demand.h"
#include "model/call_trace.h"
#include "model/random.h"
#include "model/vehicle_index.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

// One pass's tables and the attributes of its vehicles.
struct Pass {
  int32_t type;  // 1 car, 2 truck, 3 HOV (also the MUC_FRAC row)
  FArray<float, 1> Model::*E;
  FArray<float, 2> Model::*D;
  FArray<float, 2> Model::*F;
  int8_t ioc;
  const char* tail;  // of the connectivity line
  // Cars: every unconnected pair is reported with its stored path, and
  // the run stops after the pass; trucks and HOVs stop at the first
  // generation link with an unconnected destination.
  bool stop_after_pass;
};

const Pass kPasses[3] = {
    {1, &Model::EXPGENZ, &Model::ZDEM, &Model::ZFDEM, 1,
     " for passenger cars defined in demand.dat", true},
    {2, &Model::EXPGENZT, &Model::ZDEMT, &Model::ZFDEMT, 1,
     " for trucks defined in demand_truck.dat", false},
    {3, &Model::EXPGENZH, &Model::ZDEMH, &Model::ZFDEMH, 2, " for HOVs defined in demand_HOV.dat",
     false},
};

constexpr int32_t kEnrouteClass = 4;  // users with en-route information

// Whole vehicles from an expected number: the whole part, plus one when
// the fraction exceeds the draw. Beyond the 32-bit range (or not a number)
// the count is as large as can be, and the vehicle capacity ends the run.
int32_t vehicle_count(float e, float u) {
  if (!(e < 2147483520.0f)) return std::numeric_limits<int32_t>::max();
  const int32_t w = INT(e);
  const float f = e - static_cast<float>(w);
  return f > u ? w + 1 : w;
}

// The smallest class whose cumulative fraction reaches the draw. Fractions
// that sum to slightly below 1 leave draws above the last one: they take
// the last class with a share.
int32_t draw_class(const Model& m, int32_t type, float u) {
  for (int32_t c = 1; c <= 5; ++c)
    if (u <= m.MUC_FRAC(type, c)) return c;
  for (int32_t c = 5; c >= 2; --c)
    if (m.MUC_FRAC(type, c) > m.MUC_FRAC(type, c - 1)) return c;
  return 1;
}

// The destination of a share g: zone 1 when its share reaches g, else the
// first zone with demand whose share interval holds g. Rows whose rises do
// not lie at zones with demand can leave g unmatched: the last zone with
// demand then takes it.
int32_t draw_destination(const Model& m, const Pass& p, int32_t i, float g) {
  const FArray<float, 2>& D = m.*p.D;
  const FArray<float, 2>& F = m.*p.F;
  const int32_t nz = m.NOOFZONES;
  if (F(i, 1) >= g) return 1;
  if (m.RUNMODE == 0) {
    // The demand step builds every row from cells it has checked are not
    // negative, so the shares never fall: the first zone whose share
    // reaches g is the only candidate, and halving finds it in log(zones)
    // steps instead of a scan of the row for every vehicle.
    int32_t lo = 1, hi = nz;  // F(i, lo) < g <= F(i, hi)
    while (hi - lo > 1) {
      const int32_t mid = lo + (hi - lo) / 2;
      (F(i, mid) >= g ? hi : lo) = mid;
    }
    if (D(i, hi) > 0.0f && g <= F(i, hi)) return hi;
  } else {
    for (int32_t j = 2; j <= nz; ++j)
      if (D(i, j) > 0.0f && F(i, j - 1) < g && g <= F(i, j)) return j;
  }
  for (int32_t j = nz; j >= 2; --j)
    if (D(i, j) > 0.0f) return j;
  return 1;
}

// The generation link position of a share p over the cumulative link
// shares; the last link when rounding leaves p above every share.
int32_t draw_link_position(const Model& m, int32_t n, float p) {
  if (m.EXPGEN(1) >= p) return 1;
  for (int32_t k = 2; k <= n; ++k)
    if (m.EXPGEN(k - 1) < p && p <= m.EXPGEN(k)) return k;
  return n;
}

// Cumulative loading shares of the zone's generation links, by weight or
// by lane-miles.
void link_shares(Model& m, int32_t i, int32_t n) {
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t l = m.LINKNOINZONE(i, k);
    float e = m.LOADWEIGHTID(i) ? m.LOADWEIGHT(l) : m.ORIGINAL_XL(l) / m.TOTALLINKLENPERZONE(i);
    if (k > 1) e = e + m.EXPGEN(k - 1);
    m.EXPGEN(k) = e;
  }
}

// Every destination zone with demand from i that generation link l cannot
// reach gets a line. True when there was one.
bool report_unconnected(Model& m, const Pass& p, int32_t i, int32_t l) {
  static const FixedLayout line(
      "('link ',I5,' -->',I5,' is not connected to super destination',I5,A)");
  const FArray<float, 2>& D = m.*p.D;
  bool found = false;
  for (int32_t j = 1; j <= m.NOOFZONES; ++j) {
    if (!(D(i, j) > 0.0f)) continue;
    const int32_t d = m.MASTERDEST(j);
    // Outside the table (fewer destination slots than destinations) the
    // link counts as connected, as every link does before the check.
    if (!m.CONNECTIVITY.contains(l, d) || m.CONNECTIVITY(l, d) == 1) continue;
    log_error(m, fixed_line(line, m.NODENUM(m.IUNOD(l)), m.NODENUM(m.IDNOD(l)), j, p.tail));
    if (p.stop_after_pass) BACKTRACKPATH(m, l, d);
    found = true;
  }
  return found;
}

void make_vehicle(Model& m, const Pass& p, int32_t i, int32_t n) {
  m.NOOFGENERATED = m.NOOFGENERATED + 1;
  const int32_t v = GET_VEHICLEINDEX(m);
  m.JORIGIN(v) = i;
  m.IOC(v) = p.ioc;

  const int32_t c = draw_class(m, p.type, RAN1(m, m.SEED_GEN));
  m.VEHCLASS(v) = c;
  m.VEHCLASS2(v) = p.type;
  if (c == kEnrouteClass) {
    m.INFO(v) = 1;
    m.RIBF(v) = m.RIBF_DEFAULT;
    m.COMPLIANCE(v) = m.COM_FRAC;
    m.VEHCLASS2(v) = p.type + 3;
  }
  m.NUMOF_VEH_TYPE(m.VEHCLASS2(v)) = m.NUMOF_VEH_TYPE(m.VEHCLASS2(v)) + 1;

  const FArray<float, 2>& F = m.*p.F;
  const float g = RAN1(m, m.SEED_GEN) * F(i, m.NOOFZONES);
  m.JDEST(v) = draw_destination(m, p, i, g);

  const float share = m.EXPGEN(n) * RAN1(m, m.SEED_GEN);
  const int32_t l = m.LINKNOINZONE(i, draw_link_position(m, n, share));
  m.ISEC(v) = l;
  // The interval's start, for the message of a full list.
  list_new_vehicle(m, l, v, m.SIMCLOCK / 60.0f - m.SIMINTERVAL);
}

void run_pass(Model& m, int pass_index) {
  const Pass& p = kPasses[pass_index];
  // The links were found connected for these tables already: which links
  // reach which destinations is fixed by the run's first path computation,
  // before the first call, and the demand step says when the pairs with
  // demand may have changed (the pattern step, when on, may rewrite the
  // tables at every call).
  const bool test_links =
      m.RUNMODE != 0 || m.connected_at_stamp[pass_index] != m.demand_tables_stamp;
  const FArray<float, 1>& E = m.*p.E;
  const FArray<float, 2>& F = m.*p.F;
  bool stop = false;
  for (int32_t i = 1; i <= m.NOOFZONES; ++i) {
    const int32_t n = m.NOOFGENLINKSPERZONE(i);
    const bool no_link = n == 0 && E(i) > 0.0f;
    if (no_link) {
      log_error(m, free_line("No generation link is found for zone ", i,
                             ", which has positive demand to be generated."));
      stop = true;
    }
    const int32_t count = vehicle_count(E(i), RAN1(m, m.SEED_GEN));
    if (count > 0 || test_links) link_shares(m, i, n);
    if (test_links) {
      for (int32_t k = 1; k <= n; ++k) {
        const bool cut = report_unconnected(m, p, i, m.LINKNOINZONE(i, k));
        if (cut && !p.stop_after_pass) STOP_RUN(m);
        stop = stop || cut;
      }
    }
    // A zone without a link has nowhere to put its vehicles, and a zone
    // whose share row is all zero nowhere to send them.
    if (no_link || !(F(i, m.NOOFZONES) > 0.0f)) continue;
    for (int32_t q = 0; q < count; ++q) make_vehicle(m, p, i, n);
  }
  if (stop) STOP_RUN(m);
  if (test_links) m.connected_at_stamp[pass_index] = m.demand_tables_stamp;
}

}  // namespace

void VEHICLE_ATT_GENERATION(Model& m) {
  note_call(m, "VEHICLE_ATT_GENERATION");
  run_pass(m, 0);
  if (m.VEH_TYPE(2) == 1) run_pass(m, 1);
  if (m.VEH_TYPE(3) == 1) run_pass(m, 2);
}

}  // namespace mervalton
