// The control-type branches of the movement capacity update and the
// rounding they share; only the update itself calls them.
//
// A branch does not store its capacities: it writes down, in the order it
// would store them, each value it would put into a link's movement pools
// and whether that value is made whole by a draw (LinkCapacities). One
// routine then stores what was written down, drawing as it goes. So a link
// that no vehicle drew down since the last update, none of whose inputs
// changed and none of whose values a draw rounds, is given exactly what it
// holds, and the update leaves it as it stands.
#pragma once

#include <array>
#include <cstdint>

#include "linkmodel/kept_link_results.h"
#include "model/model.h"

namespace mervalton::capacity {

// Makes a capacity whole without changing its expected value: a fraction
// above 0.0001 rounds up with its own probability (one draw of the second
// generator); a smaller one stays as it is, undrawn.
inline void round_stochastically(Model& m, float& v);

// The three passes of one update (density, real links, origin connectors).
void link_capacity_passes(Model& m);

// Branches for real link l, after the frame has written down its
// discharge rate (out.maxflowrate) and link total and handed over the
// movement rate r.
// opp: moving_opposite(m, l).
void signalised(const Model& m, int32_t l, float r, int32_t opp, LinkCapacities& out);
void uncontrolled(const Model& m, int32_t l, LinkCapacities& out);
void four_way_stop(const Model& m, int32_t l, LinkCapacities& out);

// The major/minor approach procedure of two-way stops and yield signs,
// which differ only in their table and weather factors.
struct SignTable {
  const char* file;
  int32_t rows;
  int32_t cols;
  const FArray<int32_t, 1>* keys;
  const FArray<int32_t, 2>* table;
  int waf_left, waf_thru, waf_right;  // columns of LINKWAF
};
SignTable two_way_stop_table(const Model& m);
SignTable yield_table(const Model& m);
// Stops the run when the table cannot serve the look-up.
void check_sign_table(Model& m, const SignTable& t);
void check_four_way_table(Model& m);
// Fills m.sign_record_of_node from the sign records of the plan in force.
void index_sign_records(Model& m);
void clear_sign_record_index(Model& m);
void major_minor(const Model& m, int32_t l, float r, const SignTable& t, LinkCapacities& out);
// The flow on the major approaches that a minor approach l of a two-way
// stop or yield sign yields to, vehicles per hour per lane; false when l is
// a major approach (or its node has no sign record to yield by).
bool minor_approach_flow(const Model& m, int32_t l, float& flow);

// The opposing approach of signalised link l while it moves back along l
// (0 when it does not).
int32_t moving_opposite(const Model& m, int32_t l);

// ADJUST_SATURATION in mode 1 (for the link's discharge rate `rate`) and
// GET_LEFT_CAPACITY, without a store.
float adjusted_saturation_rate(const Model& m, int32_t link, float rate);
float left_turn_rate(const Model& m, int32_t l, bool opposed, int32_t o);

}  // namespace mervalton::capacity

#include "core/fortran_math.h"
#include "model/random.h"

namespace mervalton::capacity {

inline void round_stochastically(Model& m, float& v) {
  const float whole = AINT(v);
  const float f = v - whole;
  if (f > 0.0001f) v = f >= second_generator_draw(m) ? whole + 1.0f : whole;
}

}  // namespace mervalton::capacity
