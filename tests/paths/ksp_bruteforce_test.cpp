// The label search against the brute-force reference of ksp_reference.h on
// random networks: every list holds the K cheapest walk costs.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace mervalton::testing
