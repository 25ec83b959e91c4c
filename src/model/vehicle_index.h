// The vehicle index allocator: hands out vehicle numbers (indices into the
// vehicle arrays) to the demand generator and the bus creator, lowest free
// index first. It lives for the whole program, across the runs of an
// iterative assignment.
#pragma once

#include <cstdint>

#include "core/farray.h"

namespace mervalton {

struct Model;

struct VehicleIndexState {
  FArray<int8_t, 1> VIA_ARRAY;  // 1: handed out, 0: free
  int32_t VIA_ActiveCount = 0;  // indices in use
  int32_t VIA_End = 0;          // highest index handed out since set-up
  int32_t VIA_Start = 1;        // where a search for a free index starts
  int32_t ArrayCapacity = 0;
};

void VIA_ARRAY_SETUP(Model& m, int32_t capacity);
void VIA_ARRAY_CLEAR(Model& m);
int32_t GET_VEHICLEINDEX(Model& m);
void FREEVEHICLEINDEX(Model& m, int32_t index);
int8_t GET_INDEXACTIVESTATUS(Model& m, int32_t index);
int32_t GET_VIA_SIZE(Model& m);

}  // namespace mervalton
