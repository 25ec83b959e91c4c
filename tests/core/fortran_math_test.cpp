// Rounding with halves away from zero, truncation toward zero, remainders
// with the dividend's sign.
#include "core/fortran_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace mervalton {
namespace {

TEST(FortranMath, NintAndAnint) {
  // 0.49999999999999994 is the largest double below a half; adding 0.5 to it gives exactly 1.0, so
  // rounding by adding and truncating would return 1. Values beyond the int32 range are held at
  // its ends.
  struct {
    double x;
    int32_t n;
  } cases[] = {{0.5, 1},   {-0.5, -1},         {1.5, 2},
               {2.5, 3},   {-2.5, -3},         {0.49999999999999994, 0},
               {-1.4, -1}, {1e12, 2147483647}, {-1e12, -2147483647 - 1}};
  for (auto c : cases) EXPECT_EQ(NINT(c.x), c.n) << c.x;
  EXPECT_EQ(NINT(0.49999997f), 0);  // x + 0.5 would round up in single precision
  EXPECT_EQ(NINT(2.5f), 3);
  EXPECT_EQ(ANINT(2.5f), 3.0f);
  EXPECT_EQ(ANINT(-2.5), -3.0);
  EXPECT_EQ(ANINT(0.4f), 0.0f);
}

// The library's rounding of x, then the nearest int32 (0 for a NaN): what
// NINT and INT mean.
template <class R>
int32_t library_int32(R r) {
  // The NaN test comes first because both comparisons below are false for a NaN, which would then
  // reach the cast, where the result is undefined.
  if (std::isnan(r)) return 0;
  // As a float the bound becomes 2147483648, so the test must include equality; the largest float
  // below it, 2147483520, still passes to the cast unchanged.
  if (r >= static_cast<R>(2147483647.0)) return std::numeric_limits<int32_t>::max();
  if (r <= static_cast<R>(-2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

// Every halfway case, both signs, the neighbours of each bound and a sweep
// through the float bit patterns: NINT and INT agree with the library's
// round and trunc everywhere.
TEST(FortranMath, NintAndIntAgreeWithTheLibrary) {
  std::vector<float> fs = {0.0f,
                           -0.0f,
                           0.5f,
                           -0.5f,
                           0.49999997f,
                           -0.49999997f,
                           1.5f,
                           8388607.5f,
                           -8388607.5f,
                           8388608.0f,
                           16777217.0f,
                           2147483520.0f,
                           2147483648.0f,
                           -2147483648.0f,
                           -2147483904.0f,
                           3e9f,
                           -3e9f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::denorm_min()};
  // The patterns run through the positive floats, infinity and NaNs and then the negative floats.
  // The odd step varies the low bits of the fraction too, and the bound lies far enough below 2^32
  // that the counter cannot wrap round.
  for (uint32_t bits = 0; bits < 0xff800000u; bits += 4099u) {
    const float x = std::bit_cast<float>(bits);
    fs.push_back(x);
    fs.push_back(-x);
    fs.push_back(std::nextafter(x, 0.0f));
  }
  // Quarters from -500 to 500 are exact in binary, so each half in that range is a true tie.
  for (int32_t k = -2000; k <= 2000; ++k) fs.push_back(static_cast<float>(k) / 4.0f);
  for (const float x : fs) {
    ASSERT_EQ(NINT(x), library_int32(std::round(x))) << x;
    ASSERT_EQ(INT(x), library_int32(std::trunc(x))) << x;
  }
  // 2147483646.5 rounds to 2147483647, which just fits, while 2147483647.9 rounds to 2147483648
  // and is held at the maximum.
  std::vector<double> ds = {0.49999999999999994,
                            -0.49999999999999994,
                            2147483646.5,
                            2147483646.4999998,
                            -2147483647.5,
                            -2147483647.4999998,
                            2147483647.0,
                            2147483647.9,
                            -2147483648.0,
                            -2147483648.9,
                            -2147483649.0,
                            1e300,
                            std::numeric_limits<double>::quiet_NaN()};
  // This sweep stops below infinity and covers positive patterns only, so the negative values come
  // from -x.
  for (uint64_t bits = 0; bits < 0x7ff0000000000000ull; bits += 0x0000123456789abcull) {
    const double x = std::bit_cast<double>(bits);
    ds.push_back(x);
    ds.push_back(-x);
  }
  for (int32_t k = -2000; k <= 2000; ++k) ds.push_back(static_cast<double>(k) / 4.0);
  for (const double x : ds) {
    ASSERT_EQ(NINT(x), library_int32(std::round(x))) << x;
    ASSERT_EQ(INT(x), library_int32(std::trunc(x))) << x;
  }
}

TEST(FortranMath, TruncationAndRemainders) {
  EXPECT_EQ(INT(-1.7f), -1);
  EXPECT_EQ(INT(1.9999999), 1);
  EXPECT_EQ(AINT(-2.5f), -2.0f);
  // The quotient -7 / 3 is truncated to -2, which leaves -7 + 6 = -1.
  EXPECT_EQ(MOD(-7, 3), -1);
  EXPECT_EQ(MOD(7, -3), 1);
  EXPECT_EQ(MOD(-7.5f, 2.0f), -1.5f);
  // MODULO takes the quotient rounded down, -3, which leaves -7 + 9 = 2, with the sign of the
  // divisor.
  EXPECT_EQ(MODULO(-7, 3), 2);
  EXPECT_EQ(FLOOR(-0.5f), -1);
  EXPECT_EQ(CEILING(0.25), 1);
}

}  // namespace
}  // namespace mervalton
