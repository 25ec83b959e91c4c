// The fast paths of the real-number fields must agree with the exact
// decimal expansion on every value, halves included.
#include "core/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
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
      {9999.994, 7, 2, "9999.99"},  // fills the field
      {99999.5, 7, 0, "100000."},   // a true half up to six digits and the point
      {999999.5, 7, 0, "*******"},  // up to 1000000, eight characters
      {-999.99, 7, 2, "-999.99"},   // -999.99000000000000909...
      {-1000.0, 7, 2, "*******"},   // "-1000.00" is eight characters
      {-0.5, 4, 2, "-.50"},         // "-0.50" is one too many: the zero goes
      {0.5, 3, 2, ".50"},
      {0.5, 2, 2, "**"},
      {2.5, 3, 0, " 3."},
      {-2.5, 3, 0, "-3."},
      {0.4, 2, 0, "0."},
      {-0.4, 2, 0, "0."},
      {0.0, 1, 0, "."},                        // no room for the zero before the point
      {1e15, 0, 2, "1000000000000000.00"},     // 10**17 scaled: past 32 bits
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

// The two exponent fields, worked out from the exact binary value of each
// literal: Ew.d as "0.ddddE+ee", its zero before the point dropped when the
// field has no room for it, and ESw.d as "d.ddddE+ee", which keeps every
// character or fills the field with asterisks. An exponent past 99 takes
// the place of the E.
TEST(NumberFormat, ExponentFieldsByHand) {
  enum Form { E, ES };
  struct Case {
    Form form;
    double x;
    int w, d;
    const char* want;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // 1 - 2**-17 = 0.99999237060546875: every kept digit a 9, so the
  // rounding carries into the next power of ten.
  const double below_one = 1.0 - std::ldexp(1.0, -17);
  const double tiniest = std::numeric_limits<double>::denorm_min();  // 4.9406564584...E-324
  const Case cases[] = {
      {E, 0.0, 12, 4, "  0.0000E+00"},
      {E, -0.0, 12, 4, "  0.0000E+00"},  // a zero has no sign
      {E, 1.0, 12, 4, "  0.1000E+01"},
      {E, -1234.5, 12, 4, " -0.1235E+04"},  // a true half goes away from zero
      {E, below_one, 12, 4, "  0.1000E+01"},
      {E, 1.0, 10, 4, "0.1000E+01"},  // fills the field
      {E, 1.0, 9, 4, ".1000E+01"},    // one too many: the zero goes
      {E, -1.0, 10, 4, "-.1000E+01"},
      {E, 1.0, 8, 4, "********"},
      {E, 1e100, 12, 4, "  0.1000+101"},
      {E, 1e-100, 12, 4, "  0.1000E-99"},
      {E, 1e-101, 12, 4, "  0.1000-100"},
      {E, tiniest, 12, 3, "   0.494-323"},
      {E, std::nan(""), 10, 4, "       NaN"},
      {E, inf, 10, 4, "  Infinity"},
      {E, -inf, 5, 4, "*****"},
      {ES, 0.0, 15, 7, "  0.0000000E+00"},
      {ES, -0.0, 15, 7, "  0.0000000E+00"},
      {ES, 1234.5, 15, 7, "  1.2345000E+03"},
      {ES, -1234.5, 15, 7, " -1.2345000E+03"},
      {ES, 1.25, 8, 1, " 1.3E+00"},  // a true half goes away from zero
      {ES, -1.25, 8, 1, "-1.3E+00"},
      {ES, below_one, 10, 3, " 1.000E+00"},
      {ES, 1234.5, 13, 7, "1.2345000E+03"},  // fills the field
      {ES, 1234.5, 12, 7, "************"},   // nothing to drop: asterisks
      {ES, 1e100, 10, 2, "  1.00+100"},
      {ES, 1e-100, 10, 2, "  1.00-100"},
      {ES, 1e-99, 10, 2, "  1.00E-99"},
      {ES, tiniest, 10, 3, " 4.941-324"},
      {ES, -inf, 10, 7, " -Infinity"},
  };
  for (const Case& c : cases) {
    std::string s = "|";
    (c.form == E ? append_exp : append_sci)(s, c.x, c.w, c.d);
    EXPECT_EQ(s, std::string("|") + c.want)
        << (c.form == E ? "E " : "ES ") << c.x << " w=" << c.w << " d=" << c.d;
  }
}

// Gw.d in its two forms: the fixed form with four trailing blanks inside
// 0.1 <= |x| < 10**d after rounding to d significant digits, else the
// exponent form, 0.dddd for the free-format reals and d.dddd for the
// trajectory records; a zero is fixed in the first and exponent in the
// second.
TEST(NumberFormat, GeneralFieldsByHand) {
  enum Form { G, GS };
  struct Case {
    Form form;
    double x;
    int w, d;
    const char* want;
  };
  const Case cases[] = {
      {G, 0.0, 15, 7, "   0.000000    "},
      {GS, 0.0, 15, 7, "  0.0000000E+00"},
      {G, -2.5, 15, 7, "  -2.500000    "},
      {GS, -2.5, 15, 7, "  -2.500000    "},
      {G, 0.125, 15, 7, "  0.1250000    "},  // just inside: no digit before the point
      {GS, 0.125, 15, 7, "  0.1250000    "},
      // 9999999.5 is exact: at 7 digits it carries to 10**7, outside the
      // fixed range; the E form rounds it again, ES keeps its eighth digit.
      {G, 9999999.5, 15, 7, "  0.1000000E+08"},
      {GS, 9999999.5, 15, 7, "  9.9999995E+06"},
      {G, 1e-100, 15, 7, "  0.1000000E-99"},
      {GS, 1e-100, 15, 7, "  1.0000000-100"},
      {G, 1234.5, 8, 7, "****    "},  // the fixed part overflows, the blanks stay
      {GS, 1234.5, 8, 7, "****    "},
  };
  for (const Case& c : cases) {
    std::string s = "|";
    (c.form == G ? append_general : append_general_sci)(s, c.x, c.w, c.d);
    EXPECT_EQ(s, std::string("|") + c.want)
        << (c.form == G ? "G " : "GS ") << c.x << " w=" << c.w << " d=" << c.d;
  }
}

}  // namespace
}  // namespace mervalton
