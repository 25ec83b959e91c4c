// Sections of the end-of-run report that live in files of their own.
#pragma once

#include <cstdint>

#include "model/model.h"

namespace mervalton {

// The overall statistics report of "SummaryStat.dat": vehicle counts,
// occupancy and toll-lane averages, the run's time frame and the five
// measures of the tagged-vehicle groups.
void write_overall_statistics(Model& m, int32_t last);

}  // namespace mervalton
