// Sections of the end-of-run report that live in files of their own.
#pragma once

#include <cstdint>
#include <string>

#include "model/model.h"

namespace mervalton {

// The overall statistics report of "SummaryStat.dat": vehicle counts,
// occupancy and toll-lane averages, the run's time frame and the five
// measures of the tagged-vehicle groups.
void write_overall_statistics(Model& m, int32_t last);

// The message-sign listing of the Basic Information section, from its
// separator on: every sign of "vms.dat" with its type, place and window.
void write_sign_listing(Model& m, UnitFile& f);

// The place and window of a sign or a capacity reduction:
// I5 "  --" I5 "   From min " F5.1 " To min " F5.1, nodes by external number.
void append_location(std::string& line, int32_t up, int32_t down, float start, float end);

}  // namespace mervalton
