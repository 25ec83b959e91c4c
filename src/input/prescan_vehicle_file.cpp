// Before the first run reads its input, the vehicle list is read once from
// end to end for what only it tells: how many vehicles and stops there
// are, whether high-occupancy vehicles need a second occupancy class in
// the path search, which user classes (and so which assignments) occur, and
// whether trucks or high-occupancy vehicles occur, which "scenario.dat"
// must then list among its vehicle types. The scenario is then written
// anew in fixed columns with those types added; the new file takes the old
// one's place only once it is complete and on the disk, so a failure (a
// full disk, a crash) leaves the old file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/number_format.h"
#include "core/run_stop.h"
#include "input/input.h"
#include "input/input_records.h"
#include "input/vehicle_record.h"
#include "model/call_trace.h"
#include "model/unit_numbers.h"

namespace mervalton {

namespace {

constexpr const char* kScenario = "scenario.dat";

struct ScanResult {
  bool truck_seen = false;
  bool hov_seen = false;
};

[[noreturn]] void stop_unreadable(Model& m) {
  STOP_RUN(m, free_line("INPUT ERROR : vehicle.dat data file"));
}

// Steps 1-5: the vehicle list from end to end, then back to its top.
ScanResult scan_vehicle_list(Model& m) {
  UnitFile& f = m.units.at(VEHICLE_UNIT);
  {
    FreeRead r(f);
    r >> m.NOOFVEHICLES >> m.MAXINTDST;
  }
  FreeRead(f).end();  // the column heading
  if (m.MAXINTDST > 1 && (m.LOADINGMODE == 2 || m.LOADINGMODE == 3))
    STOP_RUN(m, free_line("This version doesnt allow loading trip"),
             free_line("chain with path. Please change setting"));

  ScanResult seen;
  VehicleFileRecord& r = m.VEHREC_SCAN;
  const int32_t n = m.NOOFVEHICLES;
  for (m.NOOFVEHREAD = 1; m.NOOFVEHREAD <= n; m.NOOFVEHREAD = m.NOOFVEHREAD + 1) {
    int64_t lines = 0;
    if (read_vehicle_fields(f, r, lines) != ReadStatus::Ok) stop_unreadable(m);
    check_vehicle_record(m, r);
    for (int32_t k = 1; k <= r.intde; ++k) {
      if (read_stop_record(f, r, k) != ReadStatus::Ok) stop_unreadable(m);
      // A zone may come back later in the chain, not right after itself.
      if (k >= 2 && r.JDEST_TMP(k) == r.JDEST_TMP(k - 1)) {
        const std::string a = free_line("error in vehicle.dat");
        const std::string b = free_line(" found the same dest in consecutive order");
        m.console(a);
        m.console(b);
        STOP_RUN(m, a, b);
      }
      check_stop_dwell(m, r, k);
    }
    if (r.vehtype == 2) seen.truck_seen = true;
    if (r.vehtype == 3) seen.hov_seen = true;
    if (r.ioc == 2) m.NOOFIOC = 2;
    if (r.usrcls == 4) m.ENROUTEFLAG = 1;
    if (r.usrcls == 2) m.SOFLAG = 1;
    if (r.usrcls == 3) m.UEFLAG = 1;
  }
  f.rewind();
  if (m.MAXITERATIONS > 0 && m.UEFLAG == 0 && m.SOFLAG == 0)
    STOP_RUN(m, free_line("Iterative consistent assignment mode is selected"),
             free_line("but there are no UE or SO vehicles specified"),
             free_line("in vehicle.dat"));
  return seen;
}

// Steps 6-8: "scenario.dat" read the way the input reader reads it, the
// interval in seconds kept only to be written back.
int32_t read_scenario_values(Model& m) {
  UnitFile& f = m.units.at(SCENARIO_UNIT);
  f.rewind();
  const int32_t seconds = read_scenario_header(m, f);

  // The records are written back as read; the input reader checks their
  // values when it reads the rewritten file.
  read_vehicle_types(m, f, VehicleTypeChecks::TypeOnly, StopLineForm::FreeFormat);
  return seconds;
}

// A field of the free-format records 1-6 in the width of the layout; a
// value too wide for it is written as wide as it needs, and a blank keeps
// it apart from the value before, so that the record reads back.
std::string free_field(const std::string& narrow, const std::string& wide, bool first) {
  std::string s = narrow.find('*') == std::string::npos ? narrow : wide;
  if (!first && (s.empty() || s[0] != ' ')) s.insert(0, 1, ' ');
  return s;
}
std::string real_field(float x, int w, int d, bool first = false) {
  std::string narrow, wide;
  append_fixed(narrow, x, w, d);
  append_fixed(wide, x, 0, d);
  return free_field(narrow, wide, first);
}
std::string int_field(int32_t v, int w, bool first = false) {
  std::string narrow, wide;
  append_int(narrow, v, w);
  append_int(wide, v, 0);
  return free_field(narrow, wide, first);
}

// A fraction of a vehicle-type record, in its 6 fixed columns: 3 decimals,
// or as many more as the value read from those columns had, so that class
// fractions such as 0.3333 still add up to 1; fewer for a value that
// would not fit.
std::string fraction_field(float x) {
  for (int d = 3; d <= 5; ++d) {
    std::string s;
    append_fixed(s, x, 6, d);
    if (s.find('*') == std::string::npos && std::strtof(s.c_str(), nullptr) == x) return s;
  }
  for (int d = 3; d >= 0; --d) {
    std::string s;
    append_fixed(s, x, 6, d);
    if (s.find('*') == std::string::npos) return s;
  }
  std::string s;
  append_fixed(s, x, 6, 3);
  return s;
}

// A listed vehicle type as read: 2I5, F6.3, I3, 5F6.3.
std::string type_line(const Model& m, int32_t t) {
  std::string s;
  append_int(s, t, 5);
  append_int(s, m.DEM_MODE(t), 5);
  s += fraction_field(m.DEM_FRAC(t));
  append_int(s, m.MUC_MODE(t), 3);
  for (int c = 1; c <= 5; ++c) s += fraction_field(m.MUC_FRAC(t, c));
  return s;
}

// A type the vehicle list adds: its own demand mode, no share of the
// demand table, the user-class fractions of type 1.
std::string added_type_line(int32_t t) {
  std::string s;
  append_int(s, t, 5);
  s += "    1 0.000  0";
  return s;
}

// Steps 9-15: the new scenario lines. Every listed type keeps its record;
// a truck or high-occupancy type the list holds and the file did not list
// gets the added line. Line 6 counts the lines that follow.
std::vector<std::string> scenario_lines(Model& m, int32_t seconds, const ScanResult& seen,
                                        std::array<bool, 4>& added) {
  added = {};
  if (m.VEH_TYPE(2) == 0 && seen.truck_seen) added[2] = true;
  if (m.VEH_TYPE(3) == 0 && seen.hov_seen) added[3] = true;
  for (int32_t t = 2; t <= 3; ++t)
    if (added[t]) m.VEH_TYPE(t) = 1;
  m.NOOFVEHTYPES = m.VEH_TYPE(1) + m.VEH_TYPE(2) + m.VEH_TYPE(3);

  std::vector<std::string> out;
  out.push_back(real_field(m.RIBF_DEFAULT, 4, 2, true) + real_field(m.IB_BOUND, 5, 2) +
                int_field(m.RANDSEED, 5) + int_field(m.PATHINDEXMODE, 5) +
                int_field(m.VMSPREEMPTMODE, 6));
  out.push_back(real_field(m.COM_FRAC, 4, 2, true));
  out.push_back(int_field(seconds, 4, true));
  out.push_back(int_field(m.KSPINTERVAL, 4, true) + int_field(m.KSPUPDATEINTERVAL, 6));
  out.push_back(real_field(m.STATSTART, 4, 2, true) + real_field(m.STATEND, 8, 2));
  out.push_back(int_field(m.NOOFVEHTYPES, 5, true));
  for (int32_t t = 1; t <= 3; ++t) {
    if (m.VEH_TYPE(t) != 1) continue;
    out.push_back(added[t] ? added_type_line(t) : type_line(m, t));
  }
  return out;
}

// Writes the new file beside the old one and moves it over it; the unit is
// connected again at the first record of whichever file is in place. The
// user's input is never left partial: until the rename it is the old file,
// after it the complete new one.
void replace_scenario(Model& m, const std::vector<std::string>& lines) {
  Units& u = m.units;
  u.close(SCENARIO_UNIT);
  std::string text;
  for (const auto& l : lines) (text += l) += '\n';
  const ReplaceResult r = m.platform.replace_file(m.path_of(kScenario), text);
  u.open(SCENARIO_UNIT, kScenario, OpenStatus::Old, UnitUse::Input);
  if (!r.in_place())
    STOP_RUN(m, free_line("scenario.dat could not be rewritten; it is left as it was"));
  // In place but not known to be on the disk.
  if (r.error != 0) STOP_RUN(m, write_failure_line({kScenario, r.error, false}));
}

}  // namespace

void PRESCAN_VEHICLE_FILE(Model& m) {
  note_call(m, "PRESCAN_VEHICLE_FILE");
  const ScanResult seen = scan_vehicle_list(m);
  const int32_t seconds = read_scenario_values(m);
  std::array<bool, 4> added{};
  const std::vector<std::string> lines = scenario_lines(m, seconds, seen, added);
  replace_scenario(m, lines);
  if (added[2])
    log_warning(m, free_line("Trucks are dectected in the network and scenario.dat is changed "
                             "accordingly."));
  if (added[3])
    log_warning(m, free_line("HOVs are dectected in the network and scenario.dat is changed "
                             "accordingly."));
}

}  // namespace mervalton
