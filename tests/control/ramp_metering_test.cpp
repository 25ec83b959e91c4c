// Ramp metering on the events example's meter: the detector zone of 500 ft
// on 10->20 (2 lanes), the metered ramp 1->10 (2 lanes, 1800 veh/h/lane
// unmetered: 1.0 veh/s), a period of 5 minutes in 6-second steps, so an
// occupancy is the detector measure / 500 ft / (2 lanes x 50 intervals).
#include <gtest/gtest.h>

#include "control/control_fixture.h"
#include "driver/driver.h"
#include "driver/driver_fixture.h"
#include "events/events.h"

namespace mervalton::testing {
namespace {

struct Meter {
  ControlRun c;
  int32_t ramp = 0;
  Meter() {
    EXPECT_TRUE(c.read());
    ramp = c.link(1, 10);
  }
  Model& m() { return c.m(); }
  // The measure that gives this occupancy.
  void occupancy(float o) { m().OCCUP(1) = o * 500.0f * 100.0f; }
  void params(float alpha, float beta, float satflow) {
    m().RAMP_PAR(1, 1) = alpha;
    m().RAMP_PAR(1, 2) = beta;
    m().RAMP_PAR(1, 3) = satflow;
  }
};

// Per lane 0.25 + 0.1 x (0.2 - 0.3) = 0.24, the link 0.48 veh/s; with no
// occupancy 2 x (0.25 + 0.02) = 0.54. The measure restarts at 0.
TEST(RampMetering, FeedbackLaw) {
  const struct {
    float occupancy, alpha, beta, satflow, rate, after;
  } cases[] = {
      {0.3f, 0.1f, 0.2f, 0.4f, 0.5f, 0.48f},  {0.0f, 0.1f, 0.2f, 0.4f, 0.5f, 0.54f},
      {0.2f, 0.1f, 0.2f, 0.4f, 0.5f, 0.5f},    // at target: unchanged
      {0.0f, 0.1f, 0.2f, 0.26f, 0.5f, 0.52f},  // the maximum, 0.26 x 2 lanes
      {2.0f, 0.1f, 0.2f, 0.4f, 0.5f, 0.14f},   // the floor
      {0.0f, 0.1f, 0.2f, 0.05f, 0.5f, 0.14f},  // the floor over a maximum of 0.1
  };
  for (const auto& k : cases) {
    Meter r;
    r.params(k.alpha, k.beta, k.satflow);
    r.m().MAXFLOWRATEORIG(r.ramp) = k.rate;
    r.occupancy(k.occupancy);
    RAMP_METERING(r.m(), 5.0f);
    EXPECT_FLOAT_EQ(r.m().MAXFLOWRATEORIG(r.ramp), k.after) << k.occupancy << " " << k.satflow;
    EXPECT_EQ(r.m().OCCUP(1), 0.0f);
  }
}

// The window is 0..30 minutes, both ends metered. Before it and after it
// nothing is metered, but the measure still restarts; after it every call
// puts the unmetered rate back, over any other change. The meter governs
// the ramp link from its step until the rate is put back, and no other link.
TEST(RampMetering, Window) {
  Meter r;
  Model& m = r.m();
  r.params(0.1f, 0.2f, 0.4f);
  m.MAXFLOWRATEORIG(r.ramp) = 0.5f;
  r.occupancy(0.3f);
  EXPECT_FALSE(meter_holds(m, r.ramp));
  RAMP_METERING(m, 30.0f);
  EXPECT_FLOAT_EQ(m.MAXFLOWRATEORIG(r.ramp), 0.48f);
  EXPECT_TRUE(meter_holds(m, r.ramp));
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) EXPECT_EQ(meter_holds(m, l), l == r.ramp) << l;

  m.MAXFLOWRATEORIG(r.ramp) = 0.3f;  // say an incident lowered it
  r.occupancy(0.3f);
  RAMP_METERING(m, 30.1f);
  EXPECT_EQ(m.MAXFLOWRATEORIG(r.ramp), 1.0f);
  EXPECT_EQ(m.OCCUP(1), 0.0f);
  EXPECT_FALSE(meter_holds(m, r.ramp));
  m.MAXFLOWRATEORIG(r.ramp) = 0.3f;
  RAMP_METERING(m, 35.0f);
  EXPECT_EQ(m.MAXFLOWRATEORIG(r.ramp), 1.0f);

  m.RAMP_START(1) = 10.0f;
  m.MAXFLOWRATEORIG(r.ramp) = 0.5f;
  r.occupancy(0.3f);
  RAMP_METERING(m, 5.0f);
  EXPECT_EQ(m.MAXFLOWRATEORIG(r.ramp), 0.5f);
  EXPECT_EQ(m.OCCUP(1), 0.0f);
  EXPECT_FALSE(meter_holds(m, r.ramp));
}

// The events example's work zone moved onto the ramp for minutes 30 to 40
// and begun in the meter's last metered step: it keeps the metered rate
// 2 x (0.25 + 0.1 x (0.2 - 0.3)) = 0.48 veh/s as the rate before it and
// lowers the ramp to its own 1200 / 3600 x 2 = 0.6667. Past the window the
// meter puts the unmetered 1.0 back over the work zone's rate, so nothing
// holds the ramp's rate down any more and a waiting vehicle's share of a
// crossing is taken at 1.0 again; taken at the kept 0.48 the queue would
// leave at 1.0 / 0.48 = 2.08 times the saturation flow.
TEST(RampMetering, TheRatePutBackIsNotHeldByAWorkZoneBegunUnderTheMeter) {
  Meter r;
  Model& m = r.m();
  r.params(0.1f, 0.2f, 0.4f);
  m.MAXFLOWRATEORIG(r.ramp) = 0.5f;
  r.occupancy(0.3f);
  RAMP_METERING(m, 30.0f);
  ASSERT_FLOAT_EQ(m.MAXFLOWRATEORIG(r.ramp), 0.48f);
  ASSERT_GE(m.NOOFWORKZONES, 1);
  WORKZONE_REC& z = m.WORKZONE(1);
  z.WZ_UNODE = m.IUNOD(r.ramp);
  z.WZ_DNODE = m.IDNOD(r.ramp);
  z.WZ_START = 30.0f;
  z.WZ_END = 40.0f;
  WZ_CHECK(m, 30.0f);
  ASSERT_FLOAT_EQ(m.MAXFLOWRATEORIG(r.ramp), 1200.0f / 3600.0f * 2.0f);
  EXPECT_FLOAT_EQ(rate_before_events(m, r.ramp), 0.48f);

  RAMP_METERING(m, 30.1f);
  EXPECT_EQ(m.MAXFLOWRATEORIG(r.ramp), 1.0f);
  EXPECT_FLOAT_EQ(rate_before_events(m, r.ramp), 1.0f);
}

// The loop meters when the interval is past 5 and a multiple of the period
// in intervals; in 1-minute steps the period is the metering minutes, and
// the call gets the interval start.
TEST(RampMetering, FirstCallOfARun) {
  const std::pair<int32_t, int32_t> periods[] = {{1, 6},  {2, 6}, {3, 6}, {4, 8},
                                                 {5, 10}, {6, 6}, {7, 7}};
  for (const auto& [minutes, first] : periods) {
    TestModel t;
    Model& m = t.m();
    m.trace_calls = true;
    m.LOADINGMODE = 1;
    m.SIMINTERVAL = 1.0f;
    m.SIMHORIZON = 100.0f;
    m.STATEND = 1000.0f;
    m.NOOFVEHICLES = 1000000;
    m.KSPINTERVAL = 1000;
    m.KSPUPDATEINTERVAL = 999;
    m.REPORTPERIOD = 1000;
    m.GUISTATPERIOD = 1000;
    m.CURSIGPLAN = 1;
    m.NEXTVEH = 1;
    no_demand_slices(m);
    // The row pointer of a signal plan for a network without nodes.
    ASSERT_TRUE(m.KGPOINT.allocate(1));
    m.NOOFRAMPS = 1;
    m.RAMPUPDATEMIN = minutes;
    for (auto* a : {&m.RAMP_START, &m.RAMP_END, &m.OCCUP, &m.DETECTOR_LENGTH})
      ASSERT_TRUE(a->allocate(1));
    ASSERT_TRUE(m.DET_LINK.allocate(1) && m.DETECTOR_RAMP.allocate(1));
    m.units.open(666, "SummaryStat.dat", OpenStatus::Unknown, UnitUse::Output);
    int32_t lastsim = 0;
    LOOP(m, 1, first, lastsim);
    m.units.close_all();
    std::vector<std::string> calls;
    for (const auto& s : m.call_trace)
      if (s.rfind("RAMP_METERING", 0) == 0) calls.push_back(s);
    EXPECT_EQ(calls, std::vector<std::string>{"RAMP_METERING(" + std::to_string(first - 1) + ")"})
        << minutes;
  }
}

}  // namespace
}  // namespace mervalton::testing
