// Disconnecting the standing units between runs, so that the next run reads
// every input from its start and rewrites its outputs. The warning log, the
// iteration report and the link volumes stay connected and so collect all
// runs.
#include "core/units.h"
#include "driver/driver.h"

namespace mervalton {

void CLOSEFILE(Model& m) {
  auto close = [&](std::initializer_list<int> units) {
    for (int u : units) m.units.close(u);
  };
  auto close_if_file = [&](int unit, const char* file) {
    if (m.file_exists(file)) m.units.close(unit);
  };

  close({41, 42, 43, 44, 45, 46, 47, 48, 49});
  close_if_file(449, "vsl.dat");
  close({50, 51, 52, 53, 54, 61, 55});
  close_if_file(551, "MaxDensity.dat");
  close({56, 57, 58, 59, 60, 95, 101, 97, 98, 18, 19});
  close({30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 500, 550, 188, 600, 700, 800, 900,
         Units::ERROR_LOG});
  close_if_file(400, "WAF.dat");
  close_if_file(401, "weather.dat");
  close_if_file(79, "ReversibleLane.dat");
  close_if_file(499, "vms_reversible.dat");
  close_if_file(80, "shoulder.dat");
  close_if_file(703, "predict.dat");
  close_if_file(778, "Linkforobs_SH.dat");
  close_if_file(611, "SnowAccuFactor.dat");
  close_if_file(612, "SnowplowRoutes.dat");
  close_if_file(613, "LinkToBeServed.dat");
}

}  // namespace mervalton
