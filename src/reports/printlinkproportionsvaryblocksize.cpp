// The block-wise form of the link-proportion export: horizons and interval
// lengths from "LinkPropConfig.dat", vehicles kept apart by group, and the
// origin zones taken a block at a time so that the counting arrays are as
// large as one block, not as the whole zone count.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/number_format.h"
#include "input/input.h"
#include "model/network_lookups.h"
#include "model/record_lists.h"
#include "model/unit_numbers.h"
#include "reports/link_proportions.h"
#include "reports/reports.h"

namespace mervalton {

namespace {

using Config = LinkPropConfig;

// Vehicle group by vehicle type 1..7: cars, trucks and HOVs with or
// without information, buses.
constexpr int32_t kGroupOfType[8] = {0, 1, 2, 2, 1, 5, 2, 7};

// Pads on the left to width w; a text that is already as long comes back whole, never cut.
std::string right_aligned(const std::string& s, size_t w) {
  return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}

// The date (CCYYMMDD) and time of day (hhmmss.sss) of the platform's clock,
// in UTC, and the seconds since the program started.
void write_progress(Model& m, const char* text) {
  UnitFile& f = m.units.at(LINKPROP_PROGRESS_UNIT);
  const ClockReading c = m.platform.clock();
  // Rounds down also for times before 1970, so that secs stays within 0..86399: one second before
  // the epoch gives day -1 and second 86399.
  int64_t days = c.wall_seconds >= 0 ? c.wall_seconds / 86400 : (c.wall_seconds - 86399) / 86400;
  const int64_t secs = c.wall_seconds - days * 86400;
  // Civil date from days since 1970-01-01 (proleptic Gregorian).
  days += 719468;
  // An era is 400 years or 146097 days, counted from 1 March of year 0, which puts the leap day at
  // the end of a year. Day 0 of 1970 becomes 719468: era 4, day 135080 of the era, year 369, day
  // 306 of that year.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, so January and February are 10 and 11 and belong to the next
  // calendar year. Day 306 gives mp 10, day 1, month 1, and the year 369 + 1600 + 1 = 1970.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char date[64], time[64];
  std::snprintf(date, sizeof date, "%04lld%02lld%02lld", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day));
  std::snprintf(time, sizeof time, "%02lld%02lld%02lld.%03lld", static_cast<long long>(secs / 3600),
                static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60),
                static_cast<long long>(c.elapsed_milliseconds % 1000));
  f.write_line(free_line(text));
  f.write_line(" " + right_aligned(date, 15) + right_aligned(time, 15));
  f.write_line(free_line(static_cast<float>(static_cast<double>(c.elapsed_milliseconds) / 1000.0)));
}

// Callers fetch the unit with units.at straight afterwards without a test of their own, so a
// failed open has to be dealt with here.
void open_output(Model& m, int unit, const char* name, const char* failure) {
  if (!m.units.open(unit, name, OpenStatus::Unknown, UnitUse::Output))
    STOP_RUN(m, free_line(failure));
}

// Counts and writes one block of origin zones at a time in the same two arrays. The link marks
// must not change between construction and the last block, because the link index is built from
// them once.
class BlockExport {
 public:
  BlockExport(Model& m, int32_t mode, const Config& c, std::vector<int32_t> index2id)
      : m_(m), mode_(mode), c_(c), index2id_(std::move(index2id)) {
    // Link number to position among the observed links, from 1; 0 marks a link that is not
    // observed. The body reads the member, since the parameter has already been moved from.
    id2index_.assign(static_cast<size_t>(std::max(m.NOOFARCS_FILE, 0)) + 1, 0);
    for (size_t i = 0; i < index2id_.size(); ++i)
      id2index_[static_cast<size_t>(index2id_[i])] = static_cast<int32_t>(i + 1);
    // A remainder of a horizon gets no interval of its own: 62 minutes in steps of 5 make 12.
    departures_ = c.departure_horizon / c.departure_length;
    link_times_ = c.link_horizon / c.link_length;
    // The added block takes the remainder: 95 zones in blocks of 30 make 4, the last with 5 zones.
    // With 90 zones the fourth block is empty and writes no records.
    blocks_ = m.NOOFZONES / c.block_size + 1;
    const int32_t zones = std::max(m.NOOFZONES, 0);
    const int32_t observed = static_cast<int32_t>(index2id_.size());
    ALLOC(m, LP_ODDEMAND, "allocate LP_ODDemand error - insufficient memory", c.block_size, zones,
          departures_, c.groups, 0.0f);
    ALLOC(m, LP_ODFLOW, "allocate LP_ODFlow error - insufficient memory, please re-examine your ",
          c.block_size, zones, departures_, observed, link_times_, c.groups, 0.0f);
  }

  int32_t blocks() const { return blocks_; }
  // Final only after the last block has run.
  int32_t pairs() const { return pairs_; }

  void run_block(int32_t b) {
    std::string line = "Block ";
    append_int(line, b, 5);
    line += " out of ";
    append_int(line, blocks_, 5);
    line += " blocks";
    m_.console(line);
    // The rows stand for other origin zones in each block, so counts left from the block before
    // would be credited to the wrong zones.
    LP_ODDEMAND.fill(0.0f);
    LP_ODFLOW.fill(0.0f);
    const int32_t n = std::min(m_.NOOFGENERATED, m_.MAXVEHICLES);
    // Every block goes over all vehicles again; this is the time paid for the smaller arrays.
    for (int32_t v = 1; v <= n; ++v) count_vehicle(v, b);
    write_block(b);
  }

  void release() {
    LP_ODDEMAND.deallocate();
    LP_ODFLOW.deallocate();
  }

 private:
  // Left out: buses (no origin zone), trips within one zone, and, as they
  // have no cell, a group above the configured count and a traversal past
  // the last link-time interval.
  void count_vehicle(int32_t v, int32_t b) {
    const int32_t o = m_.JORIGIN(v);
    if (o < 1 || o > m_.NOOFZONES) return;
    // Zone 23 with blocks of 10 lies in block 3, row 3. write_block turns the row back into the
    // zone with the inverse formula, so the two must change together.
    if ((o - 1) / c_.block_size + 1 != b) return;
    const int32_t p = (o - 1) - (b - 1) * c_.block_size + 1;
    const int32_t d = m_.JDEST(v);
    if (d == o || d < 1 || d > m_.NOOFZONES) return;
    const int32_t type = m_.VEHCLASS2(v);
    // Keeps the table lookup below within its bounds.
    if (type < 1 || type > 7) return;
    const int32_t g = kGroupOfType[type];
    if (g > c_.groups) return;
    const float s = m_.STIME(v);
    // Departure at 12 with intervals of 5 gives interval 3. Departures past the horizon are added
    // to the last interval, unlike late link times, which are dropped.
    int32_t y = INT(static_cast<float>(static_cast<double>(s) / c_.departure_length)) + 1;
    if (y > departures_) y = departures_;
    if (y < 1) return;
    // The denominator of the shares: one per vehicle, whether or not its path meets an observed
    // link.
    LP_ODDEMAND(p, d, y, g) += 1.0f;
    if (mode_ != 0) return;
    for_each_path_segment(m_, v, [&](int32_t link, float t1, float t2) {
      if (m_.LINKINDEX_OBS(link) <= 0) return;
      // Segment times count from the departure, hence the added s. Departure 10 and times 4 to 6
      // give the middle 15; with intervals of 5 that is interval 4, as a boundary belongs to the
      // later interval.
      const double mid = (static_cast<double>(t1) + t2) * 0.5 + s;
      const int32_t z = INT(static_cast<float>(mid / c_.link_length)) + 1;
      if (z < 1 || z > link_times_) return;
      LP_ODFLOW(p, d, y, id2index_[static_cast<size_t>(link)], z, g) += 1.0f;
    });
  }

  // Origin and destination are the outer loops, so all records of a pair come together and the
  // pair gets one number.
  void write_block(int32_t b) {
    UnitFile& inc = m_.units.at(LINKPROP_INC_UNIT);
    UnitFile& dat = m_.units.at(LINKPROP_DAT_UNIT);
    UnitFile& pairs = m_.units.at(UNIQUEDEMAND_UNIT);
    const int32_t observed = static_cast<int32_t>(index2id_.size());
    for (int32_t p = 1; p <= c_.block_size; ++p)
      for (int32_t d = 1; d <= m_.NOOFZONES; ++d)
        for (int32_t y = 1; y <= departures_; ++y)
          for (int32_t z = 1; z <= link_times_; ++z)
            for (int32_t i = 1; i <= observed; ++i)
              for (int32_t g = 1; g <= c_.groups; ++g) {
                const float cell = LP_ODDEMAND(p, d, y, g);
                const float seen = LP_ODFLOW(p, d, y, i, z, g);
                // Cells hold whole counts, so the limits only part zero from one or more; this
                // also keeps the division from a zero demand.
                if (!(cell > 0.0001f) || !(seen > 0.0001f)) continue;
                const float share = static_cast<float>(static_cast<double>(seen) / cell);
                const int32_t o = (b - 1) * c_.block_size + p;
                // The pair is numbered at its first record, so pairs without a share get no
                // number. The last pair starts as 0, 0, which no real zone matches.
                if (o != last_o_ || d != last_d_) {
                  pairs_ += 1;
                  last_o_ = o;
                  last_d_ = d;
                  line_.clear();
                  append_int(line_, o, 10);
                  append_int(line_, d, 10);
                  pairs.write_line(line_);
                }
                // The link appears under its mark from the observation list, not under its number
                // in the network.
                const int32_t id = m_.LINKINDEX_OBS(index2id_[static_cast<size_t>(i - 1)]);
                line_.clear();
                for (int32_t x : {pairs_, o, d, y, id, z, g}) append_int(line_, x, 10);
                append_fixed(line_, share, 25, 5);
                inc.write_line(line_);
                line_.clear();
                // Origin and destination are left out here; the pair number stands for them, as
                // the line number in "UniqueDemand.dat".
                for (int32_t x : {pairs_, y, id, z, g}) append_int(line_, x, 10);
                append_fixed(line_, share, 25, 5);
                dat.write_line(line_);
              }
  }

  Model& m_;
  int32_t mode_;
  Config c_;
  // Position i, counted from 1, is at element i - 1.
  std::vector<int32_t> index2id_;  // LINKWITHNONZEROCOUNTS_INDEX2ID
  std::vector<int32_t> id2index_;  // LINKWITHNONZEROCOUNTS_ID2INDEX
  int32_t departures_ = 0, link_times_ = 0, blocks_ = 0;
  // Carried on from block to block, so that pair numbers run through the whole export.
  int32_t pairs_ = 0, last_o_ = 0, last_d_ = 0;
  // Indexed by row in the block, destination, departure interval and group; the flow array puts
  // observed link and link-time interval before the group.
  FArray<float, 4> LP_ODDEMAND;
  FArray<float, 6> LP_ODFLOW;
  std::string line_;
};

}  // namespace

// The run's first and last interval are not used, as the horizons come from the configuration. The
// outputs are opened and headed before the blocks run, since each block appends its records
// directly.
void PRINTLINKPROPORTIONSVARYBLOCKSIZE(Model& m, int32_t /*first*/, int32_t /*last*/,
                                       int32_t mode) {
  write_progress(m, "Link proportions started; ite.: ");
  const Config c = read_link_prop_config(m);
  open_output(m, NOPAIRS_UNIT, "NoPairs.dat", "Error when opening NoPairs.dat");
  open_output(m, TDOD_MOD_UNIT, "TDOD01.mod", "Error when opening TDOD01.mod");
  // True when this call allocated the marks and so has to release them at the end.
  const bool owned =
      allocate_observed_links(m, "allocate LinkIndex_obs error - insufficient memory");

  m.console(free_line(mode == 0 ? "Processing link flow proportions"
                                : "Processing link density proportions"));
  const char* failure = mode == 0 ? "Error when opening LinkFlowProportions.dat"
                                  : "Error when opening LinkDensityProportions.dat";
  open_output(m, LINKPROP_INC_UNIT, "LinkProp.inc", failure);
  open_output(m, LINKPROP_DAT_UNIT, "LinkProp.dat", failure);

  // Without the file every link stays observed under mark 1.
  if (!read_observed_links(m)) log_error(m, free_line("Error when opening linkwithobs.dat"));
  std::vector<int32_t> index2id;
  // Must follow the reading of the marks. Ascending link order fixes the order of the records
  // within an interval.
  for (int32_t k = 1; k <= m.NOOFARCS_FILE; ++k)
    if (m.LINKINDEX_OBS(k) > 0) index2id.push_back(k);

  const std::string head = free_line("param: L: LINKP :=");
  m.units.at(LINKPROP_INC_UNIT).write_line(head);
  m.units.at(LINKPROP_DAT_UNIT).write_line(head);
  open_output(m, UNIQUEDEMAND_UNIT, "UniqueDemand.dat", "Error when opening UniqueDemand.dat");

  BlockExport x(m, mode, c, std::move(index2id));
  for (int32_t b = 1; b <= x.blocks(); ++b) x.run_block(b);

  m.units.at(LINKPROP_INC_UNIT).write_line(free_line(";"));
  m.units.at(LINKPROP_DAT_UNIT).write_line(free_line(";"));
  // The pair count is known only now, so "NoPairs.dat" and "TDOD01.mod" get their single line
  // after all blocks.
  m.units.at(NOPAIRS_UNIT).write_line(free_line(x.pairs()));
  std::string set = "set AID :=1..";
  append_int(set, x.pairs(), 7);
  set += ";";
  m.units.at(TDOD_MOD_UNIT).write_line(set);

  x.release();
  if (owned) m.LINKINDEX_OBS.deallocate();
  // Each call leaves complete files: a second call in the same run (the
  // density export after the flow export) starts them anew.
  for (int unit :
       {LINKPROP_INC_UNIT, LINKPROP_DAT_UNIT, UNIQUEDEMAND_UNIT, NOPAIRS_UNIT, TDOD_MOD_UNIT})
    m.units.close(unit);
  write_progress(m, "Link proportions finished; ite.: ");
}

}  // namespace mervalton
