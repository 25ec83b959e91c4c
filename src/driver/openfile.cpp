// The standing file units of a run: every input and output connected to its
// fixed unit number, the optional features switched on by the presence of
// their files, and the marker that tells an outside process a run is going.
#include "core/free_format.h"
#include "core/run_stop.h"
#include "core/units.h"
#include "driver/driver.h"
#include "model/unit_numbers.h"

namespace mervalton {

namespace {

struct UnitRow {
  int unit;
  const char* file;
  OpenStatus status;
  UnitUse use;
  const char* failure;  // the failure message names the file as the users know it
};

constexpr OpenStatus OLD = OpenStatus::Old;
constexpr OpenStatus UNKNOWN = OpenStatus::Unknown;
constexpr UnitUse IN = UnitUse::Input;
constexpr UnitUse OUT = UnitUse::Output;

// Required inputs after the two logs and "network.dat", in opening order.
constexpr UnitRow kInputsBeforeVsl[] = {
    {DEMAND_UNIT, "demand.dat", OLD, IN, "Error when opening demand.dat"},
    {SCENARIO_UNIT, "scenario.dat", OLD, IN, "Error when opening scenario.dat"},
    {CONTROL_UNIT, "control.dat", OLD, IN, "Error when opening control.dat"},
    {RAMP_UNIT, "ramp.dat", OLD, IN, "Error when opening ramp.dat"},
    {INCIDENT_UNIT, "incident.dat", OLD, IN, "Error when opening incident.dat"},
    {MOVEMENT_UNIT, "movement.dat", OLD, IN, "Error when opening movement.dat"},
    {LEFTCAP_UNIT, "leftcap.dat", OLD, IN, "Error when opening leftcap.dat"},
    {VMS_UNIT, "vms.dat", OLD, IN, "Error when opening vms.dat"},
};

constexpr UnitRow kInputsAfterVsl[] = {
    {BUS_UNIT, "bus.dat", OLD, IN, "Error when opening bus.dat"},
    {PRICING_UNIT, "pricing.dat", OLD, IN, "Error when opening pricing.dat"},
    {ORIGIN_UNIT, "origin.dat", OLD, IN, "Error when opening origin.dat"},
    {DESTINATION_UNIT, "destination.dat", OLD, IN, "Error when opening destination.dat"},
    {DEMAND_TRUCK_UNIT, "demand_truck.dat", OLD, IN, "Error when opening demand_truck.dat"},
    {DEMAND_HOV_UNIT, "demand_HOV.dat", OLD, IN, "Error when opening demand_HOV.dat"},
    {FLOWMODEL_UNIT, "TrafficFlowModel.dat", OLD, IN, "Error when opening TrfficFlowModel.dat"},
    {STOPCAP4W_UNIT, "StopCap4Way.dat", OLD, IN, "Error when opening StopCap4Way.dat"},
    {STOPCAP2W_UNIT, "StopCap2Way.dat", OLD, IN, "Error when opening StopCap2Way.dat"},
    {YIELDCAP_UNIT, "YieldCap.dat", OLD, IN, "Error when opening YieldCap.dat"},
    {WORKZONE_UNIT, "WorkZone.dat", OLD, IN, "Error when opening WorkZone.dat"},
    {GRADELENGTH_UNIT, "GradeLengthPCE.dat", OLD, IN, "Error when opening GradeLengthPCE.dat"},
    {SYSTEM_UNIT, "system.dat", OLD, IN, "Error when opening system.dat"},
    {OUTPUT_OPTION_UNIT, "output_option.dat", OLD, IN, "Error when opening output_option.dat"},
    // Created empty when missing; whether the run can do without them
    // depends on the loading mode, which the input reader knows.
    {VEHICLE_UNIT, "vehicle.dat", UNKNOWN, IN, "Error when opening vehicle.dat"},
    {PATH_UNIT, "path.dat", UNKNOWN, IN, "Error when opening path.dat"},
};

constexpr UnitRow kMarker = {EXECUTING_UNIT, "Executing", UNKNOWN, OUT,
                             "Error when opening executing.dat"};

constexpr UnitRow kTrajectoryOutputs[] = {
    {TRAJECTORY_UNIT, "VehTrajectory.dat", UNKNOWN, OUT, "Error when opening VehTrajectory.dat"},
    {VEHIMPACT_UNIT, "VehImpact.dat", UNKNOWN, OUT, "Error when opening VehImpact.dat"},
    {BUSTRAJECTORY_UNIT, "BusTrajectory.dat", UNKNOWN, OUT, "Error when opening BusTrajectory.dat"},
};

constexpr UnitRow kSummary = {SUMMARY_UNIT, "SummaryStat.dat", UNKNOWN, OUT,
                              "Error when opening SummaryStat.dat"};

constexpr UnitRow kFrontEndOutputs[] = {
    {OUTMUC_UNIT, "OutMUC.dat", UNKNOWN, OUT, "Error when opening OutMUC.dat"},
    {QUEUERATIO_UNIT, "fort.600", UNKNOWN, OUT, "Error when opening fort.600"},
    {DENSITY_UNIT, "fort.700", UNKNOWN, OUT, "Error when opening fort.700"},
    {STATUS_UNIT, "fort.800", UNKNOWN, OUT, "Error when opening fort.800"},
    {SPEED_UNIT, "fort.900", UNKNOWN, OUT, "Error when opening fort.900"},
};

void open_or_stop(Model& m, const UnitRow& r) {
  if (!m.units.open(r.unit, r.file, r.status, r.use)) STOP_RUN(m, free_line(r.failure));
}

// An optional input whose opening is not tested: the readers expect it
// readable whenever its flag is set.
void open_optional(Model& m, int unit, const char* file) {
  m.units.open(unit, file, OpenStatus::Unknown, UnitUse::Input);
}

}  // namespace

void OPENFILE(Model& m) {
  open_or_stop(m,
               {Units::ERROR_LOG, "ErrorLog.dat", UNKNOWN, OUT, "Error when opening ErrorLog.dat"});
  open_or_stop(m,
               {Units::WARNING_LOG, "Warning.dat", UNKNOWN, OUT, "Error when opening Warning.dat"});
  open_or_stop(m, {NETWORK_UNIT, "network.dat", OLD, IN, "Error when opening network.dat"});

  if (m.file_exists("MaxDensity.dat")) {
    m.MAXDENFLAG = 1;
    open_or_stop(m,
                 {MAXDENSITY_UNIT, "MaxDensity.dat", OLD, IN, "Error when opening MaxDensity.dat"});
  } else {
    m.MAXDENFLAG = 0;
  }

  for (const auto& r : kInputsBeforeVsl) open_or_stop(m, r);
  if (m.file_exists("vsl.dat"))
    open_or_stop(m, {VSL_UNIT, "vsl.dat", OLD, IN, "Error when opening vsl.dat"});
  for (const auto& r : kInputsAfterVsl) open_or_stop(m, r);

  // The marker is rewritten at every run and closed at once, so a watcher
  // can read it while the program runs.
  open_or_stop(m, kMarker);
  m.units.write_line(kMarker.unit, free_line("MERVALTON IS RUNNING...."));
  m.units.close(kMarker.unit);

  for (const auto& r : kTrajectoryOutputs) open_or_stop(m, r);

  if ((m.ITERSUMFLAG & 1) == 0) {
    open_or_stop(m, kSummary);
  } else if (m.ITERATION == 0) {
    m.units.open(kSummary.unit, kSummary.file, kSummary.status, kSummary.use);
  }

  for (const auto& r : kFrontEndOutputs) open_or_stop(m, r);

  const bool waf = m.file_exists("WAF.dat");
  const bool weather = m.file_exists("weather.dat");
  if (waf && weather) {
    m.WEATHERFLAG = 1;
    open_or_stop(m, {WAF_UNIT, "WAF.dat", UNKNOWN, IN, "Error when opening WAF.dat"});
    open_or_stop(m, {WEATHER_UNIT, "weather.dat", UNKNOWN, IN, "Error when opening weather.dat"});
  } else if (weather) {
    STOP_RUN(m, free_line("Error: Please specify WAF.dat"),
             free_line("to use the weather feature"));
  }

  const bool revlane = m.file_exists("ReversibleLane.dat");
  const bool vmsrev = m.file_exists("vms_reversible.dat");
  if (revlane && vmsrev) {
    m.REVLANEFLAG = 1;
    open_optional(m, REVERSIBLE_LANE_UNIT, "ReversibleLane.dat");
    open_optional(m, VMS_REVERSIBLE_UNIT, "vms_reversible.dat");
  } else if (revlane || vmsrev) {
    log_error(m, free_line("Missing ReversibleLane.dat or vms_reversible.dat"));
  } else {
    m.REVLANEFLAG = 0;
  }

  m.SHOULDERFLAG = m.file_exists("shoulder.dat") ? 1 : 0;
  if (m.SHOULDERFLAG == 1) open_optional(m, SHOULDER_UNIT, "shoulder.dat");
  m.PREDICTFLAG = m.file_exists("predict.dat") ? 1 : 0;
  if (m.PREDICTFLAG == 1) open_optional(m, PREDICT_UNIT, "predict.dat");
  m.SHFLAG = m.file_exists("Linkforobs_SH.dat") ? 1 : 0;
  if (m.SHFLAG == 1) open_optional(m, LINKFOROBS_SH_UNIT, "Linkforobs_SH.dat");

  m.SNOWACCUFLAG = m.file_exists("SnowAccuFactor.dat");
  if (m.SNOWACCUFLAG)
    open_optional(m, SNOW_ACCU_FACTOR_UNIT, "SnowAccuFactor.dat");
  else
    log_error(m, free_line("Do not consider snow accumulation"));

  if (m.file_exists("SnowplowRoutes.dat")) {
    open_optional(m, SNOWPLOW_ROUTES_UNIT, "SnowplowRoutes.dat");
    // Opened with its routes without a test of its own: created empty when
    // missing.
    open_optional(m, LINK_TO_BE_SERVED_UNIT, "LinkToBeServed.dat");
  } else {
    log_error(m, free_line("Do not consider snowplow"));
  }
}

}  // namespace mervalton
