// Stands in for the link flow model until that subsystem is built.
#include "driver/call_trace.h"
#include "linkmodel/linkmodel.h"

namespace mervalton {

void FLOW_MODEL_UPDATE(Model& m, float t0) { note_call(m, "FLOW_MODEL_UPDATE", t0); }
void GET_LINK_CAPACITY(Model& m) { note_call(m, "GET_LINK_CAPACITY"); }
void PENALTY_CALCULATION(Model& m, int32_t i) { note_call(m, "PENALTY_CALCULATION", i); }
void LINK_PERFORMANCE(Model& m, int32_t i, float t0, float t1) {
  note_call(m, "LINK_PERFORMANCE", i, t0, t1);
}

}  // namespace mervalton
