// The run summary block of "OutMUC.dat": one per simulation run, so that
// the blocks of an assignment's iterations follow one another and show its
// progress; "fort.181" gets each class cell's average trip time per run.
#include <cmath>
#include <limits>
#include <string>

#include "core/free_format.h"
#include "core/number_format.h"
#include "model/unit_numbers.h"
#include "reports/summary_parts.h"

namespace mervalton {

namespace {

// The 52 columns match hyphen_line, so headings framed by one rule above and one below line up.
std::string equal_line() {
  return free_line(std::string(52, '='));
}
std::string hyphen_line() {
  return free_line(std::string(52, '-'));
}

// A total over a count, formed in double and rounded once.
float average(float total, int32_t count) {
  // The count passes through single precision first, so beyond 16777216 it may be rounded before
  // the division. A total of 90 over 4 gives 22.5. A count of zero must be caught by the caller,
  // as nothing here tests for it.
  return static_cast<float>(static_cast<double>(total) / static_cast<float>(count));
}
// Miles per hour from miles and minutes.
float speed(float miles, float minutes) {
  // 30 miles in 45 minutes give 30 / 45 * 60 = 40. Both callers test the minutes for zero first.
  return static_cast<float>(static_cast<double>(miles) / minutes * 60.0);
}

// Writes labelled lines to one unit file, which it holds by reference and which must therefore
// outlive it. Each figure is appended directly behind its label, so labels of equal length are
// what keeps a column of figures aligned.
class Block {
 public:
  explicit Block(UnitFile& f) : f_(f) {}
  void text(const std::string& line) { f_.write_line(line); }
  void count(const char* label, int32_t n) {
    // Assigning replaces the previous line while the string can keep its storage for the next one.
    line_.assign(label);
    append_int(line_, n, 15);
    f_.write_line(line_);
  }
  void value(const char* label, float x) {
    line_.assign(label);
    append_fixed(line_, x, 15, 3);
    f_.write_line(line_);
  }

 private:
  UnitFile& f_;
  std::string line_;
};

void write_heading(Model& m, Block& b, int32_t last) {
  b.text(free_line(std::string(46, '*')));
  b.text(free_line("**  Summaries for MUC Iteration Procedures  **"));
  b.text(free_line(std::string(46, '*')));
  b.text("");
  b.text(equal_line());
  b.text(free_line("BASIC PARAMETERS   "));
  b.text(hyphen_line());
  b.text(free_line("Planning Horizon:                  ", m.SIMHORIZON));
  b.text(free_line("Iterations Limit:                 ", m.MAXITERATIONS));
  b.text(free_line("OD Demand Loading Factor:      ", m.DEMFACTOR));
  b.text(free_line("Start Time of Collecting Stats:", m.STATSTART));
  b.text(free_line("End Time of Collecting Stats:      ", m.STATEND));
  b.text(free_line("Iteration Number                  ", m.ITERATION));
  // The clock at the start of the last simulated interval.
  const float now = static_cast<float>(last - 1) * m.SIMINTERVAL;
  // With last = 601 and an interval of 0.1 this shows about 60; with last = 1 it shows 0.
  b.text(free_line("Current time:                      ", now));
  b.text(equal_line());
  b.text("");
}

// The figures of the travelling group and of both groups together; the
// closing lines appear only under the averages.
void write_group(Block& b, int32_t n, float time, float dist, float stop, bool closing_empty) {
  b.count(" Number of Vehicles             = ", n);
  b.value(" Total Travel Time w/o queuing  = ", time);
  b.value(" Total Trip Distances           = ", dist);
  b.value(" Total Stop Time                = ", stop);
  // Guards the divisions below: an empty group ends after its count and three totals, without the
  // closing rule.
  if (n <= 0) return;
  b.value(" Average Travel Time            = ", average(time, n));
  b.value(" Average Trip Distance          = ", average(dist, n));
  b.value(" Average Stop Time              = ", average(stop, n));
  // Vehicles without any travel time get their averages but no speed, which would divide by zero.
  if (time == 0.0f) return;
  b.value(" Average travel Speed           = ", speed(dist, time));
  b.text(equal_line());
  if (closing_empty) b.text("");
}

// With no arrived vehicle of the window the run has no average trip time:
// +infinity never compares below the best one, so such a run is never kept
// as the best solution.
float average_trip_time(const RunGroupSums& g) {
  if (g.NUMBEROUTNET <= 0) return std::numeric_limits<float>::infinity();
  // Takes the total with queuing, not TIMEOUTNET, so waiting to enter counts towards the trip
  // time.
  return average(g.TOTALTIMEOUTNET, g.NUMBEROUTNET);
}

// Unlike write_group, this also reports times with queuing and writes its closing rule and blank
// line even when no vehicle arrived.
void write_arrived(Model& m, Block& b, const RunGroupSums& g) {
  b.text(equal_line());
  b.text(free_line("Vehicles Outside the Network   "));
  b.text(hyphen_line());
  const int32_t n = g.NUMBEROUTNET;
  b.count(" Number of Vehicles             = ", n);
  b.value(" Total Travel Time w/o queuing  = ", g.TIMEOUTNET);
  b.value(" Total Travel Time w queuing    = ", g.TOTALTIMEOUTNET);
  b.value(" Total Trip Distances           = ", g.DISOUTNET);
  b.value(" Total Stop Time                = ", g.STOPTIMEOUTNET);
  if (n > 0) {
    b.value(" Average Travel Time            = ", average(g.TIMEOUTNET, n));
    b.value(" Average Trip Time              = ", average(g.TOTALTIMEOUTNET, n));
    b.value(" Average Trip Distance          = ", average(g.DISOUTNET, n));
    b.value(" Average Stop Time              = ", average(g.STOPTIMEOUTNET, n));
    // A nested test instead of an early return, because the average trip time and the closing
    // lines must still follow.
    if (g.TIMEOUTNET != 0.0f)
      b.value(" Average travel Speed           = ", speed(g.DISOUTNET, g.TIMEOUTNET));
  }
  // Set on every run, also an empty one, so no value of an earlier run survives. 1200 minutes over
  // 80 vehicles give 15, the same quotient as the printed Average Trip Time.
  m.AVGTTOUT = average_trip_time(g);
  b.text(equal_line());
  b.text("");
}

// The underline's length is stored apart from the title, so a changed title needs its hyphen count
// changed with it.
struct ClassTitle {
  const char* title;
  size_t hyphens;
};
// Indexed by class number minus one; the order must follow classes 1 to 5.
constexpr ClassTitle kClassTitles[5] = {
    {"Non-Responsive Vehicles", 23},   {"System Optimal Vehicles", 23},
    {"User Equilibrium Vehicles", 25}, {"En-Route Info Vehicles", 22},
    {"VMS-Responsive Vehicles", 23},
};

// Writes one cell for class c (1 to 5) and occupancy group o (1 LOV, 2 HOV). The title appears
// even when the cell is empty.
void write_class_cell(Model& m, Block& b, UnitFile& class_trips, int32_t c, int32_t o) {
  b.text("");
  b.text(free_line(kClassTitles[c - 1].title));
  b.text(free_line(std::string(kClassTitles[c - 1].hyphens, '-')));
  const int32_t n = m.NUMBERCLASS(c, o);
  // Leaving here avoids dividing by zero and also skips the cell's "fort.181" line.
  if (n == 0) {
    b.count(" Number of Vehicles           = ", 0);
    return;
  }
  b.count(" Number of Vehicles            = ", n);
  b.value(" Total Trip Time (min)         = ", m.TOTALTIMECLASS(c, o));
  b.value(" Total Travel Time (min)       = ", m.TIMECLASS(c, o));
  b.value(" Total Entry Queue Time (min)  = ", m.TIMEENTRY(c, o));
  b.value(" Total Trip Distance (ml)      = ", m.DISCLASS(c, o));
  b.value(" Total Stop Time (min)         = ", m.STOPTIMECLASS(c, o));
  const float trip = average(m.TOTALTIMECLASS(c, o), n);
  b.value(" Average Trip Time (min)       = ", trip);
  // The line carries the iteration and the average but neither class nor group. If just cells
  // (1,1) and (3,2) hold vehicles, the run adds two lines, told apart by their order alone.
  class_trips.write_line(free_line(m.ITERATION, trip));
  b.value(" Average Travel Time (min)     = ", average(m.TIMECLASS(c, o), n));
  b.value(" Average Entry Q Time (min)    = ", average(m.TIMEENTRY(c, o), n));
  b.value(" Average Stop Time (min)       = ", average(m.STOPTIMECLASS(c, o), n));
  b.value(" Average Trip Distance (ml)    = ", average(m.DISCLASS(c, o), n));
}

void write_classes(Model& m, Block& b) {
  UnitFile& class_trips = m.units.at(CLASSTRIP_UNIT);
  b.text(equal_line());
  b.text(free_line("For vehicles that have reached their destinations"));
  b.text(hyphen_line());
  // Group outside, class inside: this nesting fixes the order of the "fort.181" lines, LOV classes
  // first, then HOV.
  for (int32_t o = 1; o <= 2; ++o) {
    b.text("");
    if (o == 1) {
      b.text(free_line("LOV Vehicles"));
      b.text(hyphen_line());
    } else {
      b.text("");
      b.text(hyphen_line());
      b.text(free_line("HOV Vehicles"));
      b.text(hyphen_line());
    }
    for (int32_t c = 1; c <= 5; ++c) write_class_cell(m, b, class_trips, c, o);
  }
}

}  // namespace

// Every part appends to the same unit through one Block, so the order of the calls is the layout
// of the file. The class figures come from the model's own arrays, not from g.
void write_run_summary(Model& m, int32_t last, const RunGroupSums& g) {
  Block b(m.units.at(OUTMUC_UNIT));
  write_heading(m, b, last);

  b.text(equal_line());
  b.text(free_line("Vehicles Still in the Network   "));
  b.text(hyphen_line());
  write_group(b, g.NUMBERINNET, g.TIMEINNET, g.DISINNET, g.STOPTIMEINNET, true);

  write_arrived(m, b, g);

  b.text(equal_line());
  b.text(free_line(" For All Vehicles in the Network   "));
  b.text(hyphen_line());
  write_group(b, g.NUMBERALLNET, g.TIMEALLNET, g.DISALLNET, g.STOPTIMEALLNET, false);
  // Written here rather than by write_group, so the blank line also follows an empty group.
  b.text("");

  write_classes(m, b);
}

}  // namespace mervalton
