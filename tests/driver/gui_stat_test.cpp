// The front-end run-status block of "fort.800": its ten lines for the
// first and a later run, the averages with nothing to average, fields too
// narrow for their values, and the blocks a run leaves in the file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver/loop_steps.h"
#include "exchange_fixture.h"

namespace mervalton::testing {
namespace {

//   11 --1--> 12 --2--> 13 --3--> 14 --4--> 11
// Link 1 is a freeway (type 1) at 1.0 mile/min (60 mph), link 2 an
// arterial (type 5) at 0.5 (30 mph), link 3 a freeway (type 9) at 0.75
// (45 mph), link 4 a destination connector at 2.0, left out of every mean.
// Three links in the network file: all links (1.0 + 0.5 + 0.75) / 3 x 60 =
// 45.0, freeways 1.75 / 2 x 60 = 52.5, arterials 30.0. The links stay
// empty, so the flow model keeps them at these speed limits.
void status_network(Model& m, std::vector<int32_t> types = {1, 5, 9, 99}) {
  make_network(m, 4, {{1, 2}, {2, 3}, {3, 4}, {4, 1}}, types);
  const float v[] = {1.0f, 0.5f, 0.75f, 2.0f};
  for (int32_t l = 1; l <= 4; ++l) {
    m.V(l) = v[l - 1];
    m.SPEEDLIMIT(l) = static_cast<int32_t>(v[l - 1] * 60.0f);
  }
  m.NOOFARCS_FILE = 3;
  m.SIMINTERVAL = 0.5f;
  m.GUISTATPERIOD = 10;
}

// Eight vehicles generated, three still in the network, 100 vehicle-minutes
// travelled, 60 minutes of trips finished.
void eight_vehicles(Model& m) {
  m.NOOFGENERATED = 8;
  m.NEXTVEH = 99;
  m.NOOFTARGETS = 3;
  m.TOTVEHMINUTES = 100.0f;
  m.TOTTRIPTIME_ALL = 60.0f;
}

using Lines = std::vector<std::string>;

Lines block(const std::string& time, const std::string& gen, const std::string& out,
            const std::string& in, const std::string& avg_all, const std::string& avg_out,
            const std::string& all, const std::string& fwy, const std::string& art) {
  return {"==============================",         "Current Time               :" + time,
          "Total # of Gen Vehs        :" + gen,     "Total # of Out Vehs        :" + out,
          "Total # of In Vehs         :" + in,      "Avg Travel Time All Vehs   :" + avg_all,
          "Avg Travel Time for out Veh:" + avg_out, "Avg speed for all links    :" + all,
          "Avg speed for freeways     :" + fwy,     "Avg speed for arterials    :" + art};
}

TEST(GuiStat, BlockLayoutAndValues) {
  struct Case {
    const char* name;
    std::vector<int32_t> types;
    std::function<void(Model&)> set;
    int32_t i;
    Lines expected;
  };
  const std::vector<Case> cases = {
      // (11 - 1) x 0.5 = 5.0 minutes; 100 / 8 = 12.5; 60 / (8 - 3) = 12.0.
      {"first run",
       {1, 5, 9, 99},
       eight_vehicles,
       11,
       block("   5.0", "      8", "      5", "      3", "  12.5", "  12.0", "  45.0", "  52.5",
             "  30.0")},
      // Stored vehicles 1..4 released: 100 / 4 = 25.0, 60 / (4 - 3) = 60.0.
      {"later run",
       {1, 5, 9, 99},
       [](Model& m) {
         eight_vehicles(m);
         m.ITERATION = 1;
         m.NEXTVEH = 5;
       },
       21,
       block("  10.0", "      4", "      1", "      3", "  25.0", "  60.0", "  45.0", "  52.5",
             "  30.0")},
      {"no vehicle yet",
       {1, 5, 9, 99},
       [](Model&) {},
       11,
       block("   5.0", "      0", "      0", "      0", "   0.0", "   0.0", "  45.0", "  52.5",
             "  30.0")},
      // All three vehicles still in the network: none out to average.
      {"none out",
       {1, 5, 9, 99},
       [](Model& m) {
         m.NOOFGENERATED = 3;
         m.NOOFTARGETS = 3;
         m.TOTVEHMINUTES = 6.0f;
       },
       11,
       block("   5.0", "      3", "      0", "      3", "   2.0", "   0.0", "  45.0", "  52.5",
             "  30.0")},
      // Arterials only: 2.25 / 3 x 60 = 45.0.
      {"no freeway",
       {5, 2, 7, 100},
       eight_vehicles,
       11,
       block("   5.0", "      8", "      5", "      3", "  12.5", "  12.0", "  45.0", "   0.0",
             "  45.0")},
      // Freeways only (types 1, 9, 10).
      {"no arterial",
       {1, 10, 9, 99},
       eight_vehicles,
       11,
       block("   5.0", "      8", "      5", "      3", "  12.5", "  12.0", "  45.0", "  45.0",
             "   0.0")},
      // Connectors only and no link in the network file: no mean speed
      // rather than 0 / 0.
      {"no network link",
       {99, 100, 99, 100},
       [](Model& m) {
         eight_vehicles(m);
         m.NOOFARCS_FILE = 0;
       },
       11,
       block("   5.0", "      8", "      5", "      3", "  12.5", "  12.0", "   0.0", "   0.0",
             "   0.0")},
      // 20000 x 0.5 = 10000.0 minutes, 10,000,000 vehicles, 2e11 / 1e7 =
      // 20000 minutes do not fit; freeways (400 + 0.75) / 2 x 60 = 12022.5
      // neither; all links 401.25 / 3 x 60 = 8025.0 just does.
      {"too wide",
       {1, 5, 9, 99},
       [](Model& m) {
         m.NOOFGENERATED = 10000000;
         m.NOOFTARGETS = 9999999;
         m.TOTVEHMINUTES = 2.0e11f;
         m.TOTTRIPTIME_ALL = 5.0f;
         m.V(1) = 400.0f;
       },
       20001,
       block("******", "*******", "      1", "9999999", "******", "   5.0", "8025.0", "******",
             "  30.0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestModel t;
    status_network(t.m(), c.types);
    c.set(t.m());
    GUI_STAT(t.m(), c.i);
    // Each block reaches the file at once, for a front end reading it
    // while the run goes on.
    EXPECT_EQ(t.dir.lines("fort.800"), c.expected);
    EXPECT_TRUE(t.console->written.empty());
  }
}

// The first regular block of a run (interval 11) starts the file afresh;
// later blocks follow it.
TEST(GuiStat, FirstRegularBlockStartsTheFile) {
  TestModel t;
  Model& m = t.m();
  status_network(m);
  for (int32_t i : {7, 11, 21, 31}) GUI_STAT(m, i);
  const Lines lines = t.dir.lines("fort.800");
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[1], "Current Time               :   5.0");
  EXPECT_EQ(lines[11], "Current Time               :  10.0");
  EXPECT_EQ(lines[21], "Current Time               :  15.0");
}

// A run of 25 half-minute intervals, two vehicles generated and 3.0
// vehicle-minutes and 2.0 trip minutes added per interval, three vehicles
// kept in the network. The blocks come before the vehicles of their
// interval: interval 11 sees 10 intervals' worth (20 generated, 17 out,
// 30 / 20 = 1.5, 20 / 17 = 1.18), interval 21 sees 20 (40 / 37 = 1.08);
// the final block, for interval 26, sees all 25 (50 / 47 = 1.06).
TEST(GuiStat, BlocksOfARun) {
  TestModel t;
  Model& m = t.m();
  status_network(m);
  loop_ready(m, 0.5f, 12.5f);
  m.on_call = [](Model& mm, const std::string& call) {
    if (call == "VEHICLE_ATT_GENERATION") {
      mm.NOOFGENERATED += 2;
      mm.TOTVEHMINUTES += 3.0f;
      mm.TOTTRIPTIME_ALL += 2.0f;
    }
  };
  EXPECT_EQ(run_loop(m, 1, 25), 25);
  Lines expected = block("   5.0", "     20", "     17", "      3", "   1.5", "   1.2", "  45.0",
                         "  52.5", "  30.0");
  for (const Lines& b : {block("  10.0", "     40", "     37", "      3", "   1.5", "   1.1",
                               "  45.0", "  52.5", "  30.0"),
                         block("  12.5", "     50", "     47", "      3", "   1.5", "   1.1",
                               "  45.0", "  52.5", "  30.0")})
    expected.insert(expected.end(), b.begin(), b.end());
  EXPECT_EQ(t.dir.lines("fort.800"), expected);
}

// Every target has arrived in interval 11: the final block, for the same
// interval, starts the file afresh again and replaces the regular one.
TEST(GuiStat, RunEndingAtTheFirstRegularBlockKeepsOnlyTheFinalOne) {
  TestModel t;
  Model& m = t.m();
  status_network(m);
  loop_ready(m, 0.5f, 12.5f);
  m.NOOFTARGETS = 0;
  m.on_call = [](Model& mm, const std::string& call) {
    if (call == "VEHICLE_ATT_GENERATION") mm.NOOFGENERATED += 2;
  };
  EXPECT_EQ(run_loop(m, 1, 25), 11);
  EXPECT_EQ(t.dir.lines("fort.800"), block("   5.0", "     22", "     22", "      0", "   0.0",
                                           "   0.0", "  45.0", "  52.5", "  30.0"));
}

}  // namespace
}  // namespace mervalton::testing
