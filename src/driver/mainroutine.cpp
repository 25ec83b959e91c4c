// The main routine. Until the run driver is built it only connects the two
// logs (emptied at the start of an execution, so no stale lines remain).
#include "core/free_format.h"
#include "core/run_stop.h"
#include "core/units.h"
#include "driver/driver.h"

namespace mervalton {

void MAIN(Model& m) {
  if (!m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output))
    STOP_RUN(m, free_line("Error when opening ErrorLog.dat"));
  if (!m.units.open(Units::WARNING_LOG, "Warning.dat", OpenStatus::Unknown, UnitUse::Output))
    STOP_RUN(m, free_line("Error when opening Warning.dat"));
}

}  // namespace mervalton
