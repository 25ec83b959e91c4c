// The block-wise link-proportion export, called directly as the run driver
// calls it when its switch is on. The small example's network with ten
// zones by hand; origins and destinations are set on the vehicles. Links
// as in printlinkproportions_test.cpp: 2 is 10->20, 3 is 20->40.
// "LinkPropConfig.dat": horizons of 60 minutes in intervals of 15, origin
// blocks of 5 zones, 2 vehicle groups; so 4 departure and 4 link-time
// intervals, and 10 / 5 + 1 = 3 blocks, the third empty.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/run_stop.h"
#include "reports/report_fixture.h"
#include "reports/reports.h"

namespace mervalton::testing {
namespace {

using Lines = std::vector<std::string>;

struct BlockModel : ReportModel {
  BlockModel() {
    m.NOOFZONES = 10;
    run.t.dir.write("LinkPropConfig.dat", "60 60\n15 15\n5 2\n");
    // link 2 observed as 7, link 3 as 9, the others not
    run.t.dir.write("linkwithobs.dat", "0\n7\n9\n0\n0\n0\n0\n0\n0\n0\n");
  }
  int32_t trip(int32_t o, int32_t d, int32_t type, float stime,
               const std::array<float, 4>& times = {0.0f, 1.0f, 2.0f, 3.0f}) {
    const int32_t v = eastbound();
    m.JORIGIN(v) = o;
    m.JDEST(v) = d;
    m.VEHCLASS2(v) = type;
    m.STIME(v) = stime;
    set_crossings(v, {{{0.0f, times[0], 0.0f}},
                      {{0.0f, times[1], 0.0f}},
                      {{0.0f, times[2], 0.0f}},
                      {{0.0f, times[3], 0.0f}}});
    return v;
  }
  Lines body(const std::string& file) {
    Lines l = lines(file);
    EXPECT_GE(l.size(), 2u) << file;
    if (l.size() < 2) return {};
    EXPECT_EQ(l.front(), " param: L: LINKP :=") << file;
    EXPECT_EQ(l.back(), " ;") << file;
    return Lines(l.begin() + 1, l.end() - 1);
  }
};

// Zone 1 to 2 (block 1): three cars departing in interval 1, one seen on
// links 2 and 3 (middles 0.5 and 1.5: link-time interval 1), two with a
// path of two nodes; a truck with information (group 5, beyond the two
// configured) adds nothing. Zone 7 to 3 (block 2, position 2): a truck
// departing at 15.0, interval 2, middles 15.5 and 16.5. Zone 1 to 4: a
// departure after the horizon counts in interval 4, but its traversals lie
// past the link-time horizon, so the pair gets no number. Left out: a trip
// within zone 3 and a bus (origin 0).
TEST(BlockProportions, FlowExport) {
  BlockModel r;
  Model& m = r.m;
  r.trip(1, 2, 1, 0.0f);
  for (float s : {1.0f, 2.0f}) r.set_path(r.trip(1, 2, 4, s), {5, 8});
  r.trip(1, 2, 5, 0.0f);
  r.trip(7, 3, 2, 15.0f);
  r.trip(1, 4, 1, 100.0f, {0.0f, 1.0f, 2.0f, 3.0f});
  r.trip(3, 3, 1, 0.0f);
  r.trip(0, 3, 7, 0.0f);

  PRINTLINKPROPORTIONSVARYBLOCKSIZE(m, 1, 600, 0);

  EXPECT_EQ(r.body("LinkProp.inc"),
            (Lines{"         1         1         2         1         7         1         1"
                   "                  0.33333",
                   "         1         1         2         1         9         1         1"
                   "                  0.33333",
                   "         2         7         3         2         7         2         2"
                   "                  1.00000",
                   "         2         7         3         2         9         2         2"
                   "                  1.00000"}));
  EXPECT_EQ(r.body("LinkProp.dat"),
            (Lines{"         1         1         7         1         1                  0.33333",
                   "         1         1         9         1         1                  0.33333",
                   "         2         2         7         2         2                  1.00000",
                   "         2         2         9         2         2                  1.00000"}));
  EXPECT_EQ(r.lines("UniqueDemand.dat"), (Lines{"         1         2", "         7         3"}));
  EXPECT_EQ(r.lines("NoPairs.dat"), Lines{"            2"});
  EXPECT_EQ(r.lines("TDOD01.mod"), Lines{"set AID :=1..      2;"});
  const auto& console = r.run.t.console->written;
  ASSERT_GE(console.size(), 4u);
  EXPECT_EQ(Lines(console.end() - 4, console.end()),
            (Lines{" Processing link flow proportions", "Block     1 out of     3 blocks",
                   "Block     2 out of     3 blocks", "Block     3 out of     3 blocks"}));
  // The fake clock reads 1700000000 s (2023-11-14 22:13:20 UTC) and 1234 ms.
  const Lines progress = {" Link proportions started; ite.: ", "        20231114     221320.234",
                          "    1.234000    "};
  Lines both = progress;
  both.push_back(" Link proportions finished; ite.: ");
  both.insert(both.end(), progress.begin() + 1, progress.end());
  EXPECT_EQ(r.lines("fort.125"), both);
  EXPECT_FALSE(m.LINKINDEX_OBS.allocated());
}

// No observed link: the proportion files hold their opening and closing
// lines only and no pair is numbered. Without "linkwithobs.dat" its line
// goes to the error log and every link is observed, as mark 1. The density
// mode counts on no link. Each call writes its files anew.
TEST(BlockProportions, ObservedLinksAndModes) {
  {
    BlockModel r;
    r.run.t.dir.write("linkwithobs.dat", "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n");
    r.trip(1, 2, 1, 0.0f);
    PRINTLINKPROPORTIONSVARYBLOCKSIZE(r.m, 1, 600, 0);
    EXPECT_TRUE(r.body("LinkProp.inc").empty());
    EXPECT_TRUE(r.body("LinkProp.dat").empty());
    EXPECT_TRUE(r.lines("UniqueDemand.dat").empty());
    EXPECT_EQ(r.lines("NoPairs.dat"), Lines{"            0"});
    EXPECT_EQ(r.lines("TDOD01.mod"), Lines{"set AID :=1..      0;"});
  }
  {
    BlockModel r;
    std::filesystem::remove(r.run.t.dir / "linkwithobs.dat");
    r.trip(1, 2, 1, 0.0f);
    PRINTLINKPROPORTIONSVARYBLOCKSIZE(r.m, 1, 600, 0);
    EXPECT_EQ(r.lines("ErrorLog.dat"), Lines{" Error when opening linkwithobs.dat"});
    EXPECT_EQ(
        r.body("LinkProp.dat"),
        (Lines{"         1         1         1         1         1                  1.00000",
               "         1         1         1         1         1                  1.00000"}));
    PRINTLINKPROPORTIONSVARYBLOCKSIZE(r.m, 1, 600, 1);
    EXPECT_TRUE(r.body("LinkProp.inc").empty());
    EXPECT_TRUE(r.body("LinkProp.dat").empty());
    EXPECT_EQ(r.lines("NoPairs.dat"), Lines{"            0"});
    EXPECT_EQ(r.lines("TDOD01.mod"), Lines{"set AID :=1..      0;"});
    EXPECT_EQ(r.run.t.console->written.back(), "Block     3 out of     3 blocks");
  }
}

// A configuration that gives no sizes ends the run before any count.
struct ConfigCase {
  const char* name;
  const char* config;   // nullptr: no file
  std::string log;      // the error log's line
  std::string console;  // the line the console ends with, when a read failed
  friend void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }
};

class Config : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(Config, RefusesWhatGivesNoSizes) {
  const ConfigCase& c = GetParam();
  BlockModel r;
  if (c.config) {
    r.run.t.dir.write("LinkPropConfig.dat", c.config);
  } else {
    std::filesystem::remove(r.run.t.dir / "LinkPropConfig.dat");
  }
  EXPECT_THROW(PRINTLINKPROPORTIONSVARYBLOCKSIZE(r.m, 1, 600, 0), RunStopped);
  EXPECT_EQ(r.lines("ErrorLog.dat"), c.log.empty() ? Lines{} : Lines{c.log});
  if (!c.console.empty()) {
    EXPECT_EQ(r.run.t.console->written.back(), c.console);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Config,
    ::testing::Values(
        ConfigCase{"Missing", nullptr, " Error when opening LinkPropConfig.dat", ""},
        ConfigCase{"Short", "60 60\n15 15\n",
                   "Read error in LinkPropConfig.dat, line 3: expected the block size and the "
                   "number of vehicle groups (the file ends first)",
                   "Read error in LinkPropConfig.dat, line 3: expected the block size and the "
                   "number of vehicle groups (the file ends first)"},
        ConfigCase{"ZeroBlockSize", "60 60\n15 15\n0 2\n",
                   " Error in LinkPropConfig.dat, record 3: block size below 1 (0)", ""},
        ConfigCase{"ZeroGroups", "60 60\n15 15\n5 0\n",
                   " Error in LinkPropConfig.dat, record 3: number of vehicle groups below 1 (0)",
                   ""},
        ConfigCase{"ZeroLinkInterval", "60 60\n0 15\n5 2\n",
                   " Error in LinkPropConfig.dat, record 2: link-time interval length below 1 (0)",
                   ""},
        ConfigCase{"DepartureHorizonShort", "60 10\n15 15\n5 2\n",
                   " Error in LinkPropConfig.dat, record 1: departure horizon shorter than its "
                   "interval (10)",
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mervalton::testing
