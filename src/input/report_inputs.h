// The files that the link-proportion exports read at the end of a run:
// the observed-link marks of "linkwithobs.dat" and the sizes of the
// block-wise export in "LinkPropConfig.dat".
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

// One mark per line, in link order, into LINKINDEX_OBS; false when the file
// does not open. A short file or a mark that is no 16-bit integer stops the
// run with a read-error line naming the file and line.
bool read_observed_links(Model& m);

// The three records of "LinkPropConfig.dat": the link-time and departure
// horizons, their interval lengths, the block size and the number of
// vehicle groups, all in minutes but the last two.
struct LinkPropConfig {
  int32_t link_horizon = 0, departure_horizon = 0;  // minutes
  int32_t link_length = 0, departure_length = 0;    // minutes
  int32_t block_size = 0, groups = 0;
};

// Opens, reads and closes "LinkPropConfig.dat"; the six values must give
// every size a count of at least 1, or the run stops naming the record.
LinkPropConfig read_link_prop_config(Model& m);

}  // namespace mervalton
