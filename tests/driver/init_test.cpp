// The run-state reset: defaults in every run, the vehicle count kept after
// the first, the kept network tables cleared but not created.
#include <gtest/gtest.h>

#include "driver/driver.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

TEST(Init, FirstRunSetsDefaultsWithoutCreatingTables) {
  TestModel t;
  Model& m = t.m();
  m.NOOFGENERATED = 9;
  m.RISKFLAG = 1;
  m.NOOFTARGETS = 4;
  m.TOTDISTANCE_INFO2 = 3.0f;
  m.NOOFHOV_HOT = 2;
  m.CURSIGPLAN = 5;
  INIT(m);
  EXPECT_FLOAT_EQ(m.QVEHLENGTH, 21.12f);
  EXPECT_EQ(m.MAXDENSITY, 250);
  EXPECT_FLOAT_EQ(m.ENTRYFLOWRATE, 2000.0f);
  EXPECT_EQ(m.GUISTATPERIOD, 10);
  EXPECT_EQ(m.CURSIGPLAN, 1);
  EXPECT_EQ(m.NEXTVEH, 1);
  EXPECT_EQ(m.NOOFGENERATED, 0);
  EXPECT_EQ(m.RISKFLAG, 0);
  EXPECT_EQ(m.NOOFTARGETS, 0);
  EXPECT_FLOAT_EQ(m.TOTDISTANCE_INFO2, 0.0f);
  EXPECT_EQ(m.NOOFHOV_HOT, 0);
  EXPECT_FALSE(m.IUNOD.allocated());
  EXPECT_FALSE(m.LLINK.allocated());
}

TEST(Init, LaterRunKeepsTheVehiclesAndClearsTheKeptNetworkTables) {
  TestModel t;
  Model& m = t.m();
  m.ITERATION = 1;
  m.NOOFGENERATED = 9;
  m.NOOFGENERATED_PREV = 9;
  m.RISKFLAG = 1;
  m.IUNOD.allocate(3);
  m.IUNOD.fill(7);
  m.LLINK.allocate(3, 12);
  m.LLINK.fill(2);
  m.S.allocate(3);
  m.S.fill(0.5f);
  m.REVLANESTATE = 2;
  INIT(m);
  EXPECT_EQ(m.NOOFGENERATED, 9);
  EXPECT_EQ(m.NOOFGENERATED_PREV, 9);
  EXPECT_EQ(m.RISKFLAG, 1);
  EXPECT_EQ(m.IUNOD(3), 0);
  EXPECT_EQ(m.LLINK(3, 12), 0);
  EXPECT_FLOAT_EQ(m.S(2), 0.5f);  // link lengths are not cleared
  EXPECT_EQ(m.REVLANESTATE, 2);   // the reversible facility goes on where it was
}

// A later run reads the network afresh and may number its links anew: a
// rate kept for a link of the run before, or a meter's hold on it, would
// govern another link's queue.
TEST(Init, EveryRunStartsWithNoLinkHeldByAnEventOrAMeter) {
  TestModel t;
  Model& m = t.m();
  m.ITERATION = 1;
  m.kept_rates_before_events = {-1.0f, 0.4f, -1.0f};
  m.ramp_meter_holds = {0, 0, 1};
  INIT(m);
  EXPECT_TRUE(m.kept_rates_before_events.empty());
  EXPECT_TRUE(m.ramp_meter_holds.empty());
}

}  // namespace
}  // namespace mervalton::testing
