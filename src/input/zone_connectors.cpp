// The link fields of a zone connector, the same for the origin and the
// destination connectors but for what ConnectorKind holds.
#include "input/input_frame.h"

namespace mervalton::input {

void make_zone_connector(Model& m, int32_t l, int32_t up, int32_t down, const ConnectorKind& kind) {
  m.IUNOD(l) = up;
  m.IDNOD(l) = down;
  m.LINK_IDEN(l) = kind.link_type;
  m.NLANES(l) = kind.lanes;
  m.S(l) = kind.miles;
  m.SPEEDLIMIT(l) = 100;
  m.VFADJUST(l) = 0;
  m.MAXFLOWRATE(l) = 100.0f;
  m.SATFLOWRATE(l) = 100.0f;
  m.FLOWMODELNUM(l) = static_cast<int8_t>(m.NOOFFLOWMODELS + 1);
  m.BAY(l) = 0;
  for (int s = 1; s <= 10; ++s) m.ENTRY_SERVICE(l, s) = kind.entry_service;
  m.LOADWEIGHT(l) = 0.0f;
  m.LGRADE(l) = 0;
  m.GRDIND(l) = 1;
  m.LENIND(l) = 1;
  m.ORIGINLINKINDEX(l) = 0;
  m.MAXDEN_L(l) = 250;
}

}  // namespace mervalton::input
