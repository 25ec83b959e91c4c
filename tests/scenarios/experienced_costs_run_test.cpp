// Whole iterative runs that check the experienced costs the assignment
// works from. A corridor at free flow: every averaged link time is the
// link's length over its free speed, exactly, and every vehicle's recorded
// link times agree with it to the step. A junction whose approach queues
// left and through traffic of system-optimal users: movements out of links
// that nobody used carry no marginal penalty, and those out of the approach
// carry the penalty worked from the interval states the first run recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "example_run.h"
#include "model/network_lookups.h"
#include "model/record_lists.h"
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

// A junction at node 2. Zone 1 loads on the approach 1 -> 2 (0.25 mi, two
// lanes); its trips to zone 2 turn left onto 2 -> 3 (one lane of 600 an
// hour, one vehicle a step) and those to zone 3 go through onto 2 -> 4 (one
// lane of 900 an hour), each continuing on a two-lane road to its zone's
// node, 5 or 6, so that no vehicle on the approach is next bound for its
// destination node and every one of them counts in a movement group. The
// way back, 3 -> 2 -> 1, starts on 3 -> 2, the generation link of zones 2
// and 3, which send nobody. 600 left and 1200 through trips in the first ten minutes,
// 1200 and 600 in the next, are far more than the two lanes out of node 2
// take: a queue of both groups stands on the approach for most of the
// run, and while it builds both movements out of the approach carry a
// positive penalty. Every car is a system-optimal user; one assignment
// iteration, aggregation intervals of 10 steps.
void write_junction(TestModel& t) {
  copy_example(t, "small");
  TempDir& d = t.dir;
  d.write("network.dat",
          "3 6 7 1 0\n1 1\n2 1\n3 2\n4 3\n5 2\n6 3\n"
          "      1      2    0    0   1320  2      1   0  30  1800  1800  3   0\n"
          "      2      3    0    0   2640  1      1   0  30   600   600  3   0\n"
          "      2      4    0    0   2640  1      1   0  30   900   900  3   0\n"
          "      3      5    0    0   2640  2      1   0  30  1800  1800  3   0\n"
          "      4      6    0    0   2640  2      1   0  30  1800  1800  3   0\n"
          "      3      2    0    0   2640  1      1   0  30  1800  1800  3   0\n"
          "      2      1    0    0   1320  2      1   0  30  1800  1800  3   0\n");
  d.write("movement.dat",
          "      1      2      3      4      0      0      0      0\n"
          "      2      3      0      5      0      0      0      0\n"
          "      2      4      0      6      0      0      0      0\n"
          "      3      5      0      0      0      0      0      0\n"
          "      4      6      0      0      0      0      0      0\n"
          "      3      2      0      1      4      0      0      0\n"
          "      2      1      0      0      0      0      0      0\n");
  d.write("control.dat", "1\n0.0\n1 1 0 0\n2 1 0 0\n3 1 0 0\n4 1 0 0\n5 1 0 0\n6 1 0 0\n");
  d.write("origin.dat", "1 1 0\n1 2 1.0\n2 1 0\n3 2 1.0\n3 1 0\n3 2 1.0\n");
  d.write("destination.dat", "    1    1      1\n    2    1      5\n    3    1      6\n");
  d.write("demand.dat",
          "2 1.0\n0.0 10.0 20.0\n"
          "Start Time =   0.0\n    0.0000  600.0000 1200.0000\n"
          "    0.0000    0.0000    0.0000\n    0.0000    0.0000    0.0000\n"
          "Start Time =  10.0\n    0.0000 1200.0000  600.0000\n"
          "    0.0000    0.0000    0.0000\n    0.0000    0.0000    0.0000\n");
  d.write("system.dat", "30\n1 1\n10 10 1.0 1\n0\n0\n");
  replace_line(d, "scenario.dat", "    1    0 1.000  1 1.000 0.000 0.000 0.000 0.000",
               "    1    0 1.000  1 0.000 1.000 0.000 0.000 0.000");
}

// The interval states of one link as the first run recorded them.
struct LinkSeries {
  std::vector<float> time, d, x1, x2;
  std::vector<std::array<float, 12>> penalty;  // [t][slot 1..11]
};

LinkSeries record_of(const Model& m, int32_t l) {
  const auto n = static_cast<size_t>(m.NOOFSIMINT) + 1;
  LinkSeries r{std::vector<float>(n), std::vector<float>(n), std::vector<float>(n),
               std::vector<float>(n), std::vector<std::array<float, 12>>(n)};
  for (int32_t t = 1; t <= m.NOOFSIMINT; ++t) {
    const auto i = static_cast<size_t>(t);
    r.time[i] = m.TRAVELTIME_SIM(l, t);
    r.d[i] = m.DIFFMG_SIM(l, t);
    r.x1[i] = m.MOVETURNMG_SIM(l, t, 1);
    r.x2[i] = m.MOVETURNMG_SIM(l, t, 2);
    for (int32_t k = 1; k <= 11; ++k)
      r.penalty[i][static_cast<size_t>(k)] = m.OPENALTYMG_SIM(l, t, k);
  }
  return r;
}

// The marginal penalty of each movement group of link l by aggregation
// interval, worked from its recorded states in double precision, the
// stored values (group times, slopes, block means) rounded to single as
// the program stores them:
//   T1, T2  the mean of time plus movement penalty over the slots above
//           0.001, left and U-turn slots (codes 1, 6) against all others,
//           the slots without a movement (99999.0) included;
//   slopes  the solution (LL, LS) of dT1 = LL dx1 + LS dx2 and (SL, SS) of
//           dT2 = SL dx1 + SS dx2, written for the changes into and out of
//           each inner interval; kept from the interval before when the
//           two flow changes are parallel (determinant 0) or the kept
//           value is negative, at most 100;
//   penalty the mean over each whole block of AGGINTERVAL intervals of
//           LL x1 + SL x2 / 2 + SL D (left) and SS x2 + LS x1 / 2 + LS D
//           (through), at least 0, at most 99.999.
std::vector<std::array<double, 2>> worked_penalties(const Model& m, int32_t l,
                                                    const LinkSeries& r) {
  const int32_t n = m.NOOFSIMINT, agg = m.AGGINTERVAL;
  std::vector<std::array<double, 2>> time(static_cast<size_t>(n) + 1, {0.0, 0.0});
  for (int32_t t = 1; t <= n; ++t) {
    std::array<double, 2> sum{0.0, 0.0};
    std::array<int32_t, 2> count{0, 0};
    for (int32_t k = 1; k <= 11; ++k) {
      const double v =
          static_cast<double>(r.time[static_cast<size_t>(t)] +
                              r.penalty[static_cast<size_t>(t)][static_cast<size_t>(k)]);
      if (!(v > 0.001)) continue;
      const int g = m.MOVE(l, k) == 1 || m.MOVE(l, k) == 6 ? 0 : 1;
      sum[g] += v;
      ++count[g];
    }
    for (int g = 0; g < 2; ++g)
      if (count[g] > 0) time[static_cast<size_t>(t)][g] = static_cast<float>(sum[g] / count[g]);
  }
  struct Slopes {
    double ll = 0, ls = 0, sl = 0, ss = 0;
  };
  std::vector<Slopes> slope(static_cast<size_t>(n) + 1);
  auto x = [&](int32_t t) {
    return std::array<double, 2>{r.x1[static_cast<size_t>(t)], r.x2[static_cast<size_t>(t)]};
  };
  for (int32_t t = 2; t <= n - 1; ++t) {
    Slopes s = slope[static_cast<size_t>(t) - 1];
    const auto xa = x(t - 1), xt = x(t), xb = x(t + 1);
    const double a1 = xt[0] - xa[0], a2 = xt[1] - xa[1], b1 = xb[0] - xt[0], b2 = xb[1] - xt[1];
    const double det = a1 * b2 - a2 * b1;
    if (det != 0.0) {
      const auto& ta = time[static_cast<size_t>(t) - 1];
      const auto& tt = time[static_cast<size_t>(t)];
      const auto& tb = time[static_cast<size_t>(t) + 1];
      // Each group time's changes, solved for its two slopes.
      auto solve = [&](int g, double& by_x1, double& by_x2) {
        const double ua = tt[g] - ta[g], ub = tb[g] - tt[g];
        const double s1 = (ua * b2 - a2 * ub) / det, s2 = (a1 * ub - ua * b1) / det;
        if (by_x1 >= 0.0) by_x1 = static_cast<float>(std::min(s1, 100.0));
        if (by_x2 >= 0.0) by_x2 = static_cast<float>(std::min(s2, 100.0));
      };
      solve(0, s.ll, s.ls);
      solve(1, s.sl, s.ss);
    }
    slope[static_cast<size_t>(t)] = s;
  }
  std::vector<std::array<double, 2>> out(static_cast<size_t>(m.NOOFAGGINT) + 1, {0.0, 0.0});
  std::array<double, 2> sum{0.0, 0.0};
  for (int32_t t = 1; t <= n; ++t) {
    const auto i = static_cast<size_t>(t);
    const Slopes& s = slope[i];
    sum[0] += s.ll * r.x1[i] + 0.5 * s.sl * r.x2[i] + s.sl * r.d[i];
    sum[1] += s.ss * r.x2[i] + 0.5 * s.ls * r.x1[i] + s.ls * r.d[i];
    if (t % agg != 0) continue;
    for (int g = 0; g < 2; ++g) {
      out[static_cast<size_t>(t / agg)][g] = std::min(std::max(sum[g], 0.0) / agg, 99.999);
      sum[g] = 0.0;
    }
  }
  return out;
}

TEST(ExperiencedCostsRun, MarginalPenaltiesOfACongestedApproach) {
  TestModel t;
  write_junction(t);
  Model& m = t.m();
  int32_t approach = 0;
  LinkSeries recorded;
  std::vector<bool> used;
  m.on_call = [&](Model& mm, const std::string& call) {
    if (call != "SOMARGINAL_SIMINTERVAL") return;
    approach = GETFLINKFROMNODE(mm, mm.IDNUM(1), mm.IDNUM(2));
    recorded = record_of(mm, approach);
    used.assign(static_cast<size_t>(mm.NOOFARCS) + 1, false);
    for (int32_t l = 1; l <= mm.NOOFARCS; ++l)
      for (int32_t s = 1; s <= mm.NOOFSIMINT; ++s)
        if (mm.MOVETURNMG_SIM(l, s, 1) + mm.MOVETURNMG_SIM(l, s, 2) > 0.0f)
          used[static_cast<size_t>(l)] = true;
  };
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  ASSERT_GT(approach, 0) << "no marginal costs were computed";

  // Both groups queue on the approach together.
  int32_t mixed = 0;
  for (size_t s = 1; s < recorded.x1.size(); ++s)
    if (std::min(recorded.x1[s], recorded.x2[s]) >= 10.0f) ++mixed;
  EXPECT_GT(mixed, 50);

  auto penalty = [&](int32_t from, int32_t to, int32_t k) {
    const int32_t a = MOVENOBACKLINK(m, from, to);
    EXPECT_GT(a, 0);
    return m.PENALTYMG(k, m.FORTOBACKLINK(to), a);
  };
  // The way back 3 -> 2 -> 1 and the connectors nobody used.
  const int32_t back = GETFLINKFROMNODE(m, m.IDNUM(3), m.IDNUM(2));
  ASSERT_FALSE(used[static_cast<size_t>(back)]);
  for (int32_t p = 1; p <= m.NOOFARCS; ++p) {
    if (used[static_cast<size_t>(p)]) continue;
    for (int32_t j = 1; j <= m.LLINK(p, 12); ++j)
      for (int32_t k = 1; k <= m.NOOFAGGINT; ++k)
        EXPECT_EQ(penalty(p, m.LLINK(p, j), k), 0.0f) << p << " " << j << " " << k;
  }

  const int32_t left = GETFLINKFROMNODE(m, m.IDNUM(2), m.IDNUM(3));
  const int32_t through = GETFLINKFROMNODE(m, m.IDNUM(2), m.IDNUM(4));
  const auto worked = worked_penalties(m, approach, recorded);
  float most_left = 0.0f, most_through = 0.0f;
  for (int32_t k = 1; k <= m.NOOFAGGINT; ++k) {
    SCOPED_TRACE(k);
    const auto& w = worked[static_cast<size_t>(k)];
    EXPECT_NEAR(penalty(approach, left, k), w[0], 1e-4 * (1.0 + w[0]));
    EXPECT_NEAR(penalty(approach, through, k), w[1], 1e-4 * (1.0 + w[1]));
    most_left = std::max(most_left, penalty(approach, left, k));
    most_through = std::max(most_through, penalty(approach, through, k));
  }
  EXPECT_GT(most_left, 0.0f);
  EXPECT_GT(most_through, 0.0f);
}

}  // namespace
}  // namespace mervalton::testing
