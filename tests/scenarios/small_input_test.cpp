// The small example read through the input reader. Every expected value
// was derived by hand from the example's files (see its README.txt):
//
//   nodes (external -> internal):  1->1  10->2  20->3  30->4  40->5  50->6,
//   virtual destinations 900001->7 (zone 1), 900002->8 (zone 2)
//
//        1 ---> 10 <====> 20 <====> 40 <--- 50      north: 2 lanes, 45 mph
//                 \<===> 30 <====>/                 south: 1 lane, 35 mph
//
// Links in file order: 1:1-10 2:10-20 3:20-40 4:10-30 5:30-40 6:50-40
// 7:40-20 8:20-10 9:40-30 10:30-10; connectors 11:10-900001 12:40-900002.
// Ordered by (upstream, downstream) internal node:
//   1:(1,2) 2:(2,3) 3:(2,4) 4:(2,7) 5:(3,2) 6:(3,5) 7:(4,2) 8:(4,5)
//   9:(5,3) 10:(5,4) 11:(5,8) 12:(6,5)
#include <gtest/gtest.h>

#include "input/input_fixture.h"

namespace mervalton::testing {
namespace {

TEST(SmallExampleInput, CountsScalarsAndOrdering) {
  InputRun run;
  ASSERT_TRUE(run.run()) << (run.stopped ? run.stopped->what() : "");
  Model& m = run.m();
  EXPECT_TRUE(run.error_log().empty());
  EXPECT_TRUE(run.warnings().empty());

  EXPECT_EQ(m.NOOFZONES, 2);
  EXPECT_EQ(m.NOOFDEST, 2);
  EXPECT_EQ(m.NOOFNODES_FILE, 6);
  EXPECT_EQ(m.NOOFNODES, 8);
  EXPECT_EQ(m.NOOFARCS_FILE, 10);
  EXPECT_EQ(m.NOOFARCS, 12);
  EXPECT_EQ(m.NOOFKPATHS, 2);
  EXPECT_FLOAT_EQ(m.SIMINTERVAL, 0.1f);
  EXPECT_FLOAT_EQ(m.PATHINTMINUTES, 1.0f);
  EXPECT_EQ(m.SEED_GEN, 12346);
  EXPECT_EQ(m.SEED_SOHOV, 12350);
  EXPECT_EQ(m.SOFLAG, 0);
  EXPECT_EQ(m.UEFLAG, 0);
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(m.MUC_FRAC(1, c), 1.0f) << c;
  EXPECT_EQ(m.NODENUM(7), 900001);
  EXPECT_EQ(m.IDNUM(900002), 8);
  EXPECT_EQ(m.IDNUM(40), 5);
  EXPECT_EQ(m.DESTINATION(1), 7);
  EXPECT_EQ(m.DESTINATION(2), 8);

  const int up[] = {0, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 5, 6};
  const int down[] = {0, 2, 3, 4, 7, 2, 5, 2, 5, 3, 4, 8, 5};
  const int file_pos[] = {0, 1, 2, 4, 0, 8, 3, 10, 5, 7, 9, 0, 6};
  for (int l = 1; l <= 12; ++l) {
    EXPECT_EQ(m.IUNOD(l), up[l]) << l;
    EXPECT_EQ(m.IDNOD(l), down[l]) << l;
    EXPECT_EQ(m.ORIGINLINKINDEX(l), file_pos[l]) << l;
  }
  // Successors of 1->10: 10->20, 10->30 and the connector of zone 1.
  EXPECT_EQ(m.LLINK(1, 12), 3);
  EXPECT_EQ(m.LLINK(1, 1), 2);
  EXPECT_EQ(m.LLINK(1, 2), 3);
  EXPECT_EQ(m.LLINK(1, 3), 4);
  EXPECT_EQ(m.MOVE(1, 12), 3);
  EXPECT_EQ(m.MOVEIN(6, 12), 2);  // 20->40 follows 10->20 and 40->20
  const int backpointer[] = {0, 1, 1, 4, 6, 8, 11, 11, 12, 13};
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(m.BACKPOINTR(n), backpointer[n]) << n;
}

TEST(SmallExampleInput, LinkValuesZonesAndVehicles) {
  InputRun run;
  ASSERT_TRUE(run.run()) << (run.stopped ? run.stopped->what() : "");
  Model& m = run.m();
  // 1->10: 1320 ft, 2 lanes, 30 mph.
  EXPECT_FLOAT_EQ(m.S(1), 0.25f);
  EXPECT_FLOAT_EQ(m.XL(1), 0.5f);
  EXPECT_FLOAT_EQ(m.V(1), 0.5f);
  EXPECT_FLOAT_EQ(m.STATMPT(1), 0.5f);
  // 1800 vehicles per hour per lane on two lanes: one vehicle a second.
  EXPECT_FLOAT_EQ(m.MAXFLOWRATE(1), 1.0f);
  EXPECT_FLOAT_EQ(m.SATFLOWRATE(1), 1.0f);
  // 10->20 (link 2): 1 mile at 45 mph.
  EXPECT_FLOAT_EQ(m.S(2), 1.0f);
  EXPECT_FLOAT_EQ(m.STATMPT(2), 1.3333334f);
  // 10->30 (link 3): 3960 ft, one lane at 35 mph.
  EXPECT_FLOAT_EQ(m.S(3), 0.75f);
  EXPECT_FLOAT_EQ(m.STATMPT(3), 0.75f / (35.0f / 60.0f));
  EXPECT_FLOAT_EQ(m.MAXFLOWRATE(3), 0.5f);
  // 2000 vehicles per hour per lane in a step of 0.1 minute.
  EXPECT_FLOAT_EQ(m.ENTRY_SERVICE(1, 1), 6.6666665f);
  EXPECT_FLOAT_EQ(m.ENTRY_SERVICE(3, 10), 3.3333333f);
  // Destination connector 10->900001 (link 4).
  EXPECT_EQ(m.LINK_IDEN(4), 99);
  EXPECT_EQ(m.NLANES(4), 10);
  EXPECT_FLOAT_EQ(m.S(4), 0.05f);
  EXPECT_FLOAT_EQ(m.ENTRY_SERVICE(4, 5), 1.0f);
  EXPECT_EQ(m.FLOWMODELNUM(4), 2);
  EXPECT_FLOAT_EQ(m.CMAX(4), 300.0f);
  EXPECT_FLOAT_EQ(m.CMAX(2), 200.0f);
  EXPECT_EQ(m.GRDIND(2), 1);
  EXPECT_EQ(m.LENIND(2), 1);
  // Free-flow time sits at each link's backward-star position.
  EXPECT_FLOAT_EQ(m.TTIMEOFBACKLINK(m.FORTOBACKLINK(3)), m.STATMPT(3));

  EXPECT_EQ(m.LINKNOINZONE(1, 1), 1);
  EXPECT_EQ(m.LINKNOINZONE(2, 1), 12);
  EXPECT_FLOAT_EQ(m.TOTALLINKLENPERZONE(1), 0.5f);
  EXPECT_FLOAT_EQ(m.TOTALLINKLENPERZONE(2), 0.5f);
  EXPECT_EQ(m.IGENZONE(1, 1), 1);
  EXPECT_EQ(m.IGENZONE(1, 2), 1);
  EXPECT_EQ(m.IGENZONE(12, 2), 2);
  EXPECT_EQ(m.NOOFCONSPERZONE(2), 1);
  EXPECT_EQ(m.CONNOINZONE(2, 1), 40);
  EXPECT_EQ(m.ICONZONE(2, 1), 1);
  EXPECT_EQ(m.ICONZONE(2, 2), 1);
  EXPECT_EQ(m.ICONZONE(5, 2), 2);

  EXPECT_FLOAT_EQ(m.BEGINT(3), 20.0f);
  EXPECT_FLOAT_EQ(m.STRTSIG(2), 60.0f);
  // Longest lane length: 2 lanes x 1 mile; 250 vehicles per lane-mile.
  EXPECT_FLOAT_EQ(m.MAXLANEMILES, 2.0f);
  EXPECT_EQ(m.MAXDENSITY, 250);
  EXPECT_EQ(m.MAXLINKVEH, 500);
  // 310 trips: NINT(310 x 1.02) = 316, then trunc(1.2 x 316) = 379.
  EXPECT_EQ(m.NOOFVEHICLES, 379);
  EXPECT_EQ(m.MAXVEHICLES, 389);
  EXPECT_EQ(m.OUTSWITCH(2), 1);
  EXPECT_EQ(m.OUTSWITCH(11), 1);
  EXPECT_EQ(m.REPORTPERIOD, 10);
  EXPECT_TRUE(run.t.dir.exists("OutLinkVeh.dat"));
  EXPECT_TRUE(run.t.dir.exists("OutAccuVol.dat"));
  EXPECT_TRUE(run.t.dir.exists("LinkVolume.dat"));
  EXPECT_FALSE(run.t.dir.exists("OutLinkGen.dat"));
}

}  // namespace
}  // namespace mervalton::testing
