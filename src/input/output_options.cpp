// "output_option.dat": which per-link time series the run writes and how
// many simulation intervals each value averages; the series switched on
// and "LinkVolume.dat" are opened here for the link statistics.
#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_frame.h"

namespace mervalton::input {

namespace {
constexpr const char* kSeries[11] = {
    "OutLinkGen.dat",  "OutLinkVeh.dat",       "OutLinkQue.dat",      "OutLinkSpeedAll.dat",
    "OutLinkDent.dat", "OutLinkSpeedFree.dat", "OutLinkDentFree.dat", "OutLeftFlow.dat",
    "OutGreen.dat",    "OutFlow.dat",          "OutAccuVol.dat"};
}  // namespace

void read_output_options(Model& m) {
  UnitFile& f = m.units.at(OUTPUT_OPTION_UNIT);
  for (int k = 1; k <= 10; ++k) {
    FreeRead r(f);
    r >> m.OUTSWITCH(k) >> m.OUTPERIOD(k);
    r.end_or_stop(m, "an output switch and its period");
  }
  {
    FreeRead r(f);
    r >> m.REPORTPERIOD;
    r.end_or_stop(m, "the reporting period");
  }
  // Progress lines come every so many steps.
  if (m.REPORTPERIOD < 1)
    STOP_RUN(m, "INPUT ERROR : output_option.dat",
             free_line("the reporting period of record 11 is", m.REPORTPERIOD),
             "it must be at least 1");
  m.OUTSWITCH(11) = 1;
  m.OUTPERIOD(11) = 10;
  m.TRAJFLAG = 1;
  m.VEHLOCFLAG = 0;
  m.VEHLOCPERIOD = 10;
  for (int k = 1; k <= 11; ++k) {
    // "LinkVolume.dat" is written at the period of "OutFlow.dat" whether
    // that series is switched on or not.
    if (m.OUTSWITCH(k) < 1 && k != 10) continue;
    // A series is written every period steps: a period below 1 never comes.
    if (m.OUTPERIOD(k) < 1)
      STOP_RUN(m, "INPUT ERROR : output_option.dat",
               free_line("the output period of record", k, "is", m.OUTPERIOD(k)),
               "it must be at least 1");
    if (m.OUTSWITCH(k) < 1) continue;
    if (!m.units.open(FIRST_LINK_SERIES_UNIT + k - 1, kSeries[k - 1], OpenStatus::Unknown,
                      UnitUse::Output))
      STOP_RUN(m, std::string("Error when opening ") + kSeries[k - 1]);
  }
  if (!m.units.open(LINKVOLUME_UNIT, "LinkVolume.dat", OpenStatus::Unknown, UnitUse::Output))
    STOP_RUN(m, "Error when opening LinkVolume.dat");
}

}  // namespace mervalton::input
