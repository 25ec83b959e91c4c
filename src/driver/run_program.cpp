// The end of the program: a fatal stop still closes every unit, so nothing
// written is lost, and removes the marker that tells a watcher the program
// is running.
#include "core/run_stop.h"
#include "driver/driver.h"

namespace mervalton {

int run_program(Model& m) {
  try {
    MAIN(m);
    // The units still connected (the logs, the reports of all runs) are
    // closed last; a write that fails there still ends the run as a stop.
    m.units.close_all();
    stop_if_write_failed(m);
  } catch (const RunStopped&) {
    m.units.close_all();
    m.platform.remove_file(m.path_of("Executing"));
    return 1;
  }
  return 0;
}

}  // namespace mervalton
