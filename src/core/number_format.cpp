// Exact decimal rounding for the output fields.
#include "core/number_format.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace mervalton {

namespace {

// Rounds the decimal digit string `digits` (no point) to its `keep` leading
// digits, halves away from zero. Returns the kept digits, one longer when
// the rounding carried out of the first digit.
std::string round_digits(std::string_view digits, size_t keep) {
  std::string kept(digits.substr(0, std::min(keep, digits.size())));
  while (kept.size() < keep) kept.push_back('0');
  if (keep >= digits.size()) return kept;
  // Round up when the first dropped digit is 5 or more: with the exact value
  // written out far past the kept digits, a dropped part of "5000..." is a
  // true half and goes away from zero like every larger one.
  if (digits[keep] >= '5') {
    size_t i = kept.size();
    while (i > 0) {
      --i;
      if (kept[i] == '9') {
        kept[i] = '0';
      } else {
        ++kept[i];
        return kept;
      }
    }
    kept.insert(kept.begin(), '1');
  }
  return kept;
}

// The exact-enough scientific digits of |x|: 60 significant digits, far
// past any field width, so that the decision between a half and more than
// a half is never blurred.
struct SciDigits {
  std::string digits;  // leading digit first, no point
  int exp10 = 0;       // value = 0.d1d2d3... * 10**(exp10 + 1), i.e. d1.d2... * 10**exp10
  bool zero = true;
};

SciDigits sci_digits(double ax) {
  SciDigits s;
  if (ax == 0.0 || !std::isfinite(ax)) return s;
  char buf[128];
  auto r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, 59);
  std::string_view t(buf, static_cast<size_t>(r.ptr - buf));
  size_t epos = t.find('e');
  s.digits.push_back(t[0]);
  for (size_t i = 2; i < epos; ++i) s.digits.push_back(t[i]);
  int e = 0;
  std::from_chars(t.data() + epos + 1 + (t[epos + 1] == '+' ? 1 : 0), t.data() + t.size(), e);
  s.exp10 = e;
  s.zero = false;
  return s;
}

void append_stars(std::string& out, int w) {
  out.append(static_cast<size_t>(w > 0 ? w : 1), '*');
}

void append_right(std::string& out, std::string_view s, int w) {
  if (w > 0 && static_cast<int>(s.size()) > w) {
    append_stars(out, w);
    return;
  }
  if (w > 0) out.append(static_cast<size_t>(w) - s.size(), ' ');
  out.append(s);
}

// The same into the w (>= 1) columns at `field`.
void put_stars(char* field, int w) {
  std::memset(field, '*', static_cast<size_t>(w));
}
void put_right(char* field, std::string_view s, int w) {
  if (static_cast<int>(s.size()) > w) {
    put_stars(field, w);
    return;
  }
  const size_t pad = static_cast<size_t>(w) - s.size();
  std::memset(field, ' ', pad);
  std::memcpy(field + pad, s.data(), s.size());
}

constexpr uint64_t kPow10[] = {1ull,
                               10ull,
                               100ull,
                               1000ull,
                               10000ull,
                               100000ull,
                               1000000ull,
                               10000000ull,
                               100000000ull,
                               1000000000ull,
                               10000000000ull,
                               100000000000ull,
                               1000000000000ull,
                               10000000000000ull,
                               100000000000000ull,
                               1000000000000000ull,
                               10000000000000000ull,
                               100000000000000000ull,
                               1000000000000000000ull,
                               10000000000000000000ull};

// The number of decimal digits of q (1 for 0).
int digit_count(uint64_t q) {
  int n = 1;
  while (n < 20 && q >= kPow10[n]) ++n;
  return n;
}

// Whether q has at most `columns` digits.
[[gnu::always_inline]] inline bool fits(uint64_t q, int columns) {
  return columns >= 20 || (columns >= 1 && q < kPow10[columns]);
}

// Two digits at a time halve the divisions of a field.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

[[gnu::always_inline]] inline char* pair_ending_at(char* end, uint32_t two_digits) {
  end -= 2;
  std::memcpy(end, kDigitPairs + 2 * two_digits, 2);
  return end;
}

// The digits of q written backwards so that they end just before `end`;
// returns where they begin. Unsigned 32-bit division is the cheaper one, and
// almost every field fits it.
[[gnu::always_inline]] inline char* digits_ending_at(char* end, uint64_t q) {
  while (q > UINT32_MAX) {
    end = pair_ending_at(end, static_cast<uint32_t>(q % 100));
    q /= 100;
  }
  auto r = static_cast<uint32_t>(q);
  while (r >= 100) {
    end = pair_ending_at(end, r % 100);
    r /= 100;
  }
  if (r >= 10) return pair_ending_at(end, r);
  *--end = static_cast<char>('0' + r);
  return end;
}

// The number fields are written straight into the line, backwards from the
// end of their field: a field formed elsewhere and copied in costs a second
// pass and, read back at once, a stall on the bytes just stored. Makes room
// for `width` columns of blanks and returns the end of the field.
char* blank_field(std::string& out, size_t width) {
  const size_t old = out.size();
  out.append(width, ' ');
  return out.data() + old + width;
}

// Blanks over the w columns at `field`, laid before the digits overwrite
// the end of them. The compiler makes a byte loop of blanks a call of
// memset, the dearest step of a seven-column field; the widths of the large
// files take two overlapping stores instead.
[[gnu::always_inline]] inline void blank_columns(char* field, int w) {
  constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (w >= 8 && w <= 16) {
    std::memcpy(field, kBlanks, 8);
    std::memcpy(field + w - 8, kBlanks, 8);
  } else if (w >= 4 && w < 8) {
    std::memcpy(field, kBlanks, 4);
    std::memcpy(field + w - 4, kBlanks, 4);
  } else {
    std::memset(field, ' ', static_cast<size_t>(w));
  }
}

// The magnitude of the most negative value is still an unsigned number.
uint64_t magnitude(int64_t v) {
  return v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

[[gnu::always_inline]] inline void put_int_body(char* field, int64_t v, int w) {
  const uint64_t mag = magnitude(v);
  if (!fits(mag, w - (v < 0 ? 1 : 0))) {
    put_stars(field, w);
    return;
  }
  blank_columns(field, w);
  char* p = digits_ending_at(field + w, mag);
  if (v < 0) *--p = '-';
}

}  // namespace

void put_int(char* field, int64_t v, int w) {
  put_int_body(field, v, w);
}

template <int W>
void put_int_sized(char* field, int64_t v) {
  put_int_body(field, v, W);
}
template void put_int_sized<2>(char*, int64_t);
template void put_int_sized<4>(char*, int64_t);
template void put_int_sized<7>(char*, int64_t);

void append_int(std::string& out, int64_t v, int w) {
  if (w > 0) {
    const size_t old = out.size();
    out.append(static_cast<size_t>(w), ' ');
    put_int(out.data() + old, v, w);
    return;
  }
  const uint64_t mag = magnitude(v);
  char* p = digits_ending_at(
      blank_field(out, static_cast<size_t>(digit_count(mag) + (v < 0 ? 1 : 0))), mag);
  if (v < 0) *--p = '-';
}

std::string fixed_digits(double x, int d) {
  double ax = std::fabs(x);
  SciDigits s = sci_digits(ax);
  std::string intpart, frac;
  if (s.zero) {
    intpart = "0";
    frac.assign(static_cast<size_t>(d), '0');
  } else {
    // Digits before the point: exp10 + 1 (may be <= 0).
    int before = s.exp10 + 1;
    std::string all;
    if (before <= 0) {
      all.assign(static_cast<size_t>(-before), '0');
      all += s.digits;
      before = 0;
    } else {
      all = s.digits;
      while (static_cast<int>(all.size()) < before) all.push_back('0');
    }
    std::string kept = round_digits(all, static_cast<size_t>(before + d));
    size_t nint = kept.size() - static_cast<size_t>(d);
    intpart = kept.substr(0, nint);
    frac = kept.substr(nint);
    // Strip leading zeros of the integer part but keep one.
    size_t nz = 0;
    while (nz + 1 < intpart.size() && intpart[nz] == '0') ++nz;
    intpart.erase(0, nz);
    if (intpart.empty()) intpart = "0";
  }
  std::string r = intpart;
  r.push_back('.');
  r += frac;
  return r;
}

namespace {

// |x| * 10**d rounded to a whole number, halves away from zero, worked out
// exactly from the binary value: |x| = M * 2**E with M a whole number
// below 2**53, so |x| * 10**d = M * 10**d * 2**E, which 128 bits hold. False
// when the result needs more than 64 bits.
bool scaled_round(double ax, int d, uint64_t& q) {
  if (d < 0 || d > 18 || !std::isfinite(ax)) return false;
  if (ax == 0.0) {
    q = 0;
    return true;
  }
  const auto bits = std::bit_cast<uint64_t>(ax);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  // Subnormal values have no hidden bit and the smallest exponent.
  const uint64_t mant = biased == 0 ? fraction : fraction | (uint64_t{1} << 52);
  const int e = biased == 0 ? -1074 : biased - 1075;
  using u128 = unsigned __int128;
  u128 p = static_cast<u128>(mant) * kPow10[d];  // below 2**113
  if (e >= 0) {
    if (e >= 64 || (p >> (64 - e)) != 0) return false;
    p <<= e;
  } else {
    const int sh = -e;
    // Below a half of the last place: rounds to nothing.
    if (sh > 113) {
      q = 0;
      return true;
    }
    p = (p + (static_cast<u128>(1) << (sh - 1))) >> sh;
  }
  if ((p >> 64) != 0) return false;
  q = static_cast<uint64_t>(p);
  return true;
}

// The first d digits of q, backwards before `end`; q loses them. Returns
// where they begin.
template <class U>
[[gnu::always_inline]] inline char* fraction_ending_at(char* end, U& q, int d) {
  for (; d >= 2; d -= 2) {
    end = pair_ending_at(end, static_cast<uint32_t>(q % 100));
    q /= 100;
  }
  if (d == 1) {
    *--end = static_cast<char>('0' + q % 10);
    q /= 10;
  }
  return end;
}

// Writes q / 10**d (d <= 18) as "123.45" or "0.05", with a minus sign when
// `minus` and q is not 0, into the w (>= 1) columns at `field`; the zero
// before the point is dropped when it alone does not fit.
[[gnu::always_inline]] inline void put_scaled(char* field, uint64_t q, bool minus, int w, int d) {
  const bool neg = minus && q != 0;
  // Columns for the digits on both sides of the point.
  const int room = w - 1 - (neg ? 1 : 0);
  // A value below 1 needs no column before the point.
  if (d > room || (q >= kPow10[d] && !fits(q, room))) {
    put_stars(field, w);
    return;
  }
  blank_columns(field, w);
  char* p = field + w;
  uint64_t whole = q;
  if (q <= UINT32_MAX) {
    auto r = static_cast<uint32_t>(q);
    p = fraction_ending_at(p, r, d);
    whole = r;
  } else {
    p = fraction_ending_at(p, whole, d);
  }
  *--p = '.';
  if (whole != 0)
    p = digits_ending_at(p, whole);
  else if (d < room)
    *--p = '0';
  if (neg) *--p = '-';
}

// The text of the values whose scaled digits pass 64 bits, or with more
// than 18 decimals, sign and all, the zero before the point dropped when
// w columns have no room for it.
std::string fixed_text_exact(double x, int w, int d) {
  const std::string digits = fixed_digits(x, d);
  std::string_view shown = digits;
  const bool neg = std::signbit(x) && digits.find_first_not_of("0.") != std::string::npos;
  if (w > 0 && static_cast<int>(shown.size()) + (neg ? 1 : 0) > w && shown.size() > 1 &&
      shown[0] == '0' && shown[1] == '.')
    shown.remove_prefix(1);
  return (neg ? "-" : "") + std::string(shown);
}

const char* not_finite_text(double x) {
  return std::isnan(x) ? "NaN" : (x > 0 ? "Infinity" : "-Infinity");
}

// put_fixed for what scaled_round's 64-bit form cannot take.
[[gnu::noinline]] void put_fixed_wide(char* field, double x, int w, int d) {
  if (!std::isfinite(x)) {
    put_right(field, not_finite_text(x), w);
    return;
  }
  uint64_t q = 0;
  if (!scaled_round(std::fabs(x), d, q)) {
    put_right(field, fixed_text_exact(x, w, d), w);
    return;
  }
  put_scaled(field, q, std::signbit(x), w, d);
}

// The fields of the large files have at most three decimals and values
// between 2**-11 and 2**52, or zero: |x| = M * 2**-s with M below 2**53 and
// s from 1 to 63, so M * 10**d + 2**(s-1) stays below 2**64 and the
// rounding of scaled_round needs no 128 bits.
[[gnu::always_inline]] inline void put_fixed_body(char* field, double x, int w, int d) {
  const auto bits = std::bit_cast<uint64_t>(x);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  if (d >= 0 && d <= 3) {
    if (biased >= 1075 - 63 && biased <= 1075 - 1) {
      const uint64_t mant = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
      const int sh = 1075 - biased;
      const uint64_t q = (mant * kPow10[d] + (uint64_t{1} << (sh - 1))) >> sh;
      put_scaled(field, q, (bits >> 63) != 0, w, d);
      return;
    }
    // A zero has no sign in its field.
    if ((bits << 1) == 0) {
      put_scaled(field, 0, false, w, d);
      return;
    }
  }
  put_fixed_wide(field, x, w, d);
}

}  // namespace

void put_fixed(char* field, double x, int w, int d) {
  put_fixed_body(field, x, w, d);
}

template <int W, int D>
void put_fixed_sized(char* field, double x) {
  put_fixed_body(field, x, W, D);
}
template void put_fixed_sized<7, 2>(char*, double);
template void put_fixed_sized<8, 2>(char*, double);
template void put_fixed_sized<10, 2>(char*, double);

void append_fixed(std::string& out, double x, int w, int d) {
  if (w > 0) {
    const size_t old = out.size();
    out.append(static_cast<size_t>(w), ' ');
    put_fixed(out.data() + old, x, w, d);
    return;
  }
  if (!std::isfinite(x)) {
    append_right(out, not_finite_text(x), w);
    return;
  }
  uint64_t q = 0;
  if (!scaled_round(std::fabs(x), d, q)) {
    append_right(out, fixed_text_exact(x, w, d), w);
    return;
  }
  // As wide as needed: the zero before the point always has its column.
  const bool minus = std::signbit(x) && q != 0;
  const int len = (q < kPow10[d] ? d + 1 : digit_count(q)) + 1 + (minus ? 1 : 0);
  put_scaled(blank_field(out, static_cast<size_t>(len)) - len, q, minus, len, d);
}

namespace {

// The two exponent forms: Ew.d, "0.ddddE+ee", its d digits all after the
// point, and ESw.d, "d.ddddE+ee", one digit before the point and d after.
enum class ExponentForm { BelowOne, OneDigit };

void append_exponent(std::string& out, double x, int w, int d, ExponentForm form) {
  if (!std::isfinite(x)) {
    append_right(out, not_finite_text(x), w);
    return;
  }
  const bool one_digit = form == ExponentForm::OneDigit;
  const int digits = one_digit ? d + 1 : d;
  SciDigits s = sci_digits(std::fabs(x));
  std::string mant;
  int e = 0;
  if (s.zero) {
    mant.assign(static_cast<size_t>(digits), '0');
  } else {
    mant = round_digits(s.digits, static_cast<size_t>(digits));
    e = one_digit ? s.exp10 : s.exp10 + 1;
    if (static_cast<int>(mant.size()) > digits) {  // carried to 10.000
      mant.pop_back();
      ++e;
    }
  }
  std::string r;
  if (std::signbit(x) && !s.zero) r.push_back('-');
  if (one_digit) {
    r.push_back(mant[0]);
    r.push_back('.');
    r.append(mant, 1, std::string::npos);
  } else {
    r += "0.";
    r += mant;
  }
  const int ae = e < 0 ? -e : e;
  if (ae <= 99) {
    r.push_back('E');
    r.push_back(e < 0 ? '-' : '+');
    r.push_back(static_cast<char>('0' + ae / 10));
    r.push_back(static_cast<char>('0' + ae % 10));
  } else {
    r.push_back(e < 0 ? '-' : '+');
    append_int(r, ae, 3);
  }
  if (!one_digit && w > 0 && static_cast<int>(r.size()) > w && r.size() > 1) {
    // Drop the optional zero before the point when the field is too narrow.
    size_t z = (r[0] == '-') ? 1 : 0;
    if (r[z] == '0' && r[z + 1] == '.') r.erase(z, 1);
  }
  append_right(out, r, w);
}

}  // namespace

void append_exp(std::string& out, double x, int w, int d) {
  append_exponent(out, x, w, d, ExponentForm::BelowOne);
}

void append_sci(std::string& out, double x, int w, int d) {
  append_exponent(out, x, w, d, ExponentForm::OneDigit);
}

namespace {

// The number of digits before the point of |x| (> 0) once it is rounded
// to d significant digits: |x| lies in [10**(e-1), 10**e). A tie at that
// precision rounds the same way to even or away from zero whenever it
// carries into the next power of ten, so the shortest form suffices.
int rounded_digits_before_point(double ax, int d) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, d - 1);
  std::string_view t(buf, static_cast<size_t>(res.ptr - buf));
  size_t epos = t.find('e');
  int e10 = 0;
  std::from_chars(t.data() + epos + 1 + (t[epos + 1] == '+' ? 1 : 0), t.data() + t.size(), e10);
  return e10 + 1;
}

}  // namespace

namespace {

// Gw.d: the fixed form with d significant digits followed by four blanks
// when 0.1 <= |x| < 10**d after rounding, else the exponent form given. A
// zero takes the fixed form with one digit before the point in the 0.dddd
// form, and the exponent form in the other.
void append_general_form(std::string& out, double x, int w, int d, ExponentForm form) {
  const double ax = std::fabs(x);
  if (!std::isfinite(x) || (ax == 0.0 && form == ExponentForm::OneDigit)) {
    append_exponent(out, x, w, d, form);
    return;
  }
  const int e = ax == 0.0 ? 1 : rounded_digits_before_point(ax, d);
  if (ax == 0.0 || (e >= 0 && e <= d)) {
    append_fixed(out, x, w - 4, d - e);
    out.append(4, ' ');
  } else {
    append_exponent(out, x, w, d, form);
  }
}

}  // namespace

void append_general(std::string& out, double x, int w, int d) {
  append_general_form(out, x, w, d, ExponentForm::BelowOne);
}

void append_general_sci(std::string& out, double x, int w, int d) {
  append_general_form(out, x, w, d, ExponentForm::OneDigit);
}

}  // namespace mervalton
