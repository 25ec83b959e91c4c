// The end-of-run statistics that the arrival bookkeeping accumulates and the
// reports print; the run driver clears them at the start of every run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/farray.h"
#include "core/fixed_table.h"
#include "model/constants.h"

namespace mervalton {

// Tagged-vehicle statistics per group of vehicles: all, with information
// (by type of information), without (likewise). Minutes and miles.
struct TaggedVehicleStatistics {
  int32_t NOOFNONTAGGED = 0;
  int32_t NOOFTAGGED_IN = 0;
  int32_t NOOFTAGGED_OUT = 0;
  int32_t NOOFOTHERS = 0;
  int32_t NOOFVEH_INFO = 0;
  int32_t NOOFVEH_INFO1 = 0;
  int32_t NOOFVEH_INFO2 = 0;
  int32_t NOOFVEH_INFO3 = 0;
  int32_t NOOFVEH_NOINFO = 0;
  int32_t NOOFVEH_NOINFO1 = 0;
  int32_t NOOFVEH_NOINFO2 = 0;
  int32_t NOOFVEH_NOINFO3 = 0;
  float TOTDISTANCE_ALL = 0.0f, TOTTRAVTIME_ALL = 0.0f, TOTTRIPTIME_ALL = 0.0f,
        TOTSTOPTIME_ALL = 0.0f, TOTQUEUETIME_ALL = 0.0f;
  float AVGTRIPTIME_ALL = 0.0f, AVGSTOPTIME_ALL = 0.0f, AVGQUEUETIME_ALL = 0.0f,
        AVGDISTANCE_ALL = 0.0f, AVGTRAVTIME_ALL = 0.0f;
  float TOTDISTANCE_INFO = 0.0f, TOTTRAVTIME_INFO = 0.0f, TOTTRIPTIME_INFO = 0.0f,
        TOTSTOPTIME_INFO = 0.0f, TOTQUEUETIME_INFO = 0.0f;
  float AVGTRIPTIME_INFO = 0.0f, AVGSTOPTIME_INFO = 0.0f, AVGQUEUETIME_INFO = 0.0f,
        AVGDISTANCE_INFO = 0.0f, AVGTRAVTIME_INFO = 0.0f;
  float TOTDISTANCE_INFO1 = 0.0f, TOTTRAVTIME_INFO1 = 0.0f, TOTTRIPTIME_INFO1 = 0.0f,
        TOTSTOPTIME_INFO1 = 0.0f, TOTQUEUETIME_INFO1 = 0.0f;
  float AVGTRIPTIME_INFO1 = 0.0f, AVGSTOPTIME_INFO1 = 0.0f, AVGQUEUETIME_INFO1 = 0.0f,
        AVGDISTANCE_INFO1 = 0.0f, AVGTRAVTIME_INFO1 = 0.0f;
  float TOTDISTANCE_INFO2 = 0.0f, TOTTRAVTIME_INFO2 = 0.0f, TOTTRIPTIME_INFO2 = 0.0f,
        TOTSTOPTIME_INFO2 = 0.0f, TOTQUEUETIME_INFO2 = 0.0f;
  float AVGTRIPTIME_INFO2 = 0.0f, AVGSTOPTIME_INFO2 = 0.0f, AVGQUEUETIME_INFO2 = 0.0f,
        AVGDISTANCE_INFO2 = 0.0f, AVGTRAVTIME_INFO2 = 0.0f;
  float TOTDISTANCE_INFO3 = 0.0f, TOTTRAVTIME_INFO3 = 0.0f, TOTTRIPTIME_INFO3 = 0.0f,
        TOTSTOPTIME_INFO3 = 0.0f, TOTQUEUETIME_INFO3 = 0.0f;
  float AVGTRIPTIME_INFO3 = 0.0f, AVGSTOPTIME_INFO3 = 0.0f, AVGQUEUETIME_INFO3 = 0.0f,
        AVGDISTANCE_INFO3 = 0.0f, AVGTRAVTIME_INFO3 = 0.0f;
  float TOTDISTANCE_NOINFO = 0.0f, TOTTRAVTIME_NOINFO = 0.0f, TOTTRIPTIME_NOINFO = 0.0f,
        TOTSTOPTIME_NOINFO = 0.0f, TOTQUEUETIME_NOINFO = 0.0f;
  float AVGTRIPTIME_NOINFO = 0.0f, AVGSTOPTIME_NOINFO = 0.0f, AVGQUEUETIME_NOINFO = 0.0f,
        AVGDISTANCE_NOINFO = 0.0f, AVGTRAVTIME_NOINFO = 0.0f;
  float TOTDISTANCE_NOINFO1 = 0.0f, TOTTRAVTIME_NOINFO1 = 0.0f, TOTTRIPTIME_NOINFO1 = 0.0f,
        TOTSTOPTIME_NOINFO1 = 0.0f, TOTQUEUETIME_NOINFO1 = 0.0f;
  float AVGTRIPTIME_NOINFO1 = 0.0f, AVGSTOPTIME_NOINFO1 = 0.0f, AVGQUEUETIME_NOINFO1 = 0.0f,
        AVGDISTANCE_NOINFO1 = 0.0f, AVGTRAVTIME_NOINFO1 = 0.0f;
  float TOTDISTANCE_NOINFO2 = 0.0f, TOTTRAVTIME_NOINFO2 = 0.0f, TOTTRIPTIME_NOINFO2 = 0.0f,
        TOTSTOPTIME_NOINFO2 = 0.0f, TOTQUEUETIME_NOINFO2 = 0.0f;
  float AVGTRIPTIME_NOINFO2 = 0.0f, AVGSTOPTIME_NOINFO2 = 0.0f, AVGQUEUETIME_NOINFO2 = 0.0f,
        AVGDISTANCE_NOINFO2 = 0.0f, AVGTRAVTIME_NOINFO2 = 0.0f;
  float TOTDISTANCE_NOINFO3 = 0.0f, TOTTRAVTIME_NOINFO3 = 0.0f, TOTTRIPTIME_NOINFO3 = 0.0f,
        TOTSTOPTIME_NOINFO3 = 0.0f, TOTQUEUETIME_NOINFO3 = 0.0f;
  float AVGTRIPTIME_NOINFO3 = 0.0f, AVGSTOPTIME_NOINFO3 = 0.0f, AVGQUEUETIME_NOINFO3 = 0.0f,
        AVGDISTANCE_NOINFO3 = 0.0f, AVGTRAVTIME_NOINFO3 = 0.0f;
};

// Toll-lane statistics: vehicles and their summed times on and off the
// toll lanes, per occupancy class.
struct TollLaneStatistics {
  int32_t NOOFLOV_HOT = 0, NOOFHOV_HOT = 0, NOOFLOV_NOHOT = 0, NOOFHOV_NOHOT = 0;
  float TOTTIME_LOV_HOT = 0.0f, TOTTIME_HOV_HOT = 0.0f;
  float TOTTIME_LOV_NOHOT = 0.0f, TOTTIME_HOV_NOHOT = 0.0f;
};

// Arrivals by occupancy class over every run of one program execution:
// the run start leaves them alone, so the averages printed from them cover
// all assignment iterations so far.
struct ArrivalTotals {
  int32_t NOOFLOV_OUT = 0;   // low-occupancy vehicles that reached their destination
  int32_t NOOFHOV_OUT = 0;   // the others, buses included
  float TOTTIME_LOV = 0.0f;  // their summed travel times, minutes
  float TOTTIME_HOV = 0.0f;
};

// The run summary's sums per class cell (user class 1..5, occupancy class
// 1..2) over the tagged vehicles of the statistics window that arrived.
// Cleared at every summary, so they only ever hold the current run.
struct ClassStatistics {
  static constexpr std::array<Dim, 2> kCells{Dim{1, 5}, Dim{1, 2}};
  FArray<float, 2> TIMECLASS = fixed_table<float, 2>(kCells, "TIMECLASS");  // travel, minutes
  FArray<int32_t, 2> NUMBERCLASS = fixed_table<int32_t, 2>(kCells, "NUMBERCLASS");
  FArray<float, 2> DISCLASS = fixed_table<float, 2>(kCells, "DISCLASS");  // miles
  FArray<float, 2> STOPTIMECLASS = fixed_table<float, 2>(kCells, "STOPTIMECLASS");
  FArray<float, 2> TIMEENTRY = fixed_table<float, 2>(kCells, "TIMEENTRY");            // entry queue
  FArray<float, 2> TOTALTIMECLASS = fixed_table<float, 2>(kCells, "TOTALTIMECLASS");  // trip
};

struct ReportState : TaggedVehicleStatistics, TollLaneStatistics, ArrivalTotals, ClassStatistics {
  float AVGTTOUT = 0.0f;         // average trip time of the run's arrived vehicles, minutes
  int32_t NOOFARRIVED = 0;       // vehicles that reached their destination, buses excluded
  int32_t NOOFOUT_TAGGED = 0;    // tagged vehicles arrived so far
  int32_t NOOFOUT_UNTAGGED = 0;  // non-tagged vehicles arrived so far
  int32_t TOTSWITCHES = 0;       // route switches of the tagged informed vehicles
  FArray<int32_t, 1> NODETMP = fixed_table<int32_t>(CONTROL_LAST, "NODETMP");
  // Reused text of the per-vehicle records, so that writing a record
  // allocates nothing once the buffers have grown.
  std::string report_line;
  std::string report_record;
};

}  // namespace mervalton
