// The starting condition of every simulation run: defaults that the run's
// input may replace and counters that start at zero. The vehicles and their
// count survive into later runs, which re-enter them on their new paths.
#include "driver/driver.h"

namespace mervalton {

void INIT(Model& m) {
  m.QVEHLENGTH = 21.12f;      // feet of queue per queued vehicle
  m.MAXDENSITY = 250;         // vehicles per mile per lane
  m.ENTRYFLOWRATE = 2000.0f;  // vehicles per hour per lane
  m.GUISTATPERIOD = 10;
  m.CURSIGPLAN = 1;
  m.NEXTVEH = 1;
  m.SIMCLOCK = 0.0f;
  m.reentry_blocked_warned = false;
  m.ramp_meter_holds.clear();          // no meter governs a link before this run meters it
  m.kept_rates_before_events.clear();  // nor does an incident or a work zone lower one

  m.TOTVEHMINUTES = 0.0f;
  m.NOOFAPPROACH = 0;
  m.NOOFREENTERED = 0;
  m.GENERATED_LAST = 0;
  m.NOOFACTINCIDENTS = 0;
  m.NOOFTARGETS = 0;
  m.NOOFARRIVED = 0;
  m.NOOFOUT_TAGGED = 0;
  m.NOOFOUT_UNTAGGED = 0;
  m.OUTTAGGED_LAST = 0;
  m.OUTUNTAGGED_LAST = 0;
  m.TOTSWITCHES = 0;
  m.RUNCASE = 0;
  m.CURDEMINT = 0;
  m.NOOFTWOWAYNODES = 0;

  m.DEMFACTOR = 0.0f;
  m.NOOFBUSES = 0;
  m.NOOFVMS = 0;
  m.NOOFVSL = 0;
  m.NOOFINCIDENTS = 0;
  m.NOOFHOTLINKS = 0;
  m.NOOFHOVLINKS = 0;
  m.TOLLTIME_ALL = 0.0f;
  m.TOLLTIME_HOTLOV = 0.0f;
  m.TOLLTIME_HOTHOV = 0.0f;

  static_cast<TaggedVehicleStatistics&>(m) = TaggedVehicleStatistics{};
  static_cast<TollLaneStatistics&>(m) = TollLaneStatistics{};

  m.ALMOV.fill(0);
  m.CMA.fill(0.0f);
  m.CMALINK.fill(0);
  m.LEFTCAPWB.fill(0);
  m.LEFTCAPWOB.fill(0);
  m.CLASSPRO2.fill(0.0f);
  m.NODETMP.fill(0);

  // The network tables kept from the first run hold zeros until this run's
  // input fills them again; before the first input they do not exist and
  // clearing them does nothing.
  m.FORTOBACKLINK.fill(0);
  m.TTIMEOFBACKLINK.fill(0.0f);
  m.IUNOD.fill(0);
  m.UNODEOFBACKLINK.fill(0);
  m.MOVE.fill(0);
  m.MOVEIN.fill(0);
  m.PENALTY.fill(0.0f);
  m.NODENUM.fill(0);
  m.DESTINATION.fill(0);
  m.MASTERDEST.fill(0);
  m.LLINK.fill(0);
  m.INLINK.fill(0);

  if (m.ITERATION <= 0) {
    m.NOOFGENERATED = 0;
    m.NOOFGENERATED_PREV = 0;
  }
  if (m.ITERATION == 0) m.RISKFLAG = 0;
}

}  // namespace mervalton
