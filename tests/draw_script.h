// Scripted values of the shared generator RAN1: a test chooses what the
// next draws return (exactly 0.0, exactly 1.0, a value on a share boundary)
// and counts how many draws a routine took, without depending on the seed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/model.h"
#include "model/random.h"

namespace mervalton::testing {

// The most values one script can fix: the generator's table length.
constexpr size_t kMaxScriptedDraws = 55;

// The generator integer (0..999,999,999) whose draw is exactly u, or -1
// when no integer gives u.
inline int32_t ran1_integer_for(float u) {
  const int64_t centre = std::llround(static_cast<double>(u) * 1e9);
  for (int64_t c = std::max<int64_t>(0, centre - 200);
       c <= std::min<int64_t>(999999999, centre + 200); ++c)
    if (static_cast<float>(c) * 1e-9f == u) return static_cast<int32_t>(c);
  return -1;
}

// Sets the generator so that its next draws return the values of us in
// order, whatever seed variable the caller passes (the table counts as
// seeded). Draws beyond the script, up to the 55th, return 0.0.
//
// Each draw replaces table entry p by MA[p] - MA[q] (modulo 10^9), p and q
// stepping round the table 31 apart. Starting at p = 0, q = 31, draw k reads
// entry k and entry 31 + k (k <= 24) or the entry draw k - 24 wrote
// (k >= 25), so the first 55 results fix the table: entries 25..55 first,
// then 1..24 from entries 32..55.
inline void script_draws(Model& m, const std::vector<float>& us) {
  ASSERT_LE(us.size(), kMaxScriptedDraws);
  constexpr int64_t mod = 1000000000;
  std::array<int64_t, 56> want{};  // want[k]: the integer of draw k
  for (size_t k = 0; k < us.size(); ++k) {
    const int32_t c = ran1_integer_for(us[k]);
    ASSERT_GE(c, 0) << "no generator value gives " << us[k];
    want[k + 1] = c;
  }
  std::array<int64_t, 56> a{};
  for (int k = 25; k <= 55; ++k) a[k] = (want[k] + want[k - 24]) % mod;
  for (int k = 1; k <= 24; ++k) a[k] = (want[k] + a[31 + k]) % mod;
  Ran1State& s = m.RAN1_STATE;
  s.seeded = true;
  s.p = 0;
  s.q = 31;
  for (int k = 1; k <= 55; ++k) s.MA[k] = static_cast<int32_t>(a[k]);
}

inline void next_draw_is(Model& m, float u) {
  script_draws(m, {u});
}

// Draws taken since the last script (exact up to 55 draws).
inline int32_t draws_taken(const Model& m) {
  return m.RAN1_STATE.p;
}

}  // namespace mervalton::testing
