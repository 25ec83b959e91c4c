// The routing-policy file each policy member rewrites at the end of its
// iteration, so that while the iterations run the file shows the latest
// policies of the member's class.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

enum class PolicyMember { UeLov, SoHov, UeHov, SoLov };

// Writes every cell's routing policy of the member's class, from the start of the file
// open on the member's unit, checking each policy path on the way as the per-iteration
// output asks. testpath: the member's work path (1 .. maxnu_pa = 1000).
void write_policy_iteration(Model& m, PolicyMember member, FArray<int32_t, 1>& testpath);

}  // namespace mervalton
