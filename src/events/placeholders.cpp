// Stands in for traffic events and pricing until that subsystem is built.
#include "driver/call_trace.h"
#include "events/events.h"

namespace mervalton {

void LINK_PRICING(Model& m) {
  note_call(m, "LINK_PRICING");
}
void LINK_RISK(Model& m) {
  note_call(m, "LINK_RISK");
}
void INCI_CHECK(Model& m, float t) {
  note_call(m, "INCI_CHECK", t);
}
void WZ_CHECK(Model& m, float t) {
  note_call(m, "WZ_CHECK", t);
}
void SNOWACCU_CHECK(Model& m, float t) {
  note_call(m, "SNOWACCU_CHECK", t);
}
void REVERSIBLE_LANE(Model& m, int32_t i) {
  note_call(m, "REVERSIBLE_LANE", i);
}

}  // namespace mervalton
