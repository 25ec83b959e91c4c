// The end of the first run's input: when warnings were written, the
// operator may stop before the simulation starts.
#include <string>

#include "core/run_stop.h"
#include "input/input_steps.h"
#include "model/model.h"

namespace mervalton {

void input_end_question(Model& m) {
  if (m.ITERATION != 0) return;
  if (UnitFile* log = m.units.find(Units::WARNING_LOG)) log->flush();
  if (m.file_size("Warning.dat") <= 0) return;
  for (const char* line : {"There are warning messages recorded in warning.dat", "",
                           "Type <Y> or <y> followed by <enter> to exit program",
                           "Open the warning.dat file to see warning messages",
                           "Otherwise, type any other key followed by <enter>",
                           "to continue executing the program", ""})
    m.console(line);
  // One character, read in free format: blank lines are no answer, a
  // closed standard input means go on, and a null value or a slash leaves
  // the answer at "go on".
  while (true) {
    const auto line = m.platform.console_read_line();
    if (!line) return;
    const size_t p = line->find_first_not_of(" \t\r");
    if (p == std::string::npos) continue;
    char c = (*line)[p];
    if ((c == '\'' || c == '"') && p + 1 < line->size()) c = (*line)[p + 1];
    if (c == 'Y' || c == 'y') STOP_RUN(m);
    return;
  }
}

}  // namespace mervalton
