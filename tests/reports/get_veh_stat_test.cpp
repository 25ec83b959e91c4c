// The arrival bookkeeping on vehicles built by hand on the small example
// (see report_fixture.h): what one arrival adds to the run's counts and
// totals, the last path record, the stop on an arrival before departure,
// and the totals that run over every run of the program.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/run_stop.h"
#include "driver/driver.h"
#include "reports/report_fixture.h"
#include "reports/reports.h"

namespace mervalton::testing {
namespace {

// The eight groups that have a count of their own, with their trip totals.
struct CountedGroup {
  const char* name;
  int32_t TaggedVehicleStatistics::*count;
  float TaggedVehicleStatistics::*trip;
  float TaggedVehicleStatistics::*queue;
  float TaggedVehicleStatistics::*stop;
};
using S = TaggedVehicleStatistics;
const CountedGroup kCounted[8] = {
    {"NOINFO", &S::NOOFVEH_NOINFO, &S::TOTTRIPTIME_NOINFO, &S::TOTQUEUETIME_NOINFO,
     &S::TOTSTOPTIME_NOINFO},
    {"NOINFO1", &S::NOOFVEH_NOINFO1, &S::TOTTRIPTIME_NOINFO1, &S::TOTQUEUETIME_NOINFO1,
     &S::TOTSTOPTIME_NOINFO1},
    {"NOINFO2", &S::NOOFVEH_NOINFO2, &S::TOTTRIPTIME_NOINFO2, &S::TOTQUEUETIME_NOINFO2,
     &S::TOTSTOPTIME_NOINFO2},
    {"NOINFO3", &S::NOOFVEH_NOINFO3, &S::TOTTRIPTIME_NOINFO3, &S::TOTQUEUETIME_NOINFO3,
     &S::TOTSTOPTIME_NOINFO3},
    {"INFO", &S::NOOFVEH_INFO, &S::TOTTRIPTIME_INFO, &S::TOTQUEUETIME_INFO, &S::TOTSTOPTIME_INFO},
    {"INFO1", &S::NOOFVEH_INFO1, &S::TOTTRIPTIME_INFO1, &S::TOTQUEUETIME_INFO1,
     &S::TOTSTOPTIME_INFO1},
    {"INFO2", &S::NOOFVEH_INFO2, &S::TOTTRIPTIME_INFO2, &S::TOTQUEUETIME_INFO2,
     &S::TOTSTOPTIME_INFO2},
    {"INFO3", &S::NOOFVEH_INFO3, &S::TOTTRIPTIME_INFO3, &S::TOTQUEUETIME_INFO3,
     &S::TOTSTOPTIME_INFO3},
};

struct ArrivalCase {
  const char* name;
  int8_t itag, ioc;
  bool hot;
  int8_t info, stops;
  float dwell;  // at each intermediate stop
  float stime, t, tocross, ttilnow, ttstop, distance;
  // what the arrival adds
  int8_t itag_after;
  int32_t targets, out_tagged, out_untagged, tagged_out, nontagged;
  std::array<int32_t, 8> groups;     // in the order of kCounted
  float trip, queue;                 // into the totals of every counted group
  std::array<int32_t, 6> occupancy;  // LOV hot, LOV not, HOV hot, HOV not, LOV out, HOV out
  friend void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }
};

class Arrival : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(Arrival, AddsTheVehicleToItsCountsAndGroups) {
  const ArrivalCase& c = GetParam();
  ReportModel r;
  Model& m = r.m;
  r.allow_stops(4);
  const int32_t v = r.eastbound();
  m.ITAG(v) = c.itag;
  m.IOC(v) = c.ioc;
  m.HOTFLAG(v) = c.hot;
  m.INFO(v) = c.info;
  m.NOOFINTDST(v) = c.stops;
  for (int k = 1; k < c.stops; ++k) m.INTDESTDWELL(v, k) = c.dwell;
  // the dwell at the final destination is no part of the trip
  m.INTDESTDWELL(v, c.stops) = 99.0f;
  m.STIME(v) = c.stime;
  m.TOCROSS(v) = c.tocross;
  m.TTILNOW(v) = c.ttilnow;
  m.TTSTOP(v) = c.ttstop;
  m.DISTANS(v) = c.distance;
  m.ICURRNT(v) = 3;
  m.NOOFTARGETS = 5;

  GET_VEH_STAT(m, 6, v, c.t);

  EXPECT_EQ(m.ATIME(v), c.t + c.tocross);
  EXPECT_EQ(m.NOTIN(v), 1);
  EXPECT_EQ(m.ITAG(v), c.itag_after);
  EXPECT_EQ(m.NOOFTARGETS, 5 + c.targets);
  EXPECT_EQ(m.NOOFOUT_TAGGED, c.out_tagged);
  EXPECT_EQ(m.NOOFOUT_UNTAGGED, c.out_untagged);
  EXPECT_EQ(m.NOOFTAGGED_OUT, c.tagged_out);
  EXPECT_EQ(m.NOOFNONTAGGED, c.nontagged);
  EXPECT_EQ(m.NOOFTAGGED_IN, 0);

  const bool tagged = c.tagged_out == 1;
  EXPECT_FLOAT_EQ(m.TOTTRIPTIME_ALL, tagged ? c.trip : 0.0f);
  EXPECT_FLOAT_EQ(m.TOTQUEUETIME_ALL, tagged ? c.queue : 0.0f);
  EXPECT_EQ(m.TOTTRAVTIME_ALL, tagged ? c.ttilnow : 0.0f);
  EXPECT_EQ(m.TOTSTOPTIME_ALL, tagged ? c.ttstop : 0.0f);
  EXPECT_EQ(m.TOTDISTANCE_ALL, tagged ? c.distance : 0.0f);
  for (int g = 0; g < 8; ++g) {
    const CountedGroup& k = kCounted[g];
    EXPECT_EQ(m.*k.count, c.groups[g]) << k.name;
    EXPECT_FLOAT_EQ(m.*k.trip, c.groups[g] ? c.trip : 0.0f) << k.name;
    EXPECT_FLOAT_EQ(m.*k.queue, c.groups[g] ? c.queue : 0.0f) << k.name;
    EXPECT_EQ(m.*k.stop, c.groups[g] ? c.ttstop : 0.0f) << k.name;
  }

  const std::array<int32_t, 6> occ = {m.NOOFLOV_HOT,   m.NOOFLOV_NOHOT, m.NOOFHOV_HOT,
                                      m.NOOFHOV_NOHOT, m.NOOFLOV_OUT,   m.NOOFHOV_OUT};
  EXPECT_EQ(occ, c.occupancy);
  const std::array<float, 6> times = {m.TOTTIME_LOV_HOT,   m.TOTTIME_LOV_NOHOT, m.TOTTIME_HOV_HOT,
                                      m.TOTTIME_HOV_NOHOT, m.TOTTIME_LOV,       m.TOTTIME_HOV};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(times[k], c.occupancy[k] * c.ttilnow) << k;
}

// Trip time = arrival - departure - intermediate dwells; entry-queue time
// is what is left after the travel time, never below 0.
const ArrivalCase kArrivals[] = {
    // INFO, two destinations: 45.5 - 10 - 5 = 30.5, 30.5 - 30 = 0.5
    {.name = "worked_example",
     .itag = 1,
     .ioc = 1,
     .hot = false,
     .info = 1,
     .stops = 2,
     .dwell = 5.0f,
     .stime = 10.0f,
     .t = 45.0f,
     .tocross = 0.5f,
     .ttilnow = 30.0f,
     .ttstop = 4.25f,
     .distance = 12.3f,
     .itag_after = 2,
     .targets = -1,
     .out_tagged = 1,
     .out_untagged = 0,
     .tagged_out = 1,
     .nontagged = 0,
     .groups = {0, 0, 0, 0, 1, 0, 1, 0},
     .trip = 30.5f,
     .queue = 0.5f,
     .occupancy = {0, 1, 0, 0, 1, 0}},
    {.name = "untagged_hov_on_toll_lane",
     .itag = 0,
     .ioc = 2,
     .hot = true,
     .info = 0,
     .stops = 1,
     .dwell = 0.0f,
     .stime = 3.0f,
     .t = 8.0f,
     .tocross = 0.25f,
     .ttilnow = 5.25f,
     .ttstop = 1.0f,
     .distance = 2.0f,
     .itag_after = 0,
     .targets = 0,
     .out_tagged = 0,
     .out_untagged = 1,
     .tagged_out = 0,
     .nontagged = 1,
     .groups = {0, 0, 0, 0, 0, 0, 0, 0},
     .trip = 0.0f,
     .queue = 0.0f,
     .occupancy = {0, 0, 1, 0, 0, 1}},
    // counted as tagged although it never left the targets now
    {.name = "arriving_with_tag_2",
     .itag = 2,
     .ioc = 1,
     .hot = true,
     .info = 0,
     .stops = 1,
     .dwell = 0.0f,
     .stime = 0.0f,
     .t = 10.0f,
     .tocross = 0.5f,
     .ttilnow = 8.0f,
     .ttstop = 1.5f,
     .distance = 4.0f,
     .itag_after = 2,
     .targets = 0,
     .out_tagged = 0,
     .out_untagged = 0,
     .tagged_out = 1,
     .nontagged = 0,
     .groups = {1, 1, 0, 0, 0, 0, 0, 0},
     .trip = 10.5f,
     .queue = 2.5f,
     .occupancy = {1, 0, 0, 0, 1, 0}},
    {.name = "other_occupancy_class",
     .itag = 0,
     .ioc = 3,
     .hot = false,
     .info = 0,
     .stops = 1,
     .dwell = 0.0f,
     .stime = 1.0f,
     .t = 4.0f,
     .tocross = 0.0f,
     .ttilnow = 3.0f,
     .ttstop = 0.0f,
     .distance = 1.0f,
     .itag_after = 0,
     .targets = 0,
     .out_tagged = 0,
     .out_untagged = 1,
     .tagged_out = 0,
     .nontagged = 1,
     .groups = {0, 0, 0, 0, 0, 0, 0, 0},
     .trip = 0.0f,
     .queue = 0.0f,
     .occupancy = {0, 0, 0, 0, 0, 1}},
    {.name = "information_flag_2",
     .itag = 1,
     .ioc = 1,
     .hot = false,
     .info = 2,
     .stops = 1,
     .dwell = 0.0f,
     .stime = 1.0f,
     .t = 6.0f,
     .tocross = 0.0f,
     .ttilnow = 5.0f,
     .ttstop = 0.5f,
     .distance = 3.0f,
     .itag_after = 2,
     .targets = -1,
     .out_tagged = 1,
     .out_untagged = 0,
     .tagged_out = 1,
     .nontagged = 0,
     .groups = {0, 0, 0, 0, 0, 0, 0, 0},
     .trip = 5.0f,
     .queue = 0.0f,
     .occupancy = {0, 1, 0, 0, 1, 0}},
    // three intermediate dwells of 1: 20.5 - 2 - 3 = 15.5, 15.5 - 14 = 1.5
    {.name = "four_destinations",
     .itag = 1,
     .ioc = 1,
     .hot = false,
     .info = 0,
     .stops = 4,
     .dwell = 1.0f,
     .stime = 2.0f,
     .t = 20.0f,
     .tocross = 0.5f,
     .ttilnow = 14.0f,
     .ttstop = 2.0f,
     .distance = 6.0f,
     .itag_after = 2,
     .targets = -1,
     .out_tagged = 1,
     .out_untagged = 0,
     .tagged_out = 1,
     .nontagged = 0,
     .groups = {1, 0, 0, 0, 0, 0, 0, 0},
     .trip = 15.5f,
     .queue = 1.5f,
     .occupancy = {0, 1, 0, 0, 1, 0}},
    // 35.5 - 40 = -4.5 enters unchanged; the queue time stays 0
    {.name = "dwells_longer_than_the_trip",
     .itag = 1,
     .ioc = 1,
     .hot = false,
     .info = 1,
     .stops = 3,
     .dwell = 20.0f,
     .stime = 10.0f,
     .t = 45.0f,
     .tocross = 0.5f,
     .ttilnow = 30.0f,
     .ttstop = 0.0f,
     .distance = 9.0f,
     .itag_after = 2,
     .targets = -1,
     .out_tagged = 1,
     .out_untagged = 0,
     .tagged_out = 1,
     .nontagged = 0,
     .groups = {0, 0, 0, 0, 1, 0, 0, 1},
     .trip = -4.5f,
     .queue = 0.0f,
     .occupancy = {0, 1, 0, 0, 1, 0}},
    {.name = "arrival_equal_to_departure",
     .itag = 1,
     .ioc = 1,
     .hot = false,
     .info = 0,
     .stops = 1,
     .dwell = 0.0f,
     .stime = 12.5f,
     .t = 12.5f,
     .tocross = 0.0f,
     .ttilnow = 0.0f,
     .ttstop = 0.0f,
     .distance = 0.0f,
     .itag_after = 2,
     .targets = -1,
     .out_tagged = 1,
     .out_untagged = 0,
     .tagged_out = 1,
     .nontagged = 0,
     .groups = {1, 1, 0, 0, 0, 0, 0, 0},
     .trip = 0.0f,
     .queue = 0.0f,
     .occupancy = {0, 1, 0, 0, 1, 0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Arrival, ::testing::ValuesIn(kArrivals),
                         [](const auto& info) { return std::string(info.param.name); });

// The destination node's record holds the same three times as a node
// crossing: the interval start less the departure, the stopped time, and
// the time since the previous crossing (on the generation link, the travel
// time, which includes the last part-interval).
TEST(Arrival, StoresTheLastPathRecord) {
  ReportModel r;
  Model& m = r.m;
  const int32_t on_gen = r.vehicle(4, {7}, 1);  // 10 -> 900001 at once
  m.STIME(on_gen) = 2.0f;
  m.TOCROSS(on_gen) = 0.25f;
  m.TTILNOW(on_gen) = 1.75f;
  m.TTSTOP(on_gen) = 0.5f;
  GET_VEH_STAT(m, 4, on_gen, 3.5f);
  EXPECT_EQ(VHCATT_VALUE(m, on_gen, 1, 1), 7.0f);  // the node stays
  EXPECT_EQ(VHCATT_VALUE(m, on_gen, 1, 3), 1.5f);
  EXPECT_EQ(VHCATT_VALUE(m, on_gen, 1, 2), 0.5f);
  EXPECT_EQ(VHCATT_VALUE(m, on_gen, 1, 4), 1.75f);

  const int32_t v = r.eastbound();
  r.set_crossings(v, {{0.0f, 1.0f, 1.0f}, {0.5f, 4.25f, 3.25f}});
  m.STIME(v) = 1.0f;
  m.ICURRNT(v) = 3;
  m.TTSTOP(v) = 0.75f;
  m.TTILNOW(v) = 7.0f;
  GET_VEH_STAT(m, 6, v, 8.0f);
  EXPECT_EQ(VHCATT_VALUE(m, v, 3, 1), 5.0f);
  EXPECT_EQ(VHCATT_VALUE(m, v, 3, 3), 7.0f);
  EXPECT_EQ(VHCATT_VALUE(m, v, 3, 2), 0.75f);
  EXPECT_EQ(VHCATT_VALUE(m, v, 3, 4), 2.75f);  // 7 - 4.25
}

TEST(Arrival, BeforeDepartureStopsTheRun) {
  ReportModel r;
  Model& m = r.m;
  const int32_t v = r.eastbound();
  m.STIME(v) = 10.0f;
  m.TOCROSS(v) = 0.5f;
  m.ITAG(v) = 1;
  m.NOOFTARGETS = 1;
  try {
    GET_VEH_STAT(m, 6, v, 9.0f);
    FAIL() << "no stop";
  } catch (const RunStopped&) {
  }
  EXPECT_EQ(
      r.lines("ErrorLog.dat"),
      (std::vector<std::string>{" ERROR on arrival time for vehicle " + std::string(11, ' ') + "1",
                                " arrival time= " + std::string("   9.500000    ") + " " +
                                    " start time= " + "   10.00000    "}));
  EXPECT_EQ(m.ATIME(v), 9.5f);
  EXPECT_EQ(m.NOTIN(v), 0);
  EXPECT_EQ(m.NOOFTARGETS, 1);
  EXPECT_TRUE(r.lines("VehTrajectory.dat").empty());
}

// A bus answers to its vehicle number until it arrives; every bus number
// that carries the number is released.
TEST(Arrival, RetiresEveryBusNumberOfTheVehicle) {
  ReportModel r("events");
  Model& m = r.m;
  ASSERT_EQ(m.NOOFBUSES, 1);
  const int32_t v = r.eastbound();
  m.BUSID(1) = v;
  m.VEHCLASS2(v) = 7;
  m.IOC(v) = 2;
  GET_VEH_STAT(m, 6, v, 5.0f);
  EXPECT_EQ(m.BUSID(1), m.MAXVEHICLES + 1);
  EXPECT_EQ(m.NOOFHOV_OUT, 1);
  EXPECT_EQ(m.NOOFHOV_NOHOT, 1);
}

// Without trajectories nothing is written and everything is counted; the
// occupancy totals outlive the run start, the toll-lane cells do not.
TEST(Arrival, OccupancyTotalsRunOverEveryRun) {
  ReportModel r;
  Model& m = r.m;
  m.TRAJFLAG = 0;
  const int32_t a = r.eastbound();
  const int32_t b = r.eastbound();
  m.TTILNOW(a) = 3.0f;
  m.TTILNOW(b) = 4.0f;
  GET_VEH_STAT(m, 6, a, 1.0f);
  EXPECT_EQ(m.NOOFLOV_NOHOT, 1);
  EXPECT_EQ(m.NOOFOUT_UNTAGGED, 1);

  m.ITERATION = 1;
  // the run start resets what belongs to one run (and the network, which
  // this test does not need again)
  INIT(m);
  GET_VEH_STAT(m, 6, b, 2.0f);
  EXPECT_EQ(m.NOOFLOV_NOHOT, 1);
  EXPECT_EQ(m.TOTTIME_LOV_NOHOT, 4.0f);
  EXPECT_EQ(m.NOOFOUT_UNTAGGED, 1);
  EXPECT_EQ(m.NOOFLOV_OUT, 2);
  EXPECT_EQ(m.TOTTIME_LOV, 7.0f);
  EXPECT_TRUE(r.lines("VehTrajectory.dat").empty());
  EXPECT_TRUE(r.lines("BusTrajectory.dat").empty());
}

}  // namespace
}  // namespace mervalton::testing
