// What the run summary's pass over the vehicles hands to its two reports:
// the sums of the three groups of tagged vehicles and the impact sums of the
// incidents and work zones. Both live for one summary only.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "model/model.h"

namespace mervalton {

// Tagged vehicles of the statistics window still travelling (IN), arrived
// (OUT) and both (ALL): counts, minutes and miles.
struct RunGroupSums {
  int32_t NUMBERINNET = 0;
  float TIMEINNET = 0.0f, DISINNET = 0.0f, STOPTIMEINNET = 0.0f;
  int32_t NUMBEROUTNET = 0;
  float TIMEOUTNET = 0.0f, TOTALTIMEOUTNET = 0.0f, DISOUTNET = 0.0f, STOPTIMEOUTNET = 0.0f;
  int32_t NUMBERALLNET = 0;
  float TIMEALLNET = 0.0f, DISALLNET = 0.0f, STOPTIMEALLNET = 0.0f;
};

// Per event (second index) and row (first: 1 the vehicles that still took
// the event's link, 2 those that kept away from it). An event kind with no
// event keeps its arrays unallocated.
struct ImpactSums {
  FArray<float, 2> TIMEIMP, DISTIMP, STOPIMP;
  FArray<int32_t, 2> NUMBERIMP;
  FArray<float, 2> WZTIMEIMP, WZDISTIMP, WZSTOPIMP;
  FArray<int32_t, 2> WZNUMBERIMP;
};

// The run summary block of "OutMUC.dat" with the class lines of "fort.181";
// sets the run's average trip time on the way.
void write_run_summary(Model& m, int32_t last, const RunGroupSums& g);

// The incident and work-zone blocks that close "SummaryStat.dat".
void write_impact_report(Model& m, const ImpactSums& s);

}  // namespace mervalton
