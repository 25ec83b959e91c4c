// Counters of vehicle loading that the run driver reads: vehicles loaded
// per user class over the program, target vehicles in the network and the
// buses created; the work paths of the policy path copies; and the work
// lists that keep loading from walking what does not concern it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/farray.h"
#include "core/fixed_table.h"

namespace mervalton {

struct LoadingState {
  // Vehicles loaded per user class 1..5 (never cleared between runs).
  FArray<int32_t, 1> MUC_VEH = fixed_table<int32_t>(5, "MUC_VEH");
  int32_t NOOFTARGETS = 0;  // target vehicles (departing in the statistics window) in the network
  int32_t NOOFBUSGENERATED = 0;  // buses created so far in the program (never reset)
  // The path last copied from a policy pool by each class's copy, by
  // vehicle path position (at least 1000 positions), handed to the impact
  // marking.
  FArray<int32_t, 1> PATHTMP_UELOV;
  FArray<int32_t, 1> PATHTMP_UEHOV;
  FArray<int32_t, 1> PATHTMP_SOLOV;
  FArray<int32_t, 1> PATHTMP_SOHOV;

  // The buses of each starting link in bus-number order, made at the first
  // bus creation: link l's buses are bus_list[bus_list_start[l] ..
  // bus_list_start[l + 1] - 1].
  std::vector<int32_t> bus_list_start;
  std::vector<int32_t> bus_list;
  int32_t bus_list_buses = -1;  // NOOFBUSES the lists were made for

  // Work lists of one sequential loading call: the listed vehicles and
  // their links grouped by destination index (pass d takes entries
  // seq_pass_start[d] .. seq_pass_start[d + 1] - 1, in link and listing
  // order), and the queue end of each link found so far (0 none).
  std::vector<int32_t> seq_pass_start;
  std::vector<int32_t> seq_link;
  std::vector<int32_t> seq_vehicle;
  std::vector<int32_t> seq_queue_end;
};

}  // namespace mervalton
