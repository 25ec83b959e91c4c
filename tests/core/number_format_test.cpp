// The fast paths of the real-number fields must agree with the exact
// decimal expansion on every value, halves included.
#include "core/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "seeded_draws.h"

namespace mervalton {
namespace {

using testing::draw_real;

TEST(NumberFormat, FastFixedAgreesWithExactExpansion) {
  std::mt19937_64 gen(12345);
  auto mag = [&] { return draw_real(gen, -6.0, 9.0); };
  for (int i = 0; i < 200000; ++i) {
    int d = static_cast<int>(gen() % 7);
    double x;
    switch (i % 4) {
      case 0:  // arbitrary doubles
        x = std::pow(10.0, mag());
        break;
      case 1:  // single-precision values, as most outputs are
        x = static_cast<float>(std::pow(10.0, mag()));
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

// A field written into w columns of a buffer of other characters; the
// guards on both sides must survive.
template <class Put>
std::string put_into(int w, Put put) {
  std::string buf(static_cast<size_t>(w) + 2, '#');
  put(buf.data() + 1);
  EXPECT_EQ(buf.front(), '#');
  EXPECT_EQ(buf.back(), '#');
  return buf.substr(1, static_cast<size_t>(w));
}

// The integer fields made for constant widths, by width.
void put_int_of_width(char* f, int64_t v, int w) {
  if (w == 2) put_int_sized<2>(f, v);
  if (w == 4) put_int_sized<4>(f, v);
  if (w == 7) put_int_sized<7>(f, v);
}

// Integer fields: right-justified, asterisks when the digits and sign do not
// fit, as wide as needed for a width of 0.
TEST(NumberFormat, IntegerFieldsByHand) {
  struct Case {
    int64_t v;
    int w;
    const char* want;
  };
  const Case cases[] = {
      {0, 5, "    0"},
      {-42, 5, "  -42"},
      {12345, 5, "12345"},   // fills the field exactly
      {123456, 5, "*****"},  // one digit too many
      {-1234, 4, "****"},    // the sign makes five characters
      {-5, 1, "*"},
      {7, 0, "7"},
      {4294967296, 12, "  4294967296"},  // 2**32, past 32 bits
      {INT64_MAX, 22, "   9223372036854775807"},
      {INT64_MIN, 0, "-9223372036854775808"},  // its magnitude has no int64 of its own
      {5, 41, "                                        5"},  // 40 blanks, then the digit
      {7, 2, " 7"},
      {-7, 2, "-7"},
      {-10, 2, "**"},  // the sign makes three characters
      {100, 2, "**"},
      {-999, 4, "-999"},
      {12345, 4, "****"},
      {-123456, 7, "-123456"},
      {10000000, 7, "*******"},
  };
  for (const Case& c : cases) {
    std::string s = "|";
    append_int(s, c.v, c.w);
    EXPECT_EQ(s, std::string("|") + c.want) << c.v << " w=" << c.w;
    if (c.w > 0) {
      EXPECT_EQ(put_into(c.w, [&](char* f) { put_int(f, c.v, c.w); }), c.want);
    }
    if (c.w == 2 || c.w == 4 || c.w == 7) {
      EXPECT_EQ(put_into(c.w, [&](char* f) { put_int_of_width(f, c.v, c.w); }), c.want)
          << c.v << " w=" << c.w;
    }
  }
}

// Fixed fields worked out from the exact binary value of each literal,
// halves away from zero, the zero before the point dropped only when the
// field has no room for it.
TEST(NumberFormat, FixedFieldsByHand) {
  struct Case {
    double x;
    int w, d;
    const char* want;
  };
  const Case cases[] = {
      {0.0, 7, 2, "   0.00"},
      {-0.0, 7, 2, "   0.00"},    // a zero has no sign
      {-0.004, 7, 2, "   0.00"},  // rounds to zero: no sign either
      // 0.005 is 0.00500000000000000010408... in binary: just above the half.
      {-0.005, 7, 2, "  -0.01"},
      // 2.675 is 2.67499999999999982236...: below the half.
      {2.675, 7, 2, "   2.67"},
      {0.125, 7, 2, "   0.13"},  // a true half goes up
      {-0.125, 7, 2, "  -0.13"},
      // 99.995 is 99.99500000000000454747...: carries into a third digit.
      {99.995, 7, 2, " 100.00"},
      {99.995, 5, 2, "*****"},
      {9999.994, 7, 2, "9999.99"},    // fills the field
      {99999.5, 7, 0, "100000."},     // a true half up to six digits and the point
      {999999.5, 7, 0, "*******"},    // up to 1000000, eight characters
      {-999.99, 7, 2, "-999.99"},     // -999.99000000000000909...
      {-1000.0, 7, 2, "*******"},     // "-1000.00" is eight characters
      {-0.5, 4, 2, "-.50"},           // "-0.50" is one too many: the zero goes
      {0.5, 3, 2, ".50"},
      {0.5, 2, 2, "**"},
      {2.5, 3, 0, " 3."},
      {-2.5, 3, 0, "-3."},
      {0.4, 2, 0, "0."},
      {-0.4, 2, 0, "0."},
      {0.0, 1, 0, "."},  // no room for the zero before the point
      {1e15, 0, 2, "1000000000000000.00"},  // 10**17 scaled: past 32 bits
      {1e18, 0, 2, "1000000000000000000.00"},  // 10**20 scaled: past 64 bits
      {-1e18, 25, 2, "  -1000000000000000000.00"},
      // 0.1 is 0.10000000000000000555...: the 17th decimal rounds up to 1.
      {0.1, 0, 17, "0.10000000000000001"},
      {12.5, 45, 1, "                                         12.5"},  // 41 blanks
  };
  for (const Case& c : cases) {
    std::string s = "|";
    append_fixed(s, c.x, c.w, c.d);
    EXPECT_EQ(s, std::string("|") + c.want) << c.x << " w=" << c.w << " d=" << c.d;
    if (c.w > 0) {
      EXPECT_EQ(put_into(c.w, [&](char* f) { put_fixed(f, c.x, c.w, c.d); }), c.want)
          << c.x << " w=" << c.w << " d=" << c.d;
    }
    if (c.w == 7 && c.d == 2) {
      EXPECT_EQ(put_into(7, [&](char* f) { put_fixed_sized<7, 2>(f, c.x); }), c.want) << c.x;
    }
  }
}

// A field of w columns as the rules read: the exact digits with their sign
// (none for a value that rounds to zero), the zero before the point dropped
// only when the field has no room for it, asterisks when even then the text
// is too wide.
std::string exact_field(double x, int w, int d) {
  const std::string digits = fixed_digits(x, d);
  const std::string sign =
      std::signbit(x) && digits.find_first_not_of("0.") != std::string::npos ? "-" : "";
  std::string text = sign + digits;
  if (static_cast<int>(text.size()) > w && digits.size() > 1 && digits[0] == '0' &&
      digits[1] == '.')
    text = sign + digits.substr(1);
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<size_t>(w), '*');
  return std::string(static_cast<size_t>(w) - text.size(), ' ') + text;
}

// Fields of fixed width, as the large files write them, on values around
// the bounds of the 64-bit rounding (2**-11 and 2**52), halves of the last
// decimal, values that just fill or overflow the field, and both signs.
TEST(NumberFormat, FixedFieldsOfEveryWidthAgreeWithExactExpansion) {
  std::mt19937_64 gen(777);
  auto mag = [&] { return draw_real(gen, -5.0, 17.0); };
  const double edges[] = {0.0,
                          std::ldexp(1.0, -11),
                          std::nextafter(std::ldexp(1.0, -11), 0.0),
                          std::ldexp(1.0, -12),
                          std::ldexp(1.0, 52),
                          std::nextafter(std::ldexp(1.0, 52), 0.0),
                          0.0005,
                          0.005,
                          0.05,
                          0.5,
                          9.995,
                          99.995,
                          999.995,
                          9999.995,
                          4503599627370495.5,
                          1e-300};
  for (int w = 1; w <= 20; ++w) {
    for (int d = 0; d <= 4; ++d) {
      for (int i = 0; i < 1500; ++i) {
        double x;
        if (i < static_cast<int>(std::size(edges))) {
          x = edges[i];
        } else if (i % 3 == 0) {
          x = static_cast<float>(std::pow(10.0, mag()));  // single precision
        } else if (i % 3 == 1) {
          x = static_cast<double>(gen() % 2000000) / 8.0;  // halves and quarters
        } else {
          x = std::pow(10.0, mag());
        }
        if (gen() % 2) x = -x;
        ASSERT_EQ(put_into(w, [&](char* f) { put_fixed(f, x, w, d); }), exact_field(x, w, d))
            << x << " w=" << w << " d=" << d;
        if (d == 2 && (w == 7 || w == 8 || w == 10)) {
          ASSERT_EQ(put_into(w,
                             [&](char* f) {
                               if (w == 7) put_fixed_sized<7, 2>(f, x);
                               if (w == 8) put_fixed_sized<8, 2>(f, x);
                               if (w == 10) put_fixed_sized<10, 2>(f, x);
                             }),
                    exact_field(x, w, 2))
              << x << " w=" << w;
        }
      }
    }
  }
}

}  // namespace
}  // namespace mervalton
