// The run driver's own state: the assignment parameters of "system.dat",
// the values kept across the runs of an iterative assignment, the clock and
// counters of one run, and the features switched on by the presence of
// their input files.
#pragma once

#include <cstdint>
#include <functional>

#include "core/farray.h"
#include "model/constants.h"

namespace mervalton {

struct Model;

struct DriverState {
  // "system.dat", read once at the program start.
  int32_t LOADINGMODE = 0;     // 0 vehicle file, 1 O-D tables, 2 vehicle + path file, 3 partial
  int32_t AGGINTERVAL = 0;     // simulation intervals per aggregation interval
  int32_t ASSIGNINTERVAL = 0;  // simulation intervals per assignment interval
  float MUCTHRESHOLD = 0.0f;   // vehicles; a smaller cell change is no violation
  int32_t CONVTHRESHOLD = 0;   // the iterations stop once the violation is not above it
  int32_t NOOFPL_UC = 0;       // user classes whose paths are computed in partial loading
  FArray<int32_t, 1> PL_UC;    // those classes (5 entries, created by MAIN)
  int32_t SEQLOADFLAG = 0;     // sequential loading, 0 off, 1 on

  // Kept across the runs of one program.
  float TOTVIOLATION = 0.0f;  // summed path-flow change of the last assignment iteration
  int32_t BESTITERATION = 0;  // iteration of the best system-optimal run
  float BESTAVGTT = 0.0f;     // its average trip time, minutes
  int32_t NOOFAGGINT = 0;
  int32_t NOOFASSIGNINT = 0;
  int32_t NOOFSIMINT = 0;
  int32_t ITERSUMFLAG = ITERSUMFLAG_FIXED;
  int32_t VARYBLOCKFLAG = VARYBLOCKFLAG_FIXED;
  int32_t GPSFLAG = GPSFLAG_FIXED;
  int32_t NOOFGENERATED_PREV = 0;  // vehicles of the previous run, to re-enter
  int32_t LASTSIMINT = 0;          // last simulated interval of the latest run
  // System-optimal (user class 2) and user-equilibrium (class 3) users take
  // part; the input of every run sets them.
  int32_t SOFLAG = 0;
  int32_t UEFLAG = 0;

  // One run.
  float SIMCLOCK = 0.0f;       // seconds; the end of the current interval
  float STARTTIME = 0.0f;      // minutes
  int32_t GUISTATPERIOD = 0;   // intervals between two front-end status blocks
  int32_t NEXTVEH = 0;         // first stored vehicle not yet re-entered
  int32_t NOOFREENTERED = 0;   // re-entered since the last progress line
  int32_t GENERATED_LAST = 0;  // counts at the previous progress line
  int32_t OUTUNTAGGED_LAST = 0;
  int32_t OUTTAGGED_LAST = 0;
  int32_t NEWPLANFLAG = 0;              // a new signal-plan timetable waits for its first plan
  bool reentry_blocked_warned = false;  // the warning on a blocked re-entry was written

  // Features switched on by their files.
  int32_t MAXDENFLAG = 0;
  int32_t WEATHERFLAG = 0;
  int32_t REVLANEFLAG = 0;
  int32_t SHOULDERFLAG = 0;
  int32_t PREDICTFLAG = 0;
  int32_t SHFLAG = 0;
  bool SNOWACCUFLAG = false;

  // Speed-harmonisation events of the latest shockwave file. Each exchange
  // replaces the table; it outlives the run, and a run's first exchange
  // replaces it again.
  int32_t NOOFSHEVENTS = 0;
  FArray<float, 1> TIME_SH;         // minutes at which the event takes effect
  FArray<int32_t, 1> LINK_SH;       // trigger link, internal link number
  FArray<int32_t, 1> FLOWMODEL_SH;  // flow model for the trigger link and its upstream chain

  // Test hook: called at the end of every simulation interval, after the
  // step and the position snapshot, with the interval number.
  std::function<void(Model&, int32_t)> on_interval;
  // Test hook: when set, a run takes its model from here instead of reading
  // the input files.
  std::function<void(Model&)> replace_input;
};

}  // namespace mervalton
