// The demand slice in force for cars, trucks and high-occupancy vehicles:
// when the clock passes the start of a table's next slice, that slice's
// O-D table is read and turned into per-origin totals, cumulative
// destination shares and the expected number of vehicles per generation
// call. Trucks and HOVs come from their own files or as fractions of the
// main table.
#include <string>
#include <utility>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "core/units.h"
#include "demand/demand.h"
#include "input/input.h"
#include "model/call_trace.h"
#include "model/network_lookups.h"

namespace mervalton {

namespace {

// Minutes by which a slice start must lie behind the interval's end before
// the slice is read, so that a start on an interval boundary is taken in
// the interval that begins there.
constexpr float kAdvanceMargin = 0.005f;

// One demand table read from its own file: the main table always, the
// truck and HOV tables when their type has its own file.
struct SliceTable {
  const char* file;
  int unit;
  int32_t Model::*counter;         // slice in force; 0 before the first
  float Model::*next_start;        // start of the slice to read next
  FArray<float, 1> Model::*start;  // the n + 1 slice starts
  int32_t Model::*slices;          // n
  float Model::*factor;            // demand multiplier of the file
  FArray<float, 2> Model::*D;      // O-D table of the slice
  FArray<float, 1> Model::*total;  // origin totals
  FArray<float, 2> Model::*F;      // cumulative destination shares
  FArray<float, 1> Model::*E;      // expected vehicles per generation call
  bool clears_shares;              // a new slice clears the shares first
  bool takes_fraction;             // the expected generation is DEM_FRAC(1) of the table
  float share_threshold;           // an origin total above it gets shares
  const char* read_error;
};

const SliceTable kMain = {"demand.dat",
                          42,
                          &Model::CURDEMINT,
                          &Model::NEXTBEGINT,
                          &Model::BEGINT,
                          &Model::NOOFDEMINT,
                          &Model::DEMFACTOR,
                          &Model::ZDEM,
                          &Model::ZTDEMGEN,
                          &Model::ZFDEM,
                          &Model::EXPGENZ,
                          true,
                          true,
                          0.0005f,
                          "Error when reading demand.dat"};
const SliceTable kTruck = {"demand_truck.dat",
                           54,
                           &Model::CURDEMINT_TRUCK,
                           &Model::NEXTBEGINTT,
                           &Model::BEGINTT,
                           &Model::NOOFDEMINT_TRUCK,
                           &Model::DEMFACTOR_TRUCK,
                           &Model::ZDEMT,
                           &Model::ZTDEMGENT,
                           &Model::ZFDEMT,
                           &Model::EXPGENZT,
                           false,
                           false,
                           0.000005f,
                           "Error in gen when reading demand_truck.dat"};
const SliceTable kHov = {"demand_HOV.dat",
                         61,
                         &Model::CURDEMINT_HOV,
                         &Model::NEXTBEGINTH,
                         &Model::BEGINTH,
                         &Model::NOOFDEMINT_HOV,
                         &Model::DEMFACTOR_HOV,
                         &Model::ZDEMH,
                         &Model::ZTDEMGENH,
                         &Model::ZFDEMH,
                         &Model::EXPGENZH,
                         false,
                         false,
                         0.000005f,
                         "Error in gen when reading demand_HOV.dat"};

// Trucks and HOVs taken as a fraction of the main table's slice.
struct FractionTable {
  int32_t type;
  FArray<float, 2> Model::*D;
  FArray<float, 2> Model::*F;
  FArray<float, 1> Model::*E;
};
const FractionTable kTruckFraction = {2, &Model::ZDEMT, &Model::ZFDEMT, &Model::EXPGENZT};
const FractionTable kHovFraction = {3, &Model::ZDEMH, &Model::ZFDEMH, &Model::EXPGENZH};

bool advance_due(float next_start, float t) {
  return static_cast<float>(next_start + kAdvanceMargin) < t;
}

// Expected vehicles per generation call from an origin total over a slice
// from `start` to `end` minutes: the total spread over the slice's
// intervals (or over its batches of KSPINTERVAL intervals under sequential
// loading), formed in double precision and rounded once.
float expected_per_call(const Model& m, float total, float start, float end, bool fraction,
                        float frac) {
  double len = (1.0 / static_cast<double>(m.SIMINTERVAL)) *
               (static_cast<double>(end) - static_cast<double>(start));
  if (m.SEQLOADFLAG == 1) len /= static_cast<double>(m.KSPINTERVAL);
  double e = static_cast<double>(total) / len;
  if (fraction) e *= static_cast<double>(frac);
  return static_cast<float>(e);
}

// The file's multiplier on every cell, in the order of the file, so that
// the first negative cell is the one named.
void scale_and_refuse_negative(Model& m, const SliceTable& tb, FArray<float, 2>& D) {
  const int32_t nz = m.NOOFZONES;
  const float factor = m.*tb.factor;
  for (int32_t i = 1; i <= nz; ++i)
    for (int32_t j = 1; j <= nz; ++j) {
      const float d = D(i, j) * factor;
      // A negative cell would make shares fall and counts negative.
      if (d < 0.0f)
        STOP_RUN(m, std::string("Error! ") + tb.file,
                 free_line("The demand of slice", m.*tb.counter, "from zone", i, "to zone", j,
                           "is negative:", d));
      D(i, j) = d;
    }
}

// Origin totals and cumulative shares, column by column for the memory
// order: each row's running sum and shares still follow ascending
// destinations, as the rounding at every step requires.
void totals_and_shares(Model& m, const SliceTable& tb) {
  const int32_t nz = m.NOOFZONES;
  FArray<float, 2>& D = m.*tb.D;
  FArray<float, 1>& Z = m.*tb.total;
  FArray<float, 2>& F = m.*tb.F;
  for (int32_t j = 1; j <= nz; ++j)
    for (int32_t i = 1; i <= nz; ++i) Z(i) = Z(i) + D(i, j);
  for (int32_t j = 1; j <= nz; ++j)
    for (int32_t i = 1; i <= nz; ++i) {
      if (!(Z(i) > tb.share_threshold)) {
        F(i, j) = 0.0f;
        continue;
      }
      const double q = static_cast<double>(D(i, j)) / static_cast<double>(Z(i));
      F(i, j) = static_cast<float>(j == 1 ? q : static_cast<double>(F(i, j - 1)) + q);
    }
}

// Moves one own-file table to its next slice, or on to exhausted.
void advance(Model& m, const SliceTable& tb) {
  const int32_t before = m.*tb.counter;
  // An exhausted table was cleared by the previous call already, and
  // nothing else writes it while the pattern step is off.
  const bool still_clear = before > m.*tb.slices && m.RUNMODE == 0;
  if (!still_clear) {
    (m.*tb.total).fill(0.0f);
    (m.*tb.D).fill(0.0f);
    if (tb.clears_shares) (m.*tb.F).fill(0.0f);
    ++m.demand_tables_stamp;
  }
  m.*tb.counter = before + 1;
  const int32_t s = m.*tb.counter;
  FArray<float, 1>& E = m.*tb.E;
  if (s > m.*tb.slices) {
    for (int32_t i = 1; i <= m.NOOFZONES; ++i) E(i) = 0.0f;
    return;
  }
  read_demand_slice(m, m.units.at(tb.unit), tb.file, tb.read_error, m.*tb.D);
  scale_and_refuse_negative(m, tb, m.*tb.D);
  totals_and_shares(m, tb);
  m.*tb.next_start = (m.*tb.start)(s + 1);
  const float start = (m.*tb.start)(s);
  const FArray<float, 1>& Z = m.*tb.total;
  for (int32_t i = 1; i <= m.NOOFZONES; ++i)
    E(i) = expected_per_call(m, Z(i), start, m.*tb.next_start, tb.takes_fraction, m.DEM_FRAC(1));
}

// Trucks or HOVs as a fraction of the main slice in force. The copy only
// changes when the main table moved on (or the pattern step may have
// rewritten the tables), so other calls keep what the last copy wrote.
void take_fraction(Model& m, const FractionTable& ft, bool main_moved) {
  // Before the first main slice the tables stay as allocated (zero): the
  // slice length would need a start before the first.
  if (m.CURDEMINT < 1) return;
  if (!main_moved && m.RUNMODE == 0) return;
  const int32_t nz = m.NOOFZONES;
  FArray<float, 1>& E = m.*ft.E;
  if (m.CURDEMINT > m.NOOFDEMINT) {
    for (int32_t i = 1; i <= nz; ++i) E(i) = 0.0f;
    return;
  }
  const float frac = m.DEM_FRAC(ft.type);
  const float start = m.BEGINT(m.CURDEMINT);
  for (int32_t i = 1; i <= nz; ++i)
    E(i) = expected_per_call(m, m.ZTDEMGEN(i), start, m.NEXTBEGINT, true, frac);
  FArray<float, 2>& D = m.*ft.D;
  FArray<float, 2>& F = m.*ft.F;
  for (int32_t j = 1; j <= nz; ++j)
    for (int32_t i = 1; i <= nz; ++i) {
      D(i, j) = m.ZDEM(i, j) * frac;
      F(i, j) = m.ZFDEM(i, j);
    }
}

}  // namespace

void DEMAND_GENERATION(Model& m, int32_t interval) {
  note_call(m, "DEMAND_GENERATION", interval);
  // End of the interval about to be simulated, minutes.
  const float t = static_cast<float>(interval) * m.SIMINTERVAL;

  // A new run (or no slice yet): generation looks at its links afresh.
  if (m.CURDEMINT < 1) ++m.demand_tables_stamp;
  for (const SliceTable* tb : {&kMain, &kTruck, &kHov})
    if (m.*tb->counter < 1) m.*tb->next_start = (m.*tb->start)(1);

  const bool main_moved = advance_due(m.NEXTBEGINT, t);
  if (main_moved) advance(m, kMain);

  const std::pair<const SliceTable*, const FractionTable*> others[] = {{&kTruck, &kTruckFraction},
                                                                       {&kHov, &kHovFraction}};
  for (const auto& [own, ft] : others) {
    if (m.VEH_TYPE(ft->type) != 1) continue;
    if (m.DEM_MODE(ft->type) == 1) {
      if (m.*own->slices > 0 && advance_due(m.*own->next_start, t)) advance(m, *own);
    } else {
      take_fraction(m, *ft, main_moved);
    }
  }
}

}  // namespace mervalton
