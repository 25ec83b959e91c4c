// The program: its start values, the assignment parameters of "system.dat",
// the first simulation run and the assignment iterations that follow it
// (new paths from the costs the last run experienced, then a complete
// re-simulation), and the end with the routing policies and the files an
// outside process waits for.
#include <string>

#include "assignment/assignment.h"
#include "core/fixed_layout.h"
#include "core/fixed_table.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "core/units.h"
#include "driver/driver.h"
#include "events/events.h"
#include "input/input.h"
#include "model/unit_numbers.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

void empty_file(Model& m, int unit, const char* name) {
  if (m.units.open(unit, name, OpenStatus::Replace, UnitUse::Output)) m.units.close(unit);
}

// Paths for the user-equilibrium and system-optimal classes from the costs
// of the last run; returns after the search storage is released again.
void assign_paths(Model& m) {
  const bool hov = m.VEH_TYPE(3) == 1;
  const bool gps = m.GPSFLAG == 1;
  const bool ue_phase = m.MUC_VEH(3) > 0;
  const bool so_phase = m.MUC_VEH(2) > 0;

  if (ue_phase) {
    m.PENALTYMG.fill(0.0f);
    m.console(free_line("UE-KSP ..."));
    m.console(free_line("UE_lov assignment ..."));
    gps ? UEASSIGN_LOV_GPS(m) : UEASSIGN_LOV(m);
    if (hov) {
      m.console(free_line("UE_hov assignment ..."));
      gps ? UEASSIGN_HOV_GPS(m) : UEASSIGN_HOV(m);
    }
    if (static_cast<float>(m.MUC_VEH(2)) < 0.0001f) {
      DEALLOCATE_KSP1(m);
      DEALLOCATE_KSP2(m);
    }
  }
  if (so_phase) {
    m.console(free_line("marginal..."));
    // Tolls play no part in the system-optimal search.
    clear_link_costs(m);
    SOMARGINAL_SIMINTERVAL(m);
    m.console(free_line("SO-KSP..."));
    m.console(free_line("SO_lov assignment ..."));
    gps ? SOASSIGN_LOV_GPS(m) : SOASSIGN_LOV(m);
    if (hov) {
      m.console(free_line("SO_hov assignment ..."));
      gps ? SOASSIGN_HOV_GPS(m) : SOASSIGN_HOV(m);
    }
    DEALLOCATE_KSP1(m);
    DEALLOCATE_KSP2(m);
  }
  // Neither phase ran (the flags are set but no vehicle was loaded in either
  // class): the storage must still go, or the next allocation would fail.
  if (!ue_phase && !so_phase) {
    DEALLOCATE_KSP1(m);
    DEALLOCATE_KSP2(m);
  }
}

void write_violation_block(Model& m) {
  UnitFile& f = m.units.at(OUTMUC_UNIT);
  const std::string dashes(52, '-');
  f.write_line(free_line());
  f.write_line(free_line());
  f.write_line(free_line(dashes));
  f.write_line(free_line("Total Violation=", m.TOTVIOLATION));
  f.write_line(free_line(dashes));
  f.write_line(free_line());
  f.write_line(free_line(std::string(52, '=')));
}

void write_routing_policies(Model& m) {
  const bool hov = m.VEH_TYPE(3) == 1;
  if (m.UEFLAG == 1 || m.MUC_VEH(3) > 0) {
    PRINT_RPGPS_UELOV(m);
    if (hov) PRINT_RPGPS_UEHOV(m);
  }
  if (m.SOFLAG == 1 || m.MUC_VEH(2) > 0) {
    PRINT_RPGPS_SOLOV(m);
    if (hov) PRINT_RPGPS_SOHOV(m);
  }
}

}  // namespace

void MAIN(Model& m) {
  m.TOTVIOLATION = 29000.0f;
  m.MUCPATHCAP_LOV = 10;
  m.MUCPATHCAP_HOV = 10;
  m.NUMOF_VEH_TYPE.fill(0);
  m.NUMOF_VEH_CLASS.fill(0);
  m.SOFLAG = 0;
  m.UEFLAG = 0;
  m.ITERSUMFLAG = 0;
  m.VARYBLOCKFLAG = 0;
  m.stage = "opening the files";
  OPENFILE(m);
  if (!m.PL_UC.allocated() && !m.PL_UC.allocate_dims({Dim{1, 5}}, "PL_UC"))
    STOP_RUN(m, free_line("allocate PL_UC error"));
  m.PL_UC.fill(0);

  m.stage = "reading the input files";
  read_system_dat(m);

  m.ITERATION = 0;
  m.NOOFAGGINT = 0;
  m.NOOFASSIGNINT = 0;
  m.NOOFSIMINT = 0;
  m.BESTITERATION = -1;
  m.BESTAVGTT = 1.0e8f;
  m.AVGTTOUT = -1.0f;

  MERVALTON(m, m.LASTSIMINT);

  for (int c : {kSOLOV, kSOHOV, kUELOV, kUEHOV}) {
    empty_file(m, kAssignmentClasses[static_cast<size_t>(c)].unit,
               kAssignmentClasses[static_cast<size_t>(c)].file);
  }

  while (m.ITERATION < m.MAXITERATIONS && (m.SOFLAG == 1 || m.UEFLAG == 1) &&
         m.TOTVIOLATION > static_cast<float>(m.CONVTHRESHOLD)) {
    m.NOOFVEHREAD = 0;
    m.TDOUTPUTDONE = 0;
    m.TOTVIOLATION = 0.0f;
    m.ITERATION = m.ITERATION + 1;
    m.stage = "assigning the paths";
    if (m.ITERATION == 1) BUILD_VEHICLE_NODESUM(m);
    ALLOCATE_KSP(m, 1);
    if (m.RISKFLAG == 1) LINK_RISK(m);
    LINK_PRICING(m);
    assign_paths(m);

    // Written before the re-simulation, so each block follows the report of
    // the run whose costs produced it.
    m.stage = "writing the results";
    write_violation_block(m);
    m.units.at(ITERATION_LOG_UNIT).write_line(free_line(m.ITERATION, m.TOTVIOLATION));

    // Every vehicle starts again from the middle of its generation link,
    // which the assignment may have changed.
    for (int32_t v = 1; v <= m.NOOFGENERATED; ++v) {
      m.ICURRNT(v) = 1;
      m.XPAR(v) = 0.5f * m.S(m.ISEC(v));
    }
    CLOSEFILE(m);
    OPENFILE(m);
    m.NOOFGENERATED_PREV = m.NOOFGENERATED;
    MERVALTON(m, m.LASTSIMINT);
  }

  m.stage = "writing the results";
  if (m.MAXITERATIONS > 0) write_routing_policies(m);
  CLOSEFILE(m);

  if (m.LINKTOLLS.allocated()) m.LINKTOLLS.deallocate();
  if (m.RISKFLAG == 1) {
    m.VMSTYPE.deallocate();
    m.VMSTYPETWOPATH.deallocate();
    m.VMS.deallocate();
    m.VMS_START.deallocate();
    m.VMS_END.deallocate();
  }

  // The simulated period is in place before the marker goes, so a watcher
  // that sees the marker gone finds every result.
  if (!m.units.open(SIMPERIOD_UNIT, "SimPeriod.opt", OpenStatus::Unknown, UnitUse::Output))
    STOP_RUN(m, free_line("Error when opening SimPeriod.opt"));
  static const FixedLayout kSimPeriod("(F8.1)");
  write_fixed(m.units.at(SIMPERIOD_UNIT), kSimPeriod,
              static_cast<float>(m.LASTSIMINT) * m.SIMINTERVAL);
  m.units.close(SIMPERIOD_UNIT);
  // A watcher that sees the marker gone takes the results as complete: they
  // are with the system by then, or the run stops naming the file that is
  // not.
  flush_outputs_or_stop(m);
  m.platform.remove_file(m.path_of("Executing"));
}

}  // namespace mervalton
