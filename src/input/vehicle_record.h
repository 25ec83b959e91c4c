// The reader of one vehicle of "vehicle.dat", shared by the pre-scan and
// the loader so that both take the same values from the same lines and
// refuse the same records; and the loader's reader of its "path.dat"
// record.
#pragma once

#include <cstdint>
#include <string>

#include "core/free_format.h"
#include "model/model.h"

namespace mervalton {

// Stops a vehicle can have, and path positions a read path can have.
constexpr int32_t kMaxVehicleStops = 10;
constexpr int32_t kMaxPathPositions = 1000;

// Reads the 13 values of the next vehicle record into r; `lines` is the
// number of lines the record took, so a held record can be stepped back
// over all of them.
ReadStatus read_vehicle_fields(UnitFile& f, VehicleFileRecord& r, int64_t& lines);
// Reads stop record k into the stop zone and dwell of r.
ReadStatus read_stop_record(UnitFile& f, VehicleFileRecord& r, int32_t k);

// The checks a vehicle record passes before its stops are read: the end of
// the list (`#` = 0), the number of stops against `MAXINTDST` and the work
// storage, and every code and fraction inside its range.
void check_vehicle_record(Model& m, const VehicleFileRecord& r);
// The dwell of stop k is a duration.
void check_stop_dwell(Model& m, const VehicleFileRecord& r, int32_t k);

// The record of "path.dat" for a vehicle whose path has `count` nodes
// before its virtual destination, into JPATH_TMP(1 .. count), the rest 0.
// A record the run reports wrote ("output_path.dat") opens with the
// vehicle's usec, which is dropped.
void read_path_record(Model& m, UnitFile& f, int32_t usec, int32_t count);
// Passes over one line of "path.dat".
void skip_path_record(Model& m, UnitFile& f);

// "error in vehicle.dat" / "check the vehicle number " n / the line given.
[[noreturn]] void stop_on_vehicle(Model& m, const char* file_line, int32_t n,
                                  const std::string& line);

}  // namespace mervalton
