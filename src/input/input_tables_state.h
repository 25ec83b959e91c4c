// The tables the input reader creates itself for tolls, weather, snow, lane
// use, prediction and speed harmonisation, the left-turn capacity tables
// and the scalars of the event files.
#pragma once

#include <array>
#include <cstdint>

#include "core/farray.h"
#include "model/unit_numbers.h"

namespace mervalton {

// Largest number of toll or weather periods of one link.
constexpr int32_t kMaxLinkPeriods = 24;

// Permitted left-turn capacities, vehicles per hour; zeroed before each
// run's input, so entries the file leaves out stay 0.
struct LeftTurnCapacityTables {
  LeftTurnCapacityTables() {
    LEFTCAPWB.allocate_dims({Dim{1, 5}, Dim{1, 3}, Dim{1, 7}}, "LEFTCAPWB");
    LEFTCAPWOB.allocate_dims({Dim{1, 5}, Dim{1, 3}, Dim{1, 7}, Dim{1, 7}}, "LEFTCAPWOB");
  }
  // with a bay: green-to-cycle class (0.3 .. 0.7), opposing lanes, opposing-flow class
  FArray<int32_t, 3> LEFTCAPWB;
  // shared lane: green-to-cycle class, opposing lanes, own flow class, opposing-flow class
  FArray<int32_t, 4> LEFTCAPWOB;
};

struct BusScalars {
  float LASTBUSSTART = 0.0f;  // latest bus start, minutes: the run lasts at least until then
};

// One toll period of a link.
struct TOLLPERIOD {
  float TOLL_START = 0.0f;   // minutes
  float TOLL_END = 0.0f;     // minutes, not before the start
  int32_t TOLL_TYPE = 0;     // 0 all classes, 1 low occupancy, 2 high occupancy, 3 and 4 paired
  float TOLL_AMOUNT = 0.0f;  // money units, not converted
};

// One tolled link; empty (skipped by every reader) when it has no period.
struct LINKTOLLS_REC {
  int32_t TOLL_UNODE = 0;  // internal nodes of the link
  int32_t TOLL_DNODE = 0;
  int32_t TOLL_NOOFPERIODS = 0;
  std::array<TOLLPERIOD, kMaxLinkPeriods> TOLLS{};  // period k at TOLLS[k - 1]
};

struct TollState {
  float TOLLVALUE1 = 0.0f;   // flat toll on every link, money units
  float TOLLVALUE2 = 0.0f;   // flat toll on high-occupancy toll links, low-occupancy vehicles
  float TOLLVALUE3 = 0.0f;   // the same for high-occupancy vehicles
  float VALUEOFTIME = 0.0f;  // money units per hour
  float FREEWAYBIAS = 0.0f;  // fraction of routing time taken off freeway links
  int32_t NOOFTOLLLINKS = 0;
  int32_t TOLLFLAG = 0;       // 1: the link tolls govern, 0: the flat tolls
  float TOLLTIME_ALL = 0.0f;  // flat tolls converted to minutes
  float TOLLTIME_HOTLOV = 0.0f;
  float TOLLTIME_HOTHOV = 0.0f;
  // one record per tolled link of the file and a last one never filled;
  // made in the first run that lists tolled links and kept
  FArray<LINKTOLLS_REC, 1> LINKTOLLS;
  // Raised at every reading of the tolls: the link costs built from the
  // table know by it that they are out of date.
  uint64_t tolls_version = 0;
};

// One weather period of a link.
struct WEATHERPERIOD {
  float LW_START = 0.0f;  // minutes
  float LW_END = 0.0f;
  float LW_VISIBILITY = 10.0f;  // 10 = clear
  float LW_RAIN = 0.0f;
  float LW_SNOW = 0.0f;
};

// The weather of one link, overriding the network weather there.
struct LINKWEATHERS_REC {
  int32_t LW_UNODE = 0;
  int32_t LW_DNODE = 0;
  int32_t LW_NOOFPERIODS = 0;                             // 0 = empty record
  std::array<WEATHERPERIOD, kMaxLinkPeriods> WEATHERS{};  // period k at WEATHERS[k - 1]
};

// Kept from the first run that makes them to the program's end.
struct WeatherState {
  FArray<float, 2> WAF;  // 18 weather factors x 6 coefficients
  int32_t NOOFNETWEATHER = 0;
  float WEATHER_VISIBILITY = 0.0f;  // the single network period
  float WEATHER_RAIN = 0.0f;
  float WEATHER_SNOW = 0.0f;
  float WEATHER_ST = 0.0f;
  float WEATHER_ET = 0.0f;
  FArray<float, 1> NETWORK_VISIBILITY;  // network periods when there are two or more
  FArray<float, 1> NETWORK_RAIN;
  FArray<float, 1> NETWORK_SNOW;
  FArray<float, 1> NETWORK_ST;
  FArray<float, 1> NETWORK_ET;
  int32_t NOOFLINKWEATHERS = 0;
  FArray<LINKWEATHERS_REC, 1> LINKWEATHERS;
};

struct SnowState {
  int32_t NOOFSNOWROWS = 0;
  int32_t SNOWPLOWFLAG = 0;  // 1: the plowing schedule is applied
  int32_t NOOFPLOWCYCLES = 0;
  int32_t NOOFSERVEDCOLS = 0;
  FArray<float, 2> SAFACTOR;   // depth bound, speed factor, capacity factor per row
  FArray<float, 2> SNOWDEPTH;  // per link and lane
  FArray<float, 1> SPEEDREDUCTION;
  FArray<float, 1> CAPACITYREDUCTION;
  FArray<float, 2> LINKSERVEDTIME;    // minutes at which each lane was last plowed
  FArray<int32_t, 2> LINKTOBESERVED;  // links plowed in each cycle of the day
};

struct LaneUseState {
  int32_t NOOFREVLINKS_IN = 0;
  int32_t NOOFREVSIGNS_IN = 0;
  int32_t NOOFREVLINKS_OUT = 0;
  int32_t NOOFREVSIGNS_OUT = 0;
  FArray<int32_t, 1> LINKS_FOR_INBOUND;
  FArray<int32_t, 1> LINKS_FOR_OUTBOUND;
  // The reversible facility's inbound window, whole minutes; no input file
  // gives it, so it stays empty and the facility idle.
  int32_t REVWINDOWSTART = 0;
  int32_t REVWINDOWEND = 0;
  int32_t NOOFSHOULDERSIGNS = 0;
  int32_t NOOFSHOULDERLINKS = 0;
  FArray<int32_t, 2> SE_SHLANE;  // start and end of each shoulder-lane window, minutes
  int32_t PREDICT_STEP = 1;      // minutes between two reads of the predicted times
  int32_t PREDICT_NOOFINT = 0;
  int32_t PREDICT_OFFSET = 0;  // minutes
  float SH_TIMEMARGIN = 0.0f;  // minutes
  float SH_DISTANCE = 2.0f;    // miles upstream of a trigger link
  int32_t NOOFSHLINKS = 0;
  FArray<int32_t, 2> LINKS_FOR_SH;  // link number and chain-break flag per row
};

struct InputEventTables : LeftTurnCapacityTables,
                          BusScalars,
                          TollState,
                          WeatherState,
                          SnowState,
                          LaneUseState {};

}  // namespace mervalton
