// The unit number of every file the program reaches by a name of its own,
// each named once, with the file it connects (core/units.h keeps the two
// logs). The numbers are fixed for the whole program; the standing units of
// a run are opened in driver/openfile.cpp.
#pragma once

namespace mervalton {

// Required inputs, in the order the input reader reads them.
constexpr int NETWORK_UNIT = 41;         // "network.dat"
constexpr int DEMAND_UNIT = 42;          // "demand.dat"
constexpr int SCENARIO_UNIT = 43;        // "scenario.dat"
constexpr int CONTROL_UNIT = 44;         // "control.dat"
constexpr int RAMP_UNIT = 45;            // "ramp.dat"
constexpr int INCIDENT_UNIT = 46;        // "incident.dat"
constexpr int MOVEMENT_UNIT = 47;        // "movement.dat"
constexpr int LEFTCAP_UNIT = 48;         // "leftcap.dat"
constexpr int VMS_UNIT = 49;             // "vms.dat"
constexpr int BUS_UNIT = 50;             // "bus.dat"
constexpr int PRICING_UNIT = 51;         // "pricing.dat"
constexpr int ORIGIN_UNIT = 52;          // "origin.dat"
constexpr int DESTINATION_UNIT = 53;     // "destination.dat"
constexpr int DEMAND_TRUCK_UNIT = 54;    // "demand_truck.dat"
constexpr int FLOWMODEL_UNIT = 55;       // "TrafficFlowModel.dat"
constexpr int STOPCAP4W_UNIT = 56;       // "StopCap4Way.dat"
constexpr int STOPCAP2W_UNIT = 57;       // "StopCap2Way.dat"
constexpr int WORKZONE_UNIT = 58;        // "WorkZone.dat"
constexpr int GRADELENGTH_UNIT = 59;     // "GradeLengthPCE.dat"
constexpr int YIELDCAP_UNIT = 60;        // "YieldCap.dat"
constexpr int DEMAND_HOV_UNIT = 61;      // "demand_HOV.dat"
constexpr int SYSTEM_UNIT = 95;          // "system.dat"
constexpr int OUTPUT_OPTION_UNIT = 101;  // "output_option.dat"
constexpr int VEHICLE_UNIT = 500;        // "vehicle.dat"
constexpr int PATH_UNIT = 550;           // "path.dat"

// Optional inputs, read when their file is there.
constexpr int VSL_UNIT = 449;                // "vsl.dat"
constexpr int MAXDENSITY_UNIT = 551;         // "MaxDensity.dat"
constexpr int SUPERZONE_UNIT = 913;          // "SuperZone.dat"
constexpr int NEW_CONTROL_UNIT = 444;        // "new_control.dat"
constexpr int NEW_NETWORK_UNIT = 656;        // "new_network.dat"
constexpr int PREDICTED_TIME_UNIT = 701;     // "new_travel_time_*", predicted link times
constexpr int PREDICTED_PENALTY_UNIT = 702;  // "new_travel_penalty_*", predicted penalties
constexpr int SHOCKWAVE_UNIT = 766;          // the shockwave exchange files
constexpr int LINKPROPCONFIG_UNIT = 916;     // "LinkPropConfig.dat"
constexpr int LINKWITHOBS_UNIT = 914;        // "linkwithobs.dat"
constexpr int WAF_UNIT = 400;                // "WAF.dat"
constexpr int WEATHER_UNIT = 401;            // "weather.dat"
constexpr int REVERSIBLE_LANE_UNIT = 79;     // "ReversibleLane.dat"
constexpr int VMS_REVERSIBLE_UNIT = 499;     // "vms_reversible.dat"
constexpr int SHOULDER_UNIT = 80;            // "shoulder.dat"
constexpr int PREDICT_UNIT = 703;            // "predict.dat"
constexpr int LINKFOROBS_SH_UNIT = 778;      // "Linkforobs_SH.dat"
constexpr int SNOW_ACCU_FACTOR_UNIT = 611;   // "SnowAccuFactor.dat"
constexpr int SNOWPLOW_ROUTES_UNIT = 612;    // "SnowplowRoutes.dat"
constexpr int LINK_TO_BE_SERVED_UNIT = 613;  // "LinkToBeServed.dat"

// Outputs.
constexpr int TRAJECTORY_UNIT = 18;  // "VehTrajectory.dat"
constexpr int VEHIMPACT_UNIT = 19;   // "VehImpact.dat"
constexpr int LINKVOLUME_UNIT = 29;  // "LinkVolume.dat"
// "OutLinkGen.dat" .. "OutAccuVol.dat" on 30..40
constexpr int FIRST_LINK_SERIES_UNIT = 30;
constexpr int ACCUVOL_UNIT = 40;             // "OutAccuVol.dat"
constexpr int VEHICLE_OUT_UNIT = 97;         // "output_vehicle.dat"
constexpr int PATH_OUT_UNIT = 98;            // "output_path.dat"
constexpr int LINKPROP_PROGRESS_UNIT = 125;  // the link-proportion export's progress lines
constexpr int SNAPSHOT_UNIT = 179;           // vehicle positions, to the unit's default file
constexpr int OUTMUC_UNIT = 180;             // "OutMUC.dat"
// The routing-policy files on units of their own, where the run empties
// them after the first run and the end-of-program writers write them.
constexpr int RPUELOV_UNIT = 158;  // "RPUELOV.dat"
constexpr int RPUEHOV_UNIT = 159;  // "RPUEHOV.dat"
constexpr int RPSOLOV_UNIT = 160;  // "RPSOLOV.dat"
constexpr int RPSOHOV_UNIT = 161;  // "RPSOHOV.dat"
// An assignment iteration holds its class's policy file open on one of two
// units for the length of its call, whatever the class: the calls follow
// one another and each closes its unit before it returns, and the run's own
// uses of 158 and 159 above never fall inside a call.
constexpr int POLICY_CALL_UNIT_1 = 158;
constexpr int POLICY_CALL_UNIT_2 = 159;
constexpr int EXECUTING_UNIT = 912;      // "Executing", the marker of a run in progress
constexpr int CLASSTRIP_UNIT = 181;      // "fort.181"
constexpr int ITERATION_LOG_UNIT = 182;  // never opened: its lines go to "fort.182"
constexpr int BUSTRAJECTORY_UNIT = 188;  // "BusTrajectory.dat"
constexpr int QUEUERATIO_UNIT = 600;     // "fort.600"
constexpr int SUMMARY_UNIT = 666;        // "SummaryStat.dat"
constexpr int DENSITY_UNIT = 700;        // "fort.700"
constexpr int STATUS_UNIT = 800;         // "fort.800"
constexpr int SPEED_UNIT = 900;          // "fort.900"
// Two files that never are open at once share 901.
constexpr int TERMINATE_UNIT = 901;     // "sim_terminate.dat"
constexpr int LINKPROP_INC_UNIT = 901;  // "LinkProp.inc"
constexpr int UNIQUEDEMAND_UNIT = 902;  // "UniqueDemand.dat"
constexpr int LINKPROP_DAT_UNIT = 903;  // "LinkProp.dat"
constexpr int LPNONZERO_UNIT = 915;     // "LPnonzero.dat"
constexpr int NOPAIRS_UNIT = 917;       // "NoPairs.dat"
constexpr int TDOD_MOD_UNIT = 918;      // "TDOD01.mod"
constexpr int TD_PENALTY_UNIT = 996;    // "output_td_turnpenalty.dat"
constexpr int TD_TIME_UNIT = 999;       // "output_td_linktraveltime.dat"
constexpr int SIMPERIOD_UNIT = 9999;    // "SimPeriod.opt"

}  // namespace mervalton
