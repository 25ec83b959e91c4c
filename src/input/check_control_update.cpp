// A new timetable of signal-plan start times, dropped into the working
// directory by an outside process during a run, replaces the one of
// "control.dat"; the plan bodies still come from "control.dat" one by one.
#include <cstdint>
#include <limits>
#include <string>

#include "core/alloc.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input.h"
#include "input/run_inputs.h"
#include "model/call_trace.h"
#include "model/model.h"
#include "model/unit_numbers.h"

namespace mervalton {

namespace {

constexpr const char* NEW_CONTROL_FILE = "new_control.dat";

}  // namespace

void CHECK_CONTROL_UPDATE(Model& m) {
  note_call(m, "CHECK_CONTROL_UPDATE");
  // The writer completes the file before it shows a size.
  if (GETFSIZE(m, NEW_CONTROL_FILE) < 1) return;
  m.NEWPLANFLAG = 1;
  if (!m.units.open(NEW_CONTROL_UNIT, NEW_CONTROL_FILE, OpenStatus::Old, UnitUse::Input))
    STOP_RUN(m, free_line("Error when opening new_control.dat"));
  UnitFile& f = m.units.at(NEW_CONTROL_UNIT);

  // A count that cannot be read leaves the plan count of the timetable in
  // force.
  read_or_warn(m, f, ReadField{"the number of signal plans", m.NOOFSIGPLANS});
  // The timetable needs one entry past its last plan, the time at which
  // that plan would end.
  const std::string count_error =
      "Error in new_control.dat: the number of signal plans is " + std::to_string(m.NOOFSIGPLANS);
  if (m.NOOFSIGPLANS < 0) STOP_RUN(m, free_line(count_error + ", it cannot be negative"));
  if (m.NOOFSIGPLANS == std::numeric_limits<int32_t>::max())
    STOP_RUN(m, free_line(count_error + ", it leaves no room for the end of the last plan"));

  if (m.STRTSIG.allocated() && !m.STRTSIG.deallocate())
    STOP_RUN(m, free_line("deallocate strtsig error - insufficient memory"));
  // Every start time the file does not supply stays 0.0.
  ALLOC(m, m.STRTSIG, "allocate strtsig error - insufficient memory", ext_plus1(m.NOOFSIGPLANS),
        0.0f);
  {
    FreeRead r(f);
    // From the first value that fails nothing more is taken.
    for (int32_t p = 1; p <= m.NOOFSIGPLANS && r.ok(); ++p) r >> m.STRTSIG(p);
    r.end();
  }
  // The last plan never ends within the run.
  m.STRTSIG(int64_t{m.NOOFSIGPLANS} + 1) = m.SIMHORIZON + m.SIMHORIZON;
  // No plan of the new timetable is in force until the loop reaches its
  // first start time.
  m.CURSIGPLAN = 0;

  // Consumed: the next interval must not take the same timetable again.
  m.units.close(NEW_CONTROL_UNIT);
  const auto path = m.path_of(NEW_CONTROL_FILE);
  if (!m.platform.remove_file(path) && m.platform.file_exists(path))
    STOP_RUN(m, free_line("Error when deleting new_control.dat"));
}

}  // namespace mervalton
