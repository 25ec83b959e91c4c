// Whole iterative runs under the routing-policy form on the two roads of
// the small example, the north road a one-lane bottleneck of 120 vehicles
// an hour. Forty cars leave zone 1 for zone 2 in the first half minute,
// all read on the north road; forty more leave at minute 10, the start of
// the second assignment interval (100 steps of 0.1 minutes; path
// intervals of 10 steps). When the first run records the second
// interval's policies, the first forty still queue on the north road, so
// its cars start on the south road.
//
// By hand: in iteration k the step is 1/(k + 1); the road the cell's
// search finds cheaper gains 1/(k + 1) of the probability the others
// give up, every other entry keeps k/(k + 1) of its own, and the cell's
// cars then draw their entries in those shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "example_run.h"
#include "test_support.h"
#include "two_roads.h"

namespace mervalton::testing {
namespace {

const std::vector<int> kNorth = {800001, 1, 10, 20, 40, 900002};
const std::vector<int> kSouth = {800001, 1, 10, 30, 40, 900002};

struct Entry {
  std::vector<int> nodes;  // external numbers, virtual ends included
  float prob = 0.0f;
  int32_t numveh = 0;
};

// One class's policy of cell (zone 1, destination 2, interval t) and
// what the cars of the interval last drew.
struct CellState {
  std::vector<Entry> entries;
  std::vector<float> cumulative;
  int32_t vehicles = 0;
  std::map<int32_t, int> picks;  // entry drawn -> cars
};

struct ClassTables {
  const FArray<int32_t, 3>* num;
  const FArray<POLICYENTRY, 4>* policy;
  const FArray<int32_t, 4>* path;
  const FArray<float, 4>* accuprob;
  const FArray<int32_t, 3>* nxz;
  const FArray<IVECTOR, 3>* pool;
};

ClassTables ue_lov(const Model& m) {
  return {&m.NUMUEPATH_LOV,  &m.UEPOLICY_LOV, &m.UEPATH_LOV,
          &m.UEACCUPROB_LOV, &m.UENXZ_LOV,    &m.MUCPATH_LOV_ARRAY};
}

// Cell t's cars are those leaving before minute 5 (t = 1) or after it.
CellState cell_state(Model& m, const ClassTables& c, int32_t t, int32_t vehclass, int32_t ioc) {
  CellState s;
  s.vehicles = (*c.nxz)(1, 2, t);
  for (int32_t e = 1; e <= (*c.num)(1, 2, t); ++e) {
    Entry x;
    const FArray<int32_t, 1>& p = (*c.pool)(1, 2, (*c.path)(1, 2, t, e)).P;
    for (int64_t j = 1; j <= p.size(); ++j) x.nodes.push_back(m.NODENUM(p(j)));
    x.prob = (*c.policy)(1, 2, t, e).PROB;
    x.numveh = (*c.policy)(1, 2, t, e).NUMVEH;
    s.entries.push_back(x);
    s.cumulative.push_back((*c.accuprob)(1, 2, t, e));
  }
  for (int32_t v = 1; v <= m.NOOFGENERATED; ++v)
    if (m.VEHCLASS(v) == vehclass && m.IOC(v) == ioc && (m.STIME(v) < 5.0f) == (t == 1))
      ++s.picks[m.JIPICK(v)];
  return s;
}

// What the search of iteration k left at zone 1's virtual origin for
// destination 2 (the last one searched, so its labels are still stored
// when the member is done): per cell, the cost of the cheapest label of
// the low-occupancy class and the road its successors lead onto. Labels
// of equal cost keep the first in toll option, then label slot order.
struct OriginPick {
  float cost = 2000000.0f;
  const std::vector<int>* road = nullptr;
};

// The path interval of cell t: (t - 1) x 100 steps over path intervals of
// 10 steps, plus 1: 1 and 11.
OriginPick origin_pick(const Model& m, int32_t t) {
  const int32_t o = m.ORIGIN(1);
  const int32_t h = (t - 1) * 100 / 10 + 1;
  const int32_t a = m.BACKPOINTR(o + 1) - m.BACKPOINTR(o) + 1;  // the start slot
  OriginPick best;
  for (int32_t lt = 1; lt <= m.NOOFLT; ++lt)
    for (int32_t k = 1; k <= m.NOOFKPATHS; ++k) {
      const float cost = m.LABELOUTCOST(lt, 1, 1, o, h, k, a);
      if (!(cost < best.cost)) continue;
      // Follow the label's successors until the path has chosen its road.
      int32_t node = o, iv = h, slot = k, ap = a;
      const std::vector<int>* road = nullptr;
      for (int step = 0; step < 10 && node != 0 && !road; ++step) {
        const int32_t next = m.PATHPOINTEROUT1(lt, 1, 1, node, iv, slot, ap);
        const int32_t niv = m.successor_interval(lt, 1, 1, node, iv, slot, ap);
        const int32_t nap = m.PATHPOINTEROUT3(lt, 1, 1, node, iv, slot, ap);
        const int32_t nslot = m.successor_slot(lt, 1, 1, node, iv, slot, ap);
        node = next, iv = niv, ap = nap, slot = nslot;
        if (node == 0) break;
        if (m.NODENUM(node) == 20) road = &kNorth;
        if (m.NODENUM(node) == 30) road = &kSouth;
      }
      best.cost = cost;
      best.road = road;
    }
  return best;
}

// Iteration k moved the cell from `before` to `after`: the entry of the
// road the search found cheaper (added when new, from 0) took the step's share of the cars and of
// the probability, every other entry kept the rest of its own.
void check_step(const CellState& before, const CellState& after, int32_t k,
                const OriginPick& pick) {
  ASSERT_LT(pick.cost, 2000000.0f);
  ASSERT_NE(pick.road, nullptr);
  const std::vector<int>& cheaper = *pick.road;
  std::vector<Entry> expect = before.entries;
  size_t target = 0;
  while (target < expect.size() && expect[target].nodes != cheaper) ++target;
  if (target == expect.size()) expect.push_back({cheaper, 0.0f, 0});
  const double step = 1.0 / (k + 1);
  ASSERT_EQ(after.entries.size(), expect.size());
  for (size_t e = 0; e < expect.size(); ++e) {
    SCOPED_TRACE(e);
    const bool gains = e == target;
    EXPECT_EQ(after.entries[e].nodes, expect[e].nodes);
    EXPECT_NEAR(after.entries[e].prob, (1.0 - step) * expect[e].prob + step * gains, 1e-6);
    // The counts are truncated: what each iteration cuts off stays lost.
    const float cars =
        static_cast<float>((1.0 - step) * expect[e].numveh + step * (gains ? after.vehicles : 0));
    EXPECT_EQ(after.entries[e].numveh, static_cast<int32_t>(cars));
  }
  EXPECT_EQ(after.cumulative.back(), 1.0f);
}

// The cars of a cell draw each entry about as often as its probability
// says: within four standard deviations of the binomial count.
void check_draws(const CellState& s) {
  int drawn = 0;
  for (size_t e = 0; e < s.entries.size(); ++e) {
    const double p = s.entries[e].prob, n = s.vehicles;
    const int got =
        s.picks.count(static_cast<int32_t>(e + 1)) ? s.picks.at(static_cast<int32_t>(e + 1)) : 0;
    drawn += got;
    EXPECT_LE(std::fabs(got - n * p), 4.0 * std::sqrt(n * p * (1.0 - p)) + 0.5) << e;
  }
  EXPECT_EQ(drawn, s.vehicles);
}

// A policy file's cell (zone 1, destination 2, interval t) lists the
// cell's entries: vehicles, probability to four decimals and the nodes
// between the virtual ends.
void check_listed(const std::vector<std::string>& file, int32_t t, const CellState& s) {
  const auto listed = cell_paths(file, 1, 2, t);
  ASSERT_EQ(listed.size(), s.entries.size());
  for (size_t e = 0; e < listed.size(); ++e) {
    EXPECT_EQ(listed[e].vehicles, s.entries[e].numveh);
    EXPECT_NEAR(listed[e].share, s.entries[e].prob, 5e-5);
    const auto& n = s.entries[e].nodes;
    EXPECT_EQ(listed[e].nodes, std::vector<int>(n.begin() + 1, n.end() - 1));
  }
}

TEST(PolicyIterationRun, CellPoliciesMoveAStepTowardsTheCheaperRoadAndTheCarsFollowThem) {
  constexpr int kIterations = 10;
  TestModel t;
  copy_example(t, "small");
  t.dir.write("network.dat", edit_links(t.dir.read("network.dat"), two_roads(false, 120)));
  t.dir.write("system.dat", iterative_system(30, kIterations, 0, 10, 100));
  auto trips = trip_group(40, 3, 1, 1, kNorthRoad, 8, 0.0);
  for (const auto& r : trip_group(40, 3, 1, 1, kNorthRoad, 8, 10.0)) trips.push_back(r);
  t.dir.write("vehicle.dat", vehicle_file(trips));
  t.dir.write("path.dat", path_file(trips));
  Model& m = t.m();
  m.GPSFLAG = 1;
  // Each iteration's start sees the last iteration's policies and the
  // costs and draws of the run that followed it.
  std::vector<std::vector<CellState>> at;
  auto snap = [&at](Model& mm) {
    at.push_back({cell_state(mm, ue_lov(mm), 1, 3, 1), cell_state(mm, ue_lov(mm), 2, 3, 1)});
  };
  // The search's picks of iteration k, read once the member is done and
  // before the search storage goes (only this class runs, so that comes
  // next).
  std::vector<std::array<OriginPick, 2>> picks;
  bool searched = false;
  m.on_call = [&](Model& mm, const std::string& name) {
    if (name == "UEASSIGN_LOV_GPS") {
      snap(mm);
      searched = true;
    } else if (name == "DEALLOCATE_KSP1" && searched) {
      picks.push_back({origin_pick(mm, 1), origin_pick(mm, 2)});
      searched = false;
    }
  };
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  snap(m);
  ASSERT_EQ(at.size(), static_cast<size_t>(kIterations + 1));
  ASSERT_EQ(picks.size(), static_cast<size_t>(kIterations));

  // The first run's policies: each interval's cars on the road then best.
  ASSERT_EQ(at[0][0].entries.size(), 1u);
  EXPECT_EQ(at[0][0].entries[0].nodes, kNorth);
  ASSERT_EQ(at[0][1].entries.size(), 1u);
  EXPECT_EQ(at[0][1].entries[0].nodes, kSouth);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(at[0][c].vehicles, 40);
    EXPECT_EQ(at[0][c].entries[0].prob, 1.0f);
    EXPECT_EQ(at[0][c].entries[0].numveh, 40);
  }
  for (int32_t k = 1; k <= kIterations; ++k)
    for (int c = 0; c < 2; ++c) {
      SCOPED_TRACE("iteration " + std::to_string(k) + " interval " + std::to_string(c + 1));
      check_step(at[k - 1][c], at[k][c], k, picks[k - 1][c]);
      check_draws(at[k][c]);
    }

  const std::vector<float> violation = violations(t.dir);
  ASSERT_EQ(violation.size(), static_cast<size_t>(kIterations));
  // Iteration 1: the second interval's 40 cars, half on the new road:
  // 20 + 20.
  EXPECT_EQ(violation[0], 40.0f);
  EXPECT_LT(violation.back(), violation.front());

  // The file the last iteration wrote (the end of the program leaves it,
  // as this form keeps no vehicle lists) lists what each cell's policy
  // holds.
  for (int32_t ti = 1; ti <= 2; ++ti) {
    SCOPED_TRACE("file, interval " + std::to_string(ti));
    check_listed(t.dir.lines("RPUELOV.dat"), ti, at.back()[static_cast<size_t>(ti - 1)]);
  }
}

// Both user classes in both occupancies: each iteration runs the four
// members in the driver's order, each on its own class's cells.
TEST(PolicyIterationRun, AllFourMembersRunEveryIterationOnTheirOwnCells) {
  constexpr int kIterations = 3;
  TestModel t;
  copy_example(t, "small");
  t.dir.write("network.dat", edit_links(t.dir.read("network.dat"), two_roads(true, 120)));
  t.dir.write("system.dat", iterative_system(30, kIterations, 0, 10, 100));
  // Per class: user class, vehicle type, occupancy.
  const std::vector<std::array<int, 3>> classes = {{3, 1, 1}, {3, 3, 2}, {2, 1, 1}, {2, 3, 2}};
  std::vector<Trip> trips;
  for (double start : {0.0, 10.0})
    for (const auto& c : classes)
      for (const auto& r : trip_group(10, c[0], c[1], c[2], kNorthRoad, 10, start))
        trips.push_back(r);
  t.dir.write("vehicle.dat", vehicle_file(trips));
  t.dir.write("path.dat", path_file(trips));
  Model& m = t.m();
  m.GPSFLAG = 1;
  const std::vector<ClassTables> tables = {
      ue_lov(m),
      {&m.NUMUEPATH_HOV, &m.UEPOLICY_HOV, &m.UEPATH_HOV, &m.UEACCUPROB_HOV, &m.UENXZ_HOV,
       &m.MUCPATH_HOV_ARRAY},
      {&m.NUMSOPATH_LOV, &m.SOPOLICY_LOV, &m.SOPATH_LOV, &m.SOACCUPROB_LOV, &m.SONXZ_LOV,
       &m.MUCPATH_LOV_ARRAY},
      {&m.NUMSOPATH_HOV, &m.SOPOLICY_HOV, &m.SOPATH_HOV, &m.SOACCUPROB_HOV, &m.SONXZ_HOV,
       &m.MUCPATH_HOV_ARRAY},
  };
  const std::vector<std::string> files = {"RPUELOV.dat", "RPUEHOV.dat", "RPSOLOV.dat",
                                          "RPSOHOV.dat"};
  const std::vector<std::string> names = {"UEASSIGN_LOV_GPS", "UEASSIGN_HOV_GPS",
                                          "SOASSIGN_LOV_GPS", "SOASSIGN_HOV_GPS"};
  // As a member starts, its file shows what its call of the iteration
  // before wrote (its class's policies have not changed since, while the
  // other members rewrote their own files, two of them on its unit); at
  // the first iteration the file is still empty.
  std::vector<std::string> members;
  m.on_call = [&](Model& mm, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return;
    members.push_back(name);
    const size_t c = static_cast<size_t>(it - names.begin());
    const auto before = std::count(members.begin(), members.end(), name);
    SCOPED_TRACE(name + " call " + std::to_string(before));
    if (before == 1) {
      EXPECT_EQ(t.dir.read(files[c]), "");
      return;
    }
    for (int32_t ti = 1; ti <= 2; ++ti)
      check_listed(t.dir.lines(files[c]), ti,
                   cell_state(mm, tables[c], ti, classes[c][0], classes[c][2]));
  };
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");

  std::vector<std::string> expect;
  for (int k = 0; k < kIterations; ++k)
    for (const std::string& n : names) expect.push_back(n);
  EXPECT_EQ(members, expect);

  for (size_t c = 0; c < classes.size(); ++c)
    for (int32_t ti = 1; ti <= 2; ++ti) {
      SCOPED_TRACE(std::to_string(c) + " " + std::to_string(ti));
      const CellState s = cell_state(m, tables[c], ti, classes[c][0], classes[c][2]);
      EXPECT_EQ(s.vehicles, 10);
      ASSERT_FALSE(s.entries.empty());
      // Every iteration moved the probabilities by a step of its own: they
      // still add up to 1, and the cars drew from them.
      float sum = 0.0f;
      for (const Entry& e : s.entries) {
        EXPECT_TRUE(e.nodes == kNorth || e.nodes == kSouth);
        sum += e.prob;
      }
      EXPECT_NEAR(sum, 1.0f, 1e-6);
      EXPECT_EQ(s.cumulative.back(), 1.0f);
      check_draws(s);
      // Its member's file, rewritten by the last iteration (two members
      // share each unit, one after the other), lists this class's policy.
      SCOPED_TRACE(files[c]);
      check_listed(t.dir.lines(files[c]), ti, s);
    }
}

}  // namespace
}  // namespace mervalton::testing
