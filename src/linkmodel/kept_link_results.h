// What the link passes keep of each link between their calls (see
// core/link_marks.h).
#pragma once

#include <array>
#include <cstdint>

#include "core/fortran_math.h"

namespace mervalton {

// What the flow model keeps of each link between steps: the vehicles it
// last worked the link out for, and the density it gave, which the capacity
// update overwrites in between and which it gives again.
struct KeptFlowLink {
  float partotal = 0.0f;
  int32_t queue = 0;
  float queue_pce = 0.0f;
  float density = 0.0f;
};

}  // namespace mervalton

namespace mervalton::capacity {

enum class Pool : uint8_t { Movement, Left, Right };

// Whether the stochastic rounding draws for v: its fraction exceeds 0.0001.
inline bool rounding_draws(float v) {
  return v - AINT(v) > 0.0001f;
}

// What one update stores for real link l, in order: the frame's discharge
// rate and link total, the opposing approach (signals), then each pool
// value. With `largest_pool_total` (four-way stops, minor approaches) the
// total starts from the value given and rises after each pool value to the
// largest of the total, the movement's own pool and the two turn pools.
struct LinkCapacities {
  static constexpr int kMostStores = 12;  // a movement each, and a left-turn rate
  float maxflowrate = 0.0f;
  float captot = 0.0f;
  int32_t opp_links = -1;  // OPP_LINKS(l), or -1 when the branch sets none
  bool largest_pool_total = false;
  bool draws = false;  // some value is rounded by a draw
  uint8_t stores = 0;
  std::array<float, kMostStores> value{};
  std::array<uint8_t, kMostStores> slot{};  // MOVESLOT of the movement stored for
  std::array<Pool, kMostStores> pool{};
  std::array<bool, kMostStores> rounded{};

  void store(Pool p, int32_t k, float v, bool round) {
    if (stores >= kMostStores) return;
    value[stores] = v;
    slot[stores] = static_cast<uint8_t>(k);
    pool[stores] = p;
    rounded[stores] = round;
    if (round && rounding_draws(v)) draws = true;
    ++stores;
  }
};

// What the update of a link read beyond the inputs whose writers mark the
// link: its control type (which a new plan marks too) and truck share and
// equivalent (which the node transfer keeps); the opposing approach of a
// signal moving back along it, and that approach's and the link's own
// density and speed (which the flow model changes between the two updates
// of an interval); the other queued approaches of a four-way stop; whether
// a two-way-stop or yield approach is minor, and the flow it yields to.
struct CapacityKey {
  int32_t type = 0;
  int32_t opp = 0;
  std::array<uint32_t, 6> bits{};
  bool operator==(const CapacityKey&) const = default;
};

// What the capacity update keeps of a link: what it read, and what it
// wrote down from that (whether its values draw among it). While neither
// the marked inputs nor the key changed, the write-down is the same again:
// a link whose values draw, or whose capacities its vehicles drew down, is
// stored from it without being worked out afresh.
struct KeptCapacityKey {
  CapacityKey key;
  LinkCapacities written;
  bool valid = false;  // `written` was worked out for `key` in this run
};

}  // namespace mervalton::capacity
