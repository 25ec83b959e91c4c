// The per-link list of the vehicles that wait to enter the network in the
// current interval. Every source of vehicles (the demand generator, the
// vehicle file and the re-entry of stored vehicles) lists them here, so the
// loader takes them in order of creation and the list's fixed width is
// guarded in one place.
#include <cstdint>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "demand/demand.h"

namespace mervalton {

void list_new_vehicle(Model& m, int32_t l, int32_t v, float t0) {
  const auto cap = static_cast<int32_t>(m.VLG_VHCID.ubound(2));
  if (m.VLG(l) >= cap)
    STOP_RUN(m, free_line("More than", cap, "new vehicles wait to enter generation link",
                          m.NODENUM(m.IUNOD(l)), "->", m.NODENUM(m.IDNOD(l)),
                          "in the interval starting at", t0, "minutes"));
  m.VLG(l) = m.VLG(l) + 1;
  m.VLG_VHCID(l, m.VLG(l)) = v;
}

}  // namespace mervalton
