// The link costs and risk factors of the path search are asked for before
// every path computation and, in a re-costing, once for every destination
// and class, though between two of these calls nothing they are built from
// need have changed. Each array keeps the inputs of its last build, and a
// call that brings the same inputs keeps the array: a rebuild would store
// the same values.
//
// The inputs are held exactly: scalars and the small tables that change
// during a run (the sign windows, the clock) by value, the large ones that
// only the input writes (the network, the toll table) by the version their
// writers raise, and every array by its making, so that an array made
// afresh is built afresh.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/farray.h"
#include "model/model.h"

namespace mervalton {

// Gathers the inputs of a build into `k.now`, one word each.
class BuildInputs {
 public:
  explicit BuildInputs(KeptCostTable& k) : words_(k.now) { words_.clear(); }

  template <class T>
  BuildInputs& operator<<(T v) {
    static_assert(std::is_arithmetic_v<T>);
    if constexpr (std::is_same_v<T, float>)
      // By its bits: a rebuild from -0.0 or a NaN stores what it was given.
      words_.push_back(std::bit_cast<uint32_t>(v));
    else if constexpr (std::is_unsigned_v<T>)
      words_.push_back(static_cast<uint64_t>(v));
    else
      words_.push_back(static_cast<uint64_t>(static_cast<int64_t>(v)));
    return *this;
  }

  // An array read or built into: which making of it and its extents.
  template <class T, int Rank>
  BuildInputs& array(const FArray<T, Rank>& a) {
    *this << a.making();
    for (int d = 1; d <= Rank; ++d) *this << a.lbound(d) << a.ubound(d);
    return *this;
  }

 private:
  std::vector<uint64_t>& words_;
};

[[noreturn]] void kept_cost_table_failure(const char* name);

// Runs `build` into `a` unless `a` was last built from the inputs now
// gathered in `k`. The checked build rebuilds a kept array all the same
// and stops when the values differ: some input changed that the inputs
// gathered do not hold.
template <class Build>
void build_unless_kept(KeptCostTable& k, [[maybe_unused]] FArray<float, 4>& a,
                       [[maybe_unused]] const char* name, Build&& build) {
  if (k.built && k.now == k.inputs) {
#ifdef MERVALTON_CHECK_BOUNDS
    const std::vector<float> kept(a.begin(), a.end());
    build();
    for (size_t i = 0; i < kept.size(); ++i)
      if (std::bit_cast<uint32_t>(kept[i]) != std::bit_cast<uint32_t>(a.data()[i]))
        kept_cost_table_failure(name);
#endif
    return;
  }
  build();
  k.inputs.swap(k.now);
  k.built = true;
}

// The next calls build both arrays from scratch whatever their inputs.
inline void forget_kept_cost_tables(Model& m) {
  m.kept_cost.built = false;
  m.kept_risk.built = false;
}

}  // namespace mervalton
