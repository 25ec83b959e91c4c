// The unit table of the input reader for a generated working directory,
// and the "system.dat" values a first run reads before its input, shared
// by the benchmarks that read a grid.
#pragma once

#include "core/units.h"
#include "model/model.h"

namespace mervalton::bench {

// Registers the reader's files on the model's unit table by fixed number, logs first, then stores
// the run settings directly in the model without reading "system.dat". The names carry no
// directory, so they depend on the process's working directory.
inline void open_grid_inputs(Model& m) {
  const char* names[] = {"network.dat",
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
  // Paired with names by position, so an insertion must go at the same index in both arrays. The
  // numbers are not in sequence: index 14, "demand_HOV.dat", gets 61, and index 15,
  // "TrafficFlowModel.dat", gets 55.
  const int units[] = {41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,
                       52, 53, 54, 61, 55, 56, 57, 60, 58, 59, 101};
  m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  m.units.open(Units::WARNING_LOG, "Warning.dat", OpenStatus::Unknown, UnitUse::Output);
  // The literal 22 is the length of both arrays and must change with them.
  for (int k = 0; k < 22; ++k) m.units.open(units[k], names[k], OpenStatus::Old, UnitUse::Input);
  // Unknown rather than Old here and for "path.dat": write_grid_network creates the 22 files above
  // but neither of these two.
  m.units.open(500, "vehicle.dat", OpenStatus::Unknown, UnitUse::Input);
  m.units.open(550, "path.dat", OpenStatus::Unknown, UnitUse::Input);
  // Matches the 30 that write_grid_network puts first in "system.dat".
  m.SIMHORIZON = 30.0f;
  m.LOADINGMODE = 1;
  m.AGGINTERVAL = 10;
  m.MAXDENSITY = 250;
  m.ENTRYFLOWRATE = 2000.0f;
}

}  // namespace mervalton::bench
