// Two-way stops and yield signs: a major approach discharges at its own
// rate; a minor approach takes the sign's table at the flow its majors
// carried over the last ten steps. On the junction of link_fixture.h,
// whose centre (external node 102) holds the sign: l6 is its major
// approach unless a case says otherwise, l1 the minor one.
#include <gtest/gtest.h>

#include "linkmodel/link_fixture.h"
#include "linkmodel/linkmodel.h"

namespace mervalton {
namespace {

using testing::Junction;
using testing::next_second_draws;

// keys 200 and 400; left, through, right per lane-hour.
void yield_rows(Model& m, int32_t rows = 2) {
  const int32_t t[2][4] = {{200, 500, 600, 700}, {400, 300, 400, 500}};
  m.YIELDCAP_ROWS = rows;
  m.YIELDCAP_COLS = 3;
  m.YIELDCAP.deallocate();
  m.YIELDCAPIND.deallocate();
  m.YIELDCAP.allocate_dims({Dim{1, rows}, Dim{1, 3}}, "YIELDCAP");
  m.YIELDCAPIND.allocate_dims({Dim{1, rows}}, "YIELDCAPIND");
  for (int32_t r = 1; r <= rows; ++r) {
    m.YIELDCAPIND(r) = t[r - 1][0];
    for (int32_t c = 1; c <= 3; ++c) m.YIELDCAP(r, c) = t[r - 1][c];
  }
}

// The same rows as the two-way-stop table.
void stop_rows(Model& m) {
  yield_rows(m);
  m.STOPCAP2W_ROWS = 2;
  m.STOPCAP2W_COLS = 3;
  m.STOPCAP2W.deallocate();
  m.STOPCAP2WIND.deallocate();
  m.STOPCAP2W.allocate_dims({Dim{1, 2}, Dim{1, 3}}, "STOPCAP2W");
  m.STOPCAP2WIND.allocate_dims({Dim{1, 2}}, "STOPCAP2WIND");
  for (int32_t r = 1; r <= 2; ++r) {
    m.STOPCAP2WIND(r) = m.YIELDCAPIND(r);
    for (int32_t c = 1; c <= 3; ++c) m.STOPCAP2W(r, c) = m.YIELDCAP(r, c);
  }
}

// One sign record for the centre with the given majors.
void sign(Model& m, std::vector<int32_t> majors) {
  m.NOOFTWOWAYNODES = 1;
  m.SIGNDATA.deallocate();
  m.SIGNAPPRH.deallocate();
  m.SIGNDATA.allocate_dims({Dim{1, 1}}, "SIGNDATA");
  m.SIGNAPPRH.allocate_dims({Dim{1, 1}}, "SIGNAPPRH");
  m.SIGNDATA(1).SIGNODE = 100 + Junction::kCentre;
  m.SIGNDATA(1).NOOFMAJOR = static_cast<int32_t>(majors.size());
  for (size_t n = 0; n < majors.size(); ++n) m.SIGNAPPRH(1).MAJOR[n] = majors[n];
}

void slots(Model& m, int32_t l, float rate) {
  for (int32_t s = 1; s <= 10; ++s) m.OUTFLOW2(l, s) = rate;
}

// Rounds v as the update does with the draws in u, taken in turn.
struct Rounder {
  std::vector<float> u;
  size_t next = 0;
  float operator()(float v) {
    const float t = static_cast<float>(static_cast<int>(v));
    if (v - t <= 0.0001f) return v;
    return v - t >= u[next++] ? t + 1.0f : t;
  }
};

TEST(MajorMinorCapacity, YieldMinorInterpolatesAtTheConflictingFlow) {
  // Two majors of 2 lanes at 0.1 and 0.2 veh/s: 180 and 360 per lane-hour,
  // F = 270, t = 0.35, V = 430, 530, 630. A one-lane minor approach with
  // 6 s: left 0.7167, through 0.8833, right 1.05, U-turn (530) 0.8833.
  Junction j;
  j.control(2, 6);
  yield_rows(j.m);
  // l3 (2 -> 3) ends elsewhere; as a second major of node 2 only its
  // discharge slots count.
  sign(j.m, {6, 3});
  j.m.NLANES(6) = j.m.NLANES(3) = 2;
  slots(j.m, 6, 0.1f);
  slots(j.m, 3, 0.2f);
  j.m.CAPTOT(1) = 50.0f;
  Rounder r{next_second_draws(j.m, 4)};
  GET_LINK_CAPACITY(j.m);
  const float uturn = r(6.0f * 530.0f / 3600.0f), thru = r(6.0f * 530.0f / 3600.0f);
  const float left = r(6.0f * 430.0f / 3600.0f), right = r(6.0f * 630.0f / 3600.0f);
  EXPECT_EQ(j.m.CAPACITY(1, 1), uturn);
  EXPECT_EQ(j.m.CAPACITY(1, 2), thru);
  EXPECT_EQ(j.m.LEFT_CAPACITY(1), left);
  EXPECT_EQ(j.m.RIGHT_CAPACITY(1), right);
  EXPECT_EQ(j.m.CAPACITY(1, 3), 0.0f);
  EXPECT_EQ(j.m.CAPACITY(1, 4), 0.0f);
  EXPECT_EQ(j.m.CAPTOT(1), std::max({uturn, thru, left, right}));
}

TEST(MajorMinorCapacity, TwoWayStopRowsByKey) {
  struct Case {
    float major_rate;  // veh/s on one lane: F = 3600 x rate
    float through;     // V(2) per lane-hour
  };
  // Below the first key row 1; 300 between 200 and 400 gives 500; a flow
  // equal to a key its row; at or past the last key the last row.
  const Case cases[] = {{0.0f, 600.0f},
                        {300.0f / 3600.0f, 500.0f},
                        {200.0f / 3600.0f, 600.0f},
                        {400.0f / 3600.0f, 400.0f},
                        {900.0f / 3600.0f, 400.0f}};
  for (const Case& c : cases) {
    Junction j;
    j.control(6, 6);
    stop_rows(j.m);
    sign(j.m, {6});
    slots(j.m, 6, c.major_rate);
    j.m.NLANES(1) = 2;
    j.m.MOVE(1, 1) = 2;  // two through movements: slot 1 takes the first draw
    Rounder r{next_second_draws(j.m, 1)};
    GET_LINK_CAPACITY(j.m);
    EXPECT_NEAR(j.m.CAPACITY(1, 1), r(12.0f * c.through / 3600.0f), 1e-4f) << c.major_rate;
  }
}

TEST(MajorMinorCapacity, MajorsAndNodesWithoutSignRecordsDischargeAtTheirAdjustedRate) {
  // A major with a left-turn bay and green on its left turn: every movement
  // at 0.95 x 0.5, 2.85 before rounding; the total stays the frame's 3 and
  // the turn pools stay empty. A node without a sign record, or whose
  // record lists no major, treats l1 the same way.
  for (int variant = 0; variant < 3; ++variant) {
    Junction j;
    j.control(2, 6);
    yield_rows(j.m);
    if (variant == 0) sign(j.m, {1, 6});
    if (variant == 2) sign(j.m, {});
    j.m.BAY(1) = 1;
    Rounder r{next_second_draws(j.m, 4)};
    GET_LINK_CAPACITY(j.m);
    for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ(j.m.CAPACITY(1, k), r(6.0f * 0.475f)) << variant;
    EXPECT_EQ(j.m.CAPTOT(1), 3.0f);
    EXPECT_EQ(j.m.LEFT_CAPACITY(1), 0.0f);
    EXPECT_EQ(j.m.RIGHT_CAPACITY(1), 0.0f);
  }
}

TEST(MajorMinorCapacity, TablesThatCannotServeTheLookUpAreRefused) {
  struct Case {
    int32_t control;
    int32_t rows, cols;
    bool falling;
    const char* line;
  };
  const Case cases[] = {
      {2, 0, 3, false,
       " Error in YieldCap.dat: the table needs at least one row of 3 columns, with rising keys"},
      {2, 2, 2, false,
       " Error in YieldCap.dat: the table needs at least one row of 3 columns, with rising keys"},
      {6, 2, 3, true,
       " Error in StopCap2Way.dat: the table needs at least one row of 3 columns, with rising "
       "keys"},
  };
  for (const Case& c : cases) {
    Junction j;
    j.control(c.control, 6);
    stop_rows(j.m);
    sign(j.m, {6});
    int32_t& rows = c.control == 2 ? j.m.YIELDCAP_ROWS : j.m.STOPCAP2W_ROWS;
    int32_t& cols = c.control == 2 ? j.m.YIELDCAP_COLS : j.m.STOPCAP2W_COLS;
    rows = c.rows;
    cols = c.cols;
    if (c.falling) j.m.STOPCAP2WIND(2) = 200;
    EXPECT_THROW(GET_LINK_CAPACITY(j.m), RunStopped);
    EXPECT_EQ(j.error_log(), std::vector<std::string>{c.line});
  }
}

}  // namespace
}  // namespace mervalton
