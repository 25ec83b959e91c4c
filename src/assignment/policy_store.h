// The routing-policy form's storage as its routines share it: the tables of
// the four assignment classes and the path pools of the two occupancies as
// tables of their differences, and the pool operations every routine that
// finds or adds a pool path calls (the first run's recording, the
// iterations' new cheapest paths).
#pragma once

#include <array>
#include <cstdint>

#include "assignment/muc_classes.h"
#include "model/model.h"

namespace mervalton {

// The five tables of one class (ordered as MucClassId), with the names
// the allocation hooks see and the lines a failed creation writes.
struct PolicyClass {
  const char* word;  // "UELOV", ...
  int32_t vehclass;  // 3 user equilibrium, 2 system optimal
  int32_t ioc;       // pool occupancy: 1 low, 2 high
  FArray<int32_t, 4> AssignmentState::*path;        // pool slot of each entry
  FArray<POLICYENTRY, 4> AssignmentState::*policy;  // the entries
  FArray<int32_t, 3> AssignmentState::*nxz;         // vehicles in the cell
  FArray<int32_t, 3> AssignmentState::*num;         // entries in use
  FArray<float, 4> AssignmentState::*accuprob;      // cumulative probability
  const char* path_name;
  const char* policy_name;
  const char* nxz_name;
  const char* num_name;
  const char* accuprob_name;
  const char* path_msg;
  const char* policy_msg;
  const char* nxz_msg;
  const char* num_msg;
  const char* accuprob_msg;
  bool accuprob_before_counts;  // made third instead of last
};

extern const std::array<PolicyClass, 4> kPolicyClasses;

// The class of a vehicle counted for the policies: user class 2 or 3, and
// low occupancy only for IOC 1 (any other value rides in the high-occupancy
// tables); -1 for the other user classes.
inline int policy_class_of(int32_t vehclass, int32_t ioc) {
  const bool lov = ioc == 1;
  if (vehclass == 2) return lov ? kSOLOV : kSOHOV;
  if (vehclass == 3) return lov ? kUELOV : kUEHOV;
  return -1;
}

// A class's tables exist once the routing-policy storage made them.
inline bool policy_class_present(const Model& m, int c) {
  return (m.*kPolicyClasses[c].nxz).allocated();
}

// The path pools of one occupancy.
struct MucPool {
  int32_t ioc;
  FArray<int32_t, 2> AssignmentState::*num;     // paths held per (zone, destination)
  FArray<PATHATT, 3> AssignmentState::*att;     // per slot
  FArray<IVECTOR, 3> AssignmentState::*array;   // nodes per slot
  int32_t AssignmentState::*cap;                // slots of every pair
  const char* num_name;
  const char* att_name;
  const char* array_name;
  const char* vector_hook;   // a node vector's allocation hook
  const char* vector_msg;    // a node vector that cannot be made
};

// Occupancy 1 or 2; nullptr for any other value.
const MucPool* muc_pool(int32_t ioc);

// The pool slot of (z, d) holding a path of this node sum: the highest one
// when several do; 0 when none does or the pool does not exist.
int32_t mucpool_find(const Model& m, int32_t ioc, int32_t z, int32_t d, int32_t nodesum);

// Adds the path nodes[0] .. nodes[nnode - 1] (internal node numbers) with
// its node sum to the pool of (z, d), growing every pool of the occupancy
// first when the pair's new count reaches the capacity, so a pool never
// fills its last slot. Returns the new slot. 0 when the node vector cannot
// be made: the occupancy's line is written, the operator pause held and
// the count given back, so no slot is left without its nodes.
int32_t mucpool_add(Model& m, int32_t ioc, int32_t z, int32_t d, const int32_t* nodes,
                    int32_t nnode, int32_t nodesum);

// Seeds entry 1 of cell (z, d, t) of class c with pool slot k (the four
// PATHOUT_* routines).
void pathout(Model& m, int c, int32_t z, int32_t d, int32_t k, int32_t t, int32_t nodesum,
             int32_t nnode);

}  // namespace mervalton
