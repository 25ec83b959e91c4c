// The routing-policy form's storage as its routines share it: the pool
// operations every routine that finds or adds a pool path calls (the first
// run's recording, the iterations' new cheapest paths). The pools of the
// two occupancies and the tables of the four classes are rows of
// assignment_classes.h.
#pragma once

#include <cstdint>

#include "assignment/muc_classes.h"
#include "model/model.h"

namespace mervalton {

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
