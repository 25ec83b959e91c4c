// The fixed-time signal at 40, interval by interval in 6-second steps: row
// A (phase 1, the approach from 20, its movement to 30) and row B (phase
// 2, the approach from 50, its movements to 30 and 20), each 27 s of green
// and 3 s of amber as stored (24 and 6 as read), cycle 60. Expected greens
// follow from the phase times laid out by hand in each test.
#include <gtest/gtest.h>

#include <limits>

#include "control/control_fixture.h"

namespace mervalton::testing {
namespace {

std::vector<std::string> pretimed(int32_t offset) {
  return {"1 1 0 0",
          "10 1 0 0",
          "20 1 0 0",
          "30 1 0 0",
          "40 4 2 60",
          "50 1 0 0",
          "40 1 " + std::to_string(offset) + " 24 6 1 20 0 0 0",
          "20 40 1 1 30",
          "40 2 0 24 6 1 50 0 0 0",
          "50 40 2 2 30 20"};
}

struct Signal {
  ControlRun c;
  int32_t a_link = 0, a_slot = 0, b_link = 0, b_slot = 0;

  explicit Signal(const std::vector<std::string>& lines) {
    c.control(lines);
    EXPECT_TRUE(c.read());
    a_link = c.link(20, 40);
    a_slot = c.slot(20, 40, 30);
    b_link = c.link(50, 40);
    b_slot = c.slot(50, 40, 30);
  }
  Model& m() { return c.m(); }
  // One interval as the loop runs it: the clock first, then the dispatch.
  std::pair<int32_t, int32_t> step(int32_t i) {
    m().SIMCLOCK += 60.0f * m().SIMINTERVAL;
    INTERSECTION_CONTROL(m(), i);
    return {m().GREEN(a_link, a_slot), m().GREEN(b_link, b_slot)};
  }
  // Greens of rows A and B over intervals 1..n.
  void run(int32_t n, std::vector<int32_t>& a, std::vector<int32_t>& b) {
    for (int32_t i = 1; i <= n; ++i) {
      const auto [ga, gb] = step(i);
      a.push_back(ga);
      b.push_back(gb);
    }
  }
  void expect_rows(const int32_t (&t)[2][3], const char* what) {
    for (int32_t r = 1; r <= 2; ++r)
      for (int32_t col = 12; col <= 14; ++col)
        EXPECT_EQ(m().NSIGN(r, col), t[r - 1][col - 12]) << what << " row " << r << " col " << col;
  }
};

// Offset 0 from minute 0: the first interval re-bases (A -60/-33/-30, B
// -30/-3/0), rolls at 0 and gives A its green from 0; then A 0..27, B
// 30..57, every cycle. Each cycle gives each row exactly its 27 s.
TEST(PretimedControl, OffsetZero) {
  Signal s(plan_file({"0"}, {pretimed(0)}));
  auto [a1, b1] = s.step(1);
  EXPECT_EQ(a1, 6);
  EXPECT_EQ(b1, 0);
  // Zone 2's connector at 40 goes with A, the turn 50->40->20 with B.
  EXPECT_EQ(s.m().GREEN(s.a_link, s.c.slot(20, 40, 900002)), 6);
  EXPECT_EQ(s.m().GREEN(s.b_link, s.c.slot(50, 40, 20)), 0);
  s.expect_rows({{0, 27, 30}, {30, 57, 60}}, "after the first interval");
  std::vector<int32_t> a{a1}, b{b1};
  s.run(29, a, b);
  const std::vector<int32_t> cycle_a = {6, 6, 6, 6, 3, 0, 0, 0, 0, 0};
  const std::vector<int32_t> cycle_b = {0, 0, 0, 0, 0, 6, 6, 6, 6, 3};
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i], cycle_a[i % 10]) << "interval " << i + 1;
    EXPECT_EQ(b[i], cycle_b[i % 10]) << "interval " << i + 1;
  }
  // A cycle that ends exactly at an interval end rolls at the start of the
  // next interval: after 180 s the third cycle is still laid out.
  s.expect_rows({{120, 147, 150}, {150, 177, 180}}, "after three cycles");
}

// Offset 20: shift 20 - 60 = -40, A -40/-13/-10 and B -10/17/20, so the
// signal is in B's green at the plan start; the cycle ends at 20, and A's
// green then starts 20 s after the plan start.
TEST(PretimedControl, OffsetTwenty) {
  Signal s(plan_file({"0"}, {pretimed(20)}));
  std::vector<int32_t> a, b;
  s.run(1, a, b);
  s.expect_rows({{-40, -13, -10}, {-10, 17, 20}}, "after the first interval");
  s.run(13, a, b);
  // Windows 0..6 and 12..18 give B 6 and 5; 18..24 rolls at 20 and gives
  // A 4; A's green ends at 47, B's starts at 50 and ends at 77.
  EXPECT_EQ(a, (std::vector<int32_t>{0, 0, 0, 4, 6, 6, 6, 5, 0, 0, 0, 0, 0, 4}));
  EXPECT_EQ(b, (std::vector<int32_t>{6, 6, 5, 0, 0, 0, 0, 0, 4, 6, 6, 6, 5, 0}));
  s.expect_rows({{80, 107, 110}, {110, 137, 140}}, "after the second roll");
}

// A start the 6-s steps miss (minute 0.05, second 3): nothing before it;
// the first interval that reaches it (6..12) lays the cycle out from the
// offset counted from second 3: shift -40 gives A -37/-10/-7 and B
// -7/20/23, and A's green starts at 23, 20 s after the plan start.
TEST(PretimedControl, MissedStartTakesItsOffset) {
  Signal s(plan_file({"0.05"}, {pretimed(20)}));
  std::vector<int32_t> a, b;
  s.run(1, a, b);
  s.expect_rows({{3, 3, 3}, {3, 3, 3}}, "before the plan start");
  s.run(1, a, b);
  s.expect_rows({{-37, -10, -7}, {-7, 20, 23}}, "at the first interval past the start");
  s.run(7, a, b);
  EXPECT_EQ(a, (std::vector<int32_t>{0, 0, 0, 1, 6, 6, 6, 6, 2}));
  EXPECT_EQ(b, (std::vector<int32_t>{0, 6, 6, 2, 0, 0, 0, 0, 1}));
}

// A later plan at minute 33.35, whose start second (2000.9999) no clock
// value equals, read in the interval 2004..2010: it still takes its offset
// of 20, from its start second 2000, so the signal is in B's green
// (A 1960/1987/1990, B 1990/2017/2020).
TEST(PretimedControl, LaterPlanBetweenSecondsTakesItsOffset) {
  Signal s(plan_file({"0", "33.35"}, {pretimed(0), pretimed(20)}));
  Model& m = s.m();
  m.SIMCLOCK = 2004.0f;
  ASSERT_TRUE(s.c.read_next_plan(2));
  const auto [ga, gb] = s.step(335);
  EXPECT_EQ(ga, 0);
  EXPECT_EQ(gb, 6);
  s.expect_rows({{1960, 1987, 1990}, {1990, 2017, 2020}}, "at the plan's first interval");
}

// Rows A and B both serve 20->40->30. A has 27 s of green and no amber, B
// 5 s and 1 s (4 and 2 as read), cycle 33, so the offset 0 lays them at
// A 0/27/27 and B 27/32/33. In 24..30 each row gives 3 s: the movement
// keeps the earlier row's 3, not the sum. In 30..36 B gives 2 up to the
// cycle end at 33, and the new cycle's A, written last, gives 3 (33..36).
TEST(PretimedControl, MovementOfTwoPhases) {
  std::vector<std::string> plan = pretimed(0);
  plan[4] = "40 4 2 33";
  plan[6] = "40 1 0 27 0 1 20 0 0 0";
  plan[8] = "40 2 0 4 2 1 20 0 0 0";
  plan[9] = "20 40 2 1 30";
  Signal s(plan_file({"0"}, {plan}));
  std::vector<int32_t> a, b;
  s.run(7, a, b);
  EXPECT_EQ(a, (std::vector<int32_t>{6, 6, 6, 6, 3, 3, 6}));
  s.expect_rows({{33, 60, 60}, {60, 65, 66}}, "after the roll at 33");
}

// Row A with green 2147483600 and amber 200 as read: the half amber 100
// takes the green past the largest second 2147483647, so it is stored as
// 2147483647. Offset 0 re-bases A to -60 and its green end to 2147483587;
// its phase end 2147483587 + 100, and all of B after it, lie past that
// largest second and are held there: B never comes within the run instead
// of wrapping round to the past. A has each whole 6-s interval, B none.
TEST(PretimedControl, GreenPastTheTimerRange) {
  constexpr int32_t top = std::numeric_limits<int32_t>::max();
  std::vector<std::string> plan = pretimed(0);
  plan[6] = "40 1 0 2147483600 200 1 20 0 0 0";
  Signal s(plan_file({"0"}, {plan}));
  std::vector<int32_t> a, b;
  s.run(3, a, b);
  EXPECT_EQ(a, (std::vector<int32_t>{6, 6, 6}));
  EXPECT_EQ(b, (std::vector<int32_t>{0, 0, 0}));
  s.expect_rows({{-60, 2147483587, top}, {top, top, top}}, "after three intervals");
}

}  // namespace
}  // namespace mervalton::testing
