// Working state of one call of the dual-ring controller: the node's eight
// phase rows and the two ring clocks that time them through the interval.
// Shared by the ring loop and the end-of-green transitions; private to the
// control folder.
#pragma once

#include <array>
#include <cstdint>

#include "control/signal_green.h"
#include "model/model.h"

namespace mervalton::dual_ring {

// One ring's locals of the call (RING1_CLOCK, RING1_ROW, ... for ring 1).
struct Ring {
  float CLOCK = 0.0f;   // seconds up to which the ring has been timed
  int32_t ROW = 0;      // row of the phase now timing, 0 = none
  float STEP = 0.0f;    // green given to that phase in this pass, seconds
  float ENDING = 0.0f;  // 1.0 when the phase ends its green at CLOCK + STEP
};

struct Call {
  Model& m;
  int32_t node;
  std::array<int32_t, 9> row{};  // row[k]: the NSIGN row of phase k, 1..8
  std::array<Ring, 3> ring{};    // ring[1] (phases 1-4), ring[2] (phases 5-8)
  float INTERVAL_END = 0.0f;

  Call(Model& model, int32_t n) : m(model), node(n) {
    for (int k = 1; k <= 7; ++k) row[k] = m.KGPOINT(n) + k - 1;
    row[8] = m.KGPOINT(n + 1) - 1;
  }

  // RING1_END_TIME, RING2_END_TIME.
  float end_time(int i) const { return ring[i].CLOCK + ring[i].STEP; }
  // Phase position 1..8 of a row of the node, 0 for none.
  int phase_at(int32_t r) const { return r == 0 ? 0 : r - row[1] + 1; }
  int current(int i) const { return phase_at(ring[i].ROW); }

  int32_t& timer(int k, int column) { return m.NSIGN(row[k], column); }
  float at(int k, int column) const { return static_cast<float>(m.NSIGN(row[k], column)); }
  int32_t max_green(int k) const { return m.NSIGN(row[k], 2); }
  int32_t amber(int k) const { return m.NSIGN(row[k], 4); }
  int32_t call(int k) const { return m.CALL_FOR_SERVICE(m.NSIGN(row[k], 1)); }
  bool rests(int k) const { return m.STAY_IN_GREEN(row[k]) == 1; }
};

// Steps of the ring loop, in the order a pass takes them.
// At the first interval of a plan: the phase timers laid out from the plan
// start and the node's offset.
void lay_out_at_plan_start(Call& d, float interval_start);
// The phase now timing in ring i, found from the timers and the clock.
void find_current(Call& d, int i);
// A phase for ring i, which found none, on the other ring's side.
void fall_back(Call& d, int i);
// Ring i's green step in the pass, from its STEP (the discharge time).
void bound_step(Call& d, int i);
// Credits ring i's step to the movements of its phase in GREEN.
void credit_green(Call& d, int i);

// What follows the green steps of a pass: the pair of both rings' ending
// phases decides when both end, one ring's rule when only one does. A pair
// of phases on opposite sides of the barrier stops the run.
void end_green(Call& d);

}  // namespace mervalton::dual_ring
