// The run summary on vehicles built by hand (network in report_fixture.h;
// statistics window [0, 30) minutes): which vehicles reach the class cells
// and groups, the "OutMUC.dat" block and its "fort.181" lines, and the
// incident and work-zone impact blocks of "SummaryStat.dat".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/free_format.h"
#include "model/network_lookups.h"
#include "reports/report_fixture.h"
#include "reports/reports.h"

namespace mervalton::testing {
namespace {

using Lines = std::vector<std::string>;

// Returns at most `n` lines that follow the first line equal to `first`, the match itself left
// out. The end is clamped to the file's length, so a match near the end gives fewer than `n`
// lines, and no match gives an empty list. A title that occurs twice always resolves to its first
// place, which the callers below count on.
Lines after(const Lines& lines, const std::string& first, size_t n) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == first)
      return Lines(lines.begin() + i + 1, lines.begin() + std::min(lines.size(), i + 1 + n));
  return {};
}

// The report network with "OutMUC.dat" connected, which the base does not do, and the statistics
// window set. Vehicles are added by `tagged` before SUMMARY is called; fields a test needs
// otherwise, such as the class, are changed on the returned index in between.
struct SummaryModel : ReportModel {
  explicit SummaryModel(const std::string& example = "small") : ReportModel(example) {
    m.units.open(180, "OutMUC.dat", OpenStatus::Unknown, UnitUse::Output);
    m.STATSTART = 0.0f;
    m.STATEND = 30.0f;
  }
  // A vehicle of the window on 10, 20, 40 with the stop time `before` at
  // the node before its destination node and `at_end` at the destination.
  int32_t tagged(float stime, int8_t itag, float atime, float ttilnow, float before = 1.5f,
                 float at_end = 9.0f) {
    // The vehicle starts as class 1 with IOC 1 on the four-node north-east route. Its crossing
    // records below therefore need four rows: position 3 is node 40, position 4 the virtual
    // destination.
    const int32_t v = eastbound();
    m.STIME(v) = stime;
    m.ITAG(v) = itag;
    m.ATIME(v) = atime;
    m.TTILNOW(v) = ttilnow;
    m.DISTANS(v) = 3.0f;
    // Each row holds stop time, accumulated time and link time. The stop times differ on purpose:
    // an expected 1.5 can be neither the last record (9) nor the sum of the first three (0 + 0.5 +
    // 1.5 = 2).
    set_crossings(v, {{{0.0f, 1.0f, 1.0f}},
                      {{0.5f, 2.0f, 1.0f}},
                      {{before, 3.0f, 1.0f}},
                      {{at_end, 4.0f, 1.0f}}});
    return v;
  }
};

// The four total lines of a group block and the number on its first line.
int32_t group_count(const Lines& mucs, const char* title) {
  // `free_line` puts the leading blank before the title, as the report does. The two lines after
  // it are the hyphen rule and the vehicle count.
  const Lines l = after(mucs, free_line(title), 2);
  // -1 is no possible count, so a missing group block fails even where 0 vehicles are expected.
  if (l.size() < 2) return -1;
  // The equals sign stands at index 32, so index 34 starts within the number's field; `stoi` skips
  // the blanks that pad it.
  return std::stoi(l[1].substr(34));
}

// One vehicle and what the summary must make of it. The group counts and the cell are separate
// expectations, because a vehicle still travelling enters a group block but no class cell.
struct WindowCase {
  const char* name;
  float stime;
  int8_t itag;
  float atime, ttilnow;
  int32_t path_nodes;  // the path list holds this many nodes
  // expected
  int32_t in_net, out_net, cell;  // vehicles in the network, arrived, in cell (3, 2)
  float trip, entry, stop;        // of the cell
  // Mean trip time of the arrived vehicles; positive infinity when none has arrived.
  float avgttout;
  friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }
};

class Window : public ::testing::TestWithParam<WindowCase> {};

// Runs the summary on a single vehicle and checks it in both places where it can show: the model's
// class arrays and the group blocks of the written file.
TEST_P(Window, SelectsTheTaggedVehiclesOfTheStatisticsWindow) {
  const WindowCase& c = GetParam();
  SummaryModel r;
  Model& m = r.m;
  const int32_t v = r.tagged(c.stime, c.itag, c.atime, c.ttilnow);
  // Replaces the path after `tagged` has built the usual four nodes, which leaves the destination
  // node alone in the list.
  if (c.path_nodes == 1) r.set_path(v, {8});
  // Class 3 with IOC 2 differs from the fixture's 1 and 1, so a count in the default cell, or one
  // with the two indices swapped, is noticed.
  m.VEHCLASS(v) = 3;
  m.IOC(v) = 2;

  SUMMARY(m, 301);

  // The sum over all 5 x 2 cells must equal the one expected cell, which shows that no other cell
  // took the vehicle.
  int32_t cells = 0;
  for (int32_t k = 1; k <= 5; ++k)
    for (int32_t o = 1; o <= 2; ++o) cells += m.NUMBERCLASS(k, o);
  EXPECT_EQ(m.NUMBERCLASS(3, 2), c.cell);
  EXPECT_EQ(cells, c.cell);
  EXPECT_FLOAT_EQ(m.TOTALTIMECLASS(3, 2), c.trip);
  EXPECT_FLOAT_EQ(m.TIMEENTRY(3, 2), c.entry);
  EXPECT_FLOAT_EQ(m.STOPTIMECLASS(3, 2), c.out_net ? c.stop : 0.0f);
  // Infinity is tested by itself because EXPECT_FLOAT_EQ allows 4 units in the last place and
  // would accept the largest finite float as infinity.
  if (std::isinf(c.avgttout))
    EXPECT_TRUE(std::isinf(m.AVGTTOUT) && m.AVGTTOUT > 0.0f);
  else
    EXPECT_FLOAT_EQ(m.AVGTTOUT, c.avgttout);
  const Lines mucs = r.lines("OutMUC.dat");
  EXPECT_EQ(group_count(mucs, "Vehicles Still in the Network   "), c.in_net);
  EXPECT_EQ(group_count(mucs, "Vehicles Outside the Network   "), c.out_net);
  EXPECT_EQ(group_count(mucs, " For All Vehicles in the Network   "), c.in_net + c.out_net);
  if (c.in_net) {
    const std::string stop = c.path_nodes == 1 ? "          0.000" : "          1.500";
    EXPECT_EQ(after(mucs, free_line("Vehicles Still in the Network   "), 5)[4],
              " Total Stop Time                = " + stop);
  }
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// The cases left out would give plausible figures if they were counted: departure 30 with arrival
// 42.5 is again a trip of 12.5, and the untagged vehicle would have one of 12 - 5 = 7. A NaN
// departure makes every comparison false, so it stays out only if the window test asks for being
// inside, not for being outside.
const WindowCase kWindows[] = {
    // trip 12.5 - 0 = 12.5, entry queue 12.5 - 10 = 2.5; the stop time
    // is the one recorded before the destination node (1.5, not 9)
    {.name = "AtStatStartArrived",
     .stime = 0.0f,
     .itag = 2,
     .atime = 12.5f,
     .ttilnow = 10.0f,
     .path_nodes = 4,
     .in_net = 0,
     .out_net = 1,
     .cell = 1,
     .trip = 12.5f,
     .entry = 2.5f,
     .stop = 1.5f,
     .avgttout = 12.5f},
    {.name = "AtStatEndLeftOut",
     .stime = 30.0f,
     .itag = 2,
     .atime = 42.5f,
     .ttilnow = 10.0f,
     .path_nodes = 4,
     .in_net = 0,
     .out_net = 0,
     .cell = 0,
     .trip = 0.0f,
     .entry = 0.0f,
     .stop = 0.0f,
     .avgttout = kInf},
    {.name = "NaNDepartureLeftOut",
     .stime = std::nanf(""),
     .itag = 2,
     .atime = 12.5f,
     .ttilnow = 10.0f,
     .path_nodes = 4,
     .in_net = 0,
     .out_net = 0,
     .cell = 0,
     .trip = 0.0f,
     .entry = 0.0f,
     .stop = 0.0f,
     .avgttout = kInf},
    {.name = "InNetworkGroupOnly",
     .stime = 5.0f,
     .itag = 1,
     .atime = 0.0f,
     .ttilnow = 10.0f,
     .path_nodes = 4,
     .in_net = 1,
     .out_net = 0,
     .cell = 0,
     .trip = 0.0f,
     .entry = 0.0f,
     .stop = 0.0f,
     .avgttout = kInf},
    {.name = "UntaggedAddsNothing",
     .stime = 5.0f,
     .itag = 0,
     .atime = 12.0f,
     .ttilnow = 4.0f,
     .path_nodes = 4,
     .in_net = 0,
     .out_net = 0,
     .cell = 0,
     .trip = 0.0f,
     .entry = 0.0f,
     .stop = 0.0f,
     .avgttout = kInf},
    // trip 12 - 5 = 7 is shorter than the 8 minutes on the links
    {.name = "EntryQueueClampedAtZero",
     .stime = 5.0f,
     .itag = 2,
     .atime = 12.0f,
     .ttilnow = 8.0f,
     .path_nodes = 4,
     .in_net = 0,
     .out_net = 1,
     .cell = 1,
     .trip = 7.0f,
     .entry = 0.0f,
     .stop = 1.5f,
     .avgttout = 7.0f},
    // a list with only its destination node has no node before it
    {.name = "OneNodePathStopsZero",
     .stime = 5.0f,
     .itag = 1,
     .atime = 0.0f,
     .ttilnow = 10.0f,
     .path_nodes = 1,
     .in_net = 1,
     .out_net = 0,
     .cell = 0,
     .trip = 0.0f,
     .entry = 0.0f,
     .stop = 0.0f,
     .avgttout = kInf},
};

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Window, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// Two arrived low-occupancy vehicles, one pre-specified (trip 12, travel
// 10, entry queue 2, 3 miles, stop 1.5) and one user-equilibrium (trip 6,
// travel 6, 3 miles, stop 1.5), and one vehicle still travelling (8
// minutes, 3 miles, stop 1.5). The run ends after interval 301 of 0.1
// minutes: "Current time" 30.0. Every figure below is worked by hand.
TEST(Summary, OutMucBlockAndClassLines) {
  SummaryModel r;
  Model& m = r.m;
  m.SIMHORIZON = 60.0f;
  m.MAXITERATIONS = 2;
  m.DEMFACTOR = 1.5f;
  m.ITERATION = 0;
  // The printed current time is the intervals completed before number 301 times this length: 300 x
  // 0.1 = 30.
  m.SIMINTERVAL = 0.1f;
  r.tagged(2.0f, 2, 14.0f, 10.0f);
  const int32_t ue = r.tagged(4.0f, 2, 10.0f, 6.0f);
  // The other two vehicles keep class 1. The one still travelling must not raise that class's
  // cell, which is expected to hold one vehicle.
  m.VEHCLASS(ue) = 3;
  r.tagged(1.0f, 1, 0.0f, 8.0f);

  SUMMARY(m, 301);

  const std::string eq = " " + std::string(52, '=');
  const std::string hy = " " + std::string(52, '-');
  // The whole file in order, empty lines included. The group that has arrived is the one with
  // lines for time with queuing: 12 + 6 = 18 against 10 + 6 = 16 on the links, and 18 / 2 = 9 on
  // average. Its speed is 6 / 16 x 60 = 22.5, and for all three vehicles 9 / 24 x 60 gives the
  // same.
  Lines want = {
      " " + std::string(46, '*'),
      " **  Summaries for MUC Iteration Procedures  **",
      " " + std::string(46, '*'),
      "",
      eq,
      " BASIC PARAMETERS   ",
      hy,
      " Planning Horizon:                     60.00000    ",
      " Iterations Limit:                            2",
      " OD Demand Loading Factor:         1.500000    ",
      " Start Time of Collecting Stats:   0.000000    ",
      " End Time of Collecting Stats:         30.00000    ",
      " Iteration Number                             0",
      " Current time:                         30.00000    ",
      eq,
      "",
      eq,
      " Vehicles Still in the Network   ",
      hy,
      " Number of Vehicles             =               1",
      " Total Travel Time w/o queuing  =           8.000",
      " Total Trip Distances           =           3.000",
      " Total Stop Time                =           1.500",
      " Average Travel Time            =           8.000",
      " Average Trip Distance          =           3.000",
      " Average Stop Time              =           1.500",
      " Average travel Speed           =          22.500",  // 3 / 8 x 60
      eq,
      "",
      eq,
      " Vehicles Outside the Network   ",
      hy,
      " Number of Vehicles             =               2",
      " Total Travel Time w/o queuing  =          16.000",
      " Total Travel Time w queuing    =          18.000",
      " Total Trip Distances           =           6.000",
      " Total Stop Time                =           3.000",
      " Average Travel Time            =           8.000",
      " Average Trip Time              =           9.000",
      " Average Trip Distance          =           3.000",
      " Average Stop Time              =           1.500",
      " Average travel Speed           =          22.500",
      eq,
      "",
      eq,
      "  For All Vehicles in the Network   ",
      hy,
      " Number of Vehicles             =               3",
      " Total Travel Time w/o queuing  =          24.000",
      " Total Trip Distances           =           9.000",
      " Total Stop Time                =           4.500",
      " Average Travel Time            =           8.000",
      " Average Trip Distance          =           3.000",
      " Average Stop Time              =           1.500",
      " Average travel Speed           =          22.500",
      eq,
      "",
      eq,
      " For vehicles that have reached their destinations",
      hy,
  };
  // In the order of the class numbers, so index k stands for class k + 1.
  const char* titles[5] = {"Non-Responsive Vehicles", "System Optimal Vehicles",
                           "User Equilibrium Vehicles", "En-Route Info Vehicles",
                           "VMS-Responsive Vehicles"};
  // Appends one class cell to `want`, so the calls must follow the report's order. An empty
  // `figures` stands for a cell without vehicles, whose zero line has its equals sign one column
  // further left than a filled cell's count line.
  auto cell = [&](int k, const Lines& figures) {
    want.push_back("");
    want.push_back(std::string(" ") + titles[k]);
    want.push_back(" " + std::string(std::string(titles[k]).size(), '-'));
    if (figures.empty()) want.push_back(" Number of Vehicles           =               0");
    for (const auto& f : figures) want.push_back(f);
  };
  want.insert(want.end(), {"", " LOV Vehicles", hy});
  cell(0, {" Number of Vehicles            =               1",
           " Total Trip Time (min)         =          12.000",
           " Total Travel Time (min)       =          10.000",
           " Total Entry Queue Time (min)  =           2.000",
           " Total Trip Distance (ml)      =           3.000",
           " Total Stop Time (min)         =           1.500",
           " Average Trip Time (min)       =          12.000",
           " Average Travel Time (min)     =          10.000",
           " Average Entry Q Time (min)    =           2.000",
           " Average Stop Time (min)       =           1.500",
           " Average Trip Distance (ml)    =           3.000"});
  cell(1, {});
  cell(2, {" Number of Vehicles            =               1",
           " Total Trip Time (min)         =           6.000",
           " Total Travel Time (min)       =           6.000",
           " Total Entry Queue Time (min)  =           0.000",
           " Total Trip Distance (ml)      =           3.000",
           " Total Stop Time (min)         =           1.500",
           " Average Trip Time (min)       =           6.000",
           " Average Travel Time (min)     =           6.000",
           " Average Entry Q Time (min)    =           0.000",
           " Average Stop Time (min)       =           1.500",
           " Average Trip Distance (ml)    =           3.000"});
  cell(3, {});
  cell(4, {});
  // No vehicle here has IOC 2, so this half consists of five zero cells.
  want.insert(want.end(), {"", "", hy, " HOV Vehicles", hy});
  for (int k = 0; k < 5; ++k) cell(k, {});
  EXPECT_EQ(r.lines("OutMUC.dat"), want);
  // One line per arrived vehicle with the iteration number and the trip time, 14 - 2 = 12 and 10 -
  // 4 = 6. The travelling vehicle writes none.
  EXPECT_EQ(r.lines("fort.181"),
            (Lines{"            0   12.00000    ", "            0   6.000000    "}));
  EXPECT_FLOAT_EQ(m.AVGTTOUT, 9.0f);
}

// With no vehicle in the window, block 2 ends after its totals, block 3
// keeps its closing lines, block 4 has only its empty line, and every cell
// only its 32-character zero line.
TEST(Summary, EmptyRunKeepsOnlyTheUnconditionalLines) {
  SummaryModel r;
  SUMMARY(r.m, 10);
  const Lines mucs = r.lines("OutMUC.dat");
  const std::string eq = " " + std::string(52, '=');
  // The first zero stop time belongs to the group still in the network. A single rule then leads
  // to the next title, where a filled group has its averages, a rule, an empty line and another
  // rule.
  EXPECT_EQ(after(mucs, " Total Stop Time                =           0.000", 2),
            (Lines{eq, " Vehicles Outside the Network   "}));
  // Indices 0 to 4 are the rule and the four totals, so 5 and 6 are what follows directly when the
  // averages are missing.
  const Lines all = after(mucs, "  For All Vehicles in the Network   ", 7);
  EXPECT_EQ(all[5], "");
  EXPECT_EQ(all[6], eq);
  // Five classes for each of two occupancies. The count lines of the group blocks are spaced
  // differently and do not match.
  EXPECT_EQ(std::count(mucs.begin(), mucs.end(), " Number of Vehicles           =               0"),
            10);
  EXPECT_TRUE(r.lines("fort.181").empty());
}

// Every run reports its own vehicles only: the second run's block follows
// the first, and "fort.181" gets both runs' lines.
TEST(Summary, TwoRunsAppendTheirBlocks) {
  SummaryModel r;
  Model& m = r.m;
  const int32_t v = r.tagged(2.0f, 2, 14.0f, 10.0f);
  m.ITERATION = 0;
  SUMMARY(m, 301);
  // The departure stays at 2, so the trip falls from 14 - 2 = 12 to 10 - 2 = 8. The model is not
  // rebuilt, and the totals of the first run are still in it when the second starts.
  m.ATIME(v) = 10.0f;  // the next run is faster
  m.ITERATION = 1;
  SUMMARY(m, 301);
  const Lines mucs = r.lines("OutMUC.dat");
  Lines iterations;
  for (const auto& l : mucs)
    if (l.rfind(" Iteration Number", 0) == 0) iterations.push_back(l);
  EXPECT_EQ(iterations, (Lines{" Iteration Number                             0",
                               " Iteration Number                             1"}));
  // One filled cell in each block. Counts carried over from the first run would print 2 in the
  // second, and this line would be found once.
  EXPECT_EQ(
      std::count(mucs.begin(), mucs.end(), " Number of Vehicles            =               1"), 2);
  EXPECT_EQ(r.lines("fort.181"),
            (Lines{"            0   12.00000    ", "            1   8.000000    "}));
}

// The events example with a third and fourth incident by hand:
//   incident 1 on 20->40 and incident 2 on 10->20 both lay on vehicle A's
//   path; A then took 10->20 (mark 1 for 2) but kept away from 20->40
//   (mark 2 for 1). Incident 3 on 30->40 concerned nobody. Vehicle B met
//   the work zone (30->40) en route. C carries marks but departed at 40
//   minutes; D carries a mark but a count of 0.
// Each counted vehicle: 10 minutes, 3 miles, stop 1.5.
TEST(Summary, ImpactBlocks) {
  SummaryModel r("events");
  Model& m = r.m;
  // The changes below build on exactly one incident and one work zone from the example, so the
  // test stops here if the input gives others.
  ASSERT_EQ(m.NOOFINCIDENTS, 1);
  ASSERT_EQ(m.NOOFWORKZONES, 1);
  // The number of incidents and the length of INCIL have to agree, since the links are looked up
  // by incident number.
  m.NOOFINCIDENTS = 3;
  m.INCIL.deallocate();
  ASSERT_TRUE(m.INCIL.allocate(3));
  // The lookup takes internal node numbers, while the report prints the external ones: 3 and 5
  // appear as 20 and 40.
  m.INCIL(1) = GETFLINKFROMNODE(m, 3, 5);  // 20->40
  m.INCIL(2) = GETFLINKFROMNODE(m, 2, 3);  // 10->20
  m.INCIL(3) = GETFLINKFROMNODE(m, 4, 5);  // 30->40
  // Sets a vehicle's marks: one per event, then the number of events that concern it. Three
  // incidents need four elements, so {2, 1, 0, 2} reads as marks 2, 1 and 0 with a count of 2.
  // WZMODE keeps its size, as one work zone needs two. A failed ASSERT_TRUE leaves just this
  // lambda, which must return void for it to compile.
  auto marks = [&](int32_t v, std::vector<int32_t> inci, std::vector<int32_t> wz) {
    FArray<int32_t, 1>& im = m.IMPACTTYPE(v).INCIMODE;
    im.deallocate();
    ASSERT_TRUE(im.allocate(4));
    for (int32_t e = 1; e <= 4; ++e) im(e) = inci[static_cast<size_t>(e - 1)];
    FArray<int32_t, 1>& wm = m.IMPACTTYPE(v).WZMODE;
    for (int32_t e = 1; e <= 2; ++e) wm(e) = wz[static_cast<size_t>(e - 1)];
  };
  // The impact report takes the 10 minutes on the links as trip time: from departure to arrival A
  // needs 12 - 1 = 11.
  const int32_t a = r.tagged(1.0f, 2, 12.0f, 10.0f);
  marks(a, {2, 1, 0, 2}, {0, 0});
  // B has not arrived, yet it counts, unlike in the class cells.
  const int32_t b = r.tagged(2.0f, 1, 0.0f, 10.0f);
  marks(b, {0, 0, 0, 0}, {1, 1});
  const int32_t c = r.tagged(40.0f, 2, 52.0f, 10.0f);
  marks(c, {2, 2, 2, 3}, {1, 1});
  // D's marks name all three incidents. If they were read despite the count of 0, incident 3 would
  // get a row and incident 2 a second vehicle.
  const int32_t d = r.tagged(3.0f, 2, 13.0f, 10.0f);
  marks(d, {1, 1, 1, 0}, {0, 0});

  SUMMARY(m, 301);

  // Serves for every event with a vehicle, since each of them is met by exactly one and the totals
  // equal the averages.
  const Lines one = {"Number of vehicles            =               1",
                     "Total Trip Times(min)         =          10.000",
                     "Total Trip Distance(ml)       =           3.000",
                     "Total Stop Time(min)          =           1.500",
                     "Average Trip Times(min)       =          10.000",
                     "Average Stop Time(min)        =           1.500",
                     "Average Trip Distance(ml)     =           3.000"};
  const std::string stars = " " + std::string(55, '*');
  const std::string dash = "  ----------------------------------------------";
  auto banner = [&](const char* title) {
    return Lines{" ", " ", " ", " ", " ", stars, " ", std::string(" ") + title, " ", stars};
  };
  Lines want = banner("  The following block is for incident impacted vehicle statistics");
  // `row` is the mark of the event's one vehicle: 1 for not diverted, 2 for diverted, 0 for no
  // vehicle. With a single vehicle the sub stats repeat the row's figures; with none, the two
  // headings around it are reduced to the sub stats line.
  auto event = [&](const std::string& location, const std::string& link, int row) {
    want.push_back(dash);
    want.push_back(location);
    want.push_back(link);
    if (row) {
      want.push_back(row == 1 ? " -Non-Diverted-----------------"
                              : " -Diverted---------------------");
      want.insert(want.end(), one.begin(), one.end());
    }
    want.push_back(" -Sub stats--------------------");
    if (row) {
      want.insert(want.end(), one.begin(), one.end());
      want.push_back("");
    }
  };
  event(" Incident Location            =               1",
        " Incident Link              20    ->          40", 2);
  event(" Incident Location            =               2",
        " Incident Link              10    ->          20", 1);
  event(" Incident Location            =               3",
        " Incident Link              30    ->          40", 0);
  const Lines wz = banner("  The following block is for Work Zone impacted vehicle statistics");
  want.insert(want.end(), wz.begin(), wz.end());
  // B's mark 1 puts it in the non-diverted row. C has the same mark but departs outside the
  // window; counting it would make two vehicles.
  event(" Work Zone Location            =               1",
        " Work Zone Link              30    ->          40", 1);

  const Lines sum = r.lines("SummaryStat.dat");
  ASSERT_GE(sum.size(), want.size());
  // Compares the end of the file, so lines written before the impact blocks do not matter. The
  // size check above keeps the start iterator within the list.
  EXPECT_EQ(Lines(sum.end() - static_cast<long>(want.size()), sum.end()), want);
}

// Without incidents and work zones the impact report writes nothing.
TEST(Summary, NoEventsNoImpactReport) {
  SummaryModel r;
  // This vehicle lies in the window and has arrived, so the empty file comes from the lack of
  // events and not from a lack of vehicles.
  r.tagged(1.0f, 2, 12.0f, 10.0f);
  SUMMARY(r.m, 301);
  EXPECT_TRUE(r.lines("SummaryStat.dat").empty());
}

}  // namespace
}  // namespace mervalton::testing
