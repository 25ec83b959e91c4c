// A working directory for the input reader: a copy of an example directory
// (or files written by the test), its units connected the way the run
// driver's file table connects them, and the run values that "system.dat"
// and the run-start reset give before the input is read.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/run_stop.h"
#include "input/input.h"
#include "test_support.h"

namespace mervalton::testing {

inline std::filesystem::path example_dir(const std::string& name) {
  return std::filesystem::path(MERVALTON_SOURCE_DIR) / "examples" / name;
}

// Every required input file, in the order of their units below.
inline const std::vector<std::string>& reader_input_files() {
  static const std::vector<std::string> names = {"network.dat",
                                                 "demand.dat",
                                                 "scenario.dat",
                                                 "control.dat",
                                                 "ramp.dat",
                                                 "incident.dat",
                                                 "movement.dat",
                                                 "leftcap.dat",
                                                 "vms.dat",
                                                 "bus.dat",
                                                 "pricing.dat",
                                                 "origin.dat",
                                                 "destination.dat",
                                                 "demand_truck.dat",
                                                 "demand_HOV.dat",
                                                 "TrafficFlowModel.dat",
                                                 "StopCap4Way.dat",
                                                 "StopCap2Way.dat",
                                                 "YieldCap.dat",
                                                 "WorkZone.dat",
                                                 "GradeLengthPCE.dat",
                                                 "output_option.dat"};
  return names;
}

struct InputRun {
  TestModel t;
  std::optional<RunStopped> stopped;

  explicit InputRun(const std::string& example = "small") {
    for (const auto& e : std::filesystem::directory_iterator(example_dir(example)))
      if (e.path().extension() == ".dat")
        std::filesystem::copy_file(e.path(), t.dir.path() / e.path().filename());
  }
  Model& m() { return t.m(); }

  std::vector<std::string> lines(const std::string& file) { return t.dir.lines(file); }
  void write_lines(const std::string& file, const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    t.dir.write(file, s);
  }
  // Replaces line n (1-based) of a file; a line past the end is appended.
  void set_line(const std::string& file, size_t n, const std::string& text) {
    auto l = lines(file);
    if (n > l.size()) l.resize(n);
    l[n - 1] = text;
    write_lines(file, l);
  }

  // The file table of the run driver, as far as the input reads it.
  void open_units() {
    Units& u = m().units;
    u.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
    u.open(Units::WARNING_LOG, "Warning.dat", OpenStatus::Unknown, UnitUse::Output);
    const int units[] = {41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,
                         52, 53, 54, 61, 55, 56, 57, 60, 58, 59, 101};
    for (size_t k = 0; k < reader_input_files().size(); ++k)
      u.open(units[k], reader_input_files()[k], OpenStatus::Old, UnitUse::Input);
    u.open(500, "vehicle.dat", OpenStatus::Unknown, UnitUse::Input);
    u.open(550, "path.dat", OpenStatus::Unknown, UnitUse::Input);
    m().MAXDENFLAG = m().file_exists("MaxDensity.dat") ? 1 : 0;
    if (m().MAXDENFLAG) u.open(551, "MaxDensity.dat", OpenStatus::Old, UnitUse::Input);
    if (m().file_exists("vsl.dat")) u.open(449, "vsl.dat", OpenStatus::Old, UnitUse::Input);
  }

  // "system.dat" of the small example and the run-start reset.
  void start_run() {
    Model& x = m();
    x.SIMHORIZON = 30.0f;
    x.LOADINGMODE = 1;
    x.AGGINTERVAL = 10;
    x.SEQLOADFLAG = 0;
    x.MAXDENSITY = 250;
    x.ENTRYFLOWRATE = 2000.0f;
    x.CURSIGPLAN = 1;
  }

  // Opens the units and reads; true when the input ended normally.
  bool run() {
    open_units();
    start_run();
    try {
      INPUT(m());
    } catch (const RunStopped& e) {
      stopped = e;
      m().units.flush_all();
      return false;
    }
    m().units.flush_all();
    return true;
  }

  std::vector<std::string> error_log() { return t.dir.lines("ErrorLog.dat"); }
  std::vector<std::string> warnings() { return t.dir.lines("Warning.dat"); }
};

}  // namespace mervalton::testing
