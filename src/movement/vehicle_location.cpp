// The vehicle-position snapshot: for every real link that carries vehicles,
// its end nodes, a time stamp and its count, then each vehicle with its
// remaining distance as a share of the link (1 at the upstream end, 0 at
// the stop line). Off unless VEHLOCFLAG is set; the records of all runs go
// to the default file of unit 179, which nothing opens or closes.
#include "core/fixed_layout.h"
#include "core/free_format.h"
#include "model/call_trace.h"
#include "model/unit_numbers.h"
#include "movement/movement.h"

namespace mervalton {

namespace {}  // namespace

void VEHICLE_LOCATION(Model& m, int32_t i) {
  note_call(m, "VEHICLE_LOCATION", i);
  if (m.VEHLOCFLAG < 1) return;
  if (m.VEHLOCPERIOD < 1 || i % m.VEHLOCPERIOD != 0) return;
  static const FixedLayout kHeader("('Link',I7,' -> ',I7,' Time',I7,' # of vehicles',I7)");
  static const FixedLayout kVehicle("(I7,2X,F10.8)");
  UnitFile& out = m.units.at(SNAPSHOT_UNIT);
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    if (is_connector(m.LINK_IDEN(l)) || m.NPAR(l) <= 0) continue;
    write_fixed(out, kHeader, m.NODENUM(m.IUNOD(l)), m.NODENUM(m.IDNOD(l)), i / 10, m.NPAR(l));
    int32_t node = m.LINKVEHLIST(l);
    if (m.LISTNODE(node).VHCID < 1) {
      m.console(free_line("error in npar and mtxj"));
      continue;
    }
    while (m.LISTNODE(node).VHCID > 0) {
      const int32_t v = m.LISTNODE(node).VHCID;
      const float share = m.XPAR(v) / m.S(l);
      write_fixed(out, kVehicle, v, share);
      node = m.LISTNODE(node).NEXT;
      if (node == 0) break;
    }
  }
}

}  // namespace mervalton
