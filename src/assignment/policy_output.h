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

// Releases the member's work storage at the end of its iteration, in the
// order aux, auxprob, testpath, tracepath. A first or second release that
// finds nothing to release stops the run with the member's console line
// ("deallocate aux error" or "del aux error", "deallocate auxprob error" or
// "deall auxprob error"); the last two are released without a word.
void release_policy_work(Model& m, PolicyMember member, FArray<float, 1>& aux,
                         FArray<float, 1>& auxprob, FArray<int32_t, 1>& testpath,
                         FArray<int32_t, 1>& tracepath);

}  // namespace mervalton
