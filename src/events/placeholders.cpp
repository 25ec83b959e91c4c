// Stands in for traffic events and pricing until that subsystem is built.
#include "core/random.h"
#include "driver/call_trace.h"
#include "events/events.h"
#include "loading/loading.h"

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
void VMS_MAIN(Model& m, float t0) {
  note_call(m, "VMS_MAIN", t0);
}
void REVERSIBLE_LANE(Model& m, int32_t i) {
  note_call(m, "REVERSIBLE_LANE", i);
}

// The sign's response percentage is the share of vehicles that divert; its
// path mode picks the stored path they take.
void VMS_DIVERT(Model& m, int32_t l, int32_t v, int32_t s) {
  const float u = second_generator_draw(m);
  const float share = static_cast<float>(m.VMS(s, 2)) * 0.01f;
  if (share >= u) GET_VEH_PATH(m, v, l, m.VMS(s, 3), m.ICURRNT(v));
}

}  // namespace mervalton
