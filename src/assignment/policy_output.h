// The routing-policy file each policy member rewrites at the end of its
// iteration, so that while the iterations run the file shows the latest
// policies of the member's class.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

// Writes every cell's routing policy of class cls, from the start of the file
// open on the class's routing-policy unit, checking each policy path on the
// way as the per-iteration output asks. testpath: the iteration's work path
// (1 .. maxnu_pa = 1000).
void write_policy_iteration(Model& m, int cls, FArray<int32_t, 1>& testpath);

}  // namespace mervalton
