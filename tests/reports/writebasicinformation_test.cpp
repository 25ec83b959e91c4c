// The Basic Information section of "SummaryStat.dat" on the two examples
// (report_fixture.h): the events example's ramp meter, speed-advisory sign,
// incident and work zone, the small example's run without any, the
// solution-mode variants and every sign type of the listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/network_lookups.h"
#include "reports/report_fixture.h"
#include "reports/reports.h"

namespace mervalton::testing {
namespace {

using Lines = std::vector<std::string>;

const std::string kSep = " " + std::string(39, '*');

Lines between(const Lines& lines, const std::string& first, const std::string& end) {
  Lines out;
  bool in = false;
  for (const auto& l : lines) {
    if (l == first) in = true;
    if (in && l == end && !out.empty()) break;
    if (in) out.push_back(l);
  }
  return out;
}

// Control types by internal node 1..6 (external 1, 10, 20, 30, 40, 50), as
// the signal-plan reader leaves them; the virtual nodes keep 0.
void set_control(Model& m, const std::vector<int32_t>& types) {
  for (int32_t n = 1; n <= m.NOOFNODES; ++n)
    m.NODE(n, 2) = n <= static_cast<int32_t>(types.size()) ? types[static_cast<size_t>(n - 1)] : 0;
}

void set_run_values(Model& m) {
  m.SIMHORIZON = 30.0f;
  m.AGGINTERVAL = 10;
  m.ASSIGNINTERVAL = 20;
  m.MAXITERATIONS = 0;
  m.MUCTHRESHOLD = 1.0f;
  m.CONVTHRESHOLD = 5;
  m.KSPINTERVAL = 50;
  m.KSPUPDATEINTERVAL = 10;
  m.PATHINDEXMODE = 0;
  m.NOOFKPATHS = 3;
}

// The whole section, checked line by line against the layouts; the values
// come from the events example's files (README.txt there) and the run
// values set above. The signal plan at node 40 is the one pretimed node;
// the ramp's 0.5 vehicles per second per lane show as 1800 per hour.
TEST(BasicInformation, EventsExampleSection) {
  ReportModel r("events");
  Model& m = r.m;
  set_run_values(m);
  set_control(m, {1, 1, 1, 1, 4, 1});
  WRITEBASICINFORMATION(m);
  const Lines want = {
      "  ",
      " " + std::string(40, '*'),
      " *      Basic Information               *",
      " " + std::string(40, '*'),
      " ",
      " NETWORK DATA ",
      " ------------ ",
      "    Number of Nodes                          :       6",
      "    Number of Links                          :      10",
      "    Number of Zones                          :       2",
      kSep,
      " ",
      " INTERSECTION CONTROL DATA",
      " -------------------------",
      "    Number of No Control                     :       5",
      "    Number of Yield Signs                    :       0",
      "    Number of 4-Way Stop Signs               :       0",
      "    Number of 2-Way Stop Signs               :       0",
      "    Number of Pretimed Control               :       1",
      "    Number of Actuated Control               :       0",
      kSep,
      " ",
      " RAMP DATA ",
      " ---------",
      "    Number of Metered Ramps :       1",
      " ",
      "    Ramp Meter No.          1",
      "    Metering Start Time     0.000",
      "    Metering End Time      30.000",
      "    Ramp Link                   1   -->     10",
      "    Freeway Detector Link      10   -->     20",
      "    Alpha                   0.500",
      "    Beta                    0.200",
      "    Saturation Flow Rate    1800.000   veh/hr/ln",
      kSep,
      " ",
      " SOLUTION MODE ",
      " -------------",
      "   Execute One-Shot Simulation Mode",
      "   Random Path Mode is selected.",
      "    Number of paths that are sought                :       3",
      kSep,
      " ",
      " TIME PERIODS ",
      " ------------",
      "    Planning Horizon(min)                    :      30.0",
      "    Aggregation Interval(# of Sim Int)       :      10",
      "    Assignment Interval(# of Sim Int)        :      20",
      "    Max # of Iterations                      :       0",
      "    MUC Threshold (# of Vehicles)            :       1.0",
      "    Convergence Threshold(# of Violation)    :       5",
      "    Shortest Path Calculation Interval(# of Sim Int)    :      50",
      "    Shortest Path Updating Interval(# of Violation)    :      10",
      kSep,
      " ",
      " VARIABLE MESSAGE SIGNS ",
      " -----------------------",
      "    Number of Variable Message Signs:    1",
      " ",
      "    VMS #     1    Type:  Speed Advisory",
      "       Location   10  --   20   From min   0.0 To min  30.0",
      "       Speed Threshold   40.0 mph.   Speed Adjustment Percentage:  10.0 %",
      kSep,
      " ",
      " CAPACITY REDUCTION ",
      " ------------------ ",
      "    -- Incident  --",
      "       Location   20  --   40   From min   5.0 To min  15.0,   50.0 % Capacity Reduction",
      "    -- Work Zone --",
      "       Location   30  --   40   From min   0.0 To min  10.0,   30.0 % Capacity Reduction",
  };
  EXPECT_EQ(r.lines("SummaryStat.dat"), want);
  EXPECT_EQ(m.NODETMP(4), 1);
}

// No ramps, signs or events; an iterative run in best-path mode; the tally
// is made afresh at every call.
TEST(BasicInformation, SmallExampleIterativeBestPath) {
  ReportModel r;
  Model& m = r.m;
  set_run_values(m);
  m.MAXITERATIONS = 4;
  m.ITERATION = 3;
  m.PATHINDEXMODE = 1;
  set_control(m, {1, 1, 1, 1, 1, 1});
  WRITEBASICINFORMATION(m);
  WRITEBASICINFORMATION(m);
  EXPECT_EQ(m.NODETMP(1), 6);
  const Lines sum = r.lines("SummaryStat.dat");
  EXPECT_EQ(between(sum, " INTERSECTION CONTROL DATA", kSep)[2],
            "    Number of No Control                     :       6");
  EXPECT_EQ(between(sum, " RAMP DATA ", kSep),
            (Lines{" RAMP DATA ", " ---------", "    Number of Metered Ramps :       0"}));
  EXPECT_EQ(between(sum, " SOLUTION MODE ", kSep),
            (Lines{" SOLUTION MODE ", " -------------",
                   "    Execute Iterative Consistency Algorithm(Equlilbrium)",
                   "    Max. Number of Iterations                :       4",
                   "    Current Iteration                        :       3",
                   "   Best Path Mode is selected."}));
  EXPECT_EQ(between(sum, " VARIABLE MESSAGE SIGNS ", kSep),
            (Lines{" VARIABLE MESSAGE SIGNS ", " -----------------------",
                   "    No Traffic Management Strategy Was Specified"}));
  EXPECT_EQ(between(sum, " CAPACITY REDUCTION ", "  "),
            (Lines{" CAPACITY REDUCTION ", " ------------------ ",
                   "    No Capacity Reduction Scenario Was Specified "}));
}

// The counts stand in the order no control, yield, four-way stop, two-way
// stop, pretimed, then both actuated types together; a type outside 1..7
// counts nowhere.
TEST(BasicInformation, ControlTallyOrder) {
  ReportModel r;
  Model& m = r.m;
  set_run_values(m);
  set_control(m, {2, 3, 6, 4, 5, 7});
  m.NODE(7, 2) = 9;
  WRITEBASICINFORMATION(m);
  EXPECT_EQ(between(r.lines("SummaryStat.dat"), " INTERSECTION CONTROL DATA", kSep),
            (Lines{" INTERSECTION CONTROL DATA", " -------------------------",
                   "    Number of No Control                     :       0",
                   "    Number of Yield Signs                    :       1",
                   "    Number of 4-Way Stop Signs               :       1",
                   "    Number of 2-Way Stop Signs               :       1",
                   "    Number of Pretimed Control               :       1",
                   "    Number of Actuated Control               :       2"}));
}

// Signs of types 1 to 7 and an unknown code 9, on the small example's
// links (10->20 for odd signs, 30->40 for even ones). Sign 1's window
// ends at 999.95 minutes, too wide for F5.1; sign 3 chooses best paths,
// sign 10 random ones.
TEST(BasicInformation, SignListing) {
  ReportModel r;
  Model& m = r.m;
  set_run_values(m);
  const int8_t types[10] = {1, 2, 3, 4, 5, 6, 7, 9, 1, 3};
  m.NOOFVMS = 10;
  for (auto* a : {&m.VMS_START, &m.VMS_END}) {
    a->deallocate();
    ASSERT_TRUE(a->allocate(10));
  }
  m.VMSTYPE.deallocate();
  ASSERT_TRUE(m.VMSTYPE.allocate(10));
  m.VMS.deallocate();
  ASSERT_TRUE(m.VMS.allocate(10, 4));
  for (int32_t i = 1; i <= 10; ++i) {
    m.VMSTYPE(i) = types[i - 1];
    m.VMS(i, 1) = i % 2 ? GETFLINKFROMNODE(m, 2, 3) : GETFLINKFROMNODE(m, 4, 5);
    m.VMS(i, 2) = 45;
    m.VMS(i, 3) = 20;
    m.VMS_START(i) = 2.5f;
    m.VMS_END(i) = 12.25f;
  }
  m.VMS_END(1) = 999.95f;
  m.VMS(3, 2) = 80;
  m.VMS(3, 3) = 1;
  m.VMS(9, 2) = -100;
  m.VMS(10, 3) = 0;
  WRITEBASICINFORMATION(m);
  const Lines want = {
      " VARIABLE MESSAGE SIGNS ",
      " -----------------------",
      "    Number of Variable Message Signs:   10",
      " ",
      "    VMS #     1    Type:  Speed Advisory",
      "       Location   10  --   20   From min   2.5 To min *****",
      "       Speed Threshold   45.0 mph.   Speed Adjustment Percentage:  20.0 %",
      " ",
      "    VMS #     2    Type:  Mandatory Detour",
      "       Location   30  --   40   From min   2.5 To min  12.3",
      " All vehicles will follow detour sub-path",
      " ",
      "    VMS #     3    Type:  Congestion Warning",
      "    Location   10  --   20   From min   2.5 To min  12.3",
      "    The Best Path is Assigned to Responded Vehicles",
      "       80 % of Out-of-Vehicle Responsive Vehicles Respond to VMS",
      " ",
      "    VMS #     4    Type:  Optional Detour",
      "    Location   30  --   40   From min   2.5 To min  12.3",
      "    Vehicles will switch to detour sub-path based on the",
      "    boundedly rational decision rule",
      " ",
      "    VMS #     5    Type:  Speed Reduction",
      "    Location   10  --   20   From min   2.5 To min  12.3",
      "    Vehicles will reduce their speeds due to adverse weather",
      " ",
      "    VMS #     6    Type:  Travel Risk",
      "    Location   30  --   40   From min   2.5 To min  12.3",
      "    Vehicles will reevaluate their routes considering",
      "    the travel penalty caused by adverse weather",
      " ",
      "    VMS #     7    Type:  Variable Speed Limits",
      "    Location   10  --   20   From min   2.5 To min  12.3",
      "    Speed limits are adjusted based on",
      "    prevailing weather conditions",
      // sign 8 (code 9) writes nothing; the numbers go on at 9
      " ",
      "    VMS #     9    Type:  Speed Advisory",
      "       Location   10  --   20   From min   2.5 To min  12.3",
      "       Speed Threshold  ***** mph.   Speed Adjustment Percentage:  20.0 %",
      " ",
      "    VMS #    10    Type:  Congestion Warning",
      "    Location   30  --   40   From min   2.5 To min  12.3",
      "    Random Paths Are Assigned to Responded Vehicles",
      "       45 % of Out-of-Vehicle Responsive Vehicles Respond to VMS",
  };
  EXPECT_EQ(between(r.lines("SummaryStat.dat"), " VARIABLE MESSAGE SIGNS ", kSep), want);
}

}  // namespace
}  // namespace mervalton::testing
