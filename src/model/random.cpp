// Uniform random numbers. RAN1's table state goes on across the runs of an
// iterative assignment; the second generator is seeded again in every run.
#include "model/random.h"

#include <cstdlib>
#include <limits>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/model.h"

namespace mervalton {

namespace {

constexpr int64_t mbig = 1000000000;
constexpr int64_t mseed = 161803398;
// Seeds whose magnitude is at most the seed constant always fill the table
// within range; the message offers that range.
constexpr int64_t always_sound = mseed;

constexpr int64_t int32_lo = std::numeric_limits<int32_t>::min();
constexpr int64_t int32_hi = std::numeric_limits<int32_t>::max();

// Fills the table from the seed, in 64 bits. False when a value leaves
// 0..999,999,999 at the end, or any step leaves the 32-bit range (where
// the 32-bit arithmetic of the generator has no defined result).
bool fill_table(int64_t seed, std::array<int32_t, 56>& out) {
  std::array<int64_t, 56> ma{};
  bool fits = true;
  auto keep = [&](int64_t v) {
    if (v < int32_lo || v > int32_hi) fits = false;
    return v;
  };
  const int64_t magnitude = seed < 0 ? -seed : seed;
  int64_t mj = (mseed - magnitude) % mbig;  // truncating: negative for large seeds
  ma[55] = mj;
  int64_t mk = 1;
  for (int i = 1; i <= 54; ++i) {
    const int ii = (21 * i) % 55;
    ma[ii] = mk;
    mk = keep(mj - mk);
    if (mk < 0) mk += mbig;
    mj = ma[ii];
  }
  for (int pass = 0; pass < 4; ++pass) {
    for (int i = 1; i <= 55; ++i) {
      ma[i] = keep(ma[i] - ma[1 + (i + 30) % 55]);
      if (ma[i] < 0) ma[i] += mbig;
    }
  }
  for (int i = 1; i <= 55; ++i) {
    if (ma[i] < 0 || ma[i] >= mbig) fits = false;
    out[i] = static_cast<int32_t>(ma[i]);  // only used when everything fits
  }
  return fits;
}

float subtractive_draw(Model& m, Ran1State& s, int32_t& seed) {
  if (seed < 0 || !s.seeded) {
    s.seeded = true;
    if (!fill_table(seed, s.MA)) {
      STOP_RUN(m, free_line("The random seed", seed,
                            "drives the random generator out of its range 0 to 1"));
    }
    s.p = 0;
    s.q = 31;
    seed = 1;
  }
  if (++s.p == 56) s.p = 1;
  if (++s.q == 56) s.q = 1;
  int32_t mj = s.MA[s.p] - s.MA[s.q];  // both in 0..999,999,999
  if (mj < 0) mj += static_cast<int32_t>(mbig);
  s.MA[s.p] = mj;
  // One single-precision conversion and one single-precision product: a
  // value of 999,999,968 or more gives exactly 1.0.
  return static_cast<float>(mj) * 1e-9f;
}

int32_t seed_word(int32_t v, int32_t top, int32_t shift) {
  const int64_t a = v;
  if (a == 0) return top;
  if (a >= 1 && a <= top) return v;
  if (a > top) return static_cast<int32_t>(a - top);
  if (a >= -(shift - 1)) return static_cast<int32_t>(a + shift);
  return static_cast<int32_t>(a + static_cast<int64_t>(top) + shift);
}

}  // namespace

float RAN1(Model& m, int32_t& seed) {
  return subtractive_draw(m, m.RAN1_STATE, seed);
}
float RAN2(Model& m, int32_t& seed) {
  return subtractive_draw(m, m.RAN2_STATE, seed);
}
float RAN3(Model& m, int32_t& seed) {
  return subtractive_draw(m, m.RAN3_STATE, seed);
}

bool ran1_seed_is_sound(int64_t seed) {
  std::array<int32_t, 56> ma{};
  return fill_table(seed, ma);
}

void set_seed_variables(Model& m) {
  int32_t* const vars[] = {&m.SEED_GEN, &m.SEED_UELOV, &m.SEED_UEHOV, &m.SEED_SOLOV, &m.SEED_SOHOV};
  for (int k = 1; k <= 5; ++k) {
    const int64_t s = static_cast<int64_t>(m.RANDSEED) + k;
    if (s > int32_hi || !ran1_seed_is_sound(s)) {
      STOP_RUN(m, "Error! scenario.dat",
               free_line("The random seed", m.RANDSEED,
                         "would drive the random generator out of its range 0 to 1"),
               free_line("use a seed from", static_cast<int32_t>(-always_sound - 1), "to",
                         static_cast<int32_t>(always_sound - 5)));
    }
  }
  for (int k = 1; k <= 5; ++k) *vars[k - 1] = m.RANDSEED + k;
}

float second_generator_draw(Model& m) {
  // Schrage's form keeps every product within 32 bits.
  int32_t s1 = m.CMG_S1;
  int32_t k = s1 / 53668;
  s1 = 40014 * (s1 - k * 53668) - k * 12211;
  if (s1 < 0) s1 += 2147483563;
  int32_t s2 = m.CMG_S2;
  k = s2 / 52774;
  s2 = 40692 * (s2 - k * 52774) - k * 3791;
  if (s2 < 0) s2 += 2147483399;
  m.CMG_S1 = s1;
  m.CMG_S2 = s2;
  int32_t z = s1 - s2;
  if (z <= 0) z += 2147483562;
  return static_cast<float>(z) * 4.656612873077392578125e-10f;  // 2^-31
}

void seed_second_generator(Model& m, int32_t a, int32_t b) {
  m.CMG_S1 = seed_word(a, 2147483562, 172);
  m.CMG_S2 = seed_word(b, 2147483398, 500);
}

void seed_second_generator(Model& m, int32_t seed) {
  if (seed != 0) {
    seed_second_generator(m, seed, 0);
    return;
  }
  const ClockReading c = m.platform.clock();
  // Wall-clock seconds and elapsed milliseconds, folded into 32 bits.
  const auto a =
      static_cast<int32_t>(static_cast<uint32_t>(c.wall_seconds * 1000 + c.elapsed_milliseconds));
  const auto b =
      static_cast<int32_t>(static_cast<uint32_t>(c.elapsed_milliseconds * 7919 + c.wall_seconds));
  seed_second_generator(m, a, b);
}

void KOLT_RANDOM_NUMBER(Model& m, float& value, int32_t /*extra*/) {
  value = second_generator_draw(m);
}

}  // namespace mervalton
