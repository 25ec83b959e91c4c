// Whole iterative runs that check the experienced costs the assignment
// works from. A corridor at free flow: every averaged link time is the
// link's length over its free speed, exactly, and every vehicle's recorded
// link times agree with it to the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/network_lookups.h"
#include "core/record_lists.h"
#include "driver/driver.h"
#include "example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

void replace_line(TempDir& dir, const std::string& file, const std::string& was,
                  const std::string& now) {
  auto lines = dir.lines(file);
  auto it = std::find(lines.begin(), lines.end(), was);
  ASSERT_NE(it, lines.end()) << file << ": " << was;
  *it = now;
  dir.write(file, joined(lines));
}

// What the tables hold where no interval of the runs wrote: set when the
// first accumulation begins, right after the tables were made.
constexpr float kUnwritten = -1.0f;

// A corridor of five nodes, both ways, every node uncontrolled, flow model 1
// (type 1, breakpoint 30 vehicles a lane-mile), street type 3:
//   1 -> 2, 5 -> 4   0.25 mi, two lanes, 30 mph: 0.25 / 0.5  = 0.5 min
//   2 -> 3, 3 -> 2   1 mi,    two lanes, 60 mph: 1 / 1       = 1 min
//   3 -> 4, 4 -> 3   0.75 mi, one lane,  45 mph: 0.75 / 0.75 = 1 min
// Zone 1 loads on 1 -> 2 and its trips end at node 2, zone 2 loads on
// 5 -> 4 and ends at 4; 30 trips east and 20 west in each of two 10-minute
// slices: a few vehicles a lane-mile, far below the breakpoint. Every car
// is a user-equilibrium user; one assignment iteration, aggregation
// intervals of 5 steps of 6 s.
struct Corridor {
  int32_t from, to;
  float minutes;
};
constexpr Corridor kCorridor[] = {{1, 2, 0.5f}, {2, 3, 1.0f}, {3, 4, 1.0f},
                                  {5, 4, 0.5f}, {4, 3, 1.0f}, {3, 2, 1.0f}};

void write_corridor(TestModel& t) {
  copy_example(t, "small");
  TempDir& d = t.dir;
  d.write("network.dat",
          "2 5 6 1 0\n1 1\n2 1\n3 1\n4 2\n5 2\n"
          "      1      2    0    0   1320  2      1   0  30  1800  1800  3   0\n"
          "      2      3    0    0   5280  2      1   0  60  1800  1800  3   0\n"
          "      3      4    0    0   3960  1      1   0  45  1800  1800  3   0\n"
          "      5      4    0    0   1320  2      1   0  30  1800  1800  3   0\n"
          "      4      3    0    0   3960  1      1   0  45  1800  1800  3   0\n"
          "      3      2    0    0   5280  2      1   0  60  1800  1800  3   0\n");
  d.write("movement.dat",
          "      1      2      0      3      0      0      0      0\n"
          "      2      3      0      4      0      0      0      0\n"
          "      3      4      0      0      0      0      0      0\n"
          "      5      4      0      3      0      0      0      0\n"
          "      4      3      0      2      0      0      0      0\n"
          "      3      2      0      0      0      0      0      0\n");
  d.write("control.dat", "1\n0.0\n1 1 0 0\n2 1 0 0\n3 1 0 0\n4 1 0 0\n5 1 0 0\n");
  d.write("origin.dat", "1 1 0\n1 2 1.0\n2 1 0\n5 4 1.0\n");
  d.write("destination.dat", "    1    1      2\n    2    1      4\n");
  d.write("demand.dat",
          "2 1.0\n0.0 10.0 20.0\nStart Time =   0.0\n    0.0000   30.0000\n   20.0000    0.0000\n"
          "Start Time =  10.0\n    0.0000   30.0000\n   20.0000    0.0000\n");
  d.write("system.dat", "30\n1 1\n5 5 1.0 1\n0\n0\n");
  replace_line(d, "scenario.dat", "    1    0 1.000  1 1.000 0.000 0.000 0.000 0.000",
               "    1    0 1.000  1 0.000 0.000 1.000 0.000 0.000");
}

// The first accumulation of the program marks every averaged link time as
// not yet written, so that the run's own means can be told from the tables'
// free-flow start values.
void mark_unwritten_at_first_accumulation(Model& m) {
  m.on_call = [](Model& mm, const std::string& call) {
    if (call == "CALAVG(1)" && mm.ITERATION == 0) mm.TRAVELTIME.fill(kUnwritten);
  };
}

TEST(ExperiencedCostsRun, FreeFlowCorridorAveragesItsLinkTimesExactly) {
  TestModel t;
  write_corridor(t);
  Model& m = t.m();
  mark_unwritten_at_first_accumulation(m);
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  ASSERT_EQ(m.ITERATION, 1);
  ASSERT_GT(m.NOOFGENERATED, 40);
  ASSERT_GE(m.CURAGGINT, 40);  // at least the 20 minutes of demand and the trips after them

  for (const Corridor& c : kCorridor) {
    SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
    const int32_t l = GETFLINKFROMNODE(m, m.IDNUM(c.from), m.IDNUM(c.to));
    ASSERT_GT(l, 0);
    for (int32_t a = 1; a <= m.NOOFAGGINT; ++a)
      EXPECT_EQ(m.TRAVELTIME(l, a), a <= m.CURAGGINT ? c.minutes : kUnwritten) << a;
  }

  // Each crossing is recorded at the start of the step it happens in, so a
  // link's recorded time differs from its free time by less than a step.
  int32_t checked = 0;
  for (int32_t v = 1; v <= m.NOOFGENERATED; ++v) {
    for (int32_t p = 2; p <= m.NNPATH(v); ++p) {
      const int32_t a = static_cast<int32_t>(VHCATT_VALUE(m, v, p - 1, 1));
      const int32_t b = static_cast<int32_t>(VHCATT_VALUE(m, v, p, 1));
      const int32_t l = GETFLINKFROMNODE(m, a, b);
      if (l == 0 || m.LINK_IDEN(l) != 3) continue;
      if (VHCATT_VALUE(m, v, p, 3) <= 0.0f) continue;  // not reached in the run
      float free_time = 0.0f;
      for (const Corridor& c : kCorridor)
        if (m.IDNUM(c.from) == a && m.IDNUM(c.to) == b) free_time = c.minutes;
      EXPECT_LT(std::fabs(VHCATT_VALUE(m, v, p, 4) - free_time), m.SIMINTERVAL)
          << "vehicle " << v << " position " << p;
      ++checked;
    }
  }
  EXPECT_GT(checked, 40);
}

}  // namespace
}  // namespace mervalton::testing
