// The reversible facility's sign schedule, with its window, link lists and
// sign rows put in by hand (no input file gives them): the state it steps
// through interval by interval, the window edges, the traversal estimate
// from the path search's link times, the vehicles that hold a switch back,
// and the inputs that leave it idle.
//
//   101 --1--> 103 --3--> 104 ==4==> 105 (destination)
//   102 --2--> 101
//
// Links are numbered by upstream node, the backward star by downstream
// node, so links 1 and 2 sit at each other's backward-star position.
// Inbound: links 1 and 3, sign row 2; outbound: link 2, sign row 3; row 1
// is a sign of "vms.dat". Window 10 to 20 minutes, 0.5-minute intervals.
#include <gtest/gtest.h>

#include "events/events.h"
#include "loading/hand_network.h"

namespace mervalton::testing {
namespace {

struct Facility : HandNetwork {
  Facility()
      : HandNetwork(5, {{1, 3, 3, 1.0f}, {2, 1, 3, 1.0f}, {3, 4, 3, 1.0f}, {4, 5, 99, 0.05f}}, {5},
                    1) {
    m.SIMINTERVAL = 0.5f;
    m.AGGINTERVAL = 20;  // path intervals of 10 minutes, centred on 0, 10, 20
    m.NOOFVMS = 1;
    m.NOOFREVVMS = 2;
    for (auto* a : {&m.VMS_START, &m.VMS_END}) {
      a->deallocate();
      EXPECT_TRUE(a->allocate(3));
    }
    window(1, 1.0f, 2.0f);
    window(2, 30.0f, 2000.0f);
    window(3, 30.0f, 8.0f);
    m.REVWINDOWSTART = 10;
    m.REVWINDOWEND = 20;
    m.NOOFREVLINKS_IN = 2;
    m.NOOFREVSIGNS_IN = 1;
    m.NOOFREVLINKS_OUT = 1;
    m.NOOFREVSIGNS_OUT = 1;
    EXPECT_TRUE(m.LINKS_FOR_INBOUND.allocate(2) && m.LINKS_FOR_OUTBOUND.allocate(1));
    m.LINKS_FOR_INBOUND(1) = 1;
    m.LINKS_FOR_INBOUND(2) = 3;
    m.LINKS_FOR_OUTBOUND(1) = 2;
    // Only the path interval of each direction's calls holds a usable time;
    // any other cell would put every trip far beyond the window.
    m.NOOFPATHINT = 3;
    EXPECT_TRUE(m.TTIME.allocate(m.NOOFARCS, 3));
    m.TTIME.fill(100.0f);
    // Inbound, interval 2 (minutes 5 to 15): 1.1 x (1.35 + 0), 2.97 intervals.
    time(1, 2, 1.35f);
    time(3, 2, 0.0f);
    // Outbound, interval 3 (from minute 15): 1.1 x 0.5, 1.1 intervals.
    time(2, 3, 0.5f);
  }
  void window(int32_t s, float start, float end) {
    m.VMS_START(s) = start;
    m.VMS_END(s) = end;
  }
  void time(int32_t link, int32_t p, float minutes) { m.TTIME(m.FORTOBACKLINK(link), p) = minutes; }
};

TEST(ReversibleLane, StepsThroughTheWindowSwitchingOnlyOnceTheClosingSideIsClear) {
  Facility f;
  Model& m = f.m;
  ASSERT_EQ(m.FORTOBACKLINK(1), 2);
  ASSERT_EQ(m.FORTOBACKLINK(2), 1);
  struct Row {
    float t;
    int32_t on1, on2, on3;  // vehicles on links 1, 2, 3 during the call
    int32_t state;
    float in_start, in_end, out_start, out_end;
  };
  // The inbound trip takes 2 whole intervals (not 3: 2.97 is truncated),
  // 1.0 minute; the outbound one 1 interval, 0.5 minute.
  const Row rows[] = {
      // 8.5 + 1.0 lies before the window: nothing yet.
      {8.5f, 0, 0, 1, 1, 30.0f, 2000.0f, 30.0f, 8.0f},
      // 9 + 1.0 is the window's start, inside: the inbound signs are lit
      // from now; the switch to the outbound signs (t is outside) waits for
      // the vehicle on link 3, the second inbound link.
      {9.0f, 0, 0, 1, 0, 9.0f, 2000.0f, 30.0f, 8.0f},
      {9.5f, 0, 0, 1, 0, 9.0f, 2000.0f, 30.0f, 8.0f},
      // Inside the window, the outbound link clear: the switch to the
      // inbound signs. The outbound end already before now stays; the
      // inbound start stays at 9; the inbound end becomes a day from now,
      // although it lay later.
      {10.0f, 0, 0, 1, 2, 9.0f, 1450.0f, 30.0f, 8.0f},
      // 19 + 0.5 is still inside: the outbound signs wait.
      {19.0f, 0, 0, 0, 2, 9.0f, 1450.0f, 30.0f, 8.0f},
      // 19.5 + 0.5 is the window's end, outside: the outbound signs are lit
      // from now; the switch to the inbound signs waits for link 2.
      {19.5f, 0, 2, 0, 0, 9.0f, 1450.0f, 19.5f, 8.0f},
      // Outside the window, the inbound links clear: the switch to the
      // outbound signs, whatever is on the outbound link.
      {20.0f, 0, 2, 0, 1, 9.0f, 20.0f, 19.5f, 1460.0f},
      // Back in state 1: no inbound trip from now ends inside the window.
      {20.5f, 0, 0, 0, 1, 9.0f, 20.0f, 19.5f, 1460.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.t);
    m.VOLUME(1) = r.on1;
    m.VOLUME(2) = r.on2;
    m.VOLUME(3) = r.on3;
    float t = r.t;
    REVERSIBLE_LANE(m, t);
    EXPECT_EQ(m.REVLANESTATE, r.state);
    EXPECT_FLOAT_EQ(m.VMS_START(2), r.in_start);
    EXPECT_FLOAT_EQ(m.VMS_END(2), r.in_end);
    EXPECT_FLOAT_EQ(m.VMS_START(3), r.out_start);
    EXPECT_FLOAT_EQ(m.VMS_END(3), r.out_end);
    EXPECT_FLOAT_EQ(m.VMS_START(1), 1.0f);  // the sign of "vms.dat" is not the facility's
    EXPECT_FLOAT_EQ(m.VMS_END(1), 2.0f);
  }
}

TEST(ReversibleLane, ADirectionWithoutLinksOrSignsDecidesOnTheClockAlone) {
  // No links at all and only an outbound sign: every estimate is 0 and no
  // switch waits; the inbound direction's switches write nothing.
  Facility f;
  Model& m = f.m;
  m.NOOFREVLINKS_IN = m.NOOFREVLINKS_OUT = 0;
  m.NOOFREVSIGNS_IN = 0;
  m.NOOFREVVMS = 1;
  f.window(2, 30.0f, 40.0f);  // row 2 is now the outbound sign
  const struct {
    float t;
    int32_t state;
    float start, end;
  } rows[] = {
      {9.5f, 1, 30.0f, 40.0f},
      // Into state 0 and straight on to the switch to the inbound signs.
      {10.0f, 2, 30.0f, 10.0f},
      {19.5f, 2, 30.0f, 10.0f},
      // Lit from 20 and switched to at once, a day from now.
      {20.0f, 1, 20.0f, 1460.0f},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.t);
    float t = r.t;
    REVERSIBLE_LANE(m, t);
    EXPECT_EQ(m.REVLANESTATE, r.state);
    EXPECT_FLOAT_EQ(m.VMS_START(2), r.start);
    EXPECT_FLOAT_EQ(m.VMS_END(2), r.end);
    EXPECT_FLOAT_EQ(m.VMS_END(3), 8.0f);
  }
}

TEST(ReversibleLane, AFacilityNotWhollyDescribedStaysIdle) {
  // At minute 9 a described facility lights its inbound signs, switches to
  // the outbound ones and ends in state 1 again; any of these gaps leaves
  // every window as it was instead of reading or writing past the tables.
  const struct {
    const char* name;
    void (*gap)(Model&);
    bool acts;
  } cases[] = {
      {"described", [](Model&) {}, true},
      {"an empty window", [](Model& m) { m.REVWINDOWEND = m.REVWINDOWSTART; }, false},
      {"a list entry of no link", [](Model& m) { m.LINKS_FOR_INBOUND(2) = 0; }, false},
      {"a list entry past the links", [](Model& m) { m.LINKS_FOR_OUTBOUND(1) = 5; }, false},
      {"more signs than the table keeps", [](Model& m) { m.NOOFREVSIGNS_OUT = 2; }, false},
      {"no rows kept for the facility", [](Model& m) { m.NOOFREVVMS = 0; }, false},
      {"a negative sign count", [](Model& m) { m.NOOFREVSIGNS_IN = -1; }, false},
      {"sign rows past the sign table",
       [](Model& m) {
         m.NOOFREVVMS = 3;
         m.NOOFREVSIGNS_OUT = 2;
       },
       false},
      {"a count above its list's length", [](Model& m) { m.NOOFREVLINKS_OUT = 2; }, false},
      {"no link times of the path search", [](Model& m) { m.TTIME.deallocate(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Facility f;
    Model& m = f.m;
    c.gap(m);
    float t = 9.0f;
    REVERSIBLE_LANE(m, t);
    EXPECT_EQ(m.REVLANESTATE, 1);
    EXPECT_FLOAT_EQ(m.VMS_START(2), c.acts ? 9.0f : 30.0f);
    EXPECT_FLOAT_EQ(m.VMS_END(2), c.acts ? 9.0f : 2000.0f);
    EXPECT_FLOAT_EQ(m.VMS_START(3), c.acts ? 9.0f : 30.0f);
    EXPECT_FLOAT_EQ(m.VMS_END(3), c.acts ? 1449.0f : 8.0f);
    EXPECT_FLOAT_EQ(m.VMS_START(1), 1.0f);
  }
}

}  // namespace
}  // namespace mervalton::testing
