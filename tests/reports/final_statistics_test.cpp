// The end-of-run statistics and the overall statistics report, on the
// small example (network in report_fixture.h; a 0.1-minute step,
// statistics window [0, 30), indifference band 0.2 and bound 1 minute).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reports/report_fixture.h"
#include "reports/reports.h"

namespace mervalton::testing {
namespace {

using Lines = std::vector<std::string>;

// A tagged vehicle still in the network counts from its departure to the
// end of the run (or its arrival time, should it have one) less the
// planned dwells of every stop of its chain, neither time below 0.
struct InNetworkCase {
  const char* name;
  // stops counts the final destination too, so a vehicle with stops = 4 has three planned dwells.
  // An itag of 1 with notin 0 is the one combination in the table that counts as a tagged vehicle
  // still travelling.
  int8_t itag, notin, info, stops;
  // dwell is given to each intermediate stop, not to the chain as a whole. An atime of 0 stands
  // for no arrival time, in which case the trip runs to the end of the run.
  float dwell, atime, stime, ttilnow;
  // expected
  int32_t tagged_in, nontagged;
  std::array<int32_t, 3> counts;  // NOOFVEH_NOINFO1, NOOFVEH_INFO, NOOFVEH_NOINFO
  float trip, queue, travel;      // into the all-vehicle totals
  // GoogleTest finds this by argument-dependent lookup and prints the name for a failing case;
  // without it the struct would be shown as raw bytes.
  friend void PrintTo(const InNetworkCase& c, std::ostream* os) { *os << c.name; }
};

class InNetwork : public ::testing::TestWithParam<InNetworkCase> {};

// The model holds one vehicle that matters, set up from the case, and the totals start empty.
// Whatever the all-vehicle totals hold after the call is therefore that vehicle's own contribution
// and can be compared directly.
TEST_P(InNetwork, AddsTheTaggedVehiclesStillTravelling) {
  const InNetworkCase& c = GetParam();
  ReportModel r;
  Model& m = r.m;
  // 4 is the largest number of destinations in the table, so this has to come before the chain and
  // its dwells are filled in.
  r.allow_stops(4);
  // A step other than the example's 0.1 minutes shows that the end of the run is worked out from
  // the step length: 120 intervals of 0.5 give minute 60, where 0.1 would give minute 12.
  m.SIMINTERVAL = 0.5f;
  const int32_t v = r.eastbound();
  m.ITAG(v) = c.itag;
  m.NOTIN(v) = c.notin;
  m.INFO(v) = c.info;
  m.NOOFINTDST(v) = c.stops;
  // Dwells are numbered from 1 and the last destination has none: stops = 3 fills k = 1 and 2, and
  // stops = 1 fills nothing.
  for (int k = 1; k < c.stops; ++k) m.INTDESTDWELL(v, k) = c.dwell;
  m.ATIME(v) = c.atime;
  m.STIME(v) = c.stime;
  m.TTILNOW(v) = c.ttilnow;
  m.TTSTOP(v) = 2.0f;
  m.DISTANS(v) = 3.0f;
  // Set in every case, the untagged and arrived ones included, because with no target left the
  // vehicles are not visited at all. The NOTE line checked below prints this count, not the number
  // of tagged vehicles found, so it reads 1 in all cases.
  m.NOOFTARGETS = 1;
  // Every other vehicle number has left the network; those past the arrays
  // are never visited.
  for (int32_t w = 1; w <= m.MAXVEHICLES; ++w)
    if (w != v) m.NOTIN(w) = 1;
  // More vehicles generated than the arrays can hold: the pass over the vehicles has to stop at
  // MAXVEHICLES, not at this count.
  m.NOOFGENERATED = m.MAXVEHICLES + 5;

  FINAL_STATISTICS(m, 120);  // the run ends at minute 60

  // An untagged vehicle in the network raises the second count alone; one that has left, or one
  // with tag 2, raises neither.
  EXPECT_EQ(m.NOOFTAGGED_IN, c.tagged_in);
  EXPECT_EQ(m.NOOFNONTAGGED, c.nontagged);
  EXPECT_EQ((std::array<int32_t, 3>{m.NOOFVEH_NOINFO1, m.NOOFVEH_INFO, m.NOOFVEH_NOINFO}),
            c.counts);
  EXPECT_FLOAT_EQ(m.TOTTRIPTIME_ALL, c.trip);
  EXPECT_FLOAT_EQ(m.TOTQUEUETIME_ALL, c.queue);
  EXPECT_FLOAT_EQ(m.TOTTRAVTIME_ALL, c.travel);
  // Stop time and distance are taken over unchanged from the vehicle, and just for one counted as
  // tagged and still in. The fixed 2 and 3 thus appear in full or not at all.
  EXPECT_FLOAT_EQ(m.TOTSTOPTIME_ALL, c.tagged_in ? 2.0f : 0.0f);
  EXPECT_FLOAT_EQ(m.TOTDISTANCE_ALL, c.tagged_in ? 3.0f : 0.0f);
  // The cases of arrived vehicles leave this at 0 as well: the end-of-run pass does not count
  // arrivals.
  EXPECT_EQ(m.NOOFTAGGED_OUT, 0);
  const Lines sum = r.lines("SummaryStat.dat");
  // The three lines are indexed next, so a shorter file has to end the test here.
  ASSERT_GE(sum.size(), 3u);
  EXPECT_EQ(sum[0], "AVG.IB-FRACTION = 0.20   BOUND = 1.00");
  EXPECT_EQ(sum[1], "");
  EXPECT_EQ(sum[2], " NOTE : There are           1   target vehicles still in the network");
}

// Trip is end less departure less dwells, and queue is trip less travel, both held at 0 or above.
// With four destinations: 60 - 10 - 3 * 1 = 47, and 47 - 20 = 27. With an arrival at 30: 30 - 10 =
// 20, and 20 - 15 = 5. Travel is added as it stands, even where the trip is cut to 0. The first
// count takes uninformed vehicles with a single destination, the third all uninformed ones; flag 2
// enters none of the three, yet its times are still added.
const InNetworkCase kInNetwork[] = {
    // end 60: trip 60 - 10 = 50, queue 50 - 45 = 5
    {.name = "worked_example",
     .itag = 1,
     .notin = 0,
     .info = 0,
     .stops = 1,
     .dwell = 0.0f,
     .atime = 0.0f,
     .stime = 10.0f,
     .ttilnow = 45.0f,
     .tagged_in = 1,
     .nontagged = 0,
     .counts = {1, 0, 1},
     .trip = 50.0f,
     .queue = 5.0f,
     .travel = 45.0f},
    {.name = "ends_at_its_arrival_time",
     .itag = 1,
     .notin = 0,
     .info = 0,
     .stops = 1,
     .dwell = 0.0f,
     .atime = 30.0f,
     .stime = 10.0f,
     .ttilnow = 15.0f,
     .tagged_in = 1,
     .nontagged = 0,
     .counts = {1, 0, 1},
     .trip = 20.0f,
     .queue = 5.0f,
     .travel = 15.0f},
    // two planned dwells of 40, reached or not, exceed the 50 minutes
    {.name = "dwells_exceed_the_time_since_departure",
     .itag = 1,
     .notin = 0,
     .info = 0,
     .stops = 3,
     .dwell = 40.0f,
     .atime = 0.0f,
     .stime = 10.0f,
     .ttilnow = 45.0f,
     .tagged_in = 1,
     .nontagged = 0,
     .counts = {0, 0, 1},
     .trip = 0.0f,
     .queue = 0.0f,
     .travel = 45.0f},
    {.name = "informed_with_four_destinations",
     .itag = 1,
     .notin = 0,
     .info = 1,
     .stops = 4,
     .dwell = 1.0f,
     .atime = 0.0f,
     .stime = 10.0f,
     .ttilnow = 20.0f,
     .tagged_in = 1,
     .nontagged = 0,
     .counts = {0, 1, 0},
     .trip = 47.0f,
     .queue = 27.0f,
     .travel = 20.0f},
    {.name = "information_flag_2",
     .itag = 1,
     .notin = 0,
     .info = 2,
     .stops = 1,
     .dwell = 0.0f,
     .atime = 0.0f,
     .stime = 10.0f,
     .ttilnow = 20.0f,
     .tagged_in = 1,
     .nontagged = 0,
     .counts = {0, 0, 0},
     .trip = 50.0f,
     .queue = 30.0f,
     .travel = 20.0f},
    {.name = "untagged",
     .itag = 0,
     .notin = 0,
     .info = 0,
     .stops = 1,
     .dwell = 0.0f,
     .atime = 0.0f,
     .stime = 10.0f,
     .ttilnow = 20.0f,
     .tagged_in = 0,
     .nontagged = 1,
     .counts = {0, 0, 0},
     .trip = 0.0f,
     .queue = 0.0f,
     .travel = 0.0f},
    {.name = "arrived",
     .itag = 1,
     .notin = 1,
     .info = 0,
     .stops = 1,
     .dwell = 0.0f,
     .atime = 0.0f,
     .stime = 10.0f,
     .ttilnow = 20.0f,
     .tagged_in = 0,
     .nontagged = 0,
     .counts = {0, 0, 0},
     .trip = 0.0f,
     .queue = 0.0f,
     .travel = 0.0f},
    {.name = "arrived_tag_without_the_out_mark",
     .itag = 2,
     .notin = 0,
     .info = 0,
     .stops = 1,
     .dwell = 0.0f,
     .atime = 0.0f,
     .stime = 10.0f,
     .ttilnow = 20.0f,
     .tagged_in = 0,
     .nontagged = 0,
     .counts = {0, 0, 0},
     .trip = 0.0f,
     .queue = 0.0f,
     .travel = 0.0f},
};

// GoogleTest builds the test names from these strings, so they must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, InNetwork, ::testing::ValuesIn(kInNetwork),
                         [](const auto& info) { return std::string(info.param.name); });

// With no target left in the network only the band line is written before
// the report; no vehicle is visited.
TEST(FinalStatistics, NoTargetsLeftVisitsNoVehicle) {
  ReportModel r;
  Model& m = r.m;
  // One tagged and one untagged vehicle are in the network while NOOFTARGETS is left alone. A pass
  // over the vehicles would make both counts below 1, so their zeros prove that it was skipped.
  const int32_t tagged = r.eastbound();
  m.ITAG(tagged) = 1;
  r.eastbound();  // untagged
  FINAL_STATISTICS(m, 300);
  EXPECT_EQ(m.NOOFTAGGED_IN, 0);
  EXPECT_EQ(m.NOOFNONTAGGED, 0);
  const Lines sum = r.lines("SummaryStat.dat");
  ASSERT_GE(sum.size(), 4u);
  EXPECT_EQ(Lines(sum.begin(), sum.begin() + 4),
            (Lines{"AVG.IB-FRACTION = 0.20   BOUND = 1.00", "", "  ",
                   "  ******* VEHICLE INFORMATION ******* "}));
  // the trajectory dump ran first
  EXPECT_EQ(r.lines("VehTrajectory.dat").size(), 3u + 2u * 9u);
}

// Two tagged arrivals (a car without information, an HOV with it), an
// untagged arrival, a tagged car and an untagged one still travelling at
// the end (minute 30). Worked by hand:
//   car a:  leaves 0,  arrives 10, travel 8, stop 1,   2 miles: trip 10, queue 2
//   HOV b:  leaves 5,  arrives 17, travel 9, stop 3,   4 miles: trip 12, queue 3
//   car d:  leaves 20, in network, travel 9, stop 0.5, 1 mile:  trip 10, queue 1
//   untagged car c arrives after 6 minutes of travel.
// NOINFO = {a, d}, INFO = {b}; LOV average (8 + 6) / 2, HOV 9.
TEST(FinalStatistics, OverallReport) {
  ReportModel r;
  Model& m = r.m;
  // Adds one vehicle with its finished times and returns its number; it does not make the vehicle
  // arrive. The tag is also added to NOOFTARGETS, so it must be 0 or 1 here. An ioc of 1 puts the
  // vehicle among the LOVs, 2 among the HOVs.
  auto arrive = [&](int8_t tag, int8_t info, int8_t ioc, float stime, float travel, float stop,
                    float miles) {
    const int32_t v = r.eastbound();
    m.ITAG(v) = tag;
    m.NOOFTARGETS += tag;
    m.INFO(v) = info;
    m.IOC(v) = ioc;
    m.STIME(v) = stime;
    m.TTILNOW(v) = travel;
    m.TTSTOP(v) = stop;
    m.DISTANS(v) = miles;
    m.ICURRNT(v) = 3;
    return v;
  };
  // The vehicle is created while the arguments are evaluated, so NOOFTARGETS has already gone up
  // when the arrival is recorded. The last argument is the arrival time: 10 less the departure at
  // 0 gives car a its trip of 10.
  GET_VEH_STAT(m, 6, arrive(1, 0, 1, 0.0f, 8.0f, 1.0f, 2.0f), 10.0f);
  GET_VEH_STAT(m, 6, arrive(1, 1, 2, 5.0f, 9.0f, 3.0f, 4.0f), 17.0f);
  GET_VEH_STAT(m, 6, arrive(0, 0, 1, 1.0f, 6.0f, 0.0f, 1.0f), 7.0f);
  // These two are never passed to GET_VEH_STAT, so they are still travelling when the run ends;
  // the tagged one is picked up by the final pass as car d.
  arrive(1, 0, 1, 20.0f, 9.0f, 0.5f, 1.0f);
  arrive(0, 0, 1, 21.0f, 3.0f, 0.0f, 0.5f);
  // Three tagged vehicles raised the count and two arrivals lowered it again. Were it 0, the final
  // pass would skip car d and the sums below would not hold.
  ASSERT_EQ(m.NOOFTARGETS, 1);

  FINAL_STATISTICS(m, 300);

  // Right-aligns the value in a field of 12 characters. A value must not be longer than that,
  // since the padding is an unsigned difference.
  const auto f12 = [](const char* label, const char* value) {
    return std::string(label) + std::string(12 - std::string(value).size(), ' ') + value;
  };
  // Expects nine values in label order: overall, then NOINFO with its 1, 2 and 3 stops, then INFO
  // with the same three.
  const auto groups = [&](const std::vector<const char*>& v) {
    const char* labels[] = {"    OVERALL    : ", "    NOINFO     : ", "    1 stop     : ",
                            "    2 stops    : ", "    3 stops    : ", "    INFO       : ",
                            "    1 stop     : ", "    2 stops    : ", "    3 stops    : "};
    Lines out;
    for (int g = 0; g < 9; ++g) out.push_back(f12(labels[g], v[g]));
    return out;
  };
  const std::string d48(48, '-');
  const std::string d49(49, '-');
  // The vehicle counts add up: 2 untagged + 1 tagged in + 2 tagged out = 5. The LOV average of 7
  // includes the untagged car c but not car d, which has not arrived, whereas the 3 vehicles of
  // interest are the tagged ones, d included.
  Lines expect = {
      "AVG.IB-FRACTION = 0.20   BOUND = 1.00",
      "",
      " NOTE : There are           1   target vehicles still in the network",
      "  ",
      "  ******* VEHICLE INFORMATION ******* ",
      "  \tTOTAL VEHICLES        :            5",
      "  \tNON-TAGGED VEHICLES   :            2",
      "  \tTAGGED VEHICLES (IN)  :            1",
      "  \tTAGGED VEHICLES (OUT) :            2",
      "  \tOTHERS                :            0",
      "",
      "  ",
      "  ******* HOV/LOV VEHICLE INFORMATION ******* ",
      "    Avg travel time for LOV                     :       7.0000",
      "",
      "    Avg travel time for HOV                     :       9.0000",
      "",
      "",
      " ***************************************",
      " *  OVERALL STATISTICS REPORT          *",
      " ***************************************",
      "  ",
      "    Max Simulation Time (min)                  :       30.0",
      "    Actual Sim. Intervals                      :      300",
      "    Simulation Time     (min)                  :       30.0",
      "    Start Time in Which Veh Stat are Collected :        0.0",
      "    End   Time in Which Veh Stat are Collected :       30.0",
      "    Total Number of Vehicles of Interest       :        3",
      "                            With    Info       :        1",
      "                            Without Info       :        2",
  };
  // Appends one block of totals and averages to expect, so the calls must follow the order of the
  // report. The rule's length and the blank line between the two halves vary from block to block
  // and are passed in.
  const auto section = [&](const std::string& dashes, const char* total_heading,
                           const std::vector<const char*>& totals, const char* avg_heading,
                           const std::vector<const char*>& avgs, bool gap) {
    expect.push_back(" " + dashes);
    expect.push_back(std::string(" ") + total_heading);
    for (const auto& l : groups(totals)) expect.push_back(l);
    if (gap) expect.push_back("");
    expect.push_back(std::string(" ") + avg_heading);
    for (const auto& l : groups(avgs)) expect.push_back(l);
    expect.push_back("");
  };
  // hours: 26/60, 17/60, 9/60 ...; averages over 3, 2 and 1 vehicles
  section(
      d48, "TOTAL TRAVEL TIMES (HRS)",
      {"0.4333", "0.2833", "0.2833", "0.0000", "0.0000", "0.1500", "0.1500", "0.0000", "0.0000"},
      "AVERAGE TRAVEL TIMES (MINS)",
      {"8.6667", "8.5000", "8.5000", "0.0000", "0.0000", "9.0000", "9.0000", "0.0000", "0.0000"},
      true);
  // 10 + 12 + 10 = 32 minutes give 0.5333 hours and an average of 10.6667. The space at the end of
  // the first heading counts, as whole lines are compared.
  section(
      d48, "TOTAL TRIP TIMES (INCLUDING ENTRY QUEUE TIME) (HRS) ",
      {"0.5333", "0.3333", "0.3333", "0.0000", "0.0000", "0.2000", "0.2000", "0.0000", "0.0000"},
      "AVERAGE TRIP TIMES (INCLUDING ENTRY QUEUE TIME) (MINS)",
      {"10.6667", "10.0000", "10.0000", "0.0000", "0.0000", "12.0000", "12.0000", "0.0000",
       "0.0000"},
      false);
  // 2 + 3 + 1 = 6 minutes, or 0.1 hours; the two uninformed cars share 3 of them, 1.5 each.
  section(
      d48, "TOTAL ENTRY QUEUE TIMES (HRS)",
      {"0.1000", "0.0500", "0.0500", "0.0000", "0.0000", "0.0500", "0.0500", "0.0000", "0.0000"},
      "AVERAGE ENTRY QUEUE TIMES (MINS)",
      {"2.0000", "1.5000", "1.5000", "0.0000", "0.0000", "3.0000", "3.0000", "0.0000", "0.0000"},
      false);
  // 1 + 3 + 0.5 = 4.5 minutes, or 0.075 hours. All three vehicles have one destination, so the 1
  // stop rows repeat their group, and the empty groups average 0.0000 instead of N/A.
  section(
      d49, "TOTAL STOP TIME ( HRS )",
      {"0.0750", "0.0250", "0.0250", "0.0000", "0.0000", "0.0500", "0.0500", "0.0000", "0.0000"},
      "AVERAGE STOP TIME ( MINS )",
      {"1.5000", "0.7500", "0.7500", "0.0000", "0.0000", "3.0000", "3.0000", "0.0000", "0.0000"},
      false);
  // Miles are not divided by 60 as the times are: 2 + 4 + 1 = 7, and 7 / 3 = 2.3333.
  section(
      d49, "TOTAL TRIP DISTANCE ( MILES )",
      {"7.0000", "3.0000", "3.0000", "0.0000", "0.0000", "4.0000", "4.0000", "0.0000", "0.0000"},
      "AVERAGE TRIP DISTANCE ( MILES )",
      {"2.3333", "1.5000", "1.5000", "0.0000", "0.0000", "4.0000", "4.0000", "0.0000", "0.0000"},
      false);
  expect.push_back(" " + d49);
  // Compares the whole file, so an extra, missing or reordered line fails too.
  EXPECT_EQ(r.lines("SummaryStat.dat"), expect);
}

// The occupancy and toll-lane lines between the vehicle counts and the
// statistics box.
struct OccupancyCase {
  const char* name;
  int32_t lov_out, hov_out, hot_links;
  std::array<int32_t, 4> hot_counts;  // LOV in, LOV not in, HOV in, HOV not in
  Lines expect;
  friend void PrintTo(const OccupancyCase& c, std::ostream* os) { *os << c.name; }
};

class OccupancyLines : public ::testing::TestWithParam<OccupancyCase> {};

TEST_P(OccupancyLines, FollowTheCountsOfTheRun) {
  const OccupancyCase& c = GetParam();
  ReportModel r;
  Model& m = r.m;
  m.NOOFLOV_OUT = c.lov_out;
  // Totals are a fixed time per vehicle times the count, so a printed average gives back that
  // fixed time. The factors differ from group to group, which would expose an average taken from
  // the wrong one.
  m.TOTTIME_LOV = 10.0f * static_cast<float>(c.lov_out);
  m.NOOFHOV_OUT = c.hov_out;
  m.TOTTIME_HOV = 5.0f * static_cast<float>(c.hov_out);
  m.NOOFHOTLINKS = c.hot_links;
  m.NOOFLOV_HOT = c.hot_counts[0];
  m.NOOFLOV_NOHOT = c.hot_counts[1];
  m.NOOFHOV_HOT = c.hot_counts[2];
  m.NOOFHOV_NOHOT = c.hot_counts[3];
  m.TOTTIME_LOV_HOT = 3.0f * static_cast<float>(c.hot_counts[0]);
  m.TOTTIME_LOV_NOHOT = 4.0f * static_cast<float>(c.hot_counts[1]);
  m.TOTTIME_HOV_HOT = 6.0f * static_cast<float>(c.hot_counts[2]);
  m.TOTTIME_HOV_NOHOT = 2.5f * static_cast<float>(c.hot_counts[3]);
  FINAL_STATISTICS(m, 300);
  const Lines sum = r.lines("SummaryStat.dat");
  // Both marks are matched as whole lines. The slice starts two lines on, past the OTHERS line and
  // the blank after it, and stops before the box's first row of stars.
  const auto first = std::find(sum.begin(), sum.end(), "  \tOTHERS                :            0");
  const auto box = std::find(sum.begin(), sum.end(), " ***************************************");
  // Without both marks the range built below would not be valid.
  ASSERT_TRUE(first != sum.end() && box != sum.end());
  EXPECT_EQ(Lines(first + 2, box), c.expect);
}

const char* kLovNa = "    Avg travel time for LOV                     :       N/A";
const char* kHovNa = "    Avg travel time for HOV                     :       N/A";

// With no HOV out, the LOV average is left out altogether, though three LOVs have left. With HOVs
// but no LOV, both lines appear, the LOV one as N/A. The toll block depends on the number of toll
// links, not on the vehicles that left: 12 / 2 = 6 and 10 / 4 = 2.5 for the HOVs, N/A for the
// empty group.
INSTANTIATE_TEST_SUITE_P(
    Cases, OccupancyLines,
    ::testing::Values(
        OccupancyCase{"no_hov_has_left", 3, 0, 0, {0, 0, 0, 0}, {kHovNa, "", ""}},
        OccupancyCase{"hov_but_no_lov",
                      0,
                      2,
                      0,
                      {0, 0, 0, 0},
                      {"  ", "  ******* HOV/LOV VEHICLE INFORMATION ******* ", kLovNa, "",
                       "    Avg travel time for HOV                     :       5.0000", "", ""}},
        OccupancyCase{"toll_lanes",
                      0,
                      0,
                      2,
                      {1, 0, 2, 4},
                      {kHovNa, "", "  ******* HOT LANE(S) INFORMATION  ********** ",
                       "    Number of Links with Toll                   :       2", "",
                       "    For the Vehicles Exit the Network", "",
                       "    Number of LOV in HOT lanes                  :       1",
                       "    Avg travel time for LOV in the HOT lane     :       3.0000", "",
                       "    Number of LOV not in HOT lanes              :       0",
                       "    Avg travel time for LOV not in the HOT lane :       N/A", "",
                       "    Number of HOV in HOT lanes                  :       2",
                       "    Avg travel time for HOV in the HOT lane     :       6.0000", "",
                       "    Number of HOV not in HOT lanes              :       4",
                       "    Avg travel time for HOV not in the HOT lane :       2.5000", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// The replay files: always after the first run, later only while fewer
// than 99.99 % of the loaded vehicles are system-optimal users.
struct ReplayCase {
  const char* name;
  int32_t iteration, so_users, others;
  bool writes;
};

class ReplayCall : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(ReplayCall, DependsOnTheSystemOptimalShare) {
  const ReplayCase& c = GetParam();
  ReportModel r;
  Model& m = r.m;
  // 0 is the first run; the cases use 1 for a later one.
  m.ITERATION = c.iteration;
  m.MUC_VEH(2) = c.so_users;
  m.MUC_VEH(4) = c.others;
  // Must be on before the call, as the trace is what shows whether the replay writer ran.
  m.trace_calls = true;
  FINAL_STATISTICS(m, 300);
  EXPECT_EQ(std::count(m.call_trace.begin(), m.call_trace.end(), "WRITE_VEHICLES"),
            c.writes ? 1 : 0);
  // The file has to agree with the trace: present after a call, absent without one.
  EXPECT_EQ(r.run.t.dir.exists("output_vehicle.dat"), c.writes);
}

// The limit itself does not write: 9999 of 10000 is 99.99 %, while 9998 of 10000 is 99.98 % and
// does. With no vehicles there is no share to take, and a later run then writes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ReplayCall,
                         ::testing::Values(ReplayCase{"first_run_all_system_optimal", 0, 10000, 0,
                                                      true},
                                           ReplayCase{"share_99_99", 1, 9999, 1, false},
                                           ReplayCase{"share_99_98", 1, 9998, 2, true},
                                           ReplayCase{"no_vehicle_first_run", 0, 0, 0, true},
                                           ReplayCase{"no_vehicle_later_run", 1, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mervalton::testing
