// The assignment's experienced-cost tables and path-pool capacities, which
// the run driver initialises, reads between runs and extends over the part
// of the horizon an early-ended run did not simulate; and the routing
// policies and path pools from which re-entering vehicles draw their paths.
#pragma once

#include <cstdint>

#include "core/farray.h"

namespace mervalton {

// A list of 4-byte integers from position 1 whose length is its extent; an
// unallocated P is "no vector".
struct IVECTOR {
  FArray<int32_t, 1> P;
};

// Identity and length of one pool path of the routing-policy form.
struct PATHATT {
  int32_t NODESUM = 0;
  int32_t NNODE = 0;
};

struct AssignmentState {
  int32_t MUCPATHCAP_LOV = 0;  // path capacity of the routing-policy pools
  int32_t MUCPATHCAP_HOV = 0;
  int32_t CURAGGINT = 0;       // aggregation interval averaged last; kept from run to run
  // Experienced means of the last run, minutes: per (link, aggregation interval);
  // per (backlink, aggregation interval, approach 1..11); per (generation link,
  // aggregation interval); the marginal penalty per (aggregation interval,
  // backlink, approach); per (link, aggregation interval, movement 1..11); per
  // (link, simulation interval, movement).
  FArray<float, 2> TRAVELTIME;
  FArray<float, 3> TRAVELPENALTY;
  FArray<float, 2> PENALTYENTRY;
  FArray<float, 3> PENALTYMG;
  FArray<float, 3> OPENALTYMG;
  FArray<float, 3> OPENALTYMG_SIM;

  // Routing-policy form only. Per cell (origin zone, destination index,
  // assignment interval): the number of policy entries; per entry 1..
  // MAXITERATIONS + 1: the pool path of the entry and the cumulative choice
  // probability of entries 1..k.
  FArray<int8_t, 3> NUMUEPATH_LOV;
  FArray<int8_t, 3> NUMSOPATH_LOV;
  FArray<int8_t, 3> NUMUEPATH_HOV;
  FArray<int8_t, 3> NUMSOPATH_HOV;
  FArray<int32_t, 4> UEPATH_LOV;
  FArray<int32_t, 4> SOPATH_LOV;
  FArray<int32_t, 4> UEPATH_HOV;
  FArray<int32_t, 4> SOPATH_HOV;
  FArray<float, 4> UEACCUPROB_LOV;
  FArray<float, 4> SOACCUPROB_LOV;
  FArray<float, 4> UEACCUPROB_HOV;
  FArray<float, 4> SOACCUPROB_HOV;
  // The path pools of each occupancy, per (origin zone, destination index,
  // slot): a path's nodes run from the zone's virtual origin node over the
  // two nodes of the link on which it enters the network to the virtual
  // destination node.
  FArray<PATHATT, 3> MUCPATHATT_LOV;
  FArray<PATHATT, 3> MUCPATHATT_HOV;
  FArray<IVECTOR, 3> MUCPATH_LOV_ARRAY;
  FArray<IVECTOR, 3> MUCPATH_HOV_ARRAY;
};

}  // namespace mervalton
