// The label search against the brute-force reference of ksp_reference.h on
// random networks: every list holds the K cheapest walk costs; and the
// comparison, shown able to catch a broken step.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "ksp_reference.h"

namespace mervalton::testing {
namespace {

class KspBruteForce : public ::testing::TestWithParam<int> {};

TEST_P(KspBruteForce, ListsHoldTheKCheapestWalkCosts) {
  const uint32_t seed = static_cast<uint32_t>(GetParam());
  const RandomCase c = random_case(seed);
  PathTestModel tm;
  Model& m = tm.m();
  set_up_random(m, c, seed);
  KSPCOST_INIT(m);
  KSPCOST_CALCULATE(m);

  WalkCosts W = cheapest_walk_costs(m, c);
  for (int32_t j = 1; j < c.n; ++j)
    for (int32_t t = 1; t <= c.P; ++t)
      for (int32_t b = 1; b <= indegree(m, j) + 1; ++b) expect_list(m, j, t, b, W[{j, t, b}]);
  for (bool f : m.UPDATE) EXPECT_FALSE(f);
}

INSTANTIATE_TEST_SUITE_P(Seeds, KspBruteForce, ::testing::Range(1, 81));

// The failures the comparison above reports for the lists of a search
// against the walk costs W, caught so that they do not fail the caller.
size_t comparison_failures(const Model& m, const RandomCase& c, WalkCosts W) {
  ::testing::TestPartResultArray caught;
  {
    ::testing::ScopedFakeTestPartResultReporter trap(&caught);
    for (int32_t j = 1; j < c.n; ++j)
      for (int32_t t = 1; t <= c.P; ++t)
        for (int32_t b = 1; b <= indegree(m, j) + 1; ++b) expect_list(m, j, t, b, W[{j, t, b}]);
  }
  return static_cast<size_t>(caught.size());
}

// A comparison that passed whatever the search did would prove nothing. On
// the same seeds: a reference with one term of its step made wrong gives
// other lists on many seeds, and on every one of them the comparison with
// the (right) search fails; so does a search whose result has one label's
// cost raised by the least step of a float, or one label's successor
// moved to another path interval.
TEST(KspBruteForceComparison, CatchesABrokenStep) {
  // Each broken term must show on a good share of the 80 networks, not on
  // a few: half of them, or a quarter for the arrival interval, which only
  // the networks of three path intervals (about half) can show.
  const struct {
    BrokenStep step;
    const char* name;
    int least_networks;
  } broken[] = {{BrokenStep::MarginalOfNextSlot, "marginal time of the next slot", 40},
                {BrokenStep::ArrivalOneLater, "arrival one interval later", 20},
                {BrokenStep::PriceLeftOut, "price left out", 40}};
  int changed[std::size(broken)] = {};
  int perturbed_costs = 0, perturbed_intervals = 0;
  for (uint32_t seed = 1; seed <= 80; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    const RandomCase c = random_case(seed);
    PathTestModel tm;
    Model& m = tm.m();
    set_up_random(m, c, seed);
    KSPCOST_INIT(m);
    KSPCOST_CALCULATE(m);
    const WalkCosts right = cheapest_walk_costs(m, c);
    ASSERT_EQ(comparison_failures(m, c, right), 0u);

    for (size_t k = 0; k < std::size(broken); ++k) {
      const WalkCosts wrong = cheapest_walk_costs(m, c, broken[k].step);
      if (wrong == right) continue;  // the term changes no list of this network
      ++changed[k];
      EXPECT_GT(comparison_failures(m, c, wrong), 0u) << broken[k].name;
    }

    // The first list of node 1 that holds a label, its first label changed.
    int32_t lt = 0, lb = 0;
    for (int32_t t = 1; t <= c.P && lt == 0; ++t)
      for (int32_t b = 1; b <= indegree(m, 1) + 1 && lt == 0; ++b)
        if (m.FIRSTGOODLABEL(1, t, b) >= 1) {
          lt = t;
          lb = b;
        }
    if (lt == 0) continue;
    float& cost = m.LABELCOST(1, lt, 1, lb);
    const float kept = cost;
    cost = std::nextafter(kept, 3.0e38f);
    EXPECT_GT(comparison_failures(m, c, right), 0u) << "cost raised";
    cost = kept;
    ++perturbed_costs;
    if (c.P > 1) {
      int16_t& T = m.PATHPOINTER(1, lt, 1, lb).interval;
      const int16_t kept_T = T;
      T = static_cast<int16_t>(T % c.P + 1);
      EXPECT_GT(comparison_failures(m, c, right), 0u) << "successor's interval";
      T = kept_T;
      ++perturbed_intervals;
    }
  }
  for (size_t k = 0; k < std::size(broken); ++k)
    EXPECT_GE(changed[k], broken[k].least_networks) << broken[k].name;
  EXPECT_GE(perturbed_costs, 40);
  EXPECT_GE(perturbed_intervals, 20);
}

}  // namespace
}  // namespace mervalton::testing
