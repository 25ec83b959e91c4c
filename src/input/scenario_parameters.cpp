// "scenario.dat": the step length, the path-search periods, the statistics
// window, the random seed and the vehicle types of the run with their
// demand sources and their split over the five user classes. The class
// fractions are stored cumulatively because the vehicle generator compares
// one uniform draw against them.
#include "core/fixed_layout.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_frame.h"
#include "input/input_records.h"
#include "model/random.h"

namespace mervalton {

namespace {

[[noreturn]] void stop_scenario(Model& m, const char* line2, const char* line3) {
  STOP_RUN(m, "INPUT ERROR : scenario data file", line2, line3);
}

template <class... V>
void read_ignoring_status(UnitFile& f, V&... values) {
  FreeRead r(f);
  ((r >> values), ...);
  r.end();
}

// The modes are 0 or 1; the fractions of a type's own split lie in [0, 1]
// and sum to 1; the demand.dat fraction lies in [0, 1] where the type
// takes its demand from the shared table.
void check_type_values(Model& m, int32_t t) {
  if (m.DEM_MODE(t) < 0 || m.DEM_MODE(t) > 1)
    STOP_RUN(m, "Error! scenario.dat",
             free_line("The demand mode for vehicle type", t, "must be either 0 or 1"));
  if (m.DEM_MODE(t) == 0 && (m.DEM_FRAC(t) < 0.0f || m.DEM_FRAC(t) > 1.0f))
    STOP_RUN(m, "Error! scenario.dat",
             free_line("The demand.dat fraction for vehicle type", t, " must be between 0 and 1"));
  if (m.MUC_MODE(t) < 0 || m.MUC_MODE(t) > 1)
    STOP_RUN(m, "Error! scenario.dat",
             free_line("The MUC mode for vehicle type", t, " must be either 0 or 1"));
  if (m.MUC_MODE(t) == 0 && t != 1) return;
  float sum = 0.0f;
  for (int c = 1; c <= 5; ++c) {
    if (m.MUC_FRAC(t, c) > 1.0f || m.MUC_FRAC(t, c) < 0.0f)
      STOP_RUN(m, "Error! scenario.dat",
               free_line("The MUC fractions for vehicle type", t, " must be between 0 and 1"));
    sum += m.MUC_FRAC(t, c);
  }
  // One unit in the last place either side of 1.
  if (sum < 0.9999999f || sum > 1.0000001f)
    STOP_RUN(m, "Error! scenario.dat",
             free_line("The MUC Fractions for vehicle type", t, " do not sum up to 1.0"));
}

void read_type_record(Model& m, UnitFile& f, VehicleTypeChecks checks, StopLineForm form) {
  static const FixedLayout layout("(2I5,F6.3,I3,5F6.3)");
  int32_t t = 0, dem_mode = 0, muc_mode = 0;
  float dem_frac = 0.0f;
  for (int c = 1; c <= 5; ++c) m.MUC_FRAC_TMP(c) = 0.0f;
  {
    FixedRead r(f, layout);
    r >> t >> dem_mode >> dem_frac >> muc_mode;
    for (int c = 1; c <= 5; ++c) r >> m.MUC_FRAC_TMP(c);
    if (r.end() != ReadStatus::Ok) STOP_RUN(m, stop_line(form, "error in reading scenario.dat"));
  }
  // The model has three vehicle types in its demand tables.
  if (t < 1 || t > 3)
    STOP_RUN(m, "Error! scenario.dat", free_line("The vehicle type", t, "must be 1, 2 or 3"));
  m.VEH_TYPE(t) = 1;
  m.DEM_MODE(t) = dem_mode;
  m.DEM_FRAC(t) = dem_frac;
  m.MUC_MODE(t) = muc_mode;
  for (int c = 1; c <= 5; ++c) m.MUC_FRAC(t, c) = m.MUC_FRAC_TMP(c);
  if (checks == VehicleTypeChecks::AllValues) check_type_values(m, t);
}

}  // namespace

int32_t read_scenario_header(Model& m, UnitFile& f) {
  int32_t seconds = 0;
  read_ignoring_status(f, m.RIBF_DEFAULT, m.IB_BOUND, m.RANDSEED, m.PATHINDEXMODE,
                       m.VMSPREEMPTMODE);
  read_ignoring_status(f, m.COM_FRAC);
  read_ignoring_status(f, seconds);
  read_ignoring_status(f, m.KSPINTERVAL, m.KSPUPDATEINTERVAL);
  read_ignoring_status(f, m.STATSTART, m.STATEND);
  return seconds;
}

void read_vehicle_types(Model& m, UnitFile& f, VehicleTypeChecks checks, StopLineForm form) {
  m.MUC_FRAC.fill(0.0f);
  m.DEM_FRAC.fill(0.0f);
  m.VEH_TYPE.fill(0);
  m.DEM_MODE.fill(0);
  m.MUC_MODE.fill(0);
  {
    FreeRead r(f);
    r >> m.NOOFVEHTYPES;
    r.end_or_stop(m, "the number of vehicle types");
  }
  if (m.NOOFVEHTYPES < 1)
    STOP_RUN(m, stop_line(form, "Input Error: scenario.dat"),
             stop_line(form, "The number of vehicles to be used in the network"),
             stop_line(form, "must be at least 1"),
             free_line(m.NOOFVEHTYPES, "   vehicle types is specified"));
  for (int32_t k = 1; k <= m.NOOFVEHTYPES; ++k) read_type_record(m, f, checks, form);
}

}  // namespace mervalton

namespace mervalton::input {

void read_scenario(Model& m) {
  UnitFile& f = m.units.at(SCENARIO_UNIT);
  eof_test(m, SCENARIO_UNIT, "scenario.dat");
  // The reads have no status and stop nowhere, so the records are all read
  // before the first check; the first failing check still ends the run.
  const int32_t seconds = read_scenario_header(m, f);
  set_seed_variables(m);
  if (m.PATHINDEXMODE < 0 || m.PATHINDEXMODE > 1)
    stop_scenario(m, "Path index is out of the possible range",
                  "the value should be either 0 or 1");
  if (m.VMSPREEMPTMODE < 0 || m.VMSPREEMPTMODE > 1)
    stop_scenario(m, "VMS preemption mode is out of the possible range",
                  "the value should be either 0 or 1");
  seed_second_generator(m, m.RANDSEED);

  if (m.COM_FRAC < 0.0f || m.COM_FRAC > 1.0f)
    stop_scenario(m, "com_frac is out of the possible range",
                  "the value should be between 0 and 1");

  m.SIMINTERVAL = static_cast<float>(seconds) / 60.0f;
  // Every later step advances the clock by this interval and divides by it.
  if (seconds < 1)
    STOP_RUN(m, "INPUT ERROR : scenario.dat ",
             free_line("The simulation interval must be at least 1 second; it is", seconds));
  // Green seconds of a movement are held in one signed byte.
  if (seconds > 127)
    STOP_RUN(m, "INPUT ERROR : scenario.dat ",
             free_line("The simulation interval must be at most 127 seconds; it is", seconds));

  if (m.KSPUPDATEINTERVAL >= m.KSPINTERVAL)
    STOP_RUN(m, "INPUT ERROR : scenario.dat ", "The number of simulation intervals for",
             "calculating the K-shortest paths is less than",
             "that for updating then K-shortest paths.",
             "The calculation interval must be greater than", "the updating interval");

  if (m.SIMHORIZON <= m.STATSTART)
    STOP_RUN(m, "Simulation period is shorter than start time", "For collecting statistics",
             "Please correct");
  if (m.STATEND <= m.STATSTART)
    STOP_RUN(m, "INPUT ERROR : scenario data file",
             "Warmup time is >= end of stats collection time");

  read_vehicle_types(m, f, VehicleTypeChecks::AllValues, StopLineForm::AsText);

  for (int t = 2; t <= 3; ++t)
    if (m.VEH_TYPE(t) == 1 && m.MUC_MODE(t) == 0)
      for (int c = 1; c <= 5; ++c) m.MUC_FRAC(t, c) = m.MUC_FRAC(1, c);

  float dem_sum = 0.0f;
  bool shared = false;
  for (int t = 1; t <= 3; ++t)
    if (m.VEH_TYPE(t) == 1 && m.DEM_MODE(t) == 0) {
      dem_sum += m.DEM_FRAC(t);
      shared = true;
    }
  if (shared && (dem_sum < 0.9999f || dem_sum > 1.0001f))
    STOP_RUN(m, "Error! scenario.dat",
             "The specified fractions for demand.dat do not sum up to 1.0",
             "Check the demand generation flag and corresponding   demand fractions");

  for (int t = 1; t <= 3; ++t) {
    if (m.LOADINGMODE == 1) {
      if (m.MUC_FRAC(t, 2) > 0.001f) m.SOFLAG = 1;
      if (m.MUC_FRAC(t, 3) > 0.001f) m.UEFLAG = 1;
      if (m.MUC_FRAC(t, 4) > 0.001f) m.ENROUTEFLAG = 1;
    }
    if (m.SEQLOADFLAG == 1) {
      if (m.LOADINGMODE != 1)
        STOP_RUN(m, "In this version, sequential loading mode is not allowed",
                 "if vehicle and/or path files are used!");
      if (m.MUC_FRAC(t, 4) > 0.001f || m.MUC_FRAC(t, 5) > 0.001f || m.NOOFVMS > 0)
        STOP_RUN(m, "Sequential loading mode is not allowed when",
                 "there are enroute info and VMS responsive vehicles", "or VMS signs in network");
    }
    for (int c = 2; c <= 5; ++c) m.MUC_FRAC(t, c) = m.MUC_FRAC(t, c) + m.MUC_FRAC(t, c - 1);
  }
}

}  // namespace mervalton::input
