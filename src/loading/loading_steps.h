// The per-link steps both loaders take: the path a queued vehicle gets,
// the release of vehicles whose trip-chain dwell is over, the admission
// from the entry queue within entry rate and storage, the entry-service
// ring the flow model reads, and the start of the buses.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

constexpr int32_t VEHCLASS_ENROUTE = 4;  // user class that is re-routed in every run

// Jam density of link l, vehicles per lane-mile.
inline float jam_density(const Model& m, int32_t l) {
  return static_cast<float>(m.MAXDENFLAG == 1 ? m.MAXDEN_L(l) : m.MAXDENSITY);
}

// Puts the entry-queue tail cursor on the empty end node of link l's queue,
// where the next append lands.
void move_queue_tail_to_end(Model& m, int32_t l);

// Gives vehicle v, being loaded on link l, its path from position start:
// from the stored tables in the first run and for en-route vehicles (in
// the loading modes that compute paths), else under the routing-policy
// form the policy path it drew. True when the first case applied, the
// case whose vehicles have their event marks made anew.
bool give_path(Model& m, int32_t v, int32_t l, int32_t start, float t0);

// Vehicles whose dwell at the stop at the end of link l is over go to the
// front of l's entry queue, with a path to their next stop.
void release_trip_chain_vehicles(Model& m, int32_t l, float t0);

// Moves queued vehicles onto link l within its entry rate and storage, and
// records the step in the entry-service ring.
void admit_queued_vehicles(Model& m, int32_t l);

// Creates the buses that start on link l now, while any remain (first run).
void start_buses(Model& m, int32_t l, float t0);

}  // namespace mervalton
