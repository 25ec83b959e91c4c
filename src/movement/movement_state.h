// What vehicle movement keeps between vehicles and steps: the run's
// vehicle-minutes, the scratch path of the optional-detour response, the
// step count that lets that response refresh the cost tables once per
// step, the metered ramps listed by the link that carries their freeway
// detector, the nodes where a trip may end, and the list order the
// end-of-step recount hands to the turn count.
#pragma once

#include <cstdint>
#include <vector>

namespace mervalton {

// The vehicles of every link's list in list order, as a recount walked
// them (first[l] .. first[l + 1] - 1 of vehicles for link l, links 1..n).
struct ListedOrder {
  std::vector<int32_t> first;     // by link 1..n, and n + 1: where its vehicles begin
  std::vector<int32_t> vehicles;  // link after link, up to first[n + 1]
  uint64_t edits = 0;             // VEHLIST_EDITS when they were read
  bool whole = false;             // every list read to its empty tail node
};

struct MovementState {
  float TOTVEHMINUTES = 0.0f;  // vehicle-minutes travelled in the run
  // Path nodes saved by the optional-detour response, by path position
  // (element 0 unused). It holds 1000 positions and grows for a longer path.
  std::vector<int32_t> NODE_SEQUENCE_TMP = std::vector<int32_t>(1001, 0);
  // Movement steps walked so far in the program, and the step in which the
  // optional-detour response last rebuilt the risk and cost tables: within
  // one step the rebuild gives the same tables every time.
  int64_t movement_step = 0;
  int64_t detour_tables_step = -1;
  // Metered ramps whose freeway detector lies on the link at "network.dat"
  // position p: detector_ramps[detector_ramp_start[p] ..
  // detector_ramp_start[p + 1] - 1], in ascending ramp number.
  std::vector<int32_t> detector_ramp_start;
  std::vector<int32_t> detector_ramps;
  // 1 at every node where some destination lies, by internal node number,
  // made afresh in every step; a node beyond it may be one.
  std::vector<uint8_t> destination_at_node;
  // Handed from the end-of-step recount to the turn count that follows it,
  // so that the count reads each link's vehicles in a row instead of
  // following its list node by node again. Written only by the recount
  // (recount_links in VEHICLE_TRANSFER), read only by PENALTY_CALCULATION's
  // turn count, which trusts it only while it is whole, no list has changed
  // since (edits equals VEHLIST_EDITS, which every list edit raises) and it
  // was made for the links of this run; otherwise the count walks the
  // lists itself, where its walk ends at the same tail nodes.
  ListedOrder listed_order;
};

}  // namespace mervalton
