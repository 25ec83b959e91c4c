// The four assignment classes (user equilibrium or system optimal, low or
// high occupancy) as one table of their differences, for the storage, the
// cell lists and the policy files; and the two cost-array steps the plain
// and the routing-policy storage share.
#pragma once

#include <array>
#include <cstdint>

#include "core/fortran_math.h"
#include "model/model.h"

namespace mervalton {

enum MucClassId : int { kUELOV = 0, kSOLOV = 1, kUEHOV = 2, kSOHOV = 3 };

struct MucClass {
  const char* word;  // class word of the tables, messages and file
  int32_t vehclass;  // user class: 3 user equilibrium, 2 system optimal
  int32_t ioc;       // occupancy class: 1 low, 2 high
  FArray<int32_t, 3> AssignmentState::*count;
  CellLists AssignmentState::*list;
  FArray<int32_t, 1> AssignmentState::*nodesum_mem;
  FArray<float, 1> AssignmentState::*numveh_mem;
  FArray<int32_t, 3> AssignmentState::*odtk;
  FArray<int32_t, 4> AssignmentState::*odtk_nodesum;
  FArray<float, 4> AssignmentState::*odtk_numveh;
  int32_t AssignmentState::*odtkcap;
  int unit;          // routing-policy file
  const char* file;
  // Names as the tables' hooks and bounds messages give them.
  const char* count_name;
  const char* list_name;
  const char* nodesum_mem_name;
  const char* numveh_mem_name;
  const char* odtk_name;
  const char* odtk_nodesum_name;
  const char* odtk_numveh_name;
};

// In the order the storage creates them.
extern const std::array<MucClass, 4> kMucClasses;

// The class a vehicle's user and occupancy classes name, or -1.
inline int muc_class_of(int32_t vehclass, int32_t ioc) {
  for (int c = 0; c < 4; ++c)
    if (kMucClasses[c].vehclass == vehclass && kMucClasses[c].ioc == ioc) return c;
  return -1;
}

// A class is present when its cell tables were made; an absent class is
// neither listed, assigned nor written.
inline bool muc_class_present(const Model& m, int c) {
  return (m.*kMucClasses[c].count).allocated();
}

// The assignment interval of a departure (minutes): the quotient is formed
// in double, rounded once to single precision, then to the nearest whole
// interval, halves to the later one.
inline int64_t muc_cell_interval(const Model& m, float stime) {
  const float q = static_cast<float>((static_cast<double>(stime) - m.STARTTIME) /
                                     m.SIMINTERVAL / static_cast<double>(m.ASSIGNINTERVAL));
  return int64_t{NINT(q)} + 1;
}

// The seven interval-averaged cost arrays with their free-flow times and
// prevented-movement penalties, then the five per-step arrays of the
// system-optimal marginal costs.
void allocate_averaged_costs(Model& m);
void allocate_step_costs(Model& m);

}  // namespace mervalton
