// The node constructor (signal-plan records, zones, node numbering, phase
// table) and the transfer-list constructor, which runs once the link
// records have given the largest jam density and lane length.
#include <cmath>

#include "core/alloc.h"
#include "model/model.h"
#include "model/storage.h"

namespace mervalton {

void ALLOCATE_KOLT_NETWORK_NODE(Model& m) {
  const int32_t n = m.NOOFNODES;
  // Up to 11 phase rows per node.
  const int64_t phase_rows = 11 * int64_t{n};

  ALLOC(m, m.NODE, "allocate node error - insufficient memory", n, 6, 0);
  ALLOC(m, m.IZONE, "allocate izone error - insufficient memory", n, 0);
  ALLOC(m, m.ICONZONE, "allocate iConZone error - insufficient memory", n, 4, 0);

  if (m.ITERATION != 0) check_kept_extent(m, "node", n, m.NODENUM);

  if (m.ITERATION == 0) {
    ALLOC(m, m.BACKPOINTR, "allocate BackPointr error - insufficient memory", ext_plus1(n), 0);
    ALLOC(m, m.NODENUM, "allocate nodenum error - insufficient memory", n, 0);
    // A direct table over every external node number.
    ALLOC(m, m.IDNUM, "allocate idnum error - insufficient memory", MAX_NODE_NUMBER, 0);
  }

  ALLOC(m, m.STAY_IN_GREEN, "allcoate Stay_In_Green - insufficient memory", phase_rows, 0);
  ALLOC(m, m.DUAL_ENTRY, "allcoate Dual_Entry - insufficient memory", phase_rows, 0);
  ALLOC(m, m.LEAD_FLAG, "allcoate Lead_Flag - insufficient memory", phase_rows, 0);
  ALLOC(m, m.DUAL_ENTRY_ACT, "allcoate Dual_Entry_Act - insufficient memory", phase_rows, 0);
  ALLOC(m, m.CALL_FOR_SERVICE, "allcoate Call_For_Service - insufficient memory", 8, 0);
  ALLOC(m, m.DUAL_OFFSET, "allcoate Dual_Offset - insufficient memory", phase_rows, 0);
  ALLOC(m, m.NSIGN, "allcoate nsign error - insufficient memory", phase_rows, 14, 0);

  if (m.RUNMODE != 0) {
    ALLOC(m, m.LINKINDEX_OBS, "allcoate LinkIndex_obs error - insufficient memory", m.NOOFARCS_FILE,
          0);
    if (m.RUNMODE == 1)
      ALLOC(m, m.CCA_SCALE, "allc cca_scale error-insufficient memory", m.NOOFZONES, m.NOOFZONES,
            1.0f);
  }
}

void ALLOCATE_KOLT_NETWORK_MAXLINKVEH(Model& m) {
  // Vehicles one link holds at jam density: the single-precision product,
  // truncated, never rounded up. A product beyond the integer range cannot
  // size an array and fails like a lack of memory.
  const float product = static_cast<float>(m.MAXDENSITY) * m.MAXLANEMILES;
  const bool too_large = std::isnan(product) || product >= 2147483648.0f;
  m.MAXLINKVEH = !too_large && product > 0.0f ? static_cast<int32_t>(product) : 0;

  TRANLINK_2DSETUP(m, m.NOOFARCS);
  const int32_t links = m.NOOFARCS;
  for (int32_t l = 1; l <= links; ++l) TRANLINK_SETUP(m, l, 10);

  if (too_large) STOP_RUN(m, free_line("allocate isel error - insufficient memory"));
  ALLOC(m, m.ISEL, "allocate isel error - insufficient memory", m.MAXLINKVEH, 0);
}

}  // namespace mervalton
