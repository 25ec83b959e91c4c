// What the two link-proportion exports share: the observed-link marks of
// "linkwithobs.dat", which each export creates, reads and frees per call.
#pragma once

#include "model/model.h"

namespace mervalton {

// Creates LINKINDEX_OBS with every link observed (mark 1), stopping with
// the given message when it cannot be had; false when the array already
// existed (it is then only reset and stays for its owner to free).
bool allocate_observed_links(Model& m, const char* message);

// One mark per line, in link order; false when the file does not open. A
// short file or a mark that is no 16-bit integer stops the run with a
// console line naming the file and line.
bool read_observed_links(Model& m);

}  // namespace mervalton
