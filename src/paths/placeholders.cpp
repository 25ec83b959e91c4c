// Stands in for the path-search driver until it is built.
#include "driver/call_trace.h"
#include "paths/paths.h"

namespace mervalton {

void ALLOCATE_KSP(Model& m, int32_t TDFLAG) { note_call(m, "ALLOCATE_KSP", TDFLAG); }
void DEALLOCATE_KSP1(Model& m) { note_call(m, "DEALLOCATE_KSP1"); }
void DEALLOCATE_KSP2(Model& m) { note_call(m, "DEALLOCATE_KSP2"); }
void KSPCOST_MAIN(Model& m, int32_t KSPMODE) { note_call(m, "KSPCOST_MAIN", KSPMODE); }
void KSPCOST_UPDATE(Model& m, int32_t destslot) { note_call(m, "KSPCOST_UPDATE", destslot); }

}  // namespace mervalton
