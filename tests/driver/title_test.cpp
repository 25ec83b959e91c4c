// The banner and the header blocks of the trajectory and link files, line
// by line as their layouts give them.
#include <gtest/gtest.h>

#include "driver/driver.h"
#include "driver_fixture.h"

namespace mervalton::testing {
namespace {

// Starts with the output switches and periods zeroed, so a link series header can come only from a
// switch the test itself sets. Each test fills in its flags first, then calls run() once and reads
// back the console lines and the files.
struct TitleRun : TestModel {
  TitleRun() {
    m().OUTSWITCH.fill(0);
    m().OUTPERIOD.fill(0);
  }
  // The units the unit table and the input reader connect.
  void run() {
    // Just these three units get a file name. A unit written to without being opened lands in
    // fort.<unit>, which is where the link series test looks for its headers.
    m().units.open(666, "SummaryStat.dat", OpenStatus::Unknown, UnitUse::Output);
    m().units.open(18, "VehTrajectory.dat", OpenStatus::Unknown, UnitUse::Output);
    m().units.open(29, "LinkVolume.dat", OpenStatus::Unknown, UnitUse::Output);
    TITLE(m());
    // Closing comes before any test reads a file, so that buffered lines are on disk by then.
    m().units.close_all();
  }
};

TEST(Title, BannerGoesToConsoleInTheFirstRunAndToTheSummaryEveryRun) {
  TitleRun r;
  r.run();
  ASSERT_EQ(r.console->written.size(), 12u);
  for (const auto& l : r.console->written) {
    // 15 blanks of margin plus a 52-column box: a star, 50 columns and a star, 15 + 1 + 50 + 1 =
    // 67.
    EXPECT_EQ(l.size(), 67u) << l;
    EXPECT_EQ(l.substr(0, 15), std::string(15, ' '));
  }
  EXPECT_EQ(r.console->written[2], std::string(15, ' ') + "*" + std::string(50, ' ') + "*");
  const auto sum = r.dir.lines("SummaryStat.dat");
  // One line holding a single blank comes ahead of the 12 banner lines, so summary line k + 1
  // matches console line k.
  ASSERT_EQ(sum.size(), 13u);
  EXPECT_EQ(sum[0], " ");
  EXPECT_EQ(sum[1], r.console->written[0]);

  TitleRun later;
  later.m().ITERATION = 1;
  later.run();
  EXPECT_TRUE(later.console->written.empty());
  EXPECT_EQ(later.dir.lines("SummaryStat.dat").size(), 13u);
}

TEST(Title, SpeedHarmonisationIsAnnounced) {
  TitleRun r;
  // A nonzero ITERATION keeps the 12 banner lines off the console, which leaves the announcement
  // alone in the list.
  r.m().ITERATION = 1;
  r.m().SHFLAG = 1;
  r.run();
  EXPECT_EQ(r.console->written,
            (std::vector<std::string>{" ", " Speed Harmonization activated", " "}));
}

TEST(Title, TrajectoryAndLinkVolumeHeaders) {
  TitleRun r;
  r.m().TRAJFLAG = 1;
  r.run();
  // The comparison is exact: the block opens with an empty line but ends with a line of one blank.
  EXPECT_EQ(r.dir.lines("VehTrajectory.dat"),
            (std::vector<std::string>{"", "****  Output file for vehicles trajectories ****",
                                      "=================================================",
                                      "This file provides all the vehicles trajectories", " "}));
  // Every OUTSWITCH entry is still 0 here, so this header does not depend on the output switches.
  EXPECT_EQ(
      r.dir.lines("LinkVolume.dat"),
      (std::vector<std::string>{
          " Output file for link volume ", " =================================================",
          " This file provides the number of veh.", " on of each link every 10 sims ints", " "}));
}

// Only a switch of exactly 1 gives a header; the period stands right-aligned
// in 12 columns between its two texts.
TEST(Title, LinkSeriesHeadersForSwitchesOfOne) {
  TitleRun r;
  // Switch n belongs to unit 29 + n: 1 to fort.30, 5 to fort.34, 6 to fort.35 and 11 to fort.40.
  r.m().OUTSWITCH(1) = 1;
  r.m().OUTPERIOD(1) = 10;
  r.m().OUTSWITCH(2) = 2;
  r.m().OUTSWITCH(5) = 1;
  r.m().OUTPERIOD(5) = 5;
  r.m().OUTSWITCH(6) = 1;
  r.m().OUTPERIOD(6) = 3;
  r.m().OUTSWITCH(11) = 1;
  r.m().OUTPERIOD(11) = 10;
  r.run();
  const std::string rule = " =================================================";
  EXPECT_EQ(r.dir.lines("fort.30"),
            (std::vector<std::string>{" ******  Output file for vehicle generation ******", rule,
                                      " This file provides the average number of vehicles",
                                      " per sim. int., averaged over          10 sim. int.", " "}));
  // Switch 2 holds 2, so a test for nonzero instead of 1 would create this file.
  EXPECT_FALSE(r.dir.exists("fort.31"));
  // The density title is one blank shorter than the others.
  EXPECT_EQ(r.dir.lines("fort.34"),
            (std::vector<std::string>{" ******  Output file for link density      ******", rule,
                                      " This file provides the average density  ",
                                      " on links per sim. int. averaged over           5 sim. int.",
                                      " "}));
  // 49 columns against the 50 of the title in fort.30.
  EXPECT_EQ(r.dir.lines("fort.34")[0].size(), 49u);
  EXPECT_EQ(r.dir.lines("fort.35"),
            (std::vector<std::string>{" Speed on the queue-free portion of the link", rule,
                                      " This file provides the average speed on",
                                      " the queue-free portion on links every",
                                      " sim. int. averaged over           3 sim. int.", " "}));
  // The period stands before the word "every" here, not after "averaged over" as in the other
  // three blocks.
  EXPECT_EQ(r.dir.lines("fort.40"),
            (std::vector<std::string>{" Output file for accumulated volume ", rule,
                                      " This file provides the accummulated number of veh.",
                                      " on of each link           10 every sims ints", " "}));
}

}  // namespace
}  // namespace mervalton::testing
