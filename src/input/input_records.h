// Records of the input files that routines outside the input reader read
// too. Each has one reader here, so the record's layout and its messages
// live in one place; what the callers do differently is passed in.
#pragma once

#include <cstdint>
#include <string>

#include "core/free_format.h"
#include "core/units.h"
#include "model/model.h"

namespace mervalton {

// How a reader forms the text lines of its stops, which its callers have
// always written differently: as the text is (the input reader) or as a
// free-format line, a blank in front (the pre-scan, the event reload).
enum class StopLineForm { AsText, FreeFormat };

inline std::string stop_line(StopLineForm form, const char* text) {
  return form == StopLineForm::FreeFormat ? free_line(text) : std::string(text);
}

// How much of a vehicle-type record of "scenario.dat" is checked. The
// vehicle-file pre-scan reads the records only to write them back, and
// the input reader checks the rewritten file; only the input reader's
// read checks the modes and fractions.
enum class VehicleTypeChecks { TypeOnly, AllValues };

// Records 1 to 5 of "scenario.dat", from where the unit stands: the
// en-route parameters, the seed and the two modes; the compliance
// fraction; the interval length, returned in seconds and stored nowhere;
// the two path-search periods; the statistics window. Their reads have no
// status: a value that cannot be read leaves its variable as it was, and
// nothing is checked here.
int32_t read_scenario_header(Model& m, UnitFile& f);

// Records 6 on of "scenario.dat": the number of vehicle types, then one
// record a type (2I5, F6.3, I3, 5F6.3). `VEH_TYPE`, `DEM_MODE`,
// `DEM_FRAC`, `MUC_MODE` and `MUC_FRAC` are cleared first and then hold
// the types read, a later record of a type overwriting an earlier one.
void read_vehicle_types(Model& m, UnitFile& f, VehicleTypeChecks checks, StopLineForm form);

// The records of "incident.dat" after its count: for each of the
// `NOOFINCIDENTS` incidents its two node numbers, start, end and severity
// into `INCI`, and the link they join into `INCIL`, which must hold 0.
void read_incident_records(Model& m, UnitFile& f, StopLineForm form);

// One slice block of a demand table ("demand.dat", "demand_truck.dat",
// "demand_hov.dat") for the vehicle generator: an opening line, then one
// row per origin in the "(6F10.4)" layout of the input's demand check, into
// D(origin, destination). A row that cannot be read stops the run with
// `read_error`; a file already at its end, with the end-of-file report.
void read_demand_slice(Model& m, UnitFile& f, const char* file, const char* read_error,
                       FArray<float, 2>& D);

}  // namespace mervalton
