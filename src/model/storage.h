// The life cycle of the model's storage: five constructors that the input
// reader calls in a fixed order as the counts become known, the topology
// builder that runs after the links are sorted, and the release at the end
// of each simulation run. What the assignment and later runs need (network
// topology, zone connectors, vehicles, buses) is made in the first run only.
#pragma once

#include <cstdint>

#include "model/unit_numbers.h"

namespace mervalton {

struct Model;

void ALLOCATE_KOLT(Model& m);
void ALLOCATE_KOLT_NETWORK_NODE(Model& m);
void ALLOCATE_KOLT_NETWORK_ARC(Model& m);
void ALLOCATE_KOLT_NETWORK_MAXLINKVEH(Model& m);
void ALLOCATE_KOLT_VEHICLE(Model& m);
void PREPARE_NETWORK(Model& m);
void DEALLOCATE_KOLT(Model& m);

// The message-sign tables (detour subpaths, types, data, windows) for
// `signs` rows, zeroed; without a sign each keeps one row, and the
// subpaths one position or none. The incident tables for NOOFINCIDENTS
// incidents, one row of three columns without one. The constructor and the
// event reload make them alike; their messages differ in one line, so the
// caller gives the incidents' first.
enum class SignlessSubpaths { OneRow, None };
void make_sign_tables(Model& m, int64_t signs, SignlessSubpaths subpaths);
void make_incident_tables(Model& m, const char* startflag_message);

// A later run reads the same network and zones as the first, whose arrays
// it keeps; a count that differs from the kept extent would index past
// them, so the run stops naming both counts.
void check_kept_count(Model& m, const char* what, int32_t count, int64_t kept);
template <class A>
void check_kept_extent(Model& m, const char* what, int32_t count, const A& kept) {
  if (kept.allocated()) check_kept_count(m, what, count, kept.size(1));
}

}  // namespace mervalton
