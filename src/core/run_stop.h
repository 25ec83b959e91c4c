// Ending a run: a fatal error writes its lines to "ErrorLog.dat" and the
// program ends with a non-zero exit status after closing every unit. Lines
// the log cannot take go to the standard error stream, so a stop is never
// silent.
#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_env.h"

namespace mervalton {

// Thrown by a fatal stop; main() turns it into exit status 1. It carries
// the lines that were written, for tests and for the console.
class RunStopped : public std::exception {
 public:
  explicit RunStopped(std::vector<std::string> lines);
  const char* what() const noexcept override { return what_.c_str(); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  std::string what_;
};

// Writes each line to the error log, exactly as given, and the first also
// to the standard error stream, so a terminal or a batch job's log shows
// why the run stopped; then stops. When the log could not take them (it
// cannot be created, or a write to it failed) they all go to the standard
// error stream, followed by the log's own failure.
[[noreturn]] void STOP_RUN_LINES(RunEnv& env, const std::vector<std::string>& lines);

template <class... L>
[[noreturn]] void STOP_RUN(RunEnv& env, const L&... lines) {
  STOP_RUN_LINES(env, std::vector<std::string>{std::string(lines)...});
}

// A stop whose routine wrote its lines itself, to the error log before a
// pause or to the console alone: the first of them, `first_line`, also
// goes to the standard error stream, with the log's own failure when the
// log could not take them.
[[noreturn]] void stop_run_written(RunEnv& env, std::string_view first_line);

// The line that names a file that could not be written and the system's
// reason: "Error when writing VehTrajectory.dat: No space left on device".
std::string write_failure_line(const UnitFailure& f);

// The line that names an input that could not be read and the system's
// reason: "Error when reading path.dat: Input/output error".
std::string read_failure_line(std::string_view file, int error);

// The environment's reading of an input: the whole file, or a stop with a
// line naming it. A file larger than the memory the run may still take is
// refused before it is read; a reading that runs out of memory or a read
// the system fails stops the run. A file that does not exist reads as
// empty.
void read_input_or_stop(RunEnv& env, const UnitFile& file, std::string& into);

// A safe point: when a file could not be opened or written since the last
// one, the run stops with its line.
void stop_if_write_failed(RunEnv& env);
// The same after every output has handed what it holds to the system,
// before a result is announced.
void flush_outputs_or_stop(RunEnv& env);

// Writes one line to the error log and goes on.
void log_error(RunEnv& env, std::string_view line);
// Writes one line to the warning log and goes on.
void log_warning(RunEnv& env, std::string_view line);

// A read with no status of its own failed: one line says which file, which
// record and what was expected, on the console and in the error log.
[[noreturn]] void stop_read_error(RunEnv& env, std::string_view file, int64_t line,
                                  std::string_view expected);

// An interactive pause: the prompt goes to the console and the program waits
// for an empty line. A closed standard input means go on.
void console_pause(RunEnv& env, std::string_view prompt);

}  // namespace mervalton
