// Stands in for vehicle loading until that subsystem is built.
#include "driver/call_trace.h"
#include "loading/loading.h"

namespace mervalton {

void VEHICLE_LOADING(Model& m, float t0) {
  note_call(m, "VEHICLE_LOADING", t0);
}
void VEHICLE_LOADING_SEQ(Model& m, float t0) {
  note_call(m, "VEHICLE_LOADING_SEQ", t0);
}
void VEHICLE_GENERATION(Model& m, float t, int32_t l, int32_t v) {
  note_call(m, "VEHICLE_GENERATION", t, l, v);
}
void GET_VEH_PATH(Model& m, int32_t v, int32_t link, int32_t mode, int32_t k) {
  note_call(m, "GET_VEH_PATH", v, link, mode, k);
}
void GET_VMS_PATH_COST(Model& m, int32_t v, int32_t link, int32_t, int32_t, int32_t start,
                       float& time) {
  note_call(m, "GET_VMS_PATH_COST", v, link, start);
  time = 0.0f;
}
void HOT_LANE_CHOICE(Model& m, int32_t v) {
  note_call(m, "HOT_LANE_CHOICE", v);
}

}  // namespace mervalton
