// The path interval of a clock time, shared by the tolls, the travel-risk
// factors and the signs.
#include <gtest/gtest.h>

#include "events/events.h"
#include "test_support.h"

namespace mervalton {
namespace {

using testing::TestModel;

struct Case {
  float simint;
  int32_t agg;
  int32_t intervals;
  float x;
  int32_t expected;
};

TEST(PathInterval, RoundsTheQuotientHalfAwayFromZeroAndCapsAtTheLast) {
  const Case cases[] = {
      {0.5f, 10, 12, 0.0f, 1},      // 5-minute intervals: time 0 is interval 1
      {0.5f, 10, 12, 5.0f, 2},      // 1.0 -> 2
      {0.5f, 10, 12, 7.5f, 3},      // 1.5 rounds up -> 3
      {0.5f, 10, 12, 20.0f, 5},     // 4.0 -> 5
      {0.5f, 10, 12, 2.4f, 1},      // 0.48 -> 0
      {0.5f, 10, 12, 2.5f, 2},      // 0.5 -> 1
      {0.5f, 10, 12, 1000.0f, 12},  // past the horizon: the last interval
      {0.5f, 10, 12, 1e30f, 12},    // beyond the integer range too (a window ending at 1e30)
      {0.5f, 10, 1, 7.5f, 1},       // one interval holds every time
      {0.5f, 10, 12, -2.5f, 0},     // -0.5 rounds away from zero to -1
      {0.5f, 10, 12, -7.5f, -1},    // -1.5 -> -2
      // 0.25 / 0.1 is 2.5 in single precision (2.49999996 in double), so
      // the quotient is exactly 0.5 and rounds up.
      {0.1f, 5, 12, 0.25f, 2},
  };
  TestModel t;
  Model& m = t.m();
  for (const Case& c : cases) {
    m.SIMINTERVAL = c.simint;
    m.AGGINTERVAL = c.agg;
    m.NOOFPATHINT = c.intervals;
    EXPECT_EQ(path_interval(m, c.x), c.expected) << "x = " << c.x << ", " << c.intervals;
  }
}

TEST(PathInterval, AWindowBeforeTimeZeroStartsInTheFirstInterval) {
  TestModel t;
  Model& m = t.m();
  m.SIMINTERVAL = 0.5f;
  m.AGGINTERVAL = 10;
  m.NOOFPATHINT = 12;
  const struct {
    float start, end;
    int32_t first, last;
  } windows[] = {
      {7.5f, 20.0f, 3, 5},                            // the toll example: intervals 3 to 5
      {0.0f, 5.0f, 1, 2},       {-7.5f, 7.5f, 1, 3},  // clipped at 1, not -1
      {-20.0f, -10.0f, 1, -1},                        // wholly before 0: no interval
      {100.0f, 200.0f, 12, 12},                       // wholly past the horizon: the last alone
      {20.0f, 7.5f, 5, 3},                            // end before start: none
  };
  for (const auto& w : windows) {
    const PathIntervalSpan s = path_interval_span(m, w.start, w.end);
    EXPECT_EQ(s.first, w.first) << w.start << ".." << w.end;
    EXPECT_EQ(s.last, w.last) << w.start << ".." << w.end;
  }
}

}  // namespace
}  // namespace mervalton
