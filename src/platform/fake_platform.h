// A scripted platform for tests: a console with prepared answers that records
// what was written, a sleep that only counts, and a fixed clock.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace mervalton {

struct FakeConsole {
  std::vector<std::string> written;
  std::vector<std::string> errors;  // lines on the standard error stream
  std::deque<std::string> to_read;  // answers; empty means standard input is closed
  std::vector<int> sleeps;          // every requested sleep, in seconds
  // Called at each sleep, so a test can drop a file in place while "waiting".
  std::function<void(int call)> on_sleep;
  ClockReading clock{1700000000, 1234};
  // A step at which every file replacement fails with this error number,
  // as though the system had refused it.
  std::optional<std::pair<ReplaceStep, int>> replace_fault;
  // A file (by its name) whose reading fails once `from` bytes of it were
  // read: every further read fails with `error`, as on a failing disk, or,
  // with `out_of_memory`, the string that takes the file cannot grow.
  struct ReadFault {
    std::string file;
    int error = 0;
    int64_t from = 0;
    bool out_of_memory = false;
  };
  std::optional<ReadFault> read_fault;
  // The environment the program sees (none of the real one) and the
  // processors it may use: one, so a test's run is serial unless it asks.
  std::map<std::string, std::string> environment;
  int32_t cores = 1;
  // The thread starts asked for so far, and the first that fails (1 for
  // the first, k for the k-th), as though a limit on processes were reached
  // there: that start and every later one fail.
  int thread_starts = 0;
  std::optional<int> thread_start_fails_from;
};

// Real file services (with the failures of reading and of replacement
// injectable), fake console, sleep, clock, environment and processors, real
// threads (their start's failure injectable). The returned Platform shares
// ownership of the FakeConsole.
Platform fake_platform(std::shared_ptr<FakeConsole> console);

}  // namespace mervalton
