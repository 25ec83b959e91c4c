// Link attributes changed from outside during a run: each change of
// "new_network.dat" gives a link one set of attributes inside a time window
// and another outside it, re-applied at every interval while the file stays.
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input.h"
#include "input/run_inputs.h"
#include "model/call_trace.h"
#include "model/model.h"
#include "model/network_lookups.h"
#include "model/unit_numbers.h"

namespace mervalton {

namespace {

constexpr const char* NEW_NETWORK_FILE = "new_network.dat";
// Lanes are kept in one signed byte.
constexpr int32_t MAX_LANES = 127;

// One statement of a change: the link's end nodes (external numbers), the
// window in minutes, the length in feet, lanes, flow model, and the maximum
// service and saturation flows in vehicles per hour per lane.
enum Position { UP, DOWN, START, END, LENGTH, LANES, MODEL, MAXFLOW, SATFLOW, POSITIONS };
using Statement = std::array<int32_t, POSITIONS>;

// Marks a position that no change has supplied yet.
constexpr int32_t UNREAD = std::numeric_limits<int32_t>::min();

std::string change_error(int32_t k, const std::string& what) {
  return free_line("Error in new_network.dat, change " + std::to_string(k) + ": " + what);
}

// Values that a read does not supply keep those of the same position of the
// previous change; the first change has nothing to fall back on.
void read_statement(Model& m, UnitFile& f, Statement& v, int32_t k, const char* which) {
  FreeRead r(f);
  for (int32_t& x : v) r >> x;
  r.end();
  if (k != 1) return;
  const std::string expected =
      std::string("the nine integers of the ") + which + " values of change 1";
  if (!r.ok()) r.end_or_stop(m, expected);
  for (int32_t x : v)
    if (x == UNREAD) stop_read_error(m, NEW_NETWORK_FILE, r.line_number(), expected);
}

int32_t internal_node(Model& m, int32_t external) {
  if (external < 1 || external > MAX_NODE_NUMBER || !m.IDNUM.contains(external)) return 0;
  return m.IDNUM(external);
}

int32_t changed_link(Model& m, int32_t k, const Statement& v) {
  for (int32_t external : {v[UP], v[DOWN]})
    if (internal_node(m, external) == 0)
      STOP_RUN(m, change_error(k, "node " + std::to_string(external) + " is not in the network"));
  const int32_t l = GETFLINKFROMNODE(m, internal_node(m, v[UP]), internal_node(m, v[DOWN]));
  if (l == 0)
    STOP_RUN(m, change_error(k, "no link from node " + std::to_string(v[UP]) + " to node " +
                                    std::to_string(v[DOWN])));
  return l;
}

// Both statements are checked whatever the clock, so a bad file stops at
// the first interval that reads it.
void check_values(Model& m, int32_t k, const Statement& v, const char* which) {
  if (v[LANES] < 1 || v[LANES] > MAX_LANES)
    STOP_RUN(m, change_error(k, std::to_string(v[LANES]) + " lanes in the " + which +
                                    " values, lanes must be 1 to " + std::to_string(MAX_LANES)));
  // Snow is kept for 10 lanes of a link.
  if (m.SNOWACCUFLAG && v[LANES] > 10)
    STOP_RUN(m, change_error(k, std::to_string(v[LANES]) + " lanes in the " + which +
                                    " values, snow is kept for 10 lanes at most"));
  if (v[MODEL] < 1 || v[MODEL] > m.NOOFFLOWMODELS)
    STOP_RUN(m, change_error(k, "traffic flow model " + std::to_string(v[MODEL]) + " in the " +
                                    which + " values, TrafficFlowModel.dat has models 1 to " +
                                    std::to_string(m.NOOFFLOWMODELS)));
}

// Flows are given per lane and kept for the whole link.
void apply(Model& m, int32_t l, const Statement& v) {
  m.S(l) = static_cast<float>(v[LENGTH]) / 5280.0f;
  m.NLANES(l) = static_cast<int8_t>(v[LANES]);
  m.FLOWMODELNUM(l) = static_cast<int8_t>(v[MODEL]);
  const float lanes = static_cast<float>(m.NLANES(l));
  m.MAXFLOWRATEORIG(l) = static_cast<float>(v[MAXFLOW]) / 3600.0f * lanes;
  m.MAXFLOWRATE(l) = m.MAXFLOWRATEORIG(l);
  m.SATFLOWRATE(l) = static_cast<float>(v[SATFLOW]) / 3600.0f * lanes;
  m.XL(l) = lanes * m.S(l);
  mark_link_changed(m, l);
  // Over any incident or work zone: the link's rate is no longer one they
  // lowered, and a waiting vehicle's share of a crossing follows it again.
  drop_rate_before_events(m, l);
}

}  // namespace

void CHECK_NETWORK_UPDATE(Model& m) {
  note_call(m, "CHECK_NETWORK_UPDATE");
  if (GETFSIZE(m, NEW_NETWORK_FILE) < 1) return;
  if (!m.units.open(NEW_NETWORK_UNIT, NEW_NETWORK_FILE, OpenStatus::Old, UnitUse::Input))
    STOP_RUN(m, free_line("Error when opening new_network.dat"));
  UnitFile& f = m.units.at(NEW_NETWORK_UNIT);
  // Emptied by its writer after its size was taken.
  if (f.at_eof()) ERREADEOF(m, NEW_NETWORK_FILE);

  int32_t changes = 0;
  {
    FreeRead r(f);
    r >> changes;
    r.end_or_stop(m, "the number of link changes");
  }
  if (changes < 0)
    STOP_RUN(m, free_line("Error in new_network.dat: the number of link changes is " +
                          std::to_string(changes) + ", it cannot be negative"));

  Statement inside, outside;
  inside.fill(UNREAD);
  outside.fill(UNREAD);
  for (int32_t k = 1; k <= changes; ++k) {
    // Past the end of the file every further change would only repeat the
    // previous one.
    if (k > 1 && f.at_eof()) break;
    read_statement(m, f, inside, k, "in-window");
    read_statement(m, f, outside, k, "out-of-window");
    // The link and its window always come from the in-window values.
    const int32_t l = changed_link(m, k, inside);
    check_values(m, k, inside, "in-window");
    check_values(m, k, outside, "out-of-window");
    // Window ends in whole seconds; both ends belong to the window.
    const float start60 = static_cast<float>(int64_t{inside[START]} * 60);
    const float end60 = static_cast<float>(int64_t{inside[END]} * 60);
    const bool in_window = start60 <= m.SIMCLOCK && m.SIMCLOCK <= end60;
    apply(m, l, in_window ? inside : outside);
  }
  m.units.close(NEW_NETWORK_UNIT);
}

}  // namespace mervalton
