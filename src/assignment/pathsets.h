// The persistent path sets of the path-flow assignment's other form
// (USE_NODESUM_MEM not 1): every cell of a class keeps, from the first
// iteration to the end of the program, the node sums of the paths its
// vehicles have been given and a flow per path. All cells of a class share
// one slot capacity, widened by 5 slots whenever one cell needs one more.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

// First build of each class's sets, at the start of its first iteration
// when USE_NODESUM_MEM is 0: every vehicle of the class's cell lists is
// counted under its cell's path of its node sum.
void BUILD_INITIAL_PATH_NODESUM_NUMVEH_UELOV(Model& m);
void BUILD_INITIAL_PATH_NODESUM_NUMVEH_SOLOV(Model& m);
void BUILD_INITIAL_PATH_NODESUM_NUMVEH_UEHOV(Model& m);
void BUILD_INITIAL_PATH_NODESUM_NUMVEH_SOHOV(Model& m);

// Growth of each class's sets: 5 more slots in every cell, paths and flows
// kept bit for bit, the new slots 0 and 0.0, the cells' counts unchanged.
void REALLOCATE_ODTK_ARRAYS_UELOV(Model& m);
void REALLOCATE_ODTK_ARRAYS_SOLOV(Model& m);
void REALLOCATE_ODTK_ARRAYS_UEHOV(Model& m);
void REALLOCATE_ODTK_ARRAYS_SOHOV(Model& m);

// The same over the class index of muc_classes.h (kUELOV ... kSOHOV).
// A class whose sets do not exist is left alone.
void build_initial_path_sets(Model& m, int c);
void grow_path_sets(Model& m, int c);

// Cell (z, d, t) of class c: the paths in its set, the node sum and the
// flow of slot k (1 to that count).
int32_t path_set_count(const Model& m, int c, int32_t z, int32_t d, int32_t t);
int32_t path_set_nodesum(const Model& m, int c, int32_t z, int32_t d, int32_t t, int32_t k);
float& path_set_flow(Model& m, int c, int32_t z, int32_t d, int32_t t, int32_t k);

// The first slot of the cell whose node sum is s, 0 when none.
int32_t path_set_find(const Model& m, int c, int32_t z, int32_t d, int32_t t, int32_t s);

// The slot of node sum s in the cell: the first equal one, or else a new
// last slot holding s with flow 0.0, after widening every cell of the
// class when this cell's slots are all in use. A widening replaces the
// arrays: no reference into them survives this call.
int32_t path_set_slot(Model& m, int c, int32_t z, int32_t d, int32_t t, int32_t s);

}  // namespace mervalton
