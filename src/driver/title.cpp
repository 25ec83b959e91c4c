// The start-up banner and the header blocks of the trajectory file and the
// link time-series files, written once per run before any of their rows.
#include <array>
#include <string>

#include "core/free_format.h"
#include "core/units.h"
#include "driver/driver.h"
#include "model/unit_numbers.h"

namespace mervalton {

namespace {

// Shared by every header block: the trajectory header writes it as it stands, the link series
// headers pass it through free_line.
const char* const kRule = "=================================================";

// One banner line: 15 blanks, then 52 columns framed by asterisks.
std::string framed(std::string_view text) {
  // The 52 columns less the two asterisks. The full rows of stars in banner() are sized
  // separately, so a new width has to be set in both places.
  const size_t inner = 50;
  // The sizes are unsigned, so text longer than the field would wrap the subtraction round to a
  // huge count; it gets no left padding instead.
  const size_t left = text.size() < inner ? (inner - text.size()) / 2 : 0;
  std::string s(15, ' ');
  s += '*';
  s.append(left, ' ');
  s.append(text.substr(0, inner));
  // The right side takes what is left, including the odd blank: a text of 25 characters gets 12
  // blanks before it and 13 after. Text cut to 50 gets none, so every line is 67 characters long.
  s.append(inner - left - std::min(text.size(), inner), ' ');
  s += '*';
  return s;
}

std::array<std::string, 12> banner() {
  const std::string stars = std::string(15, ' ') + std::string(52, '*');
  return {stars,
          framed("M  E  R  V  A  L  T  O  N"),
          framed(""),
          framed("Mesoscopic Traffic Simulation and Assignment"),
          framed(""),
          framed("Version 1.0"),
          framed(""),
          framed("The mervalton developers"),
          framed(""),
          framed("Release Date: December 2026"),
          framed("Last Update:  December 2026"),
          stars};
}

// Header of the link time series of unit 29 + k: its title, its lines of
// description and the text on each side of the averaging period.
struct SeriesHeader {
  const char* title;
  std::array<const char*, 2> lines;  // nullptr where a file has fewer lines
  const char* before_period;
  const char* after_period;
};

// The position decides the file: entry k - 1 belongs to output switch k, so reordering the entries
// would put titles on the wrong series.
const SeriesHeader kSeriesHeaders[11] = {
    {"******  Output file for vehicle generation ******",
     {"This file provides the average number of vehicles", nullptr},
     "per sim. int., averaged over",
     "sim. int."},
    {"******  Output file for link volumes       ******",
     {"This file provides the average number of vehicles", nullptr},
     "per sim. int. averaged over",
     "sim. int."},
    {"******  Output file for vehicle queue      ******",
     {"This file provides the average number of vehicles", nullptr},
     "in the queues on links per sim. int. averaged over",
     "sim. int."},
    {"******  Output file for link speed         ******",
     {"This file provides the average speed  ", nullptr},
     "on links per sim. int. averaged over ",
     "sim. int."},
    {"******  Output file for link density      ******",
     {"This file provides the average density  ", nullptr},
     "on links per sim. int. averaged over",
     "sim. int."},
    {"Speed on the queue-free portion of the link",
     {"This file provides the average speed on", "the queue-free portion on links every"},
     "sim. int. averaged over",
     "sim. int."},
    {"Density on the queue-free portion of the link",
     {"This file provides the average density on", "the queue-free portion on links per"},
     "sim. int. averaged over",
     "sim. int."},
    {"Output file for left turning out flow",
     {"This file provides the average number of", "left turning vehicles on links per"},
     "sim. int. averaged over",
     "sim. int."},
    {"Output file for green time ",
     {"This file provides the average green time", nullptr},
     "for each link every per sim. int. averated over",
     "sim. int."},
    {"Output file for out flow ",
     {"This file provides the average number of vehicles", nullptr},
     "out of each link per sim. int. averaged over",
     "sims ints"},
    {"Output file for accumulated volume ",
     {"This file provides the accummulated number of veh.", nullptr},
     "on of each link ",
     "every sims ints"},
};

}  // namespace

// Builds the banner once for both the console and the summary file. The header blocks further down
// depend on their own switches and not on ITERATION, so every call writes them.
void TITLE(Model& m) {
  const auto lines = banner();
  if (m.ITERATION == 0)
    for (const auto& l : lines) m.console(l);

  // With the lowest bit of ITERSUMFLAG set, only iteration 0 puts the banner in the summary; with
  // it clear, every iteration does. At iteration 3, a flag of 1 skips it and a flag of 2 writes
  // it.
  if ((m.ITERSUMFLAG & 1) == 0 || m.ITERATION == 0) {
    UnitFile& sum = m.units.at(SUMMARY_UNIT);
    sum.write_line(free_line());
    for (const auto& l : lines) sum.write_line(l);
  }

  if (m.SHFLAG != 0) {
    m.console(free_line());
    m.console(free_line("Speed Harmonization activated"));
    m.console(free_line());
  }

  if (m.TRAJFLAG == 1) {
    UnitFile& f = m.units.at(TRAJECTORY_UNIT);
    f.write_line("");
    f.write_line("****  Output file for vehicles trajectories ****");
    f.write_line(kRule);
    f.write_line("This file provides all the vehicles trajectories");
    f.write_line(free_line());
  }

  // The bound must match the size of kSeriesHeaders. Switches count from 1 and the table from 0,
  // so k = 11 reads entry 10 and writes to LINKVOLUME_UNIT + 11.
  for (int k = 1; k <= 11; ++k) {
    if (m.OUTSWITCH(k) != 1) continue;
    const SeriesHeader& h = kSeriesHeaders[k - 1];
    UnitFile& f = m.units.at(LINKVOLUME_UNIT + k);
    f.write_line(free_line(h.title));
    f.write_line(free_line(kRule));
    // An empty slot adds no blank line, so a header has five lines with one description line and
    // six with two.
    for (const char* l : h.lines)
      if (l) f.write_line(free_line(l));
    f.write_line(free_line(h.before_period, m.OUTPERIOD(k), h.after_period));
    f.write_line(free_line());
  }

  // The period in this header is fixed text, whatever period the rows use.
  UnitFile& vol = m.units.at(LINKVOLUME_UNIT);
  // This series has no switch tested here, so its header is written at every call, even when all
  // eleven others are off.
  vol.write_line(free_line("Output file for link volume "));
  vol.write_line(free_line(kRule));
  vol.write_line(free_line("This file provides the number of veh."));
  vol.write_line(free_line("on of each link ", "every 10 sims ints"));
  vol.write_line(free_line());
}

}  // namespace mervalton
