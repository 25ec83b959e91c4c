// A second origin-destination pattern in place of the demand of the
// files: while it is in force, the car and truck working tables are
// rebuilt at the start of every pattern period, from the trips the tables
// then hold, spread evenly over the period's intervals, and every call of
// the period hands generation those tables. While it is off the tables
// pass through unchanged.
#include <algorithm>
#include <cstdint>

#include "core/alloc.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "demand/demand.h"
#include "model/call_trace.h"

namespace mervalton {

namespace {

// An origin total above this gets destination shares.
constexpr float kShareThreshold = 0.0005f;

// The seven working tables and their pattern copies.
struct ZoneTable {
  FArray<float, 1> Model::*work;
  FArray<float, 1> Model::*pattern;
};
struct PairTable {
  FArray<float, 2> Model::*work;
  FArray<float, 2> Model::*pattern;
};
const ZoneTable kZoneTables[] = {{&Model::EXPGENZ, &Model::EXPGENZ_ODP},
                                 {&Model::EXPGENZT, &Model::EXPGENZT_ODP},
                                 {&Model::ZTDEMGEN, &Model::ZTDEMGEN_ODP},
                                 {&Model::ZTDEMGENT, &Model::ZTDEMGENT_ODP}};
const PairTable kPairTables[] = {{&Model::ZDEM, &Model::ZDEM_ODP},
                                 {&Model::ZDEMT, &Model::ZDEMT_ODP},
                                 {&Model::ZFDEM, &Model::ZFDEM_ODP}};

// Working tables into the pattern, or the pattern back into them.
void copy_tables(Model& m, bool to_pattern) {
  const int32_t nz = m.NOOFZONES;
  for (const ZoneTable& t : kZoneTables) {
    FArray<float, 1>& from = to_pattern ? m.*t.work : m.*t.pattern;
    FArray<float, 1>& to = to_pattern ? m.*t.pattern : m.*t.work;
    for (int32_t i = 1; i <= nz; ++i) to(i) = from(i);
  }
  for (const PairTable& t : kPairTables) {
    FArray<float, 2>& from = to_pattern ? m.*t.work : m.*t.pattern;
    FArray<float, 2>& to = to_pattern ? m.*t.pattern : m.*t.work;
    for (int32_t j = 1; j <= nz; ++j)
      for (int32_t i = 1; i <= nz; ++i) to(i, j) = from(i, j);
  }
}

// The pattern tables live for the program; they are made (zero) on first
// use and again only when the zone count changes.
void ensure_pattern_tables(Model& m) {
  const int32_t nz = m.NOOFZONES;
  if (m.ZDEM_ODP.allocated() && m.ZDEM_ODP.size(1) == std::max<int64_t>(nz, 0)) return;
  for (const ZoneTable& t : kZoneTables) (m.*t.pattern).deallocate();
  for (const PairTable& t : kPairTables) (m.*t.pattern).deallocate();
  ALLOC(m, m.EXPGENZ_ODP, "allocate expgenz_odp error - insufficient memory", nz, 0.0f);
  ALLOC(m, m.EXPGENZT_ODP, "allocate expgenzT_odp error - insufficient memory", nz, 0.0f);
  ALLOC(m, m.ZTDEMGEN_ODP, "allocate ztdemGen_odp error - insufficient memory", nz, 0.0f);
  ALLOC(m, m.ZTDEMGENT_ODP, "allocate ztdemGenT_odp error - insufficient memory", nz, 0.0f);
  ALLOC(m, m.ZDEM_ODP, "allocate zdem_odp error - insufficient memory", nz, nz, 0.0f);
  ALLOC(m, m.ZDEMT_ODP, "allocate zdemT_odp error - insufficient memory", nz, nz, 0.0f);
  ALLOC(m, m.ZFDEM_ODP, "allocate zfdem_odp error - insufficient memory", nz, nz, 0.0f);
}

// Moves the window ODPSTART..ODPEND on by whole periods of P minutes until
// it ends at or after T. True when a new period opens.
bool open_period(Model& m, float T) {
  if (!(m.ODPEND == m.ODPSTART || m.ODPEND < T)) return false;
  const double P =
      static_cast<double>(static_cast<float>(m.ODPPERIOD)) * static_cast<double>(m.SIMINTERVAL);
  if (m.ODPEND == m.ODPSTART) m.ODPEND = static_cast<float>(P + m.ODPEND);
  while (m.ODPEND < T) {
    m.ODPSTART = static_cast<float>(P + m.ODPSTART);
    m.ODPEND = static_cast<float>(P + m.ODPEND);
  }
  return true;
}

// Row totals as single-precision running sums, destinations ascending.
void row_totals(Model& m, const FArray<float, 2>& D, FArray<float, 1>& Z) {
  const int32_t nz = m.NOOFZONES;
  Z.fill(0.0f);
  for (int32_t j = 1; j <= nz; ++j)
    for (int32_t i = 1; i <= nz; ++i) Z(i) = Z(i) + D(i, j);
}

// Rebuilds the seven car and truck tables from the trips ZDEM and ZDEMT
// hold, one pattern period's worth, and keeps them as the pattern.
void build_pattern(Model& m) {
  const int32_t nz = m.NOOFZONES;
  m.ZTDEMGEN.fill(0.0f);
  m.ZFDEM.fill(0.0f);
  if (m.RUNMODE == 1) {
    for (int32_t j = 1; j <= nz; ++j)
      for (int32_t i = 1; i <= nz; ++i) {
        m.ZDEM(i, j) = m.CCA_SCALE(i, j) * m.ZDEM(i, j);
        m.ZDEMT(i, j) = m.CCA_SCALE(i, j) * m.ZDEMT(i, j);
      }
  }
  row_totals(m, m.ZDEM, m.ZTDEMGEN);
  const float period = static_cast<float>(m.ODPPERIOD);
  for (int32_t i = 1; i <= nz; ++i) m.EXPGENZ(i) = m.ZTDEMGEN(i) / period;
  for (int32_t j = 1; j <= nz; ++j)
    for (int32_t i = 1; i <= nz; ++i) {
      if (!(m.ZTDEMGEN(i) > kShareThreshold)) {
        m.ZFDEM(i, j) = 0.0f;
        continue;
      }
      const double q = static_cast<double>(m.ZDEM(i, j)) / static_cast<double>(m.ZTDEMGEN(i));
      m.ZFDEM(i, j) = static_cast<float>(j == 1 ? q : q + static_cast<double>(m.ZFDEM(i, j - 1)));
    }
  row_totals(m, m.ZDEMT, m.ZTDEMGENT);
  for (int32_t i = 1; i <= nz; ++i) m.EXPGENZT(i) = m.ZTDEMGENT(i) / period;
  // Generation draws the count of cars and trucks together from EXPGENZ.
  for (int32_t i = 1; i <= nz; ++i) m.EXPGENZ(i) = m.EXPGENZ(i) + m.EXPGENZT(i);

  copy_tables(m, true);
}

}  // namespace

void DEMAND_GENERATION_FROM_ODP(Model& m, int32_t t) {
  note_call(m, "DEMAND_GENERATION_FROM_ODP", t);
  // Off, the tables leave the call exactly as they came.
  if (!m.ODPFLAG) return;
  // A period of no interval would never end and spreads trips over none.
  if (m.ODPPERIOD < 1)
    STOP_RUN(m, free_line("The O-D pattern period of", m.ODPPERIOD,
                          "simulation intervals must be at least 1"));
  ensure_pattern_tables(m);
  const float T = static_cast<float>(t) * m.SIMINTERVAL;
  // Every call of a period hands generation the pattern its first call
  // built.
  if (open_period(m, T))
    build_pattern(m);
  else
    copy_tables(m, false);
}

}  // namespace mervalton
