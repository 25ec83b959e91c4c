// Adverse weather and snow: the coefficients of the weather adjustment
// factors, the network and link weather over time, the snow-depth factor
// table, the plowing schedule and the per-link snow state.
#include <cstdint>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_frame.h"
#include "input/input_optional_files.h"
#include "input/input_steps.h"
#include "input/input_support.h"
#include "input/input_tables_state.h"
#include "model/model.h"
#include "model/network_lookups.h"

namespace mervalton {

namespace {

// Number of rows of WAF; WAF.dat must give one record for each, in row order.
constexpr int32_t kWeatherFactors = 18;
// Lane columns of SNOWDEPTH and LINKSERVEDTIME; read_snow stops the run on a link with more lanes,
// so a lane number within NLANES stays inside both tables.
constexpr int32_t kLanesPerLink = 10;

Dim count_dim(int64_t c) {
  return ext(c);
}

// Checks the row count and the lane counts before any table is made, then sizes the tables, resets
// the per-link state for this run, and reads the plowing files and the factor rows. It continues
// on the unit that input_snow_switch opened, so that step must have run first and found the file.
void read_snow(Model& m) {
  const int64_t links = m.NOOFARCS;
  // Every lane's depth needs a row of factors, and a cell of its own.
  if (m.NOOFSNOWROWS < 1) {
    STOP_RUN(m, free_line("INPUT ERROR : SnowAccuFactor.dat has", m.NOOFSNOWROWS,
                          "rows of snow factors, at least 1 is needed"));
  }
  // A link with 10 lanes passes; one with 11 would index past its row of SNOWDEPTH, so the run
  // stops here and names the link by its external node numbers.
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    if (m.NLANES(l) <= kLanesPerLink) continue;
    STOP_RUN(m, free_line("INPUT ERROR : network.dat: link", m.NODENUM(m.IUNOD(l)), "->",
                          m.NODENUM(m.IDNOD(l)), "has", static_cast<int32_t>(m.NLANES(l)),
                          "lanes, snow is kept for", kLanesPerLink, "at most"));
  }
  keep_or_allocate(m, m.SAFACTOR, "SAFACTOR", "allocate SAFactor error - insufficient memory",
                   {count_dim(m.NOOFSNOWROWS), Dim{1, 3}}, "SnowAccuFactor.dat");
  keep_or_allocate(m, m.SNOWDEPTH, "SNOWDEPTH", "allocate SnowDepth error - insufficient memory",
                   {count_dim(links), Dim{1, kLanesPerLink}}, "SnowAccuFactor.dat");
  // The fills set the starting state of every run: without them, tables that outlive a run would
  // carry its snow depths and reductions into the next.
  m.SNOWDEPTH.fill(0.0f);
  keep_or_allocate(m, m.SPEEDREDUCTION, "SPEEDREDUCTION",
                   "allocate speedreduction - insufficient memory", {count_dim(links)},
                   "SnowAccuFactor.dat");
  m.SPEEDREDUCTION.fill(1.0f);
  keep_or_allocate(m, m.CAPACITYREDUCTION, "CAPACITYREDUCTION",
                   "allocate capacityreduction - insufficient memory", {count_dim(links)},
                   "SnowAccuFactor.dat");

  // The presence of SnowplowRoutes.dat decides whether both plowing files are read;
  // LinkToBeServed.dat is then needed as well.
  const bool plow = m.file_exists("SnowplowRoutes.dat");
  UnitFile* served = nullptr;
  if (plow) {
    UnitFile& routes = optional_input_from_start(m, SNOWPLOW_ROUTES_UNIT, "SnowplowRoutes.dat");
    {
      // The record must hold two integers to pass, but nothing keeps their values.
      int32_t unused1 = 0, unused2 = 0;
      FreeRead rd(routes);
      rd >> unused1 >> unused2;
      rd.end_or_stop(m, "two integers");
    }
    served = &optional_input_from_start(m, LINK_TO_BE_SERVED_UNIT, "LinkToBeServed.dat");
    FreeRead rd(*served);
    rd >> m.NOOFPLOWCYCLES >> m.NOOFSERVEDCOLS;
    rd.end_or_stop(m, "the number of plowing cycles and of links per cycle");
  }
  // The two extents come from the header of LinkToBeServed.dat, so the header has to be read
  // before this call and the cycle records after it. The pointer to the unit is held across the
  // allocation for that reason.
  keep_or_allocate(
      m, m.LINKTOBESERVED, "LINKTOBESERVED", "allocate link to be served-insufficient memory",
      {count_dim(m.NOOFPLOWCYCLES), count_dim(m.NOOFSERVEDCOLS)}, "LinkToBeServed.dat");
  keep_or_allocate(m, m.LINKSERVEDTIME, "LINKSERVEDTIME",
                   "allocate link served time- insufficient memory",
                   {count_dim(links), Dim{1, kLanesPerLink}}, "SnowAccuFactor.dat");
  m.LINKSERVEDTIME.fill(0.0f);
  if (plow) {
    for (int32_t c = 1; c <= m.NOOFPLOWCYCLES; ++c) {
      FreeRead rd(*served);
      for (int32_t k = 1; k <= m.NOOFSERVEDCOLS; ++k) rd >> m.LINKTOBESERVED(c, k);
      rd.end_or_stop(m, "the links plowed in one cycle");
    }
  }
  m.CAPACITYREDUCTION.fill(1.0f);

  // The factor table follows record 1, which the run's start has read.
  UnitFile& f = m.units.at(SNOW_ACCU_FACTOR_UNIT);
  for (int32_t r = 1; r <= m.NOOFSNOWROWS; ++r) {
    FreeRead rd(f);
    rd >> m.SAFACTOR(r, 1) >> m.SAFACTOR(r, 2) >> m.SAFACTOR(r, 3);
    rd.end_or_stop(m, "depth bound, speed factor and capacity factor");
  }
}

// Reads one block: a header, then n period records. Record i is chosen by the block's position in
// the file, while the label is read and dropped. The caller has already emptied the record, so
// returning early on n below 1 leaves it with no periods.
void read_link_weather(Model& m, UnitFile& f, int32_t i) {
  int32_t label = 0, up = 0, down = 0, n = 0;
  {
    FreeRead rd(f);
    rd >> label >> up >> down >> n;
    rd.end_or_stop(m, "label, two node numbers and the number of periods");
  }
  if (n < 1) return;  // an empty record
  // Beyond the table the period records would be read as headers.
  if (n > kMaxLinkPeriods) {
    STOP_RUN(m, free_line("INPUT ERROR : weather.dat: link", up, "->", down, "has", n,
                          "weather periods, more than 24"));
  }
  LINKWEATHERS_REC& w = m.LINKWEATHERS(i);
  w.LW_NOOFPERIODS = n;
  w.LW_UNODE = internal_node(m, up);
  w.LW_DNODE = internal_node(m, down);
  // The zero tests come first, so the link look-up only runs with two known nodes.
  if (w.LW_UNODE == 0 || w.LW_DNODE == 0 || GETFLINKFROMNODE(m, w.LW_UNODE, w.LW_DNODE) == 0)
    STOP_RUN(m, free_line("INPUT ERROR : weather.dat: no link", up, "->", down,
                          "for link weather number", i));
  // Entries beyond n go back to the defaults, with visibility 10, instead of keeping periods from
  // an earlier filling.
  w.WEATHERS.fill(WEATHERPERIOD{});

  for (int32_t k = 1; k <= n; ++k) {
    WEATHERPERIOD p;
    {
      FreeRead rd(f);
      rd >> p.LW_START >> p.LW_END >> p.LW_VISIBILITY >> p.LW_RAIN >> p.LW_SNOW;
      rd.end_or_stop(m, "start, end, visibility, rain and snow");
    }
    // Equal start and end times are accepted; only an end before the start stops the run.
    if (p.LW_END < p.LW_START) {
      STOP_RUN(m, "End time of a link weather is earlier than              its start time",
               free_line("Please check link:", up, down));
    }
    w.WEATHERS[k - 1] = p;
  }
  // Every pair is compared, so the file may list periods in any order. A period includes its start
  // but not its end: 0 to 60 and 60 to 120 may stand together, since 60 < 60 fails, while 0 to 61
  // and 60 to 120 stop the run.
  for (int32_t a = 0; a < n; ++a) {
    for (int32_t b = a + 1; b < n; ++b) {
      const WEATHERPERIOD& pa = w.WEATHERS[a];
      const WEATHERPERIOD& pb = w.WEATHERS[b];
      if ((pb.LW_START <= pa.LW_START && pa.LW_START < pb.LW_END) ||
          (pa.LW_START <= pb.LW_START && pb.LW_START < pa.LW_END)) {
        STOP_RUN(m, "Overlapping weather periods are found",
                 free_line(m.NODENUM(w.LW_UNODE), "->", m.NODENUM(w.LW_DNODE)));
      }
    }
  }
}

// The record order of weather.dat drives this function: network period count, those periods, link
// block count, link blocks. Skipping or adding a read shifts everything after it.
void read_weather(Model& m) {
  keep_or_allocate(m, m.WAF, "WAF", "allocate WAF error-insufficient memory",
                   {Dim{1, kWeatherFactors}, Dim{1, 6}}, "WAF.dat");
  UnitFile& waf = optional_input_from_start(m, WAF_UNIT, "WAF.dat");
  for (int32_t k = 1; k <= kWeatherFactors; ++k) {
    int32_t factor = 0;
    {
      FreeRead rd(waf);
      rd >> factor;
      for (int32_t c = 1; c <= 6; ++c) rd >> m.WAF(k, c);
      rd.end_or_stop(m, "a factor number and six coefficients");
    }
    // The leading number must equal the row, so a missing, repeated or misplaced record stops the
    // run instead of giving a factor another one's coefficients.
    if (factor != k) STOP_RUN(m, "read WAF.dat error!");
  }

  UnitFile& f = optional_input_from_start(m, WEATHER_UNIT, "weather.dat");
  {
    FreeRead rd(f);
    rd >> m.NOOFNETWEATHER;
    rd.end_or_stop(m, "the number of network weather periods");
  }
  const int32_t n = m.NOOFNETWEATHER;
  // A single period goes to the WEATHER_ scalars and two or more go to the NETWORK_ arrays, so
  // code using them must look at NOOFNETWEATHER to know which set this run filled.
  if (n == 1) {
    FreeRead rd(f);
    rd >> m.WEATHER_VISIBILITY >> m.WEATHER_RAIN >> m.WEATHER_SNOW >> m.WEATHER_ST >> m.WEATHER_ET;
    rd.end_or_stop(m, "visibility, rain, snow, start and end");
  } else if (n >= 2) {
    // Each period is a record of the file, so a count beyond the file's
    // size would only ask for memory.
    input::check_count(m, WEATHER_UNIT, "weather.dat", "number of network weather periods", n);
    const char* msg = "allocate weather.dat error-insufficient memory";
    keep_or_allocate(m, m.NETWORK_VISIBILITY, "NETWORK_VISIBILITY", msg, {ext(n)}, "weather.dat");
    keep_or_allocate(m, m.NETWORK_RAIN, "NETWORK_RAIN", msg, {ext(n)}, "weather.dat");
    keep_or_allocate(m, m.NETWORK_SNOW, "NETWORK_SNOW", msg, {ext(n)}, "weather.dat");
    keep_or_allocate(m, m.NETWORK_ST, "NETWORK_ST", msg, {ext(n)}, "weather.dat");
    keep_or_allocate(m, m.NETWORK_ET, "NETWORK_ET", msg, {ext(n)}, "weather.dat");
    for (int32_t p = 1; p <= n; ++p) {
      FreeRead rd(f);
      rd >> m.NETWORK_VISIBILITY(p) >> m.NETWORK_RAIN(p) >> m.NETWORK_SNOW(p) >> m.NETWORK_ST(p) >>
          m.NETWORK_ET(p);
      rd.end_or_stop(m, "visibility, rain, snow, start and end");
    }
  }
  {
    FreeRead rd(f);
    rd >> m.NOOFLINKWEATHERS;
    rd.end_or_stop(m, "the number of link weather blocks");
  }
  const int32_t blocks = m.NOOFLINKWEATHERS;
  // No weather at all: the feature is off for this run.
  if (blocks <= 0 && n == 0) m.WEATHERFLAG = 0;
  if (blocks <= 0) return;
  input::check_count(m, WEATHER_UNIT, "weather.dat", "number of link weather blocks", blocks);

  // One record more than the blocks, which read_link_weather never fills. The sum is taken in 64
  // bits so that adding 1 cannot overflow.
  keep_or_allocate(m, m.LINKWEATHERS, "LINKWEATHERS",
                   "allocate LinkWeathers error-insufficient memory", {Dim{1, int64_t{blocks} + 1}},
                   "weather.dat");
  // Runs over the table's own size, not the block count, so the spare last record is emptied too:
  // with 3 blocks, at least records 1 to 4. A period count of 0 is enough to mark a record empty.
  for (int64_t i = 1; i <= m.LINKWEATHERS.size(1); ++i) {
    LINKWEATHERS_REC& w = m.LINKWEATHERS(i);
    w.LW_UNODE = w.LW_DNODE = w.LW_NOOFPERIODS = 0;
  }
  for (int32_t i = 1; i <= blocks; ++i) read_link_weather(m, f, i);
}

}  // namespace

// The file's presence is the switch. Record 1 is consumed here and the unit is left at the first
// factor row, where read_snow picks it up.
void input_snow_switch(Model& m) {
  m.SNOWACCUFLAG = m.file_exists("SnowAccuFactor.dat");
  if (!m.SNOWACCUFLAG) return;
  UnitFile& f = optional_input_from_start(m, SNOW_ACCU_FACTOR_UNIT, "SnowAccuFactor.dat");
  FreeRead rd(f);
  rd >> m.NOOFSNOWROWS >> m.SNOWPLOWFLAG;
  rd.end_or_stop(m, "the number of rows and the plowing switch");
}

// The two features are independent. read_weather may clear WEATHERFLAG, so the flag is only final
// for the run after this call.
void input_snow_weather(Model& m) {
  if (m.SNOWACCUFLAG) read_snow(m);
  if (m.WEATHERFLAG == 1) read_weather(m);
}

}  // namespace mervalton
