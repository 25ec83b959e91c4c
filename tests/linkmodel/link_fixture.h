// A small junction drawn by hand for the capacity, penalty and flow-model
// tests, and helpers that read the second generator's next draws without
// taking them, so that a test knows which way each rounding must go.
//
//              4
//              ^ l4
//   1 <--l2--  2  --l3--> 3        l1: 1 -> 2 (the approach under test)
//   1 --l1-->  2  <--l6-- 3        l6: 3 -> 2 (its opposing approach)
//              v l5
//              5
//
// Seen from l1 (heading east): l2 is the U-turn, l3 through, l4 left, l5
// right. Seen from l6 (heading west): l2 through, l3 U-turn, l4 right, l5
// left. Zone 1's destination node is node 1.
#pragma once

#include <vector>

#include "core/run_stop.h"
#include "loading/hand_network.h"
#include "model/random.h"

namespace mervalton::testing {

struct Junction : HandNetwork {
  static constexpr int32_t kCentre = 2;
  explicit Junction(int32_t vehicles = 40)
      : HandNetwork(5, {{1, 2}, {2, 1}, {2, 3}, {2, 4}, {2, 5}, {3, 2}}, {1}, vehicles) {
    const int8_t from_l1[4] = {6, 2, 1, 3};  // to l2, l3, l4, l5
    const int8_t from_l6[4] = {2, 6, 3, 1};
    for (int32_t k = 1; k <= 4; ++k) {
      m.MOVE(1, k) = from_l1[k - 1];
      m.MOVE(6, k) = from_l6[k - 1];
    }
    m.MOVE(1, 12) = m.MOVE(6, 12) = 4;
    m.MOVE(3, 1) = 2;
    m.MOVE(3, 12) = 1;
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
      m.MAXFLOWRATEORIG(l) = 0.5f;
      m.SATFLOWRATE(l) = 0.5f;
      m.CMAX(l) = 250.0f;
      m.DYNPCE(l) = 1.0f;
    }
    m.OPP_LINKP(1) = 6;
    m.OPP_LINKP(6) = 1;
    m.OPP_LANE(1) = m.OPP_LANE(6) = 1;
    m.SIMINTERVAL = 0.1f;
    seed_second_generator(m, 12345);
  }
  // Every movement into the centre node gets `g` seconds of green under
  // control type `type`.
  void control(int32_t type, int8_t g) {
    m.NODE(kCentre, 2) = type;
    for (int32_t l : {1, 6})
      for (int32_t k = 1; k <= 4; ++k) m.GREEN(l, k) = g;
  }
  // Every movement allowed by geometry and plan, with the codes into each
  // link mirrored from its predecessors' codes.
  void allow_all() {
    m.GEOPREVENTFOR.fill(0);
    m.GEOPREVENTBACK.fill(0);
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
      m.MOVEIN(l, 12) = static_cast<int8_t>(m.INLINK(l, 12));
      for (int32_t a = 1; a <= m.INLINK(l, 12); ++a) {
        const int32_t p = m.INLINK(l, a);
        for (int32_t k = 1; k <= m.LLINK(p, 12); ++k)
          if (m.LLINK(p, k) == l) m.MOVEIN(l, a) = m.MOVE(p, k);
      }
    }
  }
  // The approach slot of link p among the links entering l's upstream node.
  int32_t slot_into(int32_t l, int32_t p) const {
    for (int32_t a = 1; a <= m.INLINK(l, 12); ++a)
      if (m.INLINK(l, a) == p) return a;
    return 0;
  }
  // Puts vehicle v on link l, queued or not, heading for `next`.
  void put_vehicle(int32_t v, int32_t l, bool queued, int32_t next) {
    MTXJ_INSERT(m, l, v);
    m.QFLAG(v) = queued;
    m.NEXLINK(v) = next;
    m.VOLUME(l) += 1;
  }
};

// The next n draws of the second generator, left untaken.
inline std::vector<float> next_second_draws(Model& m, int n) {
  const int32_t s1 = m.CMG_S1, s2 = m.CMG_S2;
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(second_generator_draw(m));
  m.CMG_S1 = s1;
  m.CMG_S2 = s2;
  return out;
}

// State of the second generator, to count the draws a call takes.
struct DrawMark {
  int32_t s1, s2;
};
inline DrawMark mark_draws(const Model& m) {
  return {m.CMG_S1, m.CMG_S2};
}
inline int draws_since(Model& m, DrawMark from) {
  const DrawMark now = mark_draws(m);
  m.CMG_S1 = from.s1;
  m.CMG_S2 = from.s2;
  int n = 0;
  while ((m.CMG_S1 != now.s1 || m.CMG_S2 != now.s2) && n < 1000) {
    second_generator_draw(m);
    ++n;
  }
  m.CMG_S1 = now.s1;
  m.CMG_S2 = now.s2;
  return n;
}

// Seeds the second generator so that its next draw lies on the chosen side
// of x: below (or at) it when `below`, above it otherwise.
inline void next_draw_side(Model& m, float x, bool below) {
  for (int32_t seed = 1;; ++seed) {
    seed_second_generator(m, seed);
    const float u = next_second_draws(m, 1)[0];
    if (below ? u <= x : u > x) return;
  }
}

}  // namespace mervalton::testing
