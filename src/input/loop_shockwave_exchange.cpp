// Speed harmonisation coupled to an outside shockwave predictor: at its
// exchange intervals the simulation waits for the predictor's file of the
// current minute and takes from it when which link switches to which flow
// model. The flow-model update applies the events; this step changes no link.
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/alloc.h"
#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "core/units.h"
#include "input/run_inputs.h"
#include "model/call_trace.h"
#include "model/model.h"
#include "model/unit_numbers.h"

namespace mervalton {

namespace {

constexpr int POLL_SECONDS = 2;

// The predictor names its file after the end of the interval in whole
// minutes, except at the first interval, which asks for minute 0. The whole
// number is written however many digits it has.
std::filesystem::path shockwave_name(const Model& m, int32_t i) {
  const int32_t minute = i == 1 ? 0 : NINT(static_cast<float>(i) * m.SIMINTERVAL);
  return std::filesystem::path("predictiveinfo") /
         ("shockwave_SH_" + std::to_string(minute) + ".dat");
}

// The name the operator sees while the run waits: where the predictor must
// put the file.
std::filesystem::path shown_path(const Model& m, const std::filesystem::path& full) {
  if (full.is_absolute()) return full;
  return (m.platform.current_directory() / full).lexically_normal();
}

// The file is taken as soon as it exists. The test inside the wait comes
// before its sleep, so once the file is seen one more line and one more
// sleep follow.
void wait_for(Model& m, const std::filesystem::path& full) {
  const std::string waiting = free_line("waiting for ", shown_path(m, full).string());
  bool present = m.platform.file_exists(full);
  while (!present) {
    present = m.platform.file_exists(full);
    m.console(waiting);
    m.platform.sleep_seconds(POLL_SECONDS);
  }
}

// The events index the link tables and the flow-model tables of every
// later simulation step.
void check_event(Model& m, const std::string& name, int64_t record, int32_t e) {
  const auto line = static_cast<int32_t>(record);
  if (m.LINK_SH(e) < 1 || m.LINK_SH(e) > m.NOOFARCS)
    STOP_RUN(
        m, free_line("Error in " + name + " line", line, ": link", m.LINK_SH(e), "does not exist"));
  if (m.FLOWMODEL_SH(e) < 1 || m.FLOWMODEL_SH(e) > m.NOOFFLOWMODELS)
    STOP_RUN(m, free_line("Error in " + name + " line", line, ": traffic flow model",
                          m.FLOWMODEL_SH(e), "does not exist"));
}

}  // namespace

void loop_shockwave_exchange(Model& m, int32_t i) {
  // The run's call-order tests follow this step too.
  note_call(m, "loop_shockwave_exchange", i);
  const std::string name = shockwave_name(m, i).string();
  const std::filesystem::path full = m.path_of(name);
  wait_for(m, full);

  if (!m.units.open(SHOCKWAVE_UNIT, name, OpenStatus::Old, UnitUse::Input))
    STOP_RUN(m, free_line("Error when opening shockwave_SH"));
  UnitFile& f = m.units.at(SHOCKWAVE_UNIT);

  int32_t count = m.NOOFSHEVENTS;
  {
    FreeRead rd(f);
    rd >> count;
    rd.end_or_stop(m, "the number of events");
  }
  // The heading line. A file with no events needs none.
  FreeRead heading(f);
  heading.end();

  // A negative count is a table without events.
  m.NOOFSHEVENTS = count > 0 ? count : 0;
  m.LINK_SH.deallocate();
  m.TIME_SH.deallocate();
  m.FLOWMODEL_SH.deallocate();
  ALLOC(m, m.LINK_SH, "link_SH error - insufficient memory", ext(m.NOOFSHEVENTS), 0);
  ALLOC(m, m.TIME_SH, "time_SH error - insufficient memory", ext(m.NOOFSHEVENTS), 0.0f);
  ALLOC(m, m.FLOWMODEL_SH, "flowmodel_SH error - insufficient memory", ext(m.NOOFSHEVENTS), 0);

  for (int32_t e = 1; e <= m.NOOFSHEVENTS; ++e) {
    {
      FreeRead rd(f);
      rd >> m.TIME_SH(e) >> m.LINK_SH(e) >> m.FLOWMODEL_SH(e);
      rd.end_or_stop(m, "an event time, a link number and a traffic flow model number");
    }
    check_event(m, name, f.line_number(), e);
  }
}

}  // namespace mervalton
