// The queue-actuated signal at 40 in 6-second steps: phase 1 (the approach
// from 20, its movement to 30) with minimum green 10, maximum 20, amber 2
// as stored, and phase 2 (the approach from 50) with 8, 16 and 2. Queues
// and discharge rates are set by hand, as the previous interval would
// leave them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "control/control_fixture.h"

namespace mervalton::testing {
namespace {

// Read as 8, 18, 4 and 6, 14, 4: the half amber 2 joins both greens.
std::vector<std::string> actuated() {
  return {"1 1 0 0",
          "10 1 0 0",
          "20 1 0 0",
          "30 1 0 0",
          "40 5 2 60",
          "50 1 0 0",
          "40 1 18 8 4 1 20 0 0 0",
          "20 40 1 1 30",
          "40 2 14 6 4 1 50 0 0 0",
          "50 40 2 2 30 20"};
}

struct Signal {
  ControlRun c;
  int32_t l1 = 0, l2 = 0;

  explicit Signal(const std::vector<std::string>& lines) {
    c.control(lines);
    EXPECT_TRUE(c.read());
    l1 = c.link(20, 40);
    l2 = c.link(50, 40);
    m().MAXFLOWRATE(l1) = 0.5f;
    m().MAXFLOWRATE(l2) = 0.5f;
  }
  Model& m() { return c.m(); }
  // Phase 1's and phase 2's green in the interval that ends at `end`.
  std::pair<int32_t, int32_t> interval_to(float end) {
    m().SIMCLOCK = end;
    INTERSECTION_CONTROL(m(), 1);
    return {m().GREEN(l1, c.slot(20, 40, 30)), m().GREEN(l2, c.slot(50, 40, 30))};
  }
  void set_rows(const int32_t (&t)[2][3]) {
    for (int32_t r = 1; r <= 2; ++r)
      for (int32_t col = 12; col <= 14; ++col) m().NSIGN(r, col) = t[r - 1][col - 12];
  }
  void expect_rows(const int32_t (&t)[2][3], const char* what) {
    for (int32_t r = 1; r <= 2; ++r)
      for (int32_t col = 12; col <= 14; ++col)
        EXPECT_EQ(m().NSIGN(r, col), t[r - 1][col - 12]) << what << " row " << r << " col " << col;
  }
};

// A cycle laid out from second 100 (100/110/112, 112/120/122); 3 vehicles
// queue from 20 at 0.5 veh/s: 6 s to discharge. In 102..108 the green ends
// at 110, after 102 + 6: no stretch. In 108..114 it ends at 110, before
// 108 + 6: the green grows by the whole 6 s to 16 and phase 2 moves with
// it to 118/126/128.
TEST(ActuatedControl, StretchByTheDischargeTime) {
  Signal s(plan_file({"0"}, {actuated()}));
  Model& m = s.m();
  s.set_rows({{100, 110, 112}, {112, 120, 122}});
  m.VEHICLE_QUEUE(s.l1) = 3;
  EXPECT_EQ(s.interval_to(108.0f), std::make_pair(6, 0));
  s.expect_rows({{100, 110, 112}, {112, 120, 122}}, "102..108");
  EXPECT_EQ(m.CMA(1), 3.0f);
  EXPECT_EQ(m.CMALINK(1), s.l1);
  EXPECT_EQ(m.CMA_TIME(1), 6.0f);
  EXPECT_EQ(s.interval_to(114.0f), std::make_pair(6, 0));
  s.expect_rows({{100, 116, 118}, {118, 126, 128}}, "108..114");
}

// The stretch is cut to the maximum green, then raised to the minimum.
TEST(ActuatedControl, StretchWithinMinimumAndMaximum) {
  struct Case {
    const char* name;
    int32_t queue;
    int32_t rows[2][3];  // before the interval 108..114
    int32_t after[2][3];
  } cases[] = {
      // 8 s to discharge make the green 18: within 20.
      {"WithinMaximum", 4, {{100, 110, 112}, {112, 120, 122}}, {{100, 118, 120}, {120, 128, 130}}},
      // 20 s would make it 30: cut to 20.
      {"CutToMaximum", 10, {{100, 110, 112}, {112, 120, 122}}, {{100, 120, 122}, {122, 130, 132}}},
      // Already 24 s of green: cut back to 20 (a negative stretch).
      {"LongerThanMaximum",
       3,
       {{90, 114, 116}, {116, 124, 126}},
       {{90, 110, 112}, {112, 120, 122}}},
      // No queue: the green that ends at the interval start is raised to 10.
      {"RaisedToMinimum",
       0,
       {{104, 108, 110}, {110, 118, 120}},
       {{104, 114, 116}, {116, 124, 126}}},
  };
  for (const auto& k : cases) {
    Signal s(plan_file({"0"}, {actuated()}));
    s.set_rows(k.rows);
    s.m().VEHICLE_QUEUE(s.l1) = k.queue;
    s.interval_to(114.0f);
    s.expect_rows(k.after, k.name);
  }
}

// At a plan start with empty approaches the first phase gets exactly its
// minimum green and no amber (0/10/10), the second collapses to second 10.
// In 6..12 both green and phase end of the last row lie in the interval:
// the first pass gives phase 1 its 4 s to 10, the cycle rolls from 10
// (10/20/22, 22/30/32) and the second pass gives phase 1 the 2 s after 10.
TEST(ActuatedControl, PlanStartCollapse) {
  Signal s(plan_file({"0"}, {actuated()}));
  EXPECT_EQ(s.interval_to(6.0f), std::make_pair(6, 0));
  s.expect_rows({{0, 10, 10}, {10, 10, 10}}, "0..6");
  EXPECT_EQ(s.interval_to(12.0f), std::make_pair(2, 0));
  s.expect_rows({{10, 20, 22}, {22, 30, 32}}, "6..12");
}

// A plan at minute 33.35 starts at second 2000 and is read in the interval
// 2004..2010: no green of it is left to run. The signal starts the plan at
// that interval instead, as at a plan start: phase 1 gets its minimum.
TEST(ActuatedControl, PlanStartBeforeItsIntervalStartsThere) {
  Signal s(plan_file({"0", "33.35"}, {actuated(), actuated()}));
  s.m().SIMCLOCK = 2004.0f;
  ASSERT_TRUE(s.c.read_next_plan(2));
  s.expect_rows({{2000, 2000, 2000}, {2000, 2000, 2000}}, "as read");
  EXPECT_EQ(s.interval_to(2010.0f), std::make_pair(6, 0));
  s.expect_rows({{2004, 2014, 2014}, {2014, 2014, 2014}}, "2004..2010");
}

// A link that discharges nothing: with a queue the discharge never ends and
// the stretch is cut to the maximum green; without a queue the discharge
// time is no number and nothing is stretched, so at the plan start the
// cycle rolls at once (phase 2 from 12, not collapsed to 10).
TEST(ActuatedControl, ZeroDischargeRate) {
  Signal s(plan_file({"0"}, {actuated()}));
  s.m().MAXFLOWRATE(s.l1) = 0.0f;
  s.m().VEHICLE_QUEUE(s.l1) = 4;
  s.interval_to(6.0f);
  EXPECT_TRUE(std::isinf(s.m().CMA_TIME(1)));
  s.expect_rows({{0, 20, 20}, {20, 20, 20}}, "queued");

  Signal t(plan_file({"0"}, {actuated()}));
  t.m().MAXFLOWRATE(t.l1) = 0.0f;
  EXPECT_EQ(t.interval_to(6.0f), std::make_pair(6, 0));
  EXPECT_TRUE(std::isnan(t.m().CMA_TIME(1)));
  t.expect_rows({{0, 10, 12}, {12, 20, 22}}, "empty");
}

// The same endless discharge cut to a maximum green near the top of the
// 4-byte range: 2147483595 as read, 2147483597 stored. Laid out at 100
// (100/110/112, 112/120/122), the cut green end in 108..114 would be
// 100 + 2147483597, past the largest second 2147483647: the stretch of
// 2147483587 s (2147483648 in single precision) takes every timer of both
// rows to that largest second, and phase 1 keeps the whole interval.
TEST(ActuatedControl, MaximumGreenPastTheTimerRange) {
  constexpr int32_t top = std::numeric_limits<int32_t>::max();
  auto plan = actuated();
  plan[6] = "40 1 2147483595 8 4 1 20 0 0 0";
  Signal s(plan_file({"0"}, {plan}));
  s.m().MAXFLOWRATE(s.l1) = 0.0f;
  s.m().VEHICLE_QUEUE(s.l1) = 4;
  s.set_rows({{100, 110, 112}, {112, 120, 122}});
  EXPECT_EQ(s.interval_to(114.0f), std::make_pair(6, 0));
  s.expect_rows({{100, top, top}, {top, top, top}}, "108..114");
}

// Equal queues: the later approach holds the phase's longest queue; all
// empty, the last approach.
TEST(ActuatedControl, LongestQueueTies) {
  auto plan = actuated();
  plan[6] = "40 1 18 8 4 2 20 30 0 0";
  plan.insert(plan.begin() + 8, "30 40 1 0");
  Signal s(plan_file({"0"}, {plan}));
  Model& m = s.m();
  const int32_t l30 = s.c.link(30, 40);
  m.MAXFLOWRATE(l30) = 0.5f;
  s.interval_to(6.0f);
  EXPECT_EQ(m.CMALINK(1), l30);
  m.VEHICLE_QUEUE(s.l1) = 2;
  m.VEHICLE_QUEUE(l30) = 2;
  s.interval_to(12.0f);
  EXPECT_EQ(m.CMALINK(1), l30);
  m.VEHICLE_QUEUE(s.l1) = 3;
  s.interval_to(18.0f);
  EXPECT_EQ(m.CMALINK(1), s.l1);
  EXPECT_EQ(m.CMA(1), 3.0f);
}

}  // namespace
}  // namespace mervalton::testing
