// Fixed switches and codes that several subsystems read, each in one place,
// so that a folder needing one includes the model and not the subsystem
// that first used it.
#pragma once

#include <cstdint>

namespace mervalton {

// Fixed switches that no input sets.
constexpr int32_t GPSFLAG_FIXED = 0;        // routing-policy form of the assignment
constexpr int32_t ITERSUMFLAG_FIXED = 0;    // keep "SummaryStat.dat" open over all runs
constexpr int32_t VARYBLOCKFLAG_FIXED = 0;  // block-wise link-proportion export
// Travel time put on a blocked link, divided by 10, minutes; also the
// penalty of a movement that no path may take.
constexpr float BIGPENALTY = 99999.0f;

// Successor (LLINK) and predecessor (INLINK) lists of a link: the links in
// columns 1 to MAX_TURNS, their number in column TURN_COUNT.
constexpr int32_t MAX_TURNS = 11;
constexpr int32_t TURN_COUNT = 12;

// Link types (LINK_IDEN): 1 to 10 from "network.dat", then the zone
// connectors the input makes; a type below 99 is a real link.
constexpr int32_t LINKTYPE_FREEWAY = 1;
constexpr int32_t LINKTYPE_2 = 2;  // a second freeway-class type
constexpr int32_t LINKTYPE_5 = 5;
constexpr int32_t LINKTYPE_HOT = 6;           // high-occupancy toll
constexpr int32_t LINKTYPE_HOV = 8;           // high-occupancy vehicle
constexpr int32_t LINKTYPE_FREEWAY_HOT = 9;   // freeway with high-occupancy toll lanes
constexpr int32_t LINKTYPE_FREEWAY_HOV = 10;  // freeway with high-occupancy vehicle lanes
constexpr int32_t LINKTYPE_DESTCONNECTOR = 99;
constexpr int32_t LINKTYPE_ORIGINCONNECTOR = 100;

// A zone connector of either kind.
constexpr bool is_connector(int32_t type) {
  return type >= LINKTYPE_DESTCONNECTOR;
}
// Types 1 and 2: the freeway bias, and the movers' passenger-car scaling.
constexpr bool is_freeway_class(int32_t type) {
  return type == LINKTYPE_FREEWAY || type == LINKTYPE_2;
}
// Types 1, 9 and 10: the freeways, with or without managed lanes.
constexpr bool is_freeway_group(int32_t type) {
  return type == LINKTYPE_FREEWAY || type == LINKTYPE_FREEWAY_HOT || type == LINKTYPE_FREEWAY_HOV;
}
// Types 1, 2, 9 and 10: either of the two above.
constexpr bool is_freeway_class_or_group(int32_t type) {
  return is_freeway_class(type) || is_freeway_group(type);
}
// Types 6 and 9: links with high-occupancy toll lanes.
constexpr bool has_hot_lanes(int32_t type) {
  return type == LINKTYPE_HOT || type == LINKTYPE_FREEWAY_HOT;
}
// Types 8 and 10: links with high-occupancy vehicle lanes.
constexpr bool has_hov_lanes(int32_t type) {
  return type == LINKTYPE_HOV || type == LINKTYPE_FREEWAY_HOV;
}
// Types 6, 8, 9 and 10: links with lanes of either kind.
constexpr bool has_managed_lanes(int32_t type) {
  return has_hot_lanes(type) || has_hov_lanes(type);
}

// Control types of a node record: how the node's controller grants green.
constexpr int32_t CONTROL_NONE = 1;
constexpr int32_t CONTROL_YIELD = 2;
constexpr int32_t CONTROL_4WAYSTOP = 3;
constexpr int32_t CONTROL_PRETIMED = 4;
constexpr int32_t CONTROL_ACTUATED = 5;
constexpr int32_t CONTROL_2WAYSTOP = 6;
constexpr int32_t CONTROL_DUALRING = 7;

}  // namespace mervalton
