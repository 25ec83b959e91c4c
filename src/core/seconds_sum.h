// Sums of clock seconds from signal plans, for the plan reader and the
// controllers alike.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace mervalton {

// A clock second or a duration summed from seconds of the plan, in 64 bits
// and held to the range of the timing columns: a green too long for any run
// then ends past every clock the run reaches, where a wrapped sum would put
// it long before the plan started.
template <class... T>
inline int32_t seconds_sum(T... v) {
  const int64_t s = (int64_t{0} + ... + static_cast<int64_t>(v));
  return static_cast<int32_t>(std::clamp<int64_t>(s, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace mervalton
