// The signal plan in force: one plan body of "control.dat" read into the
// node records, the phase rows with their timing, the movements each phase
// serves and the sign records of two-way-stop and yield nodes. Plans follow
// one another in the file, so each read goes on where the previous one
// stopped; a plan the file cannot describe stops the run before any table
// is indexed with its numbers.
#include <string>
#include <vector>

#include "core/alloc.h"
#include "core/fixed_layout.h"
#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "core/seconds_sum.h"
#include "input/input.h"
#include "input/read_signals_tables.h"
#include "model/call_trace.h"
#include "model/network_lookups.h"
#include "model/unit_numbers.h"

namespace mervalton {

namespace {

constexpr int32_t MAX_SIGNAL_PHASES = 11;   // phase rows a node has room for
constexpr int32_t MAX_PHASE_NUMBER = 8;     // phases the movement table holds
constexpr int32_t MAX_APPROACH_MOVES = 11;  // room of one approach's movement list

// The internal node of an external number; 0 for none (also outside the
// numbering range, so a number from the file never indexes past IDNUM).
int32_t node_index(const Model& m, int32_t ext) {
  if (ext < 1 || ext > MAX_NODE_NUMBER) return 0;
  return m.IDNUM(ext);
}

[[noreturn]] void stop_read(Model& m, const char* line) {
  STOP_RUN(m, free_line(line));
}

// A plan whose numbers do not fit the network or the tables.
template <class... A>
[[noreturn]] void stop_plan(Model& m, const A&... items) {
  STOP_RUN(m, free_line("Error in control.dat"), free_line(items...));
}

void plan_reset(Model& m) {
  m.KGPOINT.fill(0);
  if (m.CHECKSIGNAL.allocated()) m.CHECKSIGNAL.deallocate();
  ALLOC(m, m.CHECKSIGNAL, "allocate checksignal error - insufficient memory", m.NOOFNODES, 2, 0);
  m.ALMOV.fill(0);
  m.TMPMJAPH.fill(0);
  m.TMPMNAPH.fill(0);
  signal_tables_reset(m);
}

// Node records: one per node of "network.dat", in its order. Returns the
// number of phase rows the signalised nodes claim.
int32_t read_node_records(Model& m, UnitFile& f) {
  int32_t r = 1;
  int32_t signals = 0;
  for (int32_t i = 1; i <= m.NOOFNODES_FILE; ++i) {
    m.KGPOINT(i) = r;
    int32_t v[4] = {0, 0, 0, 0};
    {
      FreeRead rd(f);
      for (int32_t& x : v) rd >> x;
      if (rd.end() != ReadStatus::Ok) stop_read(m, "Error when reading control.dat");
    }
    const int64_t line = f.line_number();
    for (int32_t c = 1; c <= 4; ++c) m.NODE(i, c) = v[c - 1];
    const int32_t type = v[1];
    const int32_t phases = v[2];
    if (!is_control_type(type)) {
      STOP_RUN(m, free_line("Error in control.dat"),
               free_line("node", v[0], "     has an invalid control type"),
               free_line("the control type should be between 1 and 7"));
    }
    if (type == CONTROL_DUALRING && phases != 8) {
      STOP_RUN(m, free_line("Error in control.dat"),
               free_line("Need to provide for 8 phases for dual ring signals"),
               free_line("Check the number of phases entered for node", m.NODENUM(i)));
    }
    const int32_t n = node_index(m, v[0]);
    if (n == 0)
      stop_plan(m, "node", v[0], "     node record at line", line,
                "     is not a node of the network");
    // The controllers, the capacity rules and the phase records all take
    // record i as node i of "network.dat"; a record in another node's place
    // would give one node's control to another.
    if (n != i)
      stop_plan(m, "node", v[0], "     node record at line", line,
                "     stands in the place of node", m.NODENUM(i), "     of network.dat");
    // The offset and the green shares divide by the cycle; the phases must
    // fit the node's rows.
    if (type == CONTROL_PRETIMED || type == CONTROL_ACTUATED) {
      if (phases < 1 || phases > MAX_SIGNAL_PHASES)
        stop_plan(m, "node", v[0], "     node record at line", line, "     number of phases",
                  phases, "     is not between 1 and 11");
      if (v[3] < 1)
        stop_plan(m, "node", v[0], "     node record at line", line, "     cycle length", v[3],
                  "     is less than 1 second");
    }
    m.NODE(i, 1) = n;
    if (is_signal(type)) {
      ++signals;
      m.CHECKSIGNAL(signals, 1) = n;
      m.CHECKSIGNAL(signals, 2) = phases;
      r += phases;
    } else {
      signal_tables_open_node(m, n);
      if (type == CONTROL_YIELD || type == CONTROL_2WAYSTOP) ++m.NOOFTWOWAYNODES;
    }
  }
  m.KGPOINT(m.NOOFNODES_FILE + 1) = r;
  return r - 1;
}

// Which signal's rows a phase record continues, and whether the signal
// before it got all its phases.
struct PhaseCursor {
  int32_t entry = 1;
  int32_t rows = 0;
};

void check_phase_sequence(Model& m, int32_t n, PhaseCursor& cur) {
  if (n == m.CHECKSIGNAL(cur.entry, 1)) {
    ++cur.rows;
    return;
  }
  if (cur.rows != m.CHECKSIGNAL(cur.entry, 2)) {
    STOP_RUN(m, free_line("error in matching signals"),
             free_line("node", m.NODENUM(m.CHECKSIGNAL(cur.entry, 1)),
                       "   has missing or incorrect phasing info"),
             free_line("Please check control.dat"));
  }
  cur.rows = 1;
  ++cur.entry;
}

// One movement record of approach a of phase row `row` of signal node n.
void read_movement_record(Model& m, UnitFile& f, int32_t row, int32_t a) {
  int32_t u = 0, g = 0, p = 0, k = 0;
  {
    FreeRead rd(f);
    rd >> u >> g >> p >> k;
    if (!rd.ok()) stop_read(m, "Error when reading phasing in control.dat");
    if (k < 0 || k > MAX_APPROACH_MOVES) {
      rd.end();
      stop_plan(m, "node", g, "     movement record at line", f.line_number(),
                "     number of movements", k, "     is not between 0 and 11");
    }
    for (int32_t e = 1; e <= k; ++e) rd >> m.ALMOV(a, e);
    if (rd.end() != ReadStatus::Ok) stop_read(m, "Error when reading phasing in control.dat");
  }
  const int64_t line = f.line_number();
  const int32_t c = m.NSIGN(row, 5 + a);
  if (node_index(m, u) != m.IUNOD(c)) {
    static const FixedLayout kWrongInbound(
        "('inbound node',I5,' for node',I5,' at phase',I5,' is not correct')");
    STOP_RUN(m, fixed_line(kWrongInbound, u, g, p));
  }
  const int32_t gi = node_index(m, g);
  if (gi == 0)
    stop_plan(m, "node", g, "     movement record at line", line,
              "     is not a node of the network");
  if (p < 1 || p > MAX_PHASE_NUMBER)
    stop_plan(m, "node", g, "     movement record at line", line, "     phase number", p,
              "     is not between 1 and 8");
  const int32_t connectors = signal_node_connectors(m, gi);
  if (k + connectors > MAX_APPROACH_MOVES)
    stop_plan(m, "node", g, "     movement record at line", line, "     movements", k,
              "     and destination connectors", connectors, "     are more than 11");
  for (int32_t e = 1; e <= k; ++e)
    if (m.ALMOV(a, e) > 0) m.ALMOV(a, e) = node_index(m, m.ALMOV(a, e));
  signal_tables_mark(m, a, c, p, gi, k);
}

// One phase record (and the movement records of its approaches); returns
// the line of the phase record itself.
int64_t read_phase_row(Model& m, UnitFile& f, int32_t row, int32_t start, PhaseCursor& cur) {
  int32_t v[14] = {};
  {
    FreeRead rd(f);
    for (int32_t j = 0; j < 10; ++j) rd >> v[j];
    if (rd.end() != ReadStatus::Ok) stop_read(m, "Error when reading control.dat");
  }
  const int64_t line = f.line_number();
  const int32_t big_n = v[0];
  const int32_t n = node_index(m, big_n);
  if (n == 0)
    stop_plan(m, "node", big_n, "     phase record at line", line,
              "     is not a node of the network");
  const int32_t type = m.NODE(n, 2);
  // A dual-ring phase carries four more values after the first ten on its
  // line: read the line again for all fourteen.
  if (type == CONTROL_DUALRING) {
    f.backspace();
    FreeRead rd(f);
    for (int32_t& x : v) rd >> x;
    if (rd.end() != ReadStatus::Ok) stop_read(m, "Error when reading control.dat");
    m.LEAD_FLAG(row) = v[10];
    m.STAY_IN_GREEN(row) = v[11];
    m.DUAL_ENTRY(row) = v[12];
    m.DUAL_OFFSET(row) = v[13];
  }
  for (int32_t c = 1; c <= 9; ++c) m.NSIGN(row, c) = v[c];

  // Half the amber counts as green, so an odd amber lengthens the phase by a
  // second; a fixed-time node's maximum green is its offset and stays.
  const int32_t h = NINT(static_cast<float>(m.NSIGN(row, 4)) * 0.5f);
  if (type != CONTROL_PRETIMED) m.NSIGN(row, 2) = seconds_sum(m.NSIGN(row, 2), h);
  m.NSIGN(row, 3) = seconds_sum(m.NSIGN(row, 3), h);
  m.NSIGN(row, 4) = h;

  check_phase_sequence(m, n, cur);

  const int32_t phase = m.NSIGN(row, 1);
  const int32_t approaches = m.NSIGN(row, 5);
  int32_t counted = 0;
  for (int32_t j = 6; j <= 9; ++j)
    if (m.NSIGN(row, j) != 0) ++counted;
  if (counted != approaches) {
    STOP_RUN(m, free_line("Number of inbound links for node", big_n),
             free_line("is not specified correctly"), free_line("Phase", phase),
             free_line("Read as ", approaches, "counted as", counted));
  }
  if (phase < 1 || phase > MAX_PHASE_NUMBER)
    stop_plan(m, "node", big_n, "     phase record at line", line, "     phase number", phase,
              "     is not between 1 and 8");

  const int32_t as_read[4] = {v[6], v[7], v[8], v[9]};
  for (int32_t j = 6; j <= 9; ++j)
    if (m.NSIGN(row, j) > 0) m.NSIGN(row, j) = node_index(m, m.NSIGN(row, j));
  m.NSIGN(row, 12) = start;
  m.NSIGN(row, 13) = start;
  m.NSIGN(row, 14) = start;

  for (int32_t a = 1; a <= approaches; ++a) {
    const int32_t link = GETFLINKFROMNODE(m, m.NSIGN(row, 5 + a), n);
    if (link == 0) {
      static const FixedLayout kNoLink("('signal node',I7,' Phase',I3,' inbound nodes',3I10)");
      STOP_RUN(m, free_line("error in signal file, link doesnt exist"),
               free_line("inbound", as_read[a - 1], "signal node", big_n),
               fixed_line(kNoLink, big_n, phase, as_read[0], as_read[1], as_read[2]));
    }
    m.NSIGN(row, 5 + a) = link;
  }
  for (int32_t a = 1; a <= approaches; ++a) read_movement_record(m, f, row, a);
  return line;
}

// A dual-ring node moves its plan start back by its offset within the
// cycle, which takes a cycle of at least a second; without an offset the
// cycle length is never used, so it may be anything. The rows checked are
// the ones the controller takes: the first row of every dual-ring node.
void check_dual_ring_offsets(Model& m, const std::vector<int64_t>& row_line) {
  for (int32_t i = 1; i <= m.NOOFNODES_FILE; ++i) {
    if (m.NODE(i, 2) != CONTROL_DUALRING) continue;
    const int32_t row = m.KGPOINT(i);
    const int32_t offset = m.DUAL_OFFSET(row);
    const int32_t cycle = m.NODE(i, 4);
    if (offset != 0 && cycle < 1)
      stop_plan(m, "node", m.NODENUM(i), "     phase record at line",
                row_line[static_cast<size_t>(row)], "     offset", offset, "     cycle length",
                cycle, "     is less than 1 second");
  }
}

// The link of one (upstream, downstream) pair of a sign record; the
// downstream node must be a node of the network.
int32_t sign_pair_link(Model& m, int32_t sign, const char* record, int32_t up, int32_t down,
                       int64_t line) {
  const int32_t d = node_index(m, down);
  if (d == 0)
    stop_plan(m, "node", sign, record, line, "     approach", up, down,
              "     ends at no node of the network");
  return GETFLINKFROMNODE(m, node_index(m, up), d);
}

void read_sign_section(Model& m, UnitFile& f) {
  const int32_t signs = m.NOOFTWOWAYNODES;
  if (f.at_eof()) stop_read(m, "end of file when reading 2-way/yield control.dat");
  if (FreeRead(f).end() != ReadStatus::Ok)
    stop_read(m, "Error when reading 2-way/yield in control.dat");

  if (m.SIGNDATA.allocated()) m.SIGNDATA.deallocate();
  if (m.SIGNAPPRH.allocated()) m.SIGNAPPRH.deallocate();
  ALLOC(m, m.SIGNDATA, "allocate signdata error - insufficient memory", signs, SIGNDATA_REC{});
  ALLOC(m, m.SIGNAPPRH, "allocate signapprh error - insufficient memory", signs, SIGNAPPRH_REC{});

  std::vector<uint8_t> has_sign(static_cast<size_t>(m.NOOFNODES) + 1, 0);
  for (int32_t k = 1; k <= signs; ++k) {
    SIGNDATA_REC& sd = m.SIGNDATA(k);
    SIGNAPPRH_REC& sa = m.SIGNAPPRH(k);
    if (f.at_eof()) stop_read(m, "end of file when reading 2-way/yield control.dat");
    {
      FreeRead rd(f);
      rd >> sd.SIGNODE >> sd.NOOFMAJOR >> sd.NOOFMINOR;
      if (rd.end() != ReadStatus::Ok) stop_read(m, "Error when reading 2-way/yield in control.dat");
    }
    int64_t line = f.line_number();
    // The conflicting flow of a minor approach is a mean over the majors.
    if (sd.NOOFMAJOR < 1 || sd.NOOFMAJOR > 4)
      stop_plan(m, "node", sd.SIGNODE, "     sign record at line", line,
                "     number of major approaches", sd.NOOFMAJOR, "     is not between 1 and 4");
    if (sd.NOOFMINOR < 0 || sd.NOOFMINOR > 4)
      stop_plan(m, "node", sd.SIGNODE, "     sign record at line", line,
                "     number of minor approaches", sd.NOOFMINOR, "     is not between 0 and 4");
    if (const int32_t n = node_index(m, sd.SIGNODE); n > 0) has_sign[static_cast<size_t>(n)] = 1;

    if (f.at_eof()) stop_read(m, "end of file when reading 2-way/yield control.dat");
    {
      FreeRead rd(f);
      for (int32_t e = 1; e <= 2 * sd.NOOFMAJOR; ++e) rd >> m.TMPMJAPH(e);
      if (rd.end() != ReadStatus::Ok) stop_read(m, "Error when reading 2-way/yield in control.dat");
    }
    line = f.line_number();
    for (int32_t e = 1; e <= sd.NOOFMAJOR; ++e) {
      const int32_t up = m.TMPMJAPH(2 * e - 1);
      const int32_t down = m.TMPMJAPH(2 * e);
      sa.MAJOR[e - 1] = sign_pair_link(m, sd.SIGNODE, "     major record at line", up, down, line);
      if (sa.MAJOR[e - 1] == 0)
        stop_plan(m, "node", sd.SIGNODE, "     major record at line", line, "     approach", up,
                  down, "     is not a link of the network");
    }
    {
      FreeRead rd(f);
      for (int32_t e = 1; e <= 2 * sd.NOOFMINOR; ++e) rd >> m.TMPMNAPH(e);
      if (rd.end() != ReadStatus::Ok) stop_read(m, "Error when reading 2-way/yield in control.dat");
    }
    line = f.line_number();
    for (int32_t e = 1; e <= sd.NOOFMINOR; ++e)
      sa.MINOR[e - 1] = sign_pair_link(m, sd.SIGNODE, "     minor record at line",
                                       m.TMPMNAPH(2 * e - 1), m.TMPMNAPH(2 * e), line);
  }

  // The two-way-stop and yield capacities look the node's record up.
  for (int32_t i = 1; i <= m.NOOFNODES_FILE; ++i) {
    const int32_t type = m.NODE(i, 2);
    if ((type == CONTROL_YIELD || type == CONTROL_2WAYSTOP) && !has_sign[static_cast<size_t>(i)])
      stop_plan(m, "node", m.NODENUM(i), "     control type", type,
                "     has no sign record in the 2-way/yield section ending at line",
                f.line_number());
  }
}

// The fixed-time and dual-ring nodes lay their phases out from the plan's
// offset when the clock first reaches the plan's start.
void mark_offsets_pending(Model& m, float start_clock) {
  m.plan_start_clock = start_clock;
  m.offset_pending.assign(static_cast<size_t>(m.NOOFNODES) + 1, 0);
  for (int32_t i = 1; i <= m.NOOFNODES_FILE; ++i)
    if (m.NODE(i, 2) == CONTROL_PRETIMED || m.NODE(i, 2) == CONTROL_DUALRING)
      m.offset_pending[static_cast<size_t>(i)] = 1;
}

}  // namespace

void READ_SIGNALS(Model& m) {
  note_call(m, "READ_SIGNALS");
  UnitFile& f = m.units.at(CONTROL_UNIT);

  plan_reset(m);
  const int32_t rows = read_node_records(m, f);

  const float start_clock = m.STRTSIG(m.CURSIGPLAN) * 60.0f;
  const int32_t start = INT(start_clock);
  PhaseCursor cur;
  std::vector<int64_t> row_line(static_cast<size_t>(rows) + 1, 0);
  for (int32_t row = 1; row <= rows; ++row)
    row_line[static_cast<size_t>(row)] = read_phase_row(m, f, row, start, cur);
  check_dual_ring_offsets(m, row_line);

  if (m.NOOFTWOWAYNODES > 0) read_sign_section(m, f);

  signal_tables_close(m);
  mark_offsets_pending(m, start_clock);
  m.CHECKSIGNAL.deallocate();
  // Control types, prevented movements, green shares and sign records are
  // the plan's: nothing worked out under the plan before holds.
  mark_all_links_changed(m);
  m.greens_granted = 0;
}

}  // namespace mervalton
