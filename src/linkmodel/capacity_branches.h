// The control-type branches of the movement capacity update and the
// rounding they share; only the update itself calls them.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton::capacity {

// Makes a capacity whole without changing its expected value: a fraction
// above 0.0001 rounds up with its own probability (one draw of the second
// generator); a smaller one stays as it is, undrawn.
inline void round_stochastically(Model& m, float& v);

// The three passes of one update (density, real links, origin connectors).
void link_capacity_passes(Model& m);

// Branches for real link l, after the frame has set MAXFLOWRATE(l),
// CAPTOT(l) and the movement rate r.
void signalised(Model& m, int32_t l, float r);
void uncontrolled(Model& m, int32_t l);
void four_way_stop(Model& m, int32_t l);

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
void major_minor(Model& m, int32_t l, float r, const SignTable& t);

}  // namespace mervalton::capacity

#include "core/fortran_math.h"
#include "core/random.h"

namespace mervalton::capacity {

inline void round_stochastically(Model& m, float& v) {
  const float whole = AINT(v);
  const float f = v - whole;
  if (f > 0.0001f) v = f >= second_generator_draw(m) ? whole + 1.0f : whole;
}

}  // namespace mervalton::capacity
