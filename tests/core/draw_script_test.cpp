// The scripted generator values that tests of the random choices rely on:
// every scripted value comes back exactly, in order, through RAN1 itself.
#include "draw_script.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/random.h"

namespace mervalton::testing {
namespace {

TEST(DrawScript, TheNextDrawsReturnTheScriptedValuesInOrder) {
  // The ends of the range, values either side of common boundaries, and
  // a full table's worth, so that the draws reading entries written by
  // earlier draws (from the 25th on) are covered too.
  std::vector<float> us = {0.0f, 1.0f, 0.9999999f, 0.25f, 0.2499999f, 0.5f, 0.75f, 1e-9f};
  // Not every float is a generator value: the fillers are made as RAN1
  // makes its values.
  while (us.size() < kMaxScriptedDraws)
    us.push_back(static_cast<float>(static_cast<int32_t>(us.size()) * 17000017) * 1e-9f);
  Model m;
  m.RAN1_STATE.seeded = true;  // an earlier state the script must override
  m.RAN1_STATE.MA.fill(123456789);
  script_draws(m, us);
  int32_t seed = 7;  // a positive seed of a seeded generator is not used
  for (size_t k = 0; k < us.size(); ++k) {
    EXPECT_EQ(RAN1(m, seed), us[k]) << "draw " << k + 1;
    EXPECT_EQ(draws_taken(m), static_cast<int32_t>(k + 1));
  }
  EXPECT_EQ(seed, 7);
}

TEST(DrawScript, DrawsPastAShortScriptAreZero) {
  Model m;
  script_draws(m, {0.3f, 0.6f});
  int32_t seed = 1;
  EXPECT_EQ(RAN1(m, seed), 0.3f);
  EXPECT_EQ(RAN1(m, seed), 0.6f);
  for (int k = 3; k <= 55; ++k) EXPECT_EQ(RAN1(m, seed), 0.0f) << "draw " << k;
}

}  // namespace
}  // namespace mervalton::testing
