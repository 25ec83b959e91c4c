// Stands in for vehicle loading until that subsystem is built.
#include "driver/call_trace.h"
#include "loading/loading.h"

namespace mervalton {

void VEHICLE_LOADING(Model& m, float t0) { note_call(m, "VEHICLE_LOADING", t0); }
void VEHICLE_LOADING_SEQ(Model& m, float t0) { note_call(m, "VEHICLE_LOADING_SEQ", t0); }
// The drawn path keeps the vehicle's own generation link.
void GET_GENELINK_FROM_UEPATH_LOV(Model& m, int32_t v, int32_t& link) {
  note_call(m, "GET_GENELINK_FROM_UEPATH_LOV", v);
  link = m.ISEC(v);
}
void GET_GENELINK_FROM_SOPATH_LOV(Model& m, int32_t v, int32_t& link) {
  note_call(m, "GET_GENELINK_FROM_SOPATH_LOV", v);
  link = m.ISEC(v);
}
void GET_GENELINK_FROM_UEPATH_HOV(Model& m, int32_t v, int32_t& link) {
  note_call(m, "GET_GENELINK_FROM_UEPATH_HOV", v);
  link = m.ISEC(v);
}
void GET_GENELINK_FROM_SOPATH_HOV(Model& m, int32_t v, int32_t& link) {
  note_call(m, "GET_GENELINK_FROM_SOPATH_HOV", v);
  link = m.ISEC(v);
}

}  // namespace mervalton
