// The groups of tagged vehicles (those that departed inside the statistics
// window): all of them, by en-route information, and within those by the
// number of trip-chain destinations. Arrivals and the end of the run add to
// them alike; the report prints them in one order.
#pragma once

#include <array>
#include <cstdint>

#include "model/model.h"

namespace mervalton {

constexpr int8_t ITAG_NONE = 0;     // departed outside the statistics window
constexpr int8_t ITAG_TARGET = 1;   // departed inside it, still travelling
constexpr int8_t ITAG_ARRIVED = 2;  // such a vehicle once it has arrived

// What one tagged vehicle adds: minutes, and miles for the distance.
struct TaggedTrip {
  float travel = 0.0f;
  float trip = 0.0f;
  float queue = 0.0f;
  float stop = 0.0f;
  float distance = 0.0f;
};

using GroupCount = int32_t TaggedVehicleStatistics::*;
using GroupTotal = float TaggedVehicleStatistics::*;

struct TaggedGroup {
  const char* label;  // the group's line in the report
  GroupCount count;   // none for all vehicles: they are counted as INFO + NOINFO
  GroupTotal travel, trip, queue, stop, distance;
  GroupTotal avg_travel, avg_trip, avg_queue, avg_stop, avg_distance;
};

#define MERVALTON_TAGGED_GROUP(label, count, g)                                                \
  TaggedGroup {                                                                                \
    label, count, &TaggedVehicleStatistics::TOTTRAVTIME_##g,                                   \
        &TaggedVehicleStatistics::TOTTRIPTIME_##g, &TaggedVehicleStatistics::TOTQUEUETIME_##g, \
        &TaggedVehicleStatistics::TOTSTOPTIME_##g, &TaggedVehicleStatistics::TOTDISTANCE_##g,  \
        &TaggedVehicleStatistics::AVGTRAVTIME_##g, &TaggedVehicleStatistics::AVGTRIPTIME_##g,  \
        &TaggedVehicleStatistics::AVGQUEUETIME_##g, &TaggedVehicleStatistics::AVGSTOPTIME_##g, \
        &TaggedVehicleStatistics::AVGDISTANCE_##g                                              \
  }

// In the order of the report's lines.
enum TaggedGroupIndex {
  G_ALL,
  G_NOINFO,
  G_NOINFO1,
  G_NOINFO2,
  G_NOINFO3,
  G_INFO,
  G_INFO1,
  G_INFO2,
  G_INFO3
};

inline const std::array<TaggedGroup, 9> kTaggedGroups = {
    MERVALTON_TAGGED_GROUP("    OVERALL    : ", nullptr, ALL),
    MERVALTON_TAGGED_GROUP("    NOINFO     : ", &TaggedVehicleStatistics::NOOFVEH_NOINFO, NOINFO),
    MERVALTON_TAGGED_GROUP("    1 stop     : ", &TaggedVehicleStatistics::NOOFVEH_NOINFO1, NOINFO1),
    MERVALTON_TAGGED_GROUP("    2 stops    : ", &TaggedVehicleStatistics::NOOFVEH_NOINFO2, NOINFO2),
    MERVALTON_TAGGED_GROUP("    3 stops    : ", &TaggedVehicleStatistics::NOOFVEH_NOINFO3, NOINFO3),
    MERVALTON_TAGGED_GROUP("    INFO       : ", &TaggedVehicleStatistics::NOOFVEH_INFO, INFO),
    MERVALTON_TAGGED_GROUP("    1 stop     : ", &TaggedVehicleStatistics::NOOFVEH_INFO1, INFO1),
    MERVALTON_TAGGED_GROUP("    2 stops    : ", &TaggedVehicleStatistics::NOOFVEH_INFO2, INFO2),
    MERVALTON_TAGGED_GROUP("    3 stops    : ", &TaggedVehicleStatistics::NOOFVEH_INFO3, INFO3),
};

#undef MERVALTON_TAGGED_GROUP

// Each total is a single-precision running sum.
inline void add_to_group(TaggedVehicleStatistics& s, const TaggedGroup& g, const TaggedTrip& q) {
  if (g.count) s.*g.count += 1;
  s.*g.travel += q.travel;
  s.*g.trip += q.trip;
  s.*g.queue += q.queue;
  s.*g.stop += q.stop;
  s.*g.distance += q.distance;
}

// A vehicle belongs to all; with information 1 or 0 also to INFO or
// NOINFO and, for one to three destinations, to that numbered group; any
// other information flag to all only.
inline void add_tagged_trip(TaggedVehicleStatistics& s, int32_t info, int32_t destinations,
                            const TaggedTrip& q) {
  add_to_group(s, kTaggedGroups[G_ALL], q);
  if (info != 0 && info != 1) return;
  const int base = info == 1 ? G_INFO : G_NOINFO;
  add_to_group(s, kTaggedGroups[base], q);
  if (destinations >= 1 && destinations <= 3)
    add_to_group(s, kTaggedGroups[base + destinations], q);
}

// The planned dwells of the intermediate stops of a trip chain, summed in
// stop order in single precision; the final destination has none.
inline float intermediate_dwell(const Model& m, int32_t v) {
  float d = 0.0f;
  for (int32_t i = 1; i <= m.NOOFINTDST(v) - 1; ++i) d += m.INTDESTDWELL(v, i);
  return d;
}

}  // namespace mervalton
