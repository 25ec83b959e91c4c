// Disconnecting the standing units between runs, so that the next run reads
// every input from its start and rewrites its outputs. The warning log, the
// iteration report and the link volumes stay connected and so collect all
// runs.
#include "core/units.h"
#include "driver/driver.h"
#include "model/unit_numbers.h"

namespace mervalton {

void CLOSEFILE(Model& m) {
  auto close = [&](std::initializer_list<int> units) {
    for (int u : units) m.units.close(u);
  };
  auto close_if_file = [&](int unit, const char* file) {
    if (m.file_exists(file)) m.units.close(unit);
  };

  close({NETWORK_UNIT, DEMAND_UNIT, SCENARIO_UNIT, CONTROL_UNIT, RAMP_UNIT, INCIDENT_UNIT,
         MOVEMENT_UNIT, LEFTCAP_UNIT, VMS_UNIT});
  close_if_file(VSL_UNIT, "vsl.dat");
  close({BUS_UNIT, PRICING_UNIT, ORIGIN_UNIT, DESTINATION_UNIT, DEMAND_TRUCK_UNIT, DEMAND_HOV_UNIT,
         FLOWMODEL_UNIT});
  close_if_file(MAXDENSITY_UNIT, "MaxDensity.dat");
  close({STOPCAP4W_UNIT, STOPCAP2W_UNIT, WORKZONE_UNIT, GRADELENGTH_UNIT, YIELDCAP_UNIT,
         SYSTEM_UNIT, OUTPUT_OPTION_UNIT, VEHICLE_OUT_UNIT, PATH_OUT_UNIT, TRAJECTORY_UNIT,
         VEHIMPACT_UNIT});
  for (int u = FIRST_LINK_SERIES_UNIT; u <= ACCUVOL_UNIT; ++u) m.units.close(u);
  close({VEHICLE_UNIT, PATH_UNIT, BUSTRAJECTORY_UNIT, QUEUERATIO_UNIT, DENSITY_UNIT, STATUS_UNIT,
         SPEED_UNIT, Units::ERROR_LOG});
  close_if_file(WAF_UNIT, "WAF.dat");
  close_if_file(WEATHER_UNIT, "weather.dat");
  close_if_file(REVERSIBLE_LANE_UNIT, "ReversibleLane.dat");
  close_if_file(VMS_REVERSIBLE_UNIT, "vms_reversible.dat");
  close_if_file(SHOULDER_UNIT, "shoulder.dat");
  close_if_file(PREDICT_UNIT, "predict.dat");
  close_if_file(LINKFOROBS_SH_UNIT, "Linkforobs_SH.dat");
  close_if_file(SNOW_ACCU_FACTOR_UNIT, "SnowAccuFactor.dat");
  close_if_file(SNOWPLOW_ROUTES_UNIT, "SnowplowRoutes.dat");
  close_if_file(LINK_TO_BE_SERVED_UNIT, "LinkToBeServed.dat");
}

}  // namespace mervalton
