// The fast paths of the real-number fields must agree with the exact
// decimal expansion on every value, halves included.
#include "core/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace mervalton {
namespace {

TEST(NumberFormat, FastFixedAgreesWithExactExpansion) {
  std::mt19937_64 gen(12345);
  std::uniform_real_distribution<double> mag(-6.0, 9.0);
  for (int i = 0; i < 200000; ++i) {
    int d = static_cast<int>(gen() % 7);
    double x;
    switch (i % 4) {
      case 0:  // arbitrary doubles
        x = std::pow(10.0, mag(gen));
        break;
      case 1:  // single-precision values, as most outputs are
        x = static_cast<float>(std::pow(10.0, mag(gen)));
        break;
      case 2:  // exact halves and quarters, where rounding must go away from zero
        x = static_cast<double>(gen() % 200000) / 8.0;
        break;
      default:  // whole numbers
        x = static_cast<double>(gen() % 100000000);
    }
    std::string fast;
    append_fixed(fast, x, 0, d);
    ASSERT_EQ(fast, fixed_digits(x, d)) << x << " d=" << d;
  }
  // Any finite double, subnormal ones and those past 64 bits of scaled
  // digits included, with up to 16 decimals, as the free-format reals ask.
  for (int i = 0; i < 100000; ++i) {
    const uint64_t bits = gen();
    double x = 0.0;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    const int d = static_cast<int>(gen() % 17);
    std::string fast;
    append_fixed(fast, x, 0, d);
    const std::string digits = fixed_digits(x, d);
    // A value that rounds to zero is written without its sign.
    const bool minus = std::signbit(x) && digits.find_first_not_of("0.") != std::string::npos;
    ASSERT_EQ(fast, (minus ? "-" : "") + digits) << x << " d=" << d;
  }
}

TEST(NumberFormat, HalvesGoAwayFromZero) {
  std::string s;
  append_fixed(s, 0.125, 5, 2);
  append_fixed(s, 2.5, 3, 0);
  append_fixed(s, -0.375, 6, 2);
  append_fixed(s, 12.0, 4, 0);
  EXPECT_EQ(s, " 0.13 3. -0.38 12.");
}

}  // namespace
}  // namespace mervalton
