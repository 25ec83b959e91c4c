// Ramp meters on the network of event_fixture.h: a meter on ramp link
// 30->20 with its detector on the freeway link 40->20 (0.5 miles, so
// 2640 feet), and one mutation of the ramp record per fatal path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_stop.h"
#include "input/event_fixture.h"
#include "input/input_steps.h"
#include "input/input_tables_state.h"

namespace mervalton {
namespace {

using testing::TestModel;

// Record A gives the detector number, the two nodes of its link, the locations of edge 1 and edge
// 2, the two ramp nodes and three parameters. Edge 1 must be the larger: 2000 - 1500 makes a
// detector of 500 feet.
const std::string kValidA = "7 40 20 2000 1500 30 20 0.5 0.2 0.5\n";
// Start and end stand in two columns of eight characters, so keep the blanks in step when changing
// a number.
const std::string kValidB = "    1500   45.00\n";

struct Ramps {
  TestModel t;
  Model& m = t.m();
  explicit Ramps(int ramps = 1) {
    m.NOOFRAMPS = ramps;
    testing::open_logs(m);
    testing::build_network(m);
  }
  void read(const std::string& body) {
    testing::put_after_counts(t, RAMP_UNIT, "ramp.dat", "1 5\n" + body);
    input_ramps(m);
  }
  // EXPECT_THROW lets the function go on and return the log even if nothing was thrown. Without
  // the flush, lines still held by the units could be missing from the file.
  std::vector<std::string> stop_lines(const std::string& body) {
    EXPECT_THROW(read(body), RunStopped);
    m.units.flush_all();
    return t.dir.lines("ErrorLog.dat");
  }
};

TEST(RampMeters, ReadsAMeter) {
  Ramps r;
  // record A over two lines is one record; record B starts after it
  r.read("7 40 20 2000 1500 30 20\n0.5 0.2 0.5\n" + kValidB);
  Model& m = r.m;
  EXPECT_EQ(m.DETECTOR(1, 1), 7);
  EXPECT_EQ(m.DETECTOR(1, 2), 4);  // internal nodes
  EXPECT_EQ(m.DETECTOR(1, 3), 2);
  EXPECT_EQ(m.DETECTOR(1, 6), 3);
  EXPECT_EQ(m.DETECTOR(1, 7), 2);
  EXPECT_EQ(m.DETECTOR_LENGTH(1), 500.0f);
  // Link 8 is 40->20 and link 6 is 30->20. LINK_DETECTOR leads back from a link to its meter, with
  // 0 for a link without a detector.
  EXPECT_EQ(m.DET_LINK(1), 8);
  EXPECT_EQ(m.DETECTOR_RAMP(1), 6);
  EXPECT_EQ(m.LINK_DETECTOR(8), 1);
  EXPECT_EQ(m.LINK_DETECTOR(6), 0);
  EXPECT_FLOAT_EQ(m.RAMP_PAR(1, 2), 0.2f);
  EXPECT_EQ(m.RAMP_START(1), 15.0f);  // "1500" without a point takes two decimals
  EXPECT_EQ(m.RAMP_END(1), 45.0f);
}

TEST(RampMeters, EdgesAtTheLinkEndAndBelowZeroAreAccepted) {
  Ramps r;
  // Edge 1 at 2640 is exactly the link length, 0.5 x 5280, and passes, while 2641 is fatal below.
  // The negative edge 2 is subtracted as it stands: 2640 - (-100) = 2740.
  r.read("7 40 20 2640 -100 30 20 0.5 0.2 0.5\n" + kValidB);
  EXPECT_EQ(r.m.DETECTOR_LENGTH(1), 2740.0f);
}

TEST(RampMeters, TwoMetersOnOneDetectorLink) {
  Ramps r(2);
  // Both detectors lie on link 8. LINK_DETECTOR has one cell per link, so meter 2 replaces meter 1
  // there, while DET_LINK and DETECTOR_RAMP are kept per meter.
  r.read(kValidA + kValidB + "8 40 20 900 100 10 20 0.5 0.2 0.5\n" + kValidB);
  EXPECT_EQ(r.m.DET_LINK(2), 8);
  EXPECT_EQ(r.m.DETECTOR_RAMP(2), 1);
  EXPECT_EQ(r.m.LINK_DETECTOR(8), 2);  // the later meter
}

TEST(RampMeters, FatalPaths) {
  const std::string nodeline = "   does not exist in network.dat";
  struct Row {
    const char* name;
    std::string body;
    std::vector<std::string> log;
  };
  // The row with edge 2641 also names the missing ramp link 30->10, yet only the edge is reported:
  // the range is checked before the ramp link is looked up. Texts are compared exactly, including
  // the blank after RAMP.DAT in one row.
  const std::vector<Row> rows = {
      {"no record",
       "",
       {free_line("Error! End-of-file while reading"), testing::eof_line("ramp.dat")}},
      {"letter",
       "7 40 20 2000 15x0 30 20 0.5 0.2 0.5\n" + kValidB,
       {"Error when reading ramp.dat"}},
      {"record ends early", "7 40 20 2000 1500 30 20 0.5\n", {"Error when reading ramp.dat"}},
      {"detector upstream node",
       "7 50 20 2000 1500 30 20 0.5 0.2 0.5\n" + kValidB,
       {"INPUT ERROR: RAMP.DAT", free_line("node", 50, nodeline)}},
      {"detector downstream node",
       "7 40 1000000 2000 1500 30 20 0.5 0.2 0.5\n" + kValidB,
       {"INPUT ERROR: RAMP.DAT ", free_line("node", 1000000, nodeline)}},
      {"ramp downstream node",
       "7 40 20 2000 1500 30 0 0.5 0.2 0.5\n" + kValidB,
       {"INPUT ERROR: RAMP.DAT", free_line("node", 0, nodeline)}},
      {"equal edges",
       "7 40 20 1500 1500 30 20 0.5 0.2 0.5\n" + kValidB,
       {"INPUT ERROR : Ramp metering data", "detector length is less than zero",
        "The detector location for edge 1 must be", "greater than that for edge 2",
        "Please check the input file"}},
      {"no detector link",
       "7 40 30 2000 1500 30 20 0.5 0.2 0.5\n" + kValidB,
       {"INPUT ERROR!: ramp.dat input file",
        free_line("Check the detector link \t\t\t\t\tfor metered ramp number", 1),
        free_line("Link", 40, "   -->", 30, "    does not exist in network.dat")}},
      {"same link",
       "7 40 20 2000 1500 40 20 0.5 0.2 0.5\n" + kValidB,
       {"INPUT ERROR!: RAMP.DAT", "The freeway detector link and \t\t\tramp link are the same"}},
      {"edge beyond the link",
       "7 40 20 2641 1500 30 10 0.5 0.2 0.5\n" + kValidB,
       {"INPUT ERROR: Ramp metering data", "Location of detectors are out of range",
        "The value entered is larger than the length of the",
        free_line("freeway link", 40, "   -->", 20), free_line("Which is", 2640.0f, "feet")}},
      {"no ramp link",
       "7 40 20 2000 1500 30 10 0.5 0.2 0.5\n" + kValidB,
       {"INPUT ERROR!: ramp.dat input file",
        free_line("Check the ramp link for metered ramp number", 1),
        free_line("Ramp", 30, "   -->", 10, "    does not exist in network.dat")}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A new model for each row keeps log lines and half-filled tables of a stopped run out of the
    // next one.
    Ramps r;
    EXPECT_EQ(r.stop_lines(row.body), row.log);
  }
}

TEST(RampMeters, NodesOfEveryMeterAreCheckedBeforeAnyLink) {
  Ramps r(2);
  // Meter 1 has no detector link 40->30 and meter 2 names the unknown node 77. Only node 77 is
  // logged, so meter 2's nodes were checked before meter 1's link.
  EXPECT_EQ(r.stop_lines("7 40 30 2000 1500 30 20 0.5 0.2 0.5\n" + kValidB +
                         "8 40 20 900 100 77 20 0.5 0.2 0.5\n" + kValidB),
            (std::vector<std::string>{"INPUT ERROR: RAMP.DAT",
                                      free_line("node", 77, "   does not exist in network.dat")}));
}

}  // namespace
}  // namespace mervalton
