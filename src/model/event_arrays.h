// Control and event storage: message signs with their detour subpaths,
// speed-limit look-up tables, metered ramps and detectors, incidents and
// work zones. An absent feature keeps one row (the speed-limit tables none).
#pragma once

#include <cstdint>

#include "core/farray.h"

namespace mervalton {

// One position of a detour subpath.
struct SUBPATH_REC {
  int32_t SUBPATH_NODE =
      0;  // external node number; position 1 is the downstream node of the sign's link
  int32_t SUBPATH_LINK = 0;  // link to the node at the next position, 0 at the last
};

// One work zone (ten 4-byte words in this order).
struct WORKZONE_REC {
  int32_t WZ_UNODE = 0;            // upstream internal node of the work-zone link
  int32_t WZ_DNODE = 0;            // downstream internal node
  float WZ_START = 0.0f;           // minutes
  float WZ_END = 0.0f;             // minutes
  float WZ_CAPREDUCTION = 0.0f;    // fraction of the link capacity removed while active
  int32_t WZ_SPEEDLIMIT = 0;       // mph while active
  int32_t WZ_DISCHARGE = 0;        // vehicles per hour per lane while active
  float WZ_SAVEDRATE = 0.0f;       // the link's maximum flow rate, saved when the zone takes effect
  int32_t WZ_SAVEDSPEEDLIMIT = 0;  // the link's speed limit, saved when the zone takes effect
  int32_t WZ_SPEEDDROP = 0;        // WZ_SAVEDSPEEDLIMIT - WZ_SPEEDLIMIT
};

// Created whenever VMS does not exist; kept across runs while RISKFLAG is 1.
struct MessageSignArrays {
  // detour subpath of a sign of type 2 or 4: positions 1 to VMS_PAR2 of its row
  FArray<SUBPATH_REC, 2> VMSTYPETWOPATH;
  // sign type code: 1 speed advisory, 2 mandatory detour, 3 congestion warning, 4 optional detour,
  // 5 speed reduction, 6 travel risk, 7 variable speed limit
  FArray<int8_t, 1> VMSTYPE;
  // the sign's data, one column each: VMS_LINK, VMS_PAR1, VMS_PAR2, and a fourth column that keeps
  // its 0
  FArray<int32_t, 2> VMS;
  FArray<float, 1> VMS_START;  // start of the sign's active window, minutes
  FArray<float, 1> VMS_END;    // end of the sign's active window, minutes
};

// Every run, only when NOOFVSL >= 1.
struct SpeedLimitTableArrays {
  FArray<int32_t, 1> VSL_NUM_LINE;  // number of lines of the table, at most 10
  FArray<float, 2> VSL_V_L;         // lower bound of the visibility range of the line
  FArray<float, 2> VSL_V_U;         // upper bound of the visibility range of the line
  FArray<float, 2> VSL_R_L;         // lower bound of the rain-intensity range of the line
  FArray<float, 2> VSL_R_U;         // upper bound of the rain-intensity range of the line
  FArray<float, 2> VSL_S_L;         // lower bound of the snow-intensity range of the line
  FArray<float, 2> VSL_S_U;         // upper bound of the snow-intensity range of the line
  // reduction of the speed limit in mph that the line applies when the link's weather lies in its
  // three ranges
  FArray<float, 2> VSL_SPEED;
};

// Every run.
struct RampMeterArrays {
  // metering parameters, one column each: RAMP_ALPHA (gain of the occupancy feedback), RAMP_BETA
  // (target occupancy of the freeway detector), RAMP_SATFLOW (largest metered rate, vehicles per
  // second per lane)
  FArray<float, 2> RAMP_PAR;
  FArray<float, 1> RAMP_START;  // start of the metering window, minutes
  FArray<float, 1> RAMP_END;    // end of the metering window, minutes
  // the ramp's record, one column each: RAMPID, DETUNODE, DETDNODE, DETEDGE1, DETEDGE2, RAMPUNODE,
  // RAMPDNODE
  FArray<int32_t, 2> DETECTOR;
  // length of the detector zone in feet, DETEDGE1 - DETEDGE2 (greater than 0)
  FArray<float, 1> DETECTOR_LENGTH;
  // the metered ramp link, as the position of its record in "network.dat"
  FArray<int32_t, 1> DETECTOR_RAMP;
  // the freeway link that carries the detector, as the position of its record in "network.dat"
  FArray<int32_t, 1> DET_LINK;
  // detector occupancy accumulator: feet travelled inside the detector zone by vehicles since the
  // last metering update, which resets it to 0.0
  FArray<float, 1> OCCUP;
};

// Every run.
struct IncidentArrays {
  FArray<bool, 1> INCISTARTFLAG;  // the incident has started
  // the incident's data, one column each: INCI_START, INCI_END, INCI_SEVERITY, INCI_SAVEDRATE
  FArray<float, 2> INCI;
  FArray<int32_t, 1> INCIL;     // link of the incident, from the node pair of its record
  FArray<int32_t, 1> INCILIST;  // numbers of the started incidents in the order they started
  // scratch copy of INCILIST, used to close the gap when an incident leaves the list
  FArray<int32_t, 1> ITP;
};

// Every run.
struct WorkZoneArrays {
  FArray<WORKZONE_REC, 1> WORKZONE;  // one work zone
  FArray<bool, 1> WZSTARTFLAG;       // the work zone is active
};

struct EventStorage : MessageSignArrays,
                      SpeedLimitTableArrays,
                      RampMeterArrays,
                      IncidentArrays,
                      WorkZoneArrays {};

}  // namespace mervalton
