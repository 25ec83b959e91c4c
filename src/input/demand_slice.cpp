// The demand slices that the vehicle generator reads as the run reaches
// each slice's start.
#include "core/fixed_layout.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_records.h"
#include "model/network_lookups.h"

namespace mervalton {

void read_demand_slice(Model& m, UnitFile& f, const char* file, const char* read_error,
                       FArray<float, 2>& D) {
  static const FixedLayout row_layout("(6F10.4)");
  if (f.at_eof()) ERREADEOF(m, file);
  FreeRead(f).end();
  const int32_t nz = m.NOOFZONES;
  for (int32_t i = 1; i <= nz; ++i) {
    FixedRead r(f, row_layout);
    for (int32_t j = 1; j <= nz; ++j) r >> D(i, j);
    if (r.end() != ReadStatus::Ok) STOP_RUN(m, read_error);
  }
}

}  // namespace mervalton
