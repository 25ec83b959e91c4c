// The two uniform generators: exact first draws for fixed seeds, the
// seeding rules, the ends of RAN1's range and the refusal of seeds that
// would drive RAN1 out of it.
//
// The expected draws were computed apart from the program, by this script
// (Python 3, a plain transcription of the generators' steps; f32 rounds a
// double to single precision, so each product below is the exact
// single-precision product of two single-precision values):
//
//   import struct
//   def f32(x): return struct.unpack('f', struct.pack('f', x))[0]
//   MBIG = 1000000000
//   def seed_table(seed):
//       d = 161803398 - abs(seed)
//       mj = d if d >= 0 else -((-d) % MBIG)        # truncating remainder
//       MA = [0] * 56; MA[55] = mj; mk = 1
//       for i in range(1, 55):
//           ii = (21 * i) % 55; MA[ii] = mk; mk = mj - mk
//           if mk < 0: mk += MBIG
//           mj = MA[ii]
//       for k in range(4):
//           for i in range(1, 56):
//               MA[i] -= MA[1 + (i + 30) % 55]
//               if MA[i] < 0: MA[i] += MBIG
//       return MA
//   def ran1(seed, n):
//       MA = seed_table(seed); p, q = 0, 31; out = []
//       for _ in range(n):
//           p = p % 55 + 1; q = q % 55 + 1
//           mj = MA[p] - MA[q]
//           if mj < 0: mj += MBIG
//           MA[p] = mj; out.append((mj, f32(f32(mj) * f32(1e-9))))
//       return out
//   def second(s1, s2, n):
//       out = []
//       for _ in range(n):
//           s1 = 40014 * s1 % 2147483563; s2 = 40692 * s2 % 2147483399
//           z = s1 - s2
//           if z <= 0: z += 2147483562
//           out.append((s1, s2, f32(f32(z) * 2.0 ** -31)))
//       return out
//
// The seed range was checked the same way in C over every seed from 0 to
// 251,331,800: every |seed| up to 161,803,398 keeps the table within
// 0..999,999,999; 202,094,457 is the first that does not (its table holds
// -452,868), and about a third of the seeds above 251 million fail too.
#include "model/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "test_support.h"

namespace mervalton {
namespace {

using testing::TestModel;

struct Draw {
  int32_t mj;
  float value;
};

TEST(Ran1, FirstDrawsForFixedSeeds) {
  struct Case {
    int32_t seed;
    std::vector<Draw> draws;
  };
  const std::vector<Case> cases{
      {1,
       {{298227348, 0.29822733998298645f},
        {715119168, 0.7151191234588623f},
        {33021107, 0.03302110731601715f}}},
      {12345,
       {{860606660, 0.8606066107749939f},
        {925464728, 0.9254646897315979f},
        {418061483, 0.4180614650249481f}}},
      // 0 on the very first call seeds with mj = 161,803,398.
      {0,
       {{533923850, 0.5339238047599792f},
        {323008803, 0.32300880551338196f},
        {401103978, 0.4011039435863495f}}},
      // Above the seed constant, but still a sound table.
      {202094456, {{181130938, 0.18113094568252563f}, {229645243, 0.229645237326622f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    TestModel t;
    int32_t seed = c.seed;
    for (size_t k = 0; k < c.draws.size(); ++k) {
      EXPECT_EQ(RAN1(t.m(), seed), c.draws[k].value);
      EXPECT_EQ(t.m().RAN1_STATE.MA[k + 1], c.draws[k].mj);  // the value just replaced
      EXPECT_EQ(seed, 1);
    }
  }
}

TEST(Ran1, OneStateForEverySeedVariableUntilANegativeSeed) {
  TestModel t;
  Model& m = t.m();
  int32_t gen = 1, other = 7;
  EXPECT_EQ(RAN1(m, gen), 0.29822733998298645f);
  // A later call with another variable of 0 or more only draws.
  EXPECT_EQ(RAN1(m, other), 0.7151191234588623f);
  EXPECT_EQ(other, 7);
  int32_t zero = 0;
  EXPECT_EQ(RAN1(m, zero), 0.03302110731601715f);
  EXPECT_EQ(zero, 0);
  // A negative variable seeds again from its magnitude and becomes 1.
  int32_t again = -1;
  EXPECT_EQ(RAN1(m, again), 0.29822733998298645f);
  EXPECT_EQ(again, 1);
  // The copies keep their own state.
  int32_t s2 = 12345;
  EXPECT_EQ(RAN2(m, s2), 0.8606066107749939f);
  int32_t s3 = 1;
  EXPECT_EQ(RAN3(m, s3), 0.29822733998298645f);
  EXPECT_EQ(RAN1(m, gen), 0.7151191234588623f);
}

TEST(Ran1, EndsOfTheRange) {
  // mj is MA(1) - MA(32) on the first draw after a seeding.
  struct Case {
    int32_t ma1, ma32;
    float value;
  };
  const std::vector<Case> cases{
      {999999968, 0, 1.0f},  // rounds to 1e9 in single precision
      {999999967, 0, 0.9999998807907104f},
      {5, 5, 0.0f},
      {0, 1, 1.0f},  // 999,999,999 after the wrap
  };
  for (const auto& c : cases) {
    TestModel t;
    auto& s = t.m().RAN1_STATE;
    s.seeded = true;
    s.p = 0;
    s.q = 31;
    s.MA[1] = c.ma1;
    s.MA[32] = c.ma32;
    int32_t seed = 3;
    EXPECT_EQ(RAN1(t.m(), seed), c.value) << c.ma1 << " - " << c.ma32;
    EXPECT_EQ(seed, 3);
  }
}

TEST(Ran1, SeedsThatWouldLeaveTheRangeAreRefused) {
  for (int64_t s :
       {int64_t{0}, int64_t{1}, int64_t{161803398}, int64_t{202094456}, int64_t{-202094456}})
    EXPECT_TRUE(ran1_seed_is_sound(s)) << s;
  for (int64_t s :
       {int64_t{202094457}, int64_t{-202094457}, int64_t{2147483647}, int64_t{2147483648}})
    EXPECT_FALSE(ran1_seed_is_sound(s)) << s;

  TestModel t;
  t.m().units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  int32_t seed = 202094457;
  EXPECT_THROW(RAN1(t.m(), seed), RunStopped);
}

TEST(SeedVariables, FollowTheScenarioSeedOrStopOnScenarioDat) {
  TestModel t;
  Model& m = t.m();
  m.RANDSEED = 12345;
  set_seed_variables(m);
  EXPECT_EQ(
      (std::vector<int32_t>{m.SEED_GEN, m.SEED_UELOV, m.SEED_UEHOV, m.SEED_SOLOV, m.SEED_SOHOV}),
      (std::vector<int32_t>{12346, 12347, 12348, 12349, 12350}));
  m.RANDSEED = -161803399;  // the lowest always-sound scenario seed
  set_seed_variables(m);
  EXPECT_EQ(m.SEED_GEN, -161803398);

  // 202,094,452 + 5 is the first unsound seed; the largest int32 has no
  // room for + 1 at all.
  for (int32_t bad : {202094452, std::numeric_limits<int32_t>::max()}) {
    SCOPED_TRACE(bad);
    TestModel tb;
    tb.m().units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
    tb.m().RANDSEED = bad;
    try {
      set_seed_variables(tb.m());
      ADD_FAILURE() << "no stop";
    } catch (const RunStopped& e) {
      ASSERT_EQ(e.lines().size(), 3u);
      EXPECT_EQ(e.lines()[0], "Error! scenario.dat");
      EXPECT_EQ(e.lines()[1],
                free_line("The random seed", bad,
                          "would drive the random generator out of its range 0 to 1"));
      EXPECT_EQ(e.lines()[2],
                free_line("use a seed from", int32_t{-161803399}, "to", int32_t{161803393}));
    }
    EXPECT_EQ(tb.m().SEED_GEN, 0);  // nothing set
  }
}

TEST(SecondGenerator, FirstDrawsAndStreams) {
  TestModel t;
  Model& m = t.m();
  // Before any seeding: the largest values of both streams.
  EXPECT_EQ(second_generator_draw(m), 3.9208680391311646e-07f);
  EXPECT_EQ(second_generator_draw(m), 0.025480441749095917f);
  // The run's seeding from a scenario seed other than 0: (seed, 0).
  seed_second_generator(m, 12345);
  const std::vector<std::tuple<int32_t, int32_t, float>> want{
      {493972830, 2147442707, 0.23004305362701416f},
      {390105768, 491644535, 0.9527173042297363f},
      {1781664868, 44073136, 0.8091291785240173f}};
  for (const auto& [s1, s2, v] : want) {
    float x = 0.0f;
    KOLT_RANDOM_NUMBER(m, x, 11);
    EXPECT_EQ(x, v);
    EXPECT_EQ(m.CMG_S1, s1);
    EXPECT_EQ(m.CMG_S2, s2);
  }
  // Seeded again, the run draws the same sequence.
  seed_second_generator(m, 12345);
  EXPECT_EQ(second_generator_draw(m), 0.23004305362701416f);
}

TEST(SecondGenerator, SeedingTable) {
  constexpr int32_t lo = std::numeric_limits<int32_t>::min();
  constexpr int32_t hi = std::numeric_limits<int32_t>::max();
  const std::vector<std::pair<int32_t, int32_t>> first{
      {0, 2147483562}, {1, 1},    {2147483562, 2147483562}, {2147483563, 1}, {hi, 85},
      {-1, 171},       {-171, 1}, {-172, 2147483562},       {lo, 86}};
  const std::vector<std::pair<int32_t, int32_t>> second{
      {0, 2147483398}, {2147483398, 2147483398}, {2147483399, 1}, {hi, 249}, {-1, 499},
      {-499, 1},       {-500, 2147483398},       {lo, 250}};
  TestModel t;
  for (const auto& [a, s1] : first) {
    seed_second_generator(t.m(), a, 5);
    EXPECT_EQ(t.m().CMG_S1, s1) << a;
    EXPECT_EQ(t.m().CMG_S2, 5);
  }
  for (const auto& [b, s2] : second) {
    seed_second_generator(t.m(), 5, b);
    EXPECT_EQ(t.m().CMG_S2, s2) << b;
  }
}

TEST(SecondGenerator, ClockSeedingDiffersWithTheClockAndStaysInsideZeroOne) {
  auto first_draws = [](ClockReading c) {
    TestModel t;
    t.console->clock = c;
    seed_second_generator(t.m(), 0);
    std::vector<float> out;
    for (int i = 0; i < 3; ++i) out.push_back(second_generator_draw(t.m()));
    return out;
  };
  EXPECT_EQ(first_draws({1700000000, 1234}), first_draws({1700000000, 1234}));
  EXPECT_NE(first_draws({1700000000, 1234}), first_draws({1700000001, 1234}));
  EXPECT_NE(first_draws({1700000000, 1234}), first_draws({1700000000, 1235}));

  TestModel t;
  seed_second_generator(t.m(), 1);
  for (int i = 0; i < 200000; ++i) {
    const float x = second_generator_draw(t.m());
    ASSERT_GT(x, 0.0f);
    ASSERT_LT(x, 1.0f);
  }
}

}  // namespace
}  // namespace mervalton
