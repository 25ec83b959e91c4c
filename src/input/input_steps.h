// The event, control and lane-use steps of INPUT. Each reads its files at
// one fixed place of the input order; the comment of each gives the place
// (the step of the input order it belongs to) and what must already hold.
#pragma once

namespace mervalton {

struct Model;

// Step 2, right after record 1 of "network.dat": whether snow accumulation
// is modelled, and record 1 of "SnowAccuFactor.dat" when it is.
void input_snow_switch(Model& m);

// Step 9, after the vehicle and path file checks, before the destinations:
// "ReversibleLane.dat", "shoulder.dat", "predict.dat", each when its
// feature flag is on. Each file is read from its first record in every run.
void input_lane_use(Model& m);

// Step 20, after the destination connectors of the second pass over
// "destination.dat" and before the scan of shared destination nodes:
// "Linkforobs_SH.dat" when its flag is on.
void input_speed_harmonisation_links(Model& m);

// Step 22, right before the ramp records: with ramps, a metering period of
// at least one minute and at least one interval per minute.
void check_ramp_metering_period(Model& m);

// Step 22, after the plan start times of "control.dat", before
// "origin.dat" and the link ordering: the ramp records of "ramp.dat".
// Links are stored as "network.dat" positions.
void input_ramps(Model& m);

// Step 25, after the generation links of "origin.dat", the link ordering,
// PREPARE_NETWORK and the copy of the successor and predecessor counts into
// column 12 of MOVE and MOVEIN: "movement.dat".
void input_movements(Model& m);

// Step 26, right after the movements: "leftcap.dat" and the bodies of
// "StopCap4Way.dat", "StopCap2Way.dat", "YieldCap.dat".
void input_capacity_tables(Model& m);

// Step 27, after the capacity tables: "vms_reversible.dat" (when it has
// signs), "vms.dat" and the tables of "vsl.dat".
void input_message_signs(Model& m);

// Step 28, after the signs and ALLOCATE_KOLT_VEHICLE: "bus.dat" from
// record 2 on.
void input_buses(Model& m);

// Step 29, after the buses, before the flow models: "incident.dat" from
// record 2 on, then the opposing approach of every link.
void input_incidents(Model& m);

// Step 31, after the flow models and the first signal plan: "pricing.dat".
void input_tolls(Model& m);

// Step 32, after the tolls: the snow files, then "WAF.dat" and
// "weather.dat".
void input_snow_weather(Model& m);

// Step 35, after the output options: "WorkZone.dat" from record 2 on, and
// the cross-checks of work zones, incidents, message signs and ramp meters.
void input_work_zones(Model& m);

// Step 37, the last read of INPUT: in the first run, when the warning log
// holds anything, ask on the console whether to stop.
void input_end_question(Model& m);

}  // namespace mervalton
