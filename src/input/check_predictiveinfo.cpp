// Predicted link travel times and turn penalties from an outside predictor.
// At every prediction period the path-search cost tables are reset to the
// measured link state and then overlaid, minute by minute, with what the
// predictor left in "predictiveinfo" for this period.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "core/units.h"
#include "input/input.h"
#include "input/run_inputs.h"
#include "model/model.h"
#include "model/unit_numbers.h"

namespace mervalton {

namespace {

// Measured penalties exist for the approach slots of entering links; the
// last slot (a path that starts at the node) is the predictor's alone.
constexpr int32_t kMeasuredSlots = 11;
constexpr int32_t kApproachSlots = 12;

// The file of prediction period n; n may be negative or have any number of
// digits.
std::string predicted_file(const char* prefix, int64_t n) {
  return (std::filesystem::path("predictiveinfo") / (prefix + std::to_string(n) + ".dat")).string();
}

// Only the runs that search paths have the tables: a later run of an
// assignment without en-route users or message signs has none.
bool cost_tables_exist(const Model& m) {
  return m.TTIME.allocated() && m.TTPENALTY.allocated() && m.TTIMEOFBACKLINK.allocated() &&
         m.PENALTY.allocated() && m.FORTOBACKLINK.allocated();
}

// Every path interval sees the link state measured now.
void reset_to_measured(Model& m) {
  const int64_t links = std::min<int64_t>({m.NOOFARCS, m.TTIME.ubound(1), m.TTPENALTY.ubound(1),
                                           m.TTIMEOFBACKLINK.ubound(1), m.PENALTY.ubound(1)});
  const int64_t intervals =
      std::min<int64_t>({m.NOOFPATHINT, m.TTIME.ubound(2), m.TTPENALTY.ubound(2)});
  const int64_t slots =
      std::min<int64_t>({kMeasuredSlots, m.TTPENALTY.ubound(3), m.PENALTY.ubound(2)});
  for (int64_t t = 1; t <= intervals; ++t)
    for (int64_t b = 1; b <= links; ++b) {
      m.TTIME(b, t) = m.TTIMEOFBACKLINK(b);
      // The table keeps the turns onto the link from its upstream node's
      // entering links alone: no path makes another.
      const int64_t own = std::min<int64_t>(slots, m.TTPENALTY.slots(b));
      for (int64_t s = 1; s <= own; ++s) m.TTPENALTY(b, t, s) = m.PENALTY(b, s);
    }
}

[[noreturn]] void stop_out_of_range(Model& m, const UnitFile& f, const char* what, int32_t value,
                                    int32_t hi) {
  STOP_RUN(
      m, free_line("Error in " + f.name() + ", line " + std::to_string(f.line_number()) + ": " +
                   what + " " + std::to_string(value) + " is outside 1 to " + std::to_string(hi)));
}

// Blank lines carry no record; after the last record they end the file.
// False when nothing but blank lines is left.
bool skip_blank_lines(UnitFile& f) {
  std::string_view line;
  while (f.next_line(line)) {
    if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
      f.backspace();
      return true;
    }
  }
  return false;
}

// One file of this period. A record names a link, the simulation minute it
// applies to and (penalty file) the approach slot of the link's upstream
// node; its path interval counts from the current minute, which is
// interval 1. Reading goes on past minutes already over, and ends at the
// first minute beyond the last path interval, whatever follows it.
template <bool Penalty>
void overlay(Model& m, int unit, int32_t minute_now) {
  UnitFile& f = m.units.at(unit);
  const char* expected = Penalty ? "a link number, a minute, an approach slot and a turn penalty"
                                 : "a link number, a minute and a travel time";
  int32_t link = 1;
  int32_t minute = 1;
  auto interval = [&] { return int64_t{minute} - minute_now + 1; };
  while (link <= m.NOOFARCS && !f.at_eof() && interval() <= m.NOOFPATHINT) {
    if (!skip_blank_lines(f)) break;
    int32_t slot = 1;
    float value = 0.0f;
    {
      FreeRead r(f);
      r >> link >> minute;
      if constexpr (Penalty) r >> slot;
      r >> value;
      r.end_or_stop(m, expected);
    }
    if (link < 1 || link > m.NOOFARCS) stop_out_of_range(m, f, "link", link, m.NOOFARCS);
    if (Penalty && (slot < 1 || slot > kApproachSlots))
      stop_out_of_range(m, f, "approach slot", slot, kApproachSlots);
    const int64_t t = interval();
    if (minute >= minute_now && t <= m.NOOFPATHINT) {
      const int32_t b = m.FORTOBACKLINK(link);
      if constexpr (Penalty) {
        if (m.TTPENALTY.contains(b, t, slot)) m.TTPENALTY(b, t, slot) = value;
      } else {
        if (m.TTIME.contains(b, t)) m.TTIME(b, t) = value;
      }
    }
    if (f.at_eof()) break;
  }
}

// A file counts as complete once it has content; an empty or missing one
// leaves the measured values.
template <bool Penalty>
void read_predicted_file(Model& m, int unit, const std::string& name, const char* open_error,
                         int32_t minute_now) {
  if (GETFSIZE(m, name) <= 0) return;
  if (!m.units.open(unit, name, OpenStatus::Old, UnitUse::Input))
    STOP_RUN(m, free_line(open_error));
  overlay<Penalty>(m, unit, minute_now);
}

}  // namespace

void CHECK_PREDICTIVEINFO(Model& m) {
  if (m.PREDICTFLAG == 1 && cost_tables_exist(m)) {
    reset_to_measured(m);
    const float x = m.SIMCLOCK - 60.0f * static_cast<float>(m.PREDICT_OFFSET);
    const int64_t period = int64_t{60} * m.PREDICT_STEP;
    if (period >= 1 && MOD(int64_t{INT(x)}, period) == 0) {
      const int32_t minute_now = INT(m.SIMCLOCK / 60.0f);
      const int64_t n = int64_t{minute_now} - m.PREDICT_OFFSET;
      // The penalties are read whether or not there were travel times.
      read_predicted_file<false>(m, PREDICTED_TIME_UNIT, predicted_file("new_travel_time_", n),
                                 "Error when opening new_travel_time.dat", minute_now);
      read_predicted_file<true>(m, PREDICTED_PENALTY_UNIT, predicted_file("new_travel_penalty_", n),
                                "Error when opening new_travel_penalty.dat", minute_now);
    }
  }
  // The predictor's files stay in place.
  m.units.close(PREDICTED_TIME_UNIT);
  m.units.close(PREDICTED_PENALTY_UNIT);
}

}  // namespace mervalton
