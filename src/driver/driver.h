// The program's entry and run driver, as the rest of the program sees it.
#pragma once

#include "model/model.h"

namespace mervalton {

// The main routine of the program: every simulation run and assignment
// iteration of one execution.
void MAIN(Model& m);

// Runs MAIN and turns its end into the exit status: 0 at a normal end, 1
// after a fatal stop (every unit closed, the marker file removed).
int run_program(Model& m);

}  // namespace mervalton
