// A reversible facility over a whole run of the small example, with no sign
// of "vms.dat": the north road 10->20->40 is the inbound direction, its
// opposite 40->20->10 the outbound one, one sign each from
// "vms_reversible.dat". Nothing in the input gives the facility its window,
// its link lists or its sign count, so the test puts them in: the count
// before the run (the reader then reads the two signs), the window of
// minutes 3 to 10, and the lists once the reader has zeroed them, after the
// first interval.
//
// Two cars, each alone on its road at 45 or 35 mph: car 1 leaves the middle
// of 1->10 at minute 8.5 over the facility's inbound links, car 2 at 11.0 on
// the south road, off the facility (it only keeps the run going until the
// last switch is seen).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "model/network_lookups.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

void two_cars(TestModel& t) {
  copy_example(t, "small");
  t.dir.write("system.dat", "30\n0 2\n10 10 1.0 1\n0\n0\n");
  t.dir.write("vehicle.dat",
              "     2     1   # of vehicles in the file, Max # of stops\n"
              "     #   usec   dsec   stime usrcls vehtype ioc #ONode #IntDe info ribf comp OZ\n"
              "      1      1     10    8.50     1     1     1     4     1     0  0.0000  0.0000"
              "    1\n"
              "           2   0.00\n"
              "      2      1     10   11.00     1     1     1     4     1     0  0.0000  0.0000"
              "    1\n"
              "           2   0.00\n");
  t.dir.write("path.dat", "     10     20     40\n     10     30     40\n");
}

// What one interval's call left: the state, whether each direction's sign
// is active at the interval's start, and the vehicles on the inbound links
// once the interval's step is over.
struct Seen {
  int32_t run = 0;  // ITERATION
  int32_t state = -1;
  bool in_active = false, out_active = false;
  float in_start = 0.0f, out_start = 0.0f;
  int32_t on_inbound = 0;
};

struct FacilityRun {
  std::vector<Seen> seen{1};  // indexed by interval number, the runs one after the other
  float car1_arrival = -1.0f;
  float slowest_link_time = 0.0f, quickest_link_time = 1e9f;
};

FacilityRun run_facility(TestModel& t, int32_t window_start, int32_t window_end) {
  t.dir.write("ReversibleLane.dat", "     2\n     1\n     2\n     1\n");
  // Rows 1 (inbound) and 2 (outbound) of the sign table, windows that no
  // interval of the run reaches until the facility rewrites them.
  t.dir.write("vms_reversible.dat", "2 10 20 0 2 60.0 60.0\n20 40\n2 40 20 0 2 60.0 60.0\n20 10\n");
  Model& m = t.m();
  m.NOOFREVVMS = 2;
  m.REVWINDOWSTART = window_start;
  m.REVWINDOWEND = window_end;
  FacilityRun r;
  int32_t in[2] = {0, 0}, out[2] = {0, 0};
  m.on_interval = [&](Model& mm, int32_t i) {
    // The reader zeroes the lists at the start of every run.
    if (i == 1) {
      const auto link = [&](int32_t a, int32_t b) {
        return GETFLINKFROMNODE(mm, mm.IDNUM(a), mm.IDNUM(b));
      };
      in[0] = mm.LINKS_FOR_INBOUND(1) = link(10, 20);
      in[1] = mm.LINKS_FOR_INBOUND(2) = link(20, 40);
      out[0] = mm.LINKS_FOR_OUTBOUND(1) = link(40, 20);
      out[1] = mm.LINKS_FOR_OUTBOUND(2) = link(20, 10);
    }
    if (mm.ITERATION == 0)
      for (int32_t l : {in[0], in[1], out[0], out[1]})
        for (int32_t p = 1; p <= mm.NOOFPATHINT; ++p) {
          const float tt = mm.TTIME(mm.FORTOBACKLINK(l), p);
          r.slowest_link_time = std::max(r.slowest_link_time, tt);
          r.quickest_link_time = std::min(r.quickest_link_time, tt);
        }
    const float t0 = static_cast<float>(i - 1) * mm.SIMINTERVAL;
    const int32_t si = mm.NOOFVMS + 1, so = mm.NOOFVMS + 2;
    Seen s;
    s.run = mm.ITERATION;
    s.state = mm.REVLANESTATE;
    s.in_active = mm.VMS_START(si) <= t0 && t0 < mm.VMS_END(si);
    s.out_active = mm.VMS_START(so) <= t0 && t0 < mm.VMS_END(so);
    s.in_start = mm.VMS_START(si);
    s.out_start = mm.VMS_START(so);
    s.on_inbound = mm.VOLUME(in[0]) + mm.VOLUME(in[1]);
    r.seen.push_back(s);
    if (r.car1_arrival < 0.0f && mm.NOTIN(1) == 1) r.car1_arrival = mm.ATIME(1);
  };
  EXPECT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  return r;
}

TEST(ReversibleLaneRun, TheLanesChangeDirectionOnScheduleAndWaitForTheLastCar) {
  TestModel t;
  two_cars(t);
  t.dir.write("vms.dat", "0\n");
  const FacilityRun r = run_facility(t, 3, 10);

  // Hand values. Every facility link is an empty 45-mph mile: 4/3 minute in
  // the path search, so a trip over either direction's two links is
  // estimated at 1.1 x 8/3 = 2.93 minutes, 29 whole 0.1-minute intervals,
  // 2.9 minutes. Car 1 needs 0.25 minute for the rest of 1->10, then 4/3 on
  // each north-road link: it is on the inbound links from 8.75 to 11.417.
  EXPECT_NEAR(r.quickest_link_time, 4.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(r.slowest_link_time, 4.0f / 3.0f, 1e-5f);
  ASSERT_NEAR(r.car1_arrival, 8.5f + 0.25f + 8.0f / 3.0f, 1e-4f);
  ASSERT_GE(r.seen.size(), 131u) << "the run ended before the last switch";

  // Interval i starts at t = (i - 1) x 0.1.
  //  t = 0.0   the lists are still empty: the facility is idle.
  //  t = 0.1   0.1 + 2.9 reaches the window: the inbound signs are lit and,
  //            the inbound links empty and t before the window, the lanes
  //            are the outbound direction's (state 1). So in every interval
  //            up to 2.9.
  //  t = 3.0   inside the window, the outbound links empty: the inbound
  //            direction's (state 2).
  //  t = 7.1   7.1 + 2.9 is the window's end: the outbound signs are lit
  //            from now (their window is still over, ended at 3.0).
  //  t = 10.0  past the window, but car 1 is on 10->20: the lanes wait
  //            (state 0), the inbound signs stay on, until the interval
  //            after the one in which the car leaves 20->40 (11.4 to 11.5).
  //  t = 11.5  the switch back to the outbound direction; from now no trip
  //            started ends inside the window: state 1 for the rest.
  struct Span {
    int32_t first, last;  // intervals
    int32_t state;
    bool in_active, out_active;
  };
  const int32_t end = static_cast<int32_t>(r.seen.size()) - 1;
  const Span spans[] = {
      {1, 1, 1, false, false},    {2, 30, 1, false, true},    {31, 100, 2, true, false},
      {101, 115, 0, true, false}, {116, end, 1, false, true},
  };
  for (const Span& s : spans)
    for (int32_t i = s.first; i <= s.last; ++i) {
      SCOPED_TRACE(::testing::Message() << "interval " << i);
      EXPECT_EQ(r.seen[i].state, s.state);
      EXPECT_EQ(r.seen[i].in_active, s.in_active);
      EXPECT_EQ(r.seen[i].out_active, s.out_active);
    }
  // The car holds the switch back: on the inbound links at the end of
  // interval 114, gone at the end of 115.
  EXPECT_GT(r.seen[114].on_inbound, 0);
  EXPECT_EQ(r.seen[115].on_inbound, 0);
  // When each direction's signs were lit.
  EXPECT_FLOAT_EQ(r.seen[2].in_start, 0.1f);
  EXPECT_FLOAT_EQ(r.seen[31].in_start, 3.0f);
  EXPECT_FLOAT_EQ(r.seen[71].out_start, 0.1f);
  EXPECT_FLOAT_EQ(r.seen[72].out_start, 71 * 0.1f);
  EXPECT_FLOAT_EQ(r.seen[116].out_start, 10.0f);
}

// The facility rewrites only the windows of its own signs, which no sign
// handler and no vehicle reads: every lane, capacity and speed, and so
// every output file, is that of the same run without it.
TEST(ReversibleLaneRun, TheFacilityChangesNoOutputByte) {
  TestModel plain, reversible;
  two_cars(plain);
  two_cars(reversible);
  plain.dir.write("vms.dat", "0\n");
  reversible.dir.write("vms.dat", "0\n");
  ASSERT_EQ(run_program(plain.m()), 0) << plain.dir.read("ErrorLog.dat");
  run_facility(reversible, 3, 10);
  auto a = outputs(plain.dir.path());
  auto b = outputs(reversible.dir.path());
  b.erase("ReversibleLane.dat");
  b.erase("vms_reversible.dat");
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, text] : a) EXPECT_TRUE(b[name] == text) << name;
}

// The facility's state goes on from one run of an iterative assignment to
// the next, while its signs' windows are read afresh. Window from minute 3
// on: once inside it no call leaves states 2 and 0 (no trip ends at minute
// 1000), so the first run ends in one of them, never in the first state.
// In the second run's first interval the reader has zeroed the lists, so
// the facility is idle and shows the state it was handed. Nothing in that
// re-simulation searches paths (no sign of "vms.dat", no en-route user), so
// it runs without the path search's link times: a direction with links
// cannot be estimated and the facility stays idle for the whole run, where
// it used to read the released times.
TEST(ReversibleLaneRun, TheSecondRunOfAnAssignmentGoesOnInTheStateTheFirstEndedIn) {
  TestModel t;
  copy_example(t, "small");
  auto system = t.dir.lines("system.dat");
  ASSERT_EQ(system.at(0), "30");
  ASSERT_EQ(system.at(1), "0 1");
  std::string text = "10\n1 1\n";  // 10 minutes, one assignment iteration
  for (size_t k = 2; k < system.size(); ++k) text += system[k] + "\n";
  t.dir.write("system.dat", text);
  auto scenario = t.dir.lines("scenario.dat");
  ASSERT_EQ(scenario.back(), "    1    0 1.000  1 1.000 0.000 0.000 0.000 0.000");
  scenario.back() = "    1    0 1.000  1 0.000 0.000 1.000 0.000 0.000";  // every car class 3
  text.clear();
  for (const auto& l : scenario) text += l + "\n";
  t.dir.write("scenario.dat", text);
  t.dir.write("vms.dat", "0\n");
  const FacilityRun r = run_facility(t, 3, 1000);

  size_t first_of_second = 0;
  for (size_t i = 1; i < r.seen.size(); ++i)
    if (r.seen[i].run == 1) {
      first_of_second = i;
      break;
    }
  ASSERT_GT(first_of_second, 31u) << "the first run ended before the window";
  const Seen& last = r.seen[first_of_second - 1];
  const Seen& next = r.seen[first_of_second];
  EXPECT_EQ(last.run, 0);
  EXPECT_NE(last.state, 1);
  EXPECT_EQ(next.state, last.state);
  // The windows of "vms_reversible.dat" again, not those the first run left.
  EXPECT_FLOAT_EQ(next.in_start, 60.0f);
  EXPECT_FLOAT_EQ(next.out_start, 60.0f);
  EXPECT_FALSE(next.in_active);
  EXPECT_FALSE(next.out_active);
  for (size_t i = first_of_second; i < r.seen.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "interval " << i - first_of_second + 1);
    EXPECT_EQ(r.seen[i].state, last.state);
    EXPECT_FLOAT_EQ(r.seen[i].in_start, 60.0f);
    EXPECT_FLOAT_EQ(r.seen[i].out_start, 60.0f);
  }
}

}  // namespace
}  // namespace mervalton::testing
