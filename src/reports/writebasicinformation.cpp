// The "Basic Information" section that opens a run's "SummaryStat.dat": an
// echo of what the run was given (network counts, control, metered ramps,
// solution mode, time periods, message signs, capacity reductions), so
// that a result file says which inputs produced it.
#include <string>

#include "core/free_format.h"
#include "core/number_format.h"
#include "model/call_trace.h"
#include "model/unit_numbers.h"
#include "reports/report_sections.h"
#include "reports/reports.h"

namespace mervalton {

namespace {

// Echoes the run's inputs as fixed-format lines into a unit that is already in the model's unit
// table; nothing here opens or closes it. WRITEBASICINFORMATION wraps that unit in one Section and
// hands it to the write_ functions in the order the blocks appear, with a row of stars between
// most of them. Each Section method sends a whole line at once, so output order is simply call
// order. The writers only read the model, except the control count, which uses NODETMP as scratch
// space. append_location stands outside the unnamed namespace, so other reports can form the same
// location text.
class Section {
 public:
  explicit Section(UnitFile& f) : f_(f) {}

  // Takes a line that is already complete, such as one that has been through free_line; free_text
  // is for raw text that still needs that step.
  void text(const std::string& line) { f_.write_line(line); }
  void free_text(const char* t) { f_.write_line(free_line(t)); }
  void blank() { f_.write_line(free_line()); }
  void separator() {
    f_.write_line(free_line(std::string(39, '*')));
    blank();
  }
  void title(const char* t, const std::string& underline) {
    free_text(t);
    f_.write_line(free_line(underline));
  }
  // label I7 (or another width)
  void count(const char* label, int32_t n, int w = 7) {
    // assign drops what the previous call left in line_, while the buffer's storage is used again
    // from line to line.
    line_.assign(label);
    append_int(line_, n, w);
    f_.write_line(line_);
  }
  void real(const char* label, float x, int w, int d) {
    line_.assign(label);
    append_fixed(line_, x, w, d);
    f_.write_line(line_);
  }
  void node_pair(const char* label, int32_t a, int32_t b) {
    line_.assign(label);
    append_int(line_, a, 7);
    line_ += "   -->";
    append_int(line_, b, 7);
    f_.write_line(line_);
  }

 private:
  UnitFile& f_;
  std::string line_;
};

void write_head_box(Section& s) {
  s.free_text(" ");
  const std::string stars = free_line(std::string(40, '*'));
  s.text(stars);
  s.free_text("*      Basic Information               *");
  s.text(stars);
  s.blank();
}

void write_network_data(Model& m, Section& s) {
  s.title("NETWORK DATA ", std::string(12, '-') + " ");
  // These are the _FILE counts, not the NOOFNODES that the control count loops over, so the two
  // blocks need not agree.
  s.count("    Number of Nodes                          : ", m.NOOFNODES_FILE);
  s.count("    Number of Links                          : ", m.NOOFARCS_FILE);
  s.count("    Number of Zones                          : ", m.NOOFZONES);
}

// Virtual nodes carry control type 0 and so never reach a count.
void write_control_data(Model& m, Section& s) {
  // NODETMP is a shared model array used here as one tally per control type. Without the clearing,
  // whatever it held before would be added to the counts; its earlier contents are lost.
  m.NODETMP.fill(0);
  for (int32_t n = 1; n <= m.NOOFNODES; ++n) {
    const int32_t type = m.NODE(n, 2);
    // The test also guards the subscript: a node whose type it refuses is left out, so the printed
    // counts may add up to less than NOOFNODES.
    if (is_control_type(type)) m.NODETMP(type) += 1;
  }
  s.title("INTERSECTION CONTROL DATA", std::string(25, '-'));
  s.count("    Number of No Control                     : ", m.NODETMP(CONTROL_NONE));
  s.count("    Number of Yield Signs                    : ", m.NODETMP(CONTROL_YIELD));
  s.count("    Number of 4-Way Stop Signs               : ", m.NODETMP(CONTROL_4WAYSTOP));
  s.count("    Number of 2-Way Stop Signs               : ", m.NODETMP(CONTROL_2WAYSTOP));
  s.count("    Number of Pretimed Control               : ", m.NODETMP(CONTROL_PRETIMED));
  // Dual-ring signals have no line of their own: 4 actuated and 2 dual-ring nodes print as 6.
  s.count("    Number of Actuated Control               : ",
          m.NODETMP(CONTROL_ACTUATED) + m.NODETMP(CONTROL_DUALRING));
}

void write_ramp_data(Model& m, Section& s) {
  s.title("RAMP DATA ", std::string(9, '-'));
  s.count("    Number of Metered Ramps : ", m.NOOFRAMPS);
  for (int32_t l = 1; l <= m.NOOFRAMPS; ++l) {
    s.blank();
    s.count("    Ramp Meter No.        ", l, 3);
    s.real("    Metering Start Time   ", m.RAMP_START(l), 7, 3);
    s.real("    Metering End Time     ", m.RAMP_END(l), 7, 3);
    // Columns 6 and 7 hold internal node numbers, as do 2 and 3 below. They must be valid
    // subscripts of NODENUM, which turns them into the numbers printed.
    s.node_pair("    Ramp Link             ", m.NODENUM(m.DETECTOR(l, 6)),
                m.NODENUM(m.DETECTOR(l, 7)));
    s.node_pair("    Freeway Detector Link ", m.NODENUM(m.DETECTOR(l, 2)),
                m.NODENUM(m.DETECTOR(l, 3)));
    s.real("    Alpha                 ", m.RAMP_PAR(l, 1), 7, 3);
    s.real("    Beta                  ", m.RAMP_PAR(l, 2), 7, 3);
    // vehicles per second per lane, shown per hour
    std::string line = "    Saturation Flow Rate  ";
    // The double constant makes the product a double, which is rounded to float once: a stored 0.5
    // gives 1800.000.
    append_fixed(line, static_cast<float>(m.RAMP_PAR(l, 3) * 3600.0), 10, 3);
    line += "   veh/hr/ln";
    s.text(line);
  }
}

void write_solution_mode(Model& m, Section& s) {
  s.title("SOLUTION MODE ", std::string(13, '-'));
  // Zero alone means one-shot; any other value takes the iterative branch, the only one that shows
  // the current iteration.
  if (m.MAXITERATIONS != 0) {
    s.free_text("   Execute Iterative Consistency Algorithm(Equlilbrium)");
    s.count("    Max. Number of Iterations                : ", m.MAXITERATIONS);
    s.count("    Current Iteration                        : ", m.ITERATION);
  } else {
    s.free_text("  Execute One-Shot Simulation Mode");
  }
  if (m.PATHINDEXMODE != 0) {
    s.free_text("  Best Path Mode is selected.");
  } else {
    s.free_text("  Random Path Mode is selected.");
    // The path count is shown for random mode only, as the best-path branch prints no number.
    s.count("    Number of paths that are sought                : ", m.NOOFKPATHS);
  }
}

void write_time_periods(Model& m, Section& s) {
  s.title("TIME PERIODS ", std::string(12, '-'));
  s.real("    Planning Horizon(min)                    : ", m.SIMHORIZON, 9, 1);
  s.count("    Aggregation Interval(# of Sim Int)       : ", m.AGGINTERVAL);
  s.count("    Assignment Interval(# of Sim Int)        : ", m.ASSIGNINTERVAL);
  // Printed even when it is 0, whereas the solution mode block leaves the limit out of a one-shot
  // run.
  s.count("    Max # of Iterations                      : ", m.MAXITERATIONS);
  s.real("    MUC Threshold (# of Vehicles)            : ", m.MUCTHRESHOLD, 9, 1);
  s.count("    Convergence Threshold(# of Violation)    : ", m.CONVTHRESHOLD);
  s.count("    Shortest Path Calculation Interval(# of Sim Int)    : ", m.KSPINTERVAL);
  s.count("    Shortest Path Updating Interval(# of Violation)    : ", m.KSPUPDATEINTERVAL);
}

void write_reduction(Section& s, int32_t up, int32_t down, float start, float end, float fraction) {
  std::string line = "       Location";
  append_location(line, up, down, start, end);
  line += ",  ";
  // The model holds a fraction and the line shows a percentage: 0.25 becomes 25.0.
  append_fixed(line, static_cast<float>(fraction * 100.0), 5, 1);
  line += " % Capacity Reduction";
  s.text(line);
}

void write_capacity_reduction(Model& m, Section& s) {
  s.title("CAPACITY REDUCTION ", std::string(18, '-') + " ");
  if (m.NOOFINCIDENTS > 0) {
    s.free_text("   -- Incident  --");
    for (int32_t i = 1; i <= m.NOOFINCIDENTS; ++i) {
      // An incident is stored by link, so its end nodes are looked up through IUNOD and IDNOD
      // before NODENUM gives their printed numbers. INCI holds start, end and fraction in columns
      // 1 to 3.
      const int32_t l = m.INCIL(i);
      write_reduction(s, m.NODENUM(m.IUNOD(l)), m.NODENUM(m.IDNOD(l)), m.INCI(i, 1), m.INCI(i, 2),
                      m.INCI(i, 3));
    }
  }
  if (m.NOOFWORKZONES > 0) {
    s.free_text("   -- Work Zone --");
    for (int32_t w = 1; w <= m.NOOFWORKZONES; ++w) {
      // A work zone carries its two end nodes itself, so no link look-up is needed, only the step
      // through NODENUM.
      const WORKZONE_REC& z = m.WORKZONE(w);
      write_reduction(s, m.NODENUM(z.WZ_UNODE), m.NODENUM(z.WZ_DNODE), z.WZ_START, z.WZ_END,
                      z.WZ_CAPREDUCTION);
    }
  }
  if (m.NOOFINCIDENTS == 0 && m.NOOFWORKZONES == 0)
    s.text("    No Capacity Reduction Scenario Was Specified ");
}

}  // namespace

// Adds to the line without clearing or ending it, so the caller puts its own label in front and
// may go on after the end time.
void append_location(std::string& line, int32_t up, int32_t down, float start, float end) {
  append_int(line, up, 5);
  line += "  --";
  append_int(line, down, 5);
  line += "   From min ";
  append_fixed(line, start, 5, 1);
  line += " To min ";
  append_fixed(line, end, 5, 1);
}

void WRITEBASICINFORMATION(Model& m) {
  note_call(m, "WRITEBASICINFORMATION");
  UnitFile& f = m.units.at(SUMMARY_UNIT);
  Section s(f);
  write_head_box(s);
  write_network_data(m, s);
  s.separator();
  write_control_data(m, s);
  s.separator();
  write_ramp_data(m, s);
  s.separator();
  write_solution_mode(m, s);
  s.separator();
  write_time_periods(m, s);
  // Writes to the file directly, not through the Section. The order still holds because the
  // Section never keeps back an unfinished line.
  write_sign_listing(m, f);
  s.separator();
  write_capacity_reduction(m, s);
}

}  // namespace mervalton
