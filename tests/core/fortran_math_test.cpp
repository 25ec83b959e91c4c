// Rounding with halves away from zero, truncation toward zero, remainders
// with the dividend's sign.
#include "core/fortran_math.h"

#include <gtest/gtest.h>

namespace mervalton {
namespace {

TEST(FortranMath, NintAndAnint) {
  struct {
    double x;
    int32_t n;
  } cases[] = {{0.5, 1}, {-0.5, -1}, {1.5, 2}, {2.5, 3}, {-2.5, -3}, {0.49999999999999994, 0},
               {-1.4, -1}, {1e12, 2147483647}, {-1e12, -2147483647 - 1}};
  for (auto c : cases) EXPECT_EQ(NINT(c.x), c.n) << c.x;
  EXPECT_EQ(NINT(0.49999997f), 0);  // x + 0.5 would round up in single precision
  EXPECT_EQ(NINT(2.5f), 3);
  EXPECT_EQ(ANINT(2.5f), 3.0f);
  EXPECT_EQ(ANINT(-2.5), -3.0);
  EXPECT_EQ(ANINT(0.4f), 0.0f);
}

TEST(FortranMath, TruncationAndRemainders) {
  EXPECT_EQ(INT(-1.7f), -1);
  EXPECT_EQ(INT(1.9999999), 1);
  EXPECT_EQ(AINT(-2.5f), -2.0f);
  EXPECT_EQ(MOD(-7, 3), -1);
  EXPECT_EQ(MOD(7, -3), 1);
  EXPECT_EQ(MOD(-7.5f, 2.0f), -1.5f);
  EXPECT_EQ(MODULO(-7, 3), 2);
  EXPECT_EQ(FLOOR(-0.5f), -1);
  EXPECT_EQ(CEILING(0.25), 1);
}

}  // namespace
}  // namespace mervalton
