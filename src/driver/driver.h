// The program's entry and run driver, as the rest of the program sees it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/model.h"

namespace mervalton {

// The main routine of the program: every simulation run and assignment
// iteration of one execution.
void MAIN(Model& m);

// Runs MAIN and turns its end into the exit status: 0 at a normal end, 1
// after a fatal stop (every unit closed, the marker file removed).
int run_program(Model& m);

// The threads the path computation may use (m.threads): MERVALTON_THREADS,
// a positive whole number (m.threads_asked; one too large to count is the
// most), else the processors the program may run on. A value that is no
// positive whole number sets nothing: its line is returned, and the run is
// refused before it touches a file.
std::optional<std::string> set_path_search_threads(Model& m);

// One simulation run; sets its argument to the last simulated interval.
void MERVALTON(Model& m, int32_t& lastsimint);
// The starting condition of a run.
void INIT(Model& m);
// The standing file units: connected at the start of every run, closed
// between runs.
void OPENFILE(Model& m);
void CLOSEFILE(Model& m);
// The output banner and the headers of the trajectory and link files.
void TITLE(Model& m);
// The intervals first..last of one run; lastsim is the last one simulated.
void LOOP(Model& m, int32_t first, int32_t last, int32_t& lastsim);
// One simulation step of interval i, which starts at t0 minutes.
void VEHICLE_SIMULATION(Model& m, int32_t i, float t0);
// In a later run of an iterative assignment: the stored vehicles whose start
// time is the interval start t0 enter again.
void reenter_stored_vehicles(Model& m, float t0);

}  // namespace mervalton
