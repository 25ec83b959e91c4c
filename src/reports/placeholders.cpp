// Stands in for the run reports until that subsystem is built.
#include "driver/call_trace.h"
#include "reports/reports.h"

namespace mervalton {

void WRITEBASICINFORMATION(Model& m) { note_call(m, "WRITEBASICINFORMATION"); }
void SUMMARY(Model& m, int32_t last) { note_call(m, "SUMMARY", last); }
void PRINTLINKPROPORTIONS(Model& m, int32_t first, int32_t last, int32_t mode) {
  note_call(m, "PRINTLINKPROPORTIONS", first, last, mode);
}
void PRINTLINKPROPORTIONSVARYBLOCKSIZE(Model& m, int32_t first, int32_t last, int32_t mode) {
  note_call(m, "PRINTLINKPROPORTIONSVARYBLOCKSIZE", first, last, mode);
}

}  // namespace mervalton
