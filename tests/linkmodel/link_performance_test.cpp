// The link time series and status blocks, on a corridor of the twelve
// links of "network.dat", listed there in reverse of their internal order
// (internal link l is file link 13 - l), plus a destination connector that
// no block shows.
#include <gtest/gtest.h>

#include "linkmodel/linkmodel.h"
#include "loading/hand_network.h"

namespace mervalton {
namespace {

using Lines = std::vector<std::string>;

struct Corridor : testing::HandNetwork {
  Corridor()
      : HandNetwork(14,
                    {{1, 2},
                     {2, 3},
                     {3, 4},
                     {4, 5},
                     {5, 6},
                     {6, 7},
                     {7, 8},
                     {8, 9},
                     {9, 10},
                     {10, 11},
                     {11, 12},
                     {12, 13},
                     {13, 14, 99, 0.05f, 10}},
                    {14}, 1) {
    m.NOOFARCS_FILE = 12;
    for (int32_t l = 1; l <= 12; ++l) m.ORIGINLINKINDEX(l) = 13 - l;
    m.ORIGINLINKINDEX(13) = 0;
    m.SIMINTERVAL = 0.1f;
    m.QVEHLENGTH = 21.12f;
    m.GUISTATPERIOD = 10;
    m.OUTSWITCH.fill(0);
    m.OUTPERIOD.fill(1);
    m.OUTSWITCH(11) = 0;
  }
  void open(int unit, const char* name) {
    m.units.open(unit, name, OpenStatus::Unknown, UnitUse::Output);
  }
  Lines file(const std::string& name) {
    m.units.flush_all();
    return t.dir.lines(name);
  }
  void steps(int32_t from, int32_t to) {
    for (int32_t i = from; i <= to; ++i) {
      const float t0 = static_cast<float>(i - 1) * m.SIMINTERVAL;
      LINK_PERFORMANCE(m, i, t0, t0 + m.SIMINTERVAL);
    }
  }
};

TEST(LinkPerformance, BlocksListTheFileLinksInFileOrderTenToALine) {
  // With 6 s steps, the block of interval 50: an empty line, 5.0, a line of
  // ten values, a line of two, an empty line.
  Corridor c;
  c.m.OUTSWITCH(2) = 1;
  c.m.OUTPERIOD(2) = 50;
  c.open(31, "OutLinkVeh.dat");
  for (int32_t l = 1; l <= 12; ++l) c.m.VOLUME(l) = l;
  c.m.VOLUME(13) = 100;
  c.steps(1, 50);
  EXPECT_EQ(
      c.file("OutLinkVeh.dat"),
      (Lines{"", "     5.0",
             "   12.00   11.00   10.00    9.00    8.00    7.00    6.00    5.00    4.00    3.00",
             "    2.00    1.00", ""}));
}

TEST(LinkPerformance, SeriesAverageOverTheirPeriodsAndOnlySwitchOneWrites) {
  // Speeds alternate 0.5 and 1.0 mile per minute: 45 mph over a period of
  // 2. The queue series has a period longer than the run; the density
  // series is switched to 2 (opened, never written).
  Corridor c;
  c.m.OUTSWITCH(4) = 1;
  c.m.OUTPERIOD(4) = 2;
  c.m.OUTSWITCH(3) = 1;
  c.m.OUTPERIOD(3) = 7;
  c.m.OUTSWITCH(5) = 2;
  c.open(32, "OutLinkQue.dat");
  c.open(33, "OutLinkSpeedAll.dat");
  c.open(34, "OutLinkDent.dat");
  for (int32_t i = 1; i <= 4; ++i) {
    for (int32_t l = 1; l <= 13; ++l) c.m.V(l) = i % 2 == 1 ? 0.5f : 1.0f;
    c.steps(i, i);
  }
  const Lines speeds = c.file("OutLinkSpeedAll.dat");
  ASSERT_EQ(speeds.size(), 10u);
  EXPECT_EQ(speeds[1], "     0.2");
  EXPECT_EQ(speeds[2],
            "   45.00   45.00   45.00   45.00   45.00   45.00   45.00   45.00   45.00   45.00");
  EXPECT_EQ(speeds[6], "     0.4");
  EXPECT_EQ(c.file("OutLinkQue.dat"), Lines{});
  EXPECT_EQ(c.file("OutLinkDent.dat"), Lines{});
}

TEST(LinkPerformance, LinkVolumeFollowsTheOutflowPeriodWithOutflowOffAndStartsAgainAfterEachBlock) {
  Corridor c;
  c.m.OUTPERIOD(10) = 5;
  c.open(29, "LinkVolume.dat");
  for (int32_t i = 1; i <= 10; ++i) {
    c.m.LINKVOLUME(12) += 1;  // file link 1
    c.m.ACCUVOL(12) += 1;
    c.m.OUTFLOW(12) = 3;
    c.steps(i, i);
    EXPECT_EQ(c.m.OUTFLOW(12), 0);
  }
  const Lines v = c.file("LinkVolume.dat");
  ASSERT_EQ(v.size(), 10u);
  EXPECT_EQ(v[1], "     0.5");
  EXPECT_EQ(v[2],
            "      5.00      0.00      0.00      0.00      0.00      0.00      0.00      0.00"
            "      0.00      0.00");
  EXPECT_EQ(v[3], "      0.00      0.00");
  EXPECT_EQ(v[6], "     1.0");
  EXPECT_EQ(v[7].substr(0, 10), "      5.00");
  EXPECT_EQ(c.m.LINKVOLUME(12), 0);
  EXPECT_FALSE(c.t.dir.exists("OutFlow.dat"));
  EXPECT_FALSE(c.t.dir.exists("fort.39"));
}

TEST(LinkPerformance, StatusBlocksQueueRatioDensityAndSpeed) {
  // Each link is a quarter mile on one lane (0.25 lane-miles, 1320 feet).
  // File links: 1 a queue of 70 pce (1478 feet) longer than the link, 1.00;
  // 2 without usable length and a queue, 1.00; 3 without usable length and
  // no queue, 0.00 (and 0.00 density: blocked); 4 with 10 % usable, 0.00
  // density; 5 at 300 per lane-mile, 250.00; 6 a quarter full queue.
  Corridor c;
  const auto link = [](int32_t file) { return 13 - file; };
  c.m.VEHICLE_QUEUE_PCE(link(1)) = 70.0f;
  c.m.XL(link(2)) = 0.0f;
  c.m.VEHICLE_QUEUE_PCE(link(2)) = 1.0f;
  c.m.XL(link(3)) = 0.0f;
  c.m.XL(link(4)) = 0.025f;
  c.m.PARTOTAL(link(4)) = 5.0f;
  c.m.PARTOTAL(link(5)) = 75.0f;
  c.m.VEHICLE_QUEUE_PCE(link(6)) = 15.625f;  // 330 feet
  for (int32_t l = 1; l <= 13; ++l) c.m.V(l) = 0.5f;
  c.open(600, "fort.600");
  c.open(700, "fort.700");
  c.open(900, "fort.900");
  c.steps(1, 10);
  EXPECT_EQ(c.file("fort.600")[2],
            "    1.00    1.00    0.00    0.00    0.00    0.25    0.00    0.00    0.00    0.00");
  EXPECT_EQ(c.file("fort.600")[3], "    0.00    0.00");
  EXPECT_EQ(c.file("fort.700")[2],
            "    0.00    0.00    0.00    0.00  250.00    0.00    0.00    0.00    0.00    0.00");
  EXPECT_EQ(c.file("fort.700")[3], "    0.00    0.00");
  EXPECT_EQ(c.file("fort.900")[3], "   30.00   30.00");

  // While a speed-advisory sign is on at the start of the step, its own
  // block stands in for the speeds: none at interval 20.
  c.m.NOOFVMS = 1;
  c.m.VMSTYPE(1) = 1;
  c.m.VMS_START(1) = 1.0f;
  c.m.VMS_END(1) = 2.0f;
  c.steps(11, 20);
  EXPECT_EQ(c.file("fort.900").size(), 5u);
  EXPECT_EQ(c.file("fort.600").size(), 10u);
}

TEST(LinkPerformance, EntryQueueTimeInSteps) {
  Corridor c;
  c.m.ENTRYRATE(1) = 2.0f;
  c.m.NTRYQ(1) = 6;
  c.m.ENTRYRATE(2) = 1.5f;
  c.m.LINK_ENTRY_TIME(3) = 4.0f;  // the loader's own measure is replaced
  c.steps(1, 1);
  EXPECT_EQ(c.m.LINK_ENTRY_TIME(1), 3.0f);
  EXPECT_EQ(c.m.LINK_ENTRY_TIME(2), 0.0f);
  EXPECT_EQ(c.m.LINK_ENTRY_TIME(3), 99.0f);
}

}  // namespace
}  // namespace mervalton
