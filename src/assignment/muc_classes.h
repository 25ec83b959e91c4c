// What the storage of the path-flow and the routing-policy forms shares:
// the four assignment classes (assignment_classes.h), the assignment
// interval a departure is filed under, and the two cost-array steps.
#pragma once

#include <cstdint>

#include "assignment/assignment_classes.h"
#include "core/fortran_math.h"
#include "model/model.h"

namespace mervalton {

// The assignment interval of a departure (minutes): the quotient is formed
// in double, rounded once to single precision, then to the nearest whole
// interval, halves to the later one.
inline int64_t muc_cell_interval(const Model& m, float stime) {
  const float q = static_cast<float>((static_cast<double>(stime) - m.STARTTIME) / m.SIMINTERVAL /
                                     static_cast<double>(m.ASSIGNINTERVAL));
  return int64_t{NINT(q)} + 1;
}

// The seven interval-averaged cost arrays with their free-flow times and
// prevented-movement penalties, then the five per-step arrays of the
// system-optimal marginal costs.
void allocate_averaged_costs(Model& m);
void allocate_step_costs(Model& m);

}  // namespace mervalton
