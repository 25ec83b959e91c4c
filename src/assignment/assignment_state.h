// The assignment's experienced-cost tables and path-pool capacities, which
// the run driver initialises, reads between runs and extends over the part
// of the horizon an early-ended run did not simulate.
#pragma once

#include <cstdint>

#include "core/farray.h"

namespace mervalton {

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
};

}  // namespace mervalton
