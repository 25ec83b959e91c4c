// A four-leg junction with a dual-ring signal at its centre, drawn by hand:
//
//              1 (N)
//              |
//   (W) 4 ---- 5 ---- 2 (E)        links 1..4: 1->5, 2->5, 3->5, 4->5
//              |                   links 5..8: 5->1, 5->2, 5->3, 5->4
//              3 (S)
//
// Each approach's successors are links 5..8 in that order (to 1, 2, 3, 4);
// MOVE gives the turn as the driver sees it (from the north, heading south:
// to 2 is a left, to 3 through, to 4 a right, to 1 a U-turn). Zone 1's
// destination node is node 1. Node 5 owns phase rows 1..8 (phases 1..8).
#pragma once

#include <string>

#include "control/control.h"
#include "control/dual_ring.h"
#include "loading/hand_network.h"

namespace mervalton::testing {

struct DualRingJunction : HandNetwork {
  static constexpr int32_t kNode = 5;
  static constexpr int8_t kLeft = 1, kThrough = 2, kRight = 3, kUturn = 6;

  explicit DualRingJunction(int32_t vehicles = 40)
      : HandNetwork(5, {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 1}, {5, 2}, {5, 3}, {5, 4}}, {1},
                    vehicles) {
    const int8_t codes[4][4] = {{kUturn, kLeft, kThrough, kRight},
                                {kRight, kUturn, kLeft, kThrough},
                                {kThrough, kRight, kUturn, kLeft},
                                {kLeft, kThrough, kRight, kUturn}};
    for (int32_t l = 1; l <= 4; ++l) {
      for (int32_t k = 1; k <= 4; ++k) m.MOVE(l, k) = codes[l - 1][k - 1];
      m.MOVE(l, 12) = 4;
      m.MAXFLOWRATE(l) = 0.5f;
    }
    m.NODE(kNode, 2) = CONTROL_DUALRING;
    m.NODE(kNode, 4) = 90;
    for (int32_t n = 1; n <= kNode; ++n) m.KGPOINT(n) = 1;
    m.KGPOINT(kNode + 1) = 9;
    for (int32_t k = 1; k <= 8; ++k) m.NSIGN(k, 1) = k;
    m.CURSIGPLAN = 1;
    m.STRTSIG(1) = 0.0f;
  }

  // Phase k's green limits and amber as the plan reader stores them.
  void timing(int k, int32_t max_green, int32_t min_green, int32_t amber) {
    m.NSIGN(k, 2) = max_green;
    m.NSIGN(k, 3) = min_green;
    m.NSIGN(k, 4) = amber;
  }
  // Phase k serves movement slot s of approach link l (added as its next
  // approach).
  void serve(int k, int32_t l, int32_t s) {
    bool listed = false;
    for (int32_t a = 1; a <= m.NSIGN(k, 5); ++a) listed = listed || m.NSIGN(k, 5 + a) == l;
    if (!listed) {
      m.NSIGN(k, 5) += 1;
      m.NSIGN(k, 5 + m.NSIGN(k, 5)) = l;
    }
    m.MOVEMENT(l, k, s) = 1;
  }
  void timers(int k, int32_t start, int32_t green_end, int32_t phase_end) {
    m.NSIGN(k, 12) = start;
    m.NSIGN(k, 13) = green_end;
    m.NSIGN(k, 14) = phase_end;
  }
  // Flags of phases 1..8 from a string of eight digits.
  void flags(FArray<int32_t, 1>& a, const std::string& s) {
    for (int k = 1; k <= 8; ++k) a(k) = s[static_cast<size_t>(k - 1)] - '0';
  }
  // The controller's call for the interval ending at `end`.
  void interval_to(float end, int32_t i = 1) {
    m.SIMCLOCK = end;
    m.GREEN.fill(0);
    DUAL_RING_CONTROL(m, kNode, i);
  }
};

}  // namespace mervalton::testing
