// The files read while a run goes on: those that outside processes drop
// into the working directory during a run (online signal-plan and network
// updates, predicted travel times, the shockwave exchange) and the reload
// of the traffic events behind the event-reload run mode. The simulation
// loop calls each at its fixed place in the interval.
#pragma once

#include <cstdint>

namespace mervalton {

struct Model;

// Right after the clock has advanced, first in every interval: a new
// timetable of signal-plan start times dropped in as "new_control.dat" is
// taken (and the file deleted), then the time-windowed link changes of
// "new_network.dat" are applied for the current clock.
void CHECK_CONTROL_UPDATE(Model& m);
void CHECK_NETWORK_UPDATE(Model& m);

// After the online updates, at every prediction period: the path-search
// cost tables are reset to the measured state and overlaid with the
// predicted link times and turn penalties of this period.
void CHECK_PREDICTIVEINFO(Model& m);

// After the predicted information, at interval 1 and every reporting
// period when speed harmonisation is on: waits for the shockwave file of
// interval i and takes its events. The loop closes the file's unit after.
void loop_shockwave_exchange(Model& m, int32_t i);

// Right after the input, in the event-reload run mode only: the incident
// and message-sign tables rebuilt from their files, every incident unstarted.
void CHECK_TRAFFIC_EVENTS(Model& m);

}  // namespace mervalton
