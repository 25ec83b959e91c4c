// Stands in for the assignment cell lists and policy files until that
// subsystem is built; a policy file is still created anew, empty.
#include "assignment/assignment.h"
#include "core/run_stop.h"
#include "driver/call_trace.h"

namespace mervalton {

namespace {
void empty_policy_file(Model& m, int unit, const char* name) {
  if (m.units.open(unit, name, OpenStatus::Replace, UnitUse::Output)) m.units.close(unit);
}
}  // namespace

void OUTPUTMUC(Model& m) { note_call(m, "OUTPUTMUC"); }
void OUTPUTMUC_GPS(Model& m) { note_call(m, "OUTPUTMUC_GPS"); }
void PRINT_RPGPS_UELOV(Model& m) {
  note_call(m, "PRINT_RPGPS_UELOV");
  empty_policy_file(m, 158, "RPUELOV.dat");
}
void PRINT_RPGPS_UEHOV(Model& m) {
  note_call(m, "PRINT_RPGPS_UEHOV");
  empty_policy_file(m, 159, "RPUEHOV.dat");
}
void PRINT_RPGPS_SOLOV(Model& m) {
  note_call(m, "PRINT_RPGPS_SOLOV");
  empty_policy_file(m, 160, "RPSOLOV.dat");
}
void PRINT_RPGPS_SOHOV(Model& m) {
  note_call(m, "PRINT_RPGPS_SOHOV");
  empty_policy_file(m, 161, "RPSOHOV.dat");
}

}  // namespace mervalton
