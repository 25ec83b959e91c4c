// Toll-lane choice: before a vehicle's path is written, the toll option
// and label slot of least stored cost from where the path starts. Under
// sequential loading the tables hold one destination, so they are first
// rebuilt towards the vehicle's destination when they hold another.
#include <cstdint>

#include "loading/label_slots.h"
#include "loading/loading.h"
#include "paths/paths.h"

namespace mervalton {

namespace {

// A stored cost of this much or more is no path: the empty-label cost is
// above it, so empty slots never win.
constexpr float kNoPathCost = 2000000.0f;

// The label search towards destination index dest, into destination slot 1,
// on the link costs the path-search driver last prepared.
void search_towards(Model& m, int32_t dest) {
  m.CURDEST = dest;
  const int32_t slots = m.NOOFDEST_KSP;
  for (m.CURDESTSLOT = 1; m.CURDESTSLOT <= slots; ++m.CURDESTSLOT) {
    const int32_t tolls = m.NOOFLT;
    for (m.CURLT = 1; m.CURLT <= tolls; ++m.CURLT) {
      const int32_t classes = m.NOOFIOC;
      for (m.CURIOC = 1; m.CURIOC <= classes; ++m.CURIOC) {
        m.KSP_DESTNODE = m.DESTINATION(m.CURDEST);
        if (m.KSP_DESTNODE == 0) continue;
        KSPCOST_INIT(m);
        KSPCOST_CALCULATE(m);
        KSPCOST_INTEGRATE(m);
      }
    }
  }
}

}  // namespace

void HOT_LANE_CHOICE(Model& m, int32_t v) {
  HOT_LANE_CHOICE(m, v, m.ISEC(v));
}

void HOT_LANE_CHOICE(Model& m, int32_t v, int32_t link) {
  const int32_t dest = m.MASTERDEST(m.JDEST(v));
  if (m.SEQLOADFLAG == 1 && m.ITERATION == 0 && m.CURDEST != dest) search_towards(m, dest);
  m.KAY = m.NOOFKPATHS;

  const int32_t n = m.IDNOD(link);
  const int32_t a = approach_slot(m, link);
  const int32_t d = m.SEQLOADFLAG == 1 ? 1 : dest;
  const int32_t c = occupancy_class(m, v);
  // Strictly below: of equal costs the lowest toll option and slot win.
  // Nothing below the threshold leaves the vehicle's fields as they are.
  float best = kNoPathCost;
  for (int32_t i = 1; i <= m.NOOFLT; ++i) {
    for (int32_t j = 1; j <= m.KAY; ++j) {
      const float x = m.LABELOUTCOST(i, c, d, n, 1, j, a);
      if (x < best) {
        best = x;
        m.LT(v) = static_cast<int8_t>(i);
        m.IUSERPATH(v) = static_cast<int8_t>(j);
      }
    }
  }
}

}  // namespace mervalton
