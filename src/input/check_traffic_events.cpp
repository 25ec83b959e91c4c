// The event-reload run mode: the incidents and message signs are taken
// again from "incident.dat" and "vms.dat", as they stand now, with every
// incident back to not yet started.
#include <cstdint>
#include <string>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "core/units.h"
#include "input/input_records.h"
#include "input/input_support.h"
#include "input/run_inputs.h"
#include "model/model.h"
#include "model/network_lookups.h"
#include "model/storage.h"

namespace mervalton {

namespace {

// The input reader leaves these files open after its own reading;
// connecting them afresh reads each from its first record, and reads what
// the file holds now.
UnitFile& open_from_first_record(Model& m, int unit, const char* name) {
  m.units.close(unit);
  if (!m.units.open(unit, name, OpenStatus::Old, UnitUse::Input))
    STOP_RUN(m, free_line(std::string("Error when opening ") + name));
  return m.units.at(unit);
}

// Record 1: the count that sizes the tables. Every record behind it takes
// at least one byte of the file, so a count above the file's size cannot be
// met and would only ask for memory.
int32_t read_count(Model& m, UnitFile& f, const char* name, const char* what) {
  if (f.at_eof()) ERREADEOF(m, name);
  int32_t n = 0;
  {
    FreeRead rd(f);
    rd >> n;
    rd.end_or_stop(m, std::string("the ") + what);
  }
  if (n < 0 || n > m.file_size(name)) {
    STOP_RUN(m, free_line(std::string("INPUT ERROR : ") + name + " line",
                          static_cast<int32_t>(f.line_number()), std::string(": ") + what, n,
                          "is negative or more than the file holds"));
  }
  return n;
}

void reload_incidents(Model& m) {
  UnitFile& f = open_from_first_record(m, INCIDENT_UNIT, "incident.dat");
  m.NOOFINCIDENTS = read_count(m, f, "incident.dat", "number of incidents");

  if (m.INCI.allocated()) {
    m.INCISTARTFLAG.deallocate();
    m.INCI.deallocate();
    m.INCIL.deallocate();
    m.INCILIST.deallocate();
    m.ITP.deallocate();
  }
  // Nothing has started: the started list and its work copy are empty.
  m.NOOFACTINCIDENTS = 0;
  make_incident_tables(m, "allocate incistartflag error - insufficient memory");

  read_incident_records(m, f, StopLineForm::FreeFormat);
  m.units.close(INCIDENT_UNIT);
}

[[noreturn]] void stop_subpath_error(Model& m, int32_t i) {
  STOP_RUN(m, free_line("error in", i, "th  VMS"),
           free_line("error in Type 2 VMS subpath specification"));
}

// A detour subpath starts where the sign's link ends; its links join
// consecutive nodes, 0 where no link does.
void reload_subpath(Model& m, UnitFile& f, int32_t i, int32_t down) {
  const int32_t n = m.VMS(i, 3);
  if (n > MAX_SUBPATH_NODES) {
    STOP_RUN(m, free_line("INPUT ERROR : vms.dat subpath of VMS number", i,
                          "has more than 100 nodes:", n));
  }
  // A subpath without nodes cannot start at the downstream node.
  if (n < 1) stop_subpath_error(m, i);
  {
    FreeRead rd(f);
    for (int32_t k = 1; k <= n; ++k) rd >> m.VMSTYPETWOPATH(i, k).SUBPATH_NODE;
    rd.end_or_stop(m, std::to_string(n) + " node numbers of the detour subpath");
  }
  if (m.VMSTYPETWOPATH(i, 1).SUBPATH_NODE != down) stop_subpath_error(m, i);
  m.VMS(i, 2) = 100;
  for (int32_t j = 1; j <= n - 1; ++j) {
    SUBPATH_REC& p = m.VMSTYPETWOPATH(i, j);
    p.SUBPATH_LINK = link_between(m, p.SUBPATH_NODE, m.VMSTYPETWOPATH(i, j + 1).SUBPATH_NODE);
  }
}

void reload_sign(Model& m, UnitFile& f, int32_t i) {
  int32_t up = 0, down = 0;
  {
    FreeRead rd(f);
    rd >> m.VMSTYPE(i) >> up >> down >> m.VMS(i, 2) >> m.VMS(i, 3) >> m.VMS_START(i) >>
        m.VMS_END(i);
    rd.end_or_stop(m, "sign type, two node numbers, two parameters, start and end");
  }
  const int32_t type = m.VMSTYPE(i);
  // The sign logic knows seven kinds of message.
  if (!is_sign_type(type)) {
    STOP_RUN(
        m, free_line("INPUT ERROR : vms.dat sign type", type, "of VMS number", i, "is not 1 to 7"));
  }
  if (is_detour_sign(type)) reload_subpath(m, f, i, down);
  if (type == VMSTYPE_CONGESTIONWARNING) {
    // the share of drivers who respond, and how a responding driver is
    // given a new path
    if (m.VMS(i, 2) > 100 || m.VMS(i, 2) < 0) {
      STOP_RUN(m, free_line("Error in vms.dat type 3"),
               free_line("Check vms(i,2) for response percentage", i));
    }
    if (m.VMS(i, 3) != 0 && m.VMS(i, 3) != 1) {
      STOP_RUN(m, free_line("Error in vms.dat type 3"),
               free_line("Diversion Mode shoule be either 1 or 0"));
    }
  }
  m.VMS(i, 1) = link_between(m, up, down);
  if (m.VMS(i, 1) == 0) {
    STOP_RUN(m, free_line("INPUT ERROR : VMS data file"), free_line("check the VMS link"),
             free_line("for VMS number", i));
  }
}

void reload_message_signs(Model& m) {
  UnitFile& f = open_from_first_record(m, VMS_UNIT, "vms.dat");
  m.NOOFVMS = read_count(m, f, "vms.dat", "number of signs");

  if (m.VMS.allocated()) {
    if (m.VMSTYPETWOPATH.allocated()) m.VMSTYPETWOPATH.deallocate();
    m.VMSTYPE.deallocate();
    m.VMS.deallocate();
    m.VMS_START.deallocate();
    m.VMS_END.deallocate();
  }
  // Without a sign there is no detour to hold.
  make_sign_tables(m, m.NOOFVMS, SignlessSubpaths::None);

  for (int32_t i = 1; i <= m.NOOFVMS; ++i) reload_sign(m, f, i);
  m.units.close(VMS_UNIT);
}

}  // namespace

void CHECK_TRAFFIC_EVENTS(Model& m) {
  reload_incidents(m);
  reload_message_signs(m);
}

}  // namespace mervalton
