// Draws for the tests' (and benchmarks') seeded random networks and values,
// made from the raw output of a Mersenne twister. The standard fixes that
// output for every library, but leaves the algorithms of its distributions
// and of std::shuffle to each, so a seed drawn through them gives another
// network under another library and a failing seed could not be replayed
// there.
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <type_traits>
#include <utility>

namespace mervalton::testing {

// A value of [0, n), every one equally likely: draws past the last whole
// multiple of n are drawn again. n must be at least 1.
template <class Engine>
uint64_t draw_below(Engine& rng, uint64_t n) {
  static_assert(std::is_same_v<Engine, std::mt19937> || std::is_same_v<Engine, std::mt19937_64>,
                "an engine whose raw output the standard fixes");
  constexpr uint64_t top = Engine::max();  // 2^32 - 1 or 2^64 - 1
  // Of the top + 1 raw values, (top + 1) mod n at the top are refused.
  const uint64_t refused = top == ~uint64_t{0} ? (0 - n) % n : (top + 1) % n;
  while (true) {
    const uint64_t x = rng();
    if (x <= top - refused) return x % n;
  }
}

// An integer of [lo, hi], lo <= hi.
template <class Engine>
int draw_int(Engine& rng, int lo, int hi) {
  const auto span = static_cast<uint64_t>(int64_t{hi} - lo) + 1;
  return static_cast<int>(lo + static_cast<int64_t>(draw_below(rng, span)));
}

// A fraction of [0, 1): 32 bits of a 32-bit engine, 53 of a 64-bit one,
// each exact in a double.
template <class Engine>
double draw_unit(Engine& rng) {
  if constexpr (Engine::max() == ~uint64_t{0})
    return static_cast<double>(rng() >> 11) * 0x1.0p-53;
  else
    return static_cast<double>(rng()) * 0x1.0p-32;
}

// A real of [lo, hi), in the precision of T; a value that rounds up to hi
// in T is taken as the largest below it.
template <class T, class Engine>
T draw_real(Engine& rng, T lo, T hi) {
  const double x = double(lo) + (double(hi) - double(lo)) * draw_unit(rng);
  const T v = static_cast<T>(x);
  return v < hi ? v : std::nextafter(hi, lo);
}

// One element of a list, every one equally likely.
template <class Engine, class List>
decltype(auto) draw_from(Engine& rng, const List& list) {
  return list[draw_below(rng, std::size(list))];
}

// The elements of [first, last) in an order drawn uniformly (Fisher-Yates,
// from the back).
template <class Engine, class It>
void draw_shuffle(Engine& rng, It first, It last) {
  for (auto n = static_cast<uint64_t>(last - first); n > 1; --n)
    std::iter_swap(first + static_cast<std::ptrdiff_t>(n - 1),
                   first + static_cast<std::ptrdiff_t>(draw_below(rng, n)));
}

}  // namespace mervalton::testing
