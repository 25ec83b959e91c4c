// Intersection control and ramp metering, as the rest of the program calls it.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

// Clears GREEN and runs the controller of every node of the network for
// interval i of the run.
void INTERSECTION_CONTROL(Model& m, int32_t i);

// The controllers, for internal node n.
void NO_CONTROL(Model& m, int32_t n);
void YIELD_CONTROL(Model& m, int32_t n);
void STOP_CONTROL(Model& m, int32_t n);
void PRETIMED_CONTROL(Model& m, int32_t n);
void ACTUATED_CONTROL(Model& m, int32_t n);
void DUAL_RING_CONTROL(Model& m, int32_t n, int32_t interval);

// Dual-ring calls for service. Recomputes the call of every phase row of
// node n from its demand CMA and its dual-entry activation, and the
// discharge time CMA_TIME of each phase with demand.
void CHECK_CALL_FOR_SERVICE(Model& m, int32_t node);
// Activates dual entry on the rows first..last whose DUAL_ENTRY is 1.
void CHECKDUALENTRYACTIVATION(Model& m, int32_t first, int32_t last);
// Clears the dual-entry activations of node n's rows.
void RESET_DUAL_ENTRY_ACT(Model& m, int32_t node);
// Seconds to discharge phase p's demand CMA at the rate of its link CMALINK;
// endless when that link discharges nothing.
float discharge_seconds(const Model& m, int32_t p);

// Occupancy-feedback metering of the ramps at t0, the interval start in
// minutes.
void RAMP_METERING(Model& m, float t0);
// True while a meter governs link l's discharge rate (from the meter's
// first step in its window until the unmetered rate is put back).
bool meter_holds(const Model& m, int32_t l);

}  // namespace mervalton
