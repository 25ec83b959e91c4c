// Rounding and remainder functions with the exact meaning the model's
// arithmetic relies on: halves round away from zero, truncation goes toward
// zero, and a remainder keeps the sign of the dividend.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace mervalton {

namespace detail {
// Conversion to int32 that stays defined for values outside its range.
template <class R>
inline int32_t clamp_to_int32(R r) {
  if (!(r == r)) return 0;
  if (r >= static_cast<R>(2147483647.0)) return std::numeric_limits<int32_t>::max();
  if (r <= static_cast<R>(-2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

// clamp_to_int32(std::trunc(x)) without forming the truncated real: trunc keeps the
// order, so the bounds can be tested on x, and the conversion of a value
// in range truncates by itself. These run for every vehicle and
// link of every step, where the library's trunc and round are calls.
template <class R>
inline int32_t truncated_int32(R x) {
  if (!(x == x)) return 0;
  if (x >= static_cast<R>(2147483647.0)) return std::numeric_limits<int32_t>::max();
  if (x <= static_cast<R>(-2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}

// clamp_to_int32(std::round(x)) likewise: round(x) reaches the bounds
// exactly when x is within a half of them, and in range the whole part and
// the fraction x - whole are both exact, so comparing the fraction with a
// half rounds as round does, with no addition that could round up first.
template <class R>
inline int32_t rounded_int32(R x) {
  if (!(x == x)) return 0;
  if (x >= static_cast<R>(2147483646.5)) return std::numeric_limits<int32_t>::max();
  if (x <= static_cast<R>(-2147483647.5)) return std::numeric_limits<int32_t>::min();
  const int32_t whole = static_cast<int32_t>(x);
  const R fraction = x - static_cast<R>(whole);
  if (fraction >= static_cast<R>(0.5)) return whole + 1;
  if (fraction <= static_cast<R>(-0.5)) return whole - 1;
  return whole;
}
}  // namespace detail

// Nearest whole number, halves away from zero, as a real.
inline float ANINT(float x) {
  return std::round(x);
}
inline double ANINT(double x) {
  return std::round(x);
}

// Nearest integer, halves away from zero.
inline int32_t NINT(float x) {
  return detail::rounded_int32(x);
}
inline int32_t NINT(double x) {
  return detail::rounded_int32(x);
}

// Truncation toward zero.
inline int32_t INT(float x) {
  return detail::truncated_int32(x);
}
inline int32_t INT(double x) {
  return detail::truncated_int32(x);
}
inline float AINT(float x) {
  return std::trunc(x);
}
inline double AINT(double x) {
  return std::trunc(x);
}

// Remainder with the sign of the dividend (C++ % and fmod already do this).
inline int32_t MOD(int32_t a, int32_t b) {
  return a % b;
}
inline int64_t MOD(int64_t a, int64_t b) {
  return a % b;
}
inline float MOD(float a, float b) {
  return std::fmod(a, b);
}
inline double MOD(double a, double b) {
  return std::fmod(a, b);
}

// Remainder with the sign of the divisor.
inline int32_t MODULO(int32_t a, int32_t b) {
  int32_t r = a % b;
  return (r != 0 && ((r < 0) != (b < 0))) ? r + b : r;
}

// Largest integer not above x, smallest not below.
inline int32_t FLOOR(float x) {
  return detail::clamp_to_int32(std::floor(x));
}
inline int32_t FLOOR(double x) {
  return detail::clamp_to_int32(std::floor(x));
}
inline int32_t CEILING(float x) {
  return detail::clamp_to_int32(std::ceil(x));
}
inline int32_t CEILING(double x) {
  return detail::clamp_to_int32(std::ceil(x));
}

// Integer to single precision, rounded to nearest.
inline float FLOAT(int32_t i) {
  return static_cast<float>(i);
}

}  // namespace mervalton
