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
// The penalty of a movement that no path may take, minutes.
constexpr float BIGPENALTY = 99999.0f;
// The travel time of a closed link, minutes: no path takes it while another
// is open, and a path that must is seen to cost at least this much.
constexpr float CLOSED_LINK_TIME = 10.0f * BIGPENALTY;
// An incident or work zone that takes at least this share of a link's
// capacity closes the link to the path search.
constexpr float CLOSING_SHARE = 0.9f;

// External node numbers run from 1 to this; IDNUM is a direct table over
// them.
constexpr int32_t MAX_NODE_NUMBER = 999999;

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

// The codes run from CONTROL_NONE to this one.
constexpr int32_t CONTROL_LAST = CONTROL_DUALRING;

// A code of "control.dat" that names one of the control types above.
constexpr bool is_control_type(int32_t type) {
  return type >= CONTROL_NONE && type <= CONTROL_LAST;
}
// The control types with a signal plan: phases, green times and a cycle.
constexpr bool is_signal(int32_t type) {
  return type == CONTROL_PRETIMED || type == CONTROL_ACTUATED || type == CONTROL_DUALRING;
}

// Message-sign types (VMSTYPE): what a sign tells the drivers on its link.
constexpr int32_t VMSTYPE_SPEEDADVISORY = 1;
constexpr int32_t VMSTYPE_MANDATORYDETOUR = 2;
constexpr int32_t VMSTYPE_CONGESTIONWARNING = 3;
constexpr int32_t VMSTYPE_OPTIONALDETOUR = 4;
constexpr int32_t VMSTYPE_SPEEDREDUCTION = 5;
constexpr int32_t VMSTYPE_TRAVELRISK = 6;
constexpr int32_t VMSTYPE_VSL = 7;  // variable speed limit

// A code of "vms.dat" that names one of the sign types above.
constexpr bool is_sign_type(int32_t type) {
  return type >= VMSTYPE_SPEEDADVISORY && type <= VMSTYPE_VSL;
}
// Types 2 and 4: the signs that carry a detour subpath.
constexpr bool is_detour_sign(int32_t type) {
  return type == VMSTYPE_MANDATORYDETOUR || type == VMSTYPE_OPTIONALDETOUR;
}
// Nodes a detour subpath may hold: the positions of its row in the sign
// tables (VMSTYPETWOPATH).
constexpr int32_t MAX_SUBPATH_NODES = 100;
// Lines a speed-limit look-up table of "vsl.dat" may hold.
constexpr int32_t MAX_VSL_LINES = 10;

// Toll types (TOLL_TYPE of a toll period): who pays. A class toll's code is
// the occupancy class it charges.
constexpr int32_t TOLLTYPE_ALL = 0;  // every occupancy class
constexpr int32_t TOLLTYPE_HOT = 1;  // low occupancy, on managed lanes
constexpr int32_t TOLLTYPE_HOV = 2;  // high occupancy, on managed lanes
// Types 1 and 2: a toll that charges one occupancy class.
constexpr bool is_class_toll(int32_t type) {
  return type == TOLLTYPE_HOT || type == TOLLTYPE_HOV;
}

}  // namespace mervalton
