// The cell lists of the iterative assignment, built once at the end of the
// first run: every user-equilibrium and system-optimal vehicle is filed under
// its origin zone, destination and departure interval, per occupancy class.
// Later runs re-simulate the same vehicles under the same numbers, so the
// lists serve every iteration and the policy files.
#include <array>
#include <new>

#include "assignment/assignment.h"
#include "assignment/muc_classes.h"
#include "core/alloc.h"
#include "core/free_format.h"
#include "core/run_stop.h"

namespace mervalton {

namespace {

constexpr const char* pause_prompt = "Press Enter to continue";

// Where a vehicle is filed: its class (or -1) and its cell, which may lie
// outside the tables.
struct Filing {
  int cls = -1;
  int64_t z = 0, d = 0, t = 0;
  bool zones_ok = false;     // origin and destination name a cell
  bool interval_ok = false;  // the departure falls within the horizon's intervals
};

Filing file_vehicle(const Model& m, int32_t v) {
  Filing f;
  f.z = m.JORIGIN(v);
  const int32_t dz = m.JDEST(v);
  if (dz >= 1 && dz <= m.NOOFZONES && m.MASTERDEST.contains(dz)) f.d = m.MASTERDEST(dz);
  f.zones_ok = f.z >= 1 && f.z <= m.NOOFZONES && f.d >= 1 && f.d <= m.NOOFDEST;
  f.t = muc_cell_interval(m, m.STIME(v));
  f.interval_ok = f.t >= 1 && f.t <= m.NOOFASSIGNINT;
  f.cls = muc_class_of(m.VEHCLASS(v), m.IOC(v));
  // A vehicle of an absent class has no tables to go into.
  if (f.cls >= 0 && !muc_class_present(m, f.cls)) f.cls = -1;
  return f;
}

bool listed(const Filing& f) {
  return f.cls >= 0 && f.zones_ok && f.interval_ok;
}

bool is_bus(const Model& m, int32_t v) {
  return m.VEHCLASS2(v) == 7;
}

// One vehicle array per class at its final length, each cell a slice of it
// in the cells' storage order. False when the storage cannot be had.
bool make_class_lists(Model& m, int c) {
  const CellTables& k = assignment_class(c).cells;
  const FArray<int32_t, 3>& count = m.*k.count;
  CellLists& list = m.*k.list;
  int64_t total = 0;
  for (int64_t i = 0; i < count.size(); ++i) {
    list.OFFSET.data()[i] = total;
    total += count.data()[i];
  }
  const std::string hook = std::string(k.list_name) + ".P";
  if (m.fail_allocation && m.fail_allocation(hook)) return false;
  try {
    list.VEH.assign(static_cast<size_t>(total), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

void OUTPUTMUC(Model& m) {
  // Fill cursors, in the order the lists are counted.
  std::array<FArray<int32_t, 3>, 4> cursor;
  for (int c : {kUELOV, kUEHOV, kSOLOV, kSOHOV}) {
    if (!muc_class_present(m, c)) continue;
    const std::string w = assignment_class(c).word;
    const std::string name = "TMPODT_NUM_VEH_" + w;
    detail::alloc_array(m, cursor[c], name.c_str(),
                        "allocate ODT_num_veh_" + w + " error - insufficient memory", m.NOOFZONES,
                        m.NOOFDEST, m.NOOFASSIGNINT, 0);
  }

  // Count pass. A vehicle whose cell lies outside the tables is reported and
  // then left out of every list.
  for (int32_t v = 1; v <= m.NOOFGENERATED; ++v) {
    if (is_bus(m, v)) continue;
    const Filing f = file_vehicle(m, v);
    if (!f.zones_ok) {
      log_error(m, free_line("error in outputmuc 1!"));
      console_pause(m, free_line(pause_prompt));
    }
    if (f.t > m.NOOFASSIGNINT) {
      log_error(m, free_line("error in outputmuc 2!"));
      console_pause(m, free_line(pause_prompt));
    }
    if (listed(f)) ++(m.*assignment_class(f.cls).cells.count)(f.z, f.d, f.t);
  }

  // Storage of the lists. A class whose storage cannot be had keeps no
  // vehicles: its counts go to 0, so no reader looks for them.
  std::array<bool, 4> filled{};
  for (int c : {kUELOV, kSOLOV, kUEHOV, kSOHOV}) {
    if (!muc_class_present(m, c)) continue;
    filled[c] = make_class_lists(m, c);
    if (filled[c]) continue;
    const CellTables& k = assignment_class(c).cells;
    log_error(m, free_line(std::string("allocate P() in ODT_veh_") + assignment_class(c).word +
                           " vector, error"));
    console_pause(m, free_line(pause_prompt));
    (m.*k.count).fill(0);
    (m.*k.list).OFFSET.fill(0);
    (m.*k.list).VEH.clear();
  }

  // Fill pass: vehicles in increasing number, so every list is in order.
  for (int32_t v = 1; v <= m.NOOFGENERATED; ++v) {
    if (is_bus(m, v)) continue;
    const Filing f = file_vehicle(m, v);
    if (!listed(f) || !filled[f.cls]) continue;
    const int32_t k = ++cursor[f.cls](f.z, f.d, f.t);
    (m.*assignment_class(f.cls).cells.list).at(f.z, f.d, f.t, k) = v;
  }
}

}  // namespace mervalton
