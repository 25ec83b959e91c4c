// "system.dat": the planning horizon, the iteration limit and loading
// mode, the aggregation and assignment intervals with their thresholds, the
// partial-loading user classes and the sequential loading flag.
#include <algorithm>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "core/units.h"
#include "input/input.h"
#include "model/unit_numbers.h"

namespace mervalton {

void read_system_dat(Model& m) {
  UnitFile& f = m.units.at(SYSTEM_UNIT);
  {
    FreeRead r(f);
    r >> m.SIMHORIZON;
    r.end_or_stop(m, "the planning horizon");
  }
  {
    FreeRead r(f);
    r >> m.MAXITERATIONS >> m.LOADINGMODE;
    r.end_or_stop(m, "the iteration limit and the loading mode");
  }
  {
    FreeRead r(f);
    r >> m.AGGINTERVAL >> m.ASSIGNINTERVAL >> m.MUCTHRESHOLD >> m.CONVTHRESHOLD;
    r.end_or_stop(m, "the aggregation and assignment intervals and the two thresholds");
  }
  {
    // The class numbers follow the count only in partial loading; never
    // more are read than the table holds.
    FreeRead r(f);
    r >> m.NOOFPL_UC;
    if (r.ok() && m.LOADINGMODE == 3)
      for (int32_t k = 1; k <= std::min(m.NOOFPL_UC, 5); ++k) r >> m.PL_UC(k);
    r.end_or_stop(m, "the partial-loading user classes");
  }
  {
    FreeRead r(f);
    r >> m.SEQLOADFLAG;
    r.end_or_stop(m, "the sequential loading flag");
  }

  const bool classes_ok =
      m.LOADINGMODE == 3 ? (m.NOOFPL_UC >= 1 && m.NOOFPL_UC <= 5) : m.NOOFPL_UC == 0;
  if (!classes_ok)
    log_error(m, free_line("Number of user classes  for partial vehicle loading is out of bound"));
  if (m.SEQLOADFLAG != 0 && m.SEQLOADFLAG != 1)
    STOP_RUN(m, free_line("Flag for the sequential loading mode is incorrect"));
  // Both periods divide the horizon into the intervals the assignment's
  // tables are sized by.
  if (m.AGGINTERVAL < 1 || m.ASSIGNINTERVAL < 1)
    STOP_RUN(m, free_line("Aggregation and assignment intervals in system.dat must be at least 1"));
}

}  // namespace mervalton
