// The model's two uniform generators. RAN1, a subtractive generator over a
// table of 55 values, drives the stochastic choices (vehicle generation,
// path ranks, en-route switching, assignment path choice); the second, a
// combined multiplicative generator of two streams, rounds fractional
// capacities and decides detour-sign compliance. Same seed, same numbers.
#pragma once

#include <array>
#include <cstdint>

namespace mervalton {

struct Model;

// State of one subtractive generator. MA[1..55] is the table (MA[0] unused).
struct Ran1State {
  std::array<int32_t, 56> MA{};
  int32_t p = 0;  // position of the value the last draw replaced
  int32_t q = 0;  // position of the value subtracted
  bool seeded = false;
};

struct RandomState {
  Ran1State RAN1_STATE;
  Ran1State RAN2_STATE;
  Ran1State RAN3_STATE;
  // The second generator's two streams, before any seeding at their
  // largest values.
  int32_t CMG_S1 = 2147483562;
  int32_t CMG_S2 = 2147483398;
};

// Draws a number in 0.0..1.0 (both ends possible). A negative seed, or the
// first call of the program, fills the table from the seed and sets the
// seed variable to 1.
float RAN1(Model& m, int32_t& seed);
float RAN2(Model& m, int32_t& seed);
float RAN3(Model& m, int32_t& seed);

// True when filling the table from this seed keeps every value in
// 0..999,999,999; other seeds would make draws fall outside 0..1.
bool ran1_seed_is_sound(int64_t seed);

// Sets the five seed variables to RANDSEED + 1 .. + 5. A RANDSEED that
// would make one of them unusable stops the run with a message on
// "scenario.dat".
void set_seed_variables(Model& m);

// One draw of the second generator, strictly between 0 and 1.
float second_generator_draw(Model& m);
// Seeds the second generator from two values (read as signed 32-bit).
void seed_second_generator(Model& m, int32_t a, int32_t b);
// The seeding of every run: from (seed, 0), or from the clock when seed is
// 0 so that such runs differ.
void seed_second_generator(Model& m, int32_t seed);

// value := one draw of the second generator; `extra` is not used.
void KOLT_RANDOM_NUMBER(Model& m, float& value, int32_t extra);

}  // namespace mervalton
