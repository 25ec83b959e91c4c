// The input reader: turns the input files of the working directory into the
// model of one simulation run, read in one fixed order and checked record
// by record, with the virtual zone connectors appended and the links ordered.
// What the rest of the program reads through it besides: the files read
// while a run goes on (run_inputs.h), the records that the vehicle loader
// and the demand generator read with the reader's layouts and messages
// (vehicle_record.h, input_records.h) and the files of the link-proportion
// exports (report_inputs.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "input/input_records.h"
#include "input/report_inputs.h"
#include "input/run_inputs.h"
#include "input/vehicle_record.h"
#include "model/model.h"

namespace mervalton {

// "system.dat": five statements, read once for the whole program before
// its first run.
void read_system_dat(Model& m);

// Reads every input file of a run; called once at the start of every run.
void INPUT(Model& m);

// Ahead of INPUT in the first run of a vehicle-file loading mode: what only
// "vehicle.dat" tells (counts, user classes, vehicle types), with
// "scenario.dat" rewritten to list the vehicle types the file holds.
void PRESCAN_VEHICLE_FILE(Model& m);

// Reads the next signal-plan body of "control.dat" into the node records,
// phase rows, movement tables and sign records, and derives the prevented
// movements, their penalty marks and the green-to-cycle ratios.
void READ_SIGNALS(Model& m);

// Length in bytes of a file of the working directory, 0 when it does not
// exist. Kept in 64 bits so that a large file never looks empty.
int64_t GETFSIZE(Model& m, std::string_view name);

// Lists the metered ramps by the "network.dat" position of their detector
// link, once per run after the ramps are read, so that every ramp sharing a
// detector link gets its occupancy.
void build_detector_ramp_lists(Model& m);

}  // namespace mervalton
