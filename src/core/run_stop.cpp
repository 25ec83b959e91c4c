// Fatal stops, log lines and the console pause.
#include "core/run_stop.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <system_error>

#include "core/free_format.h"
#include "core/memory_check.h"

namespace mervalton {

RunStopped::RunStopped(std::vector<std::string> lines) : lines_(std::move(lines)) {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i) what_ += '\n';
    what_ += lines_[i];
  }
  if (what_.empty()) what_ = "run stopped";
}

namespace {

// Why the error log did not take a stop's lines, unless one of them says
// it already: a log on the disk is then not this run's.
void say_why_the_log_failed(RunEnv& env, const UnitFailure& why,
                            const std::vector<std::string>& said) {
  if (why.error == 0) return;
  const std::string reason = write_failure_line(why);
  if (std::find(said.begin(), said.end(), reason) == said.end())
    env.platform.error_write_line(reason);
}

// This stop is what the run reports; nothing failed before it is reported
// again.
[[noreturn]] void end_run(RunEnv& env, std::vector<std::string> lines) {
  env.units.take_failure();
  throw RunStopped(std::move(lines));
}

}  // namespace

void STOP_RUN_LINES(RunEnv& env, const std::vector<std::string>& lines) {
  if (const auto why = env.units.write_error_log(lines)) {
    for (const auto& l : lines) env.platform.error_write_line(l);
    say_why_the_log_failed(env, *why, lines);
  } else if (!lines.empty()) {
    env.platform.error_write_line(lines.front());
  }
  end_run(env, lines);
}

void stop_run_written(RunEnv& env, std::string_view first_line) {
  const std::vector<std::string> said = {std::string(first_line)};
  env.platform.error_write_line(first_line);
  if (const auto why = env.units.write_error_log({})) say_why_the_log_failed(env, *why, said);
  end_run(env, {});
}

std::string write_failure_line(const UnitFailure& f) {
  return free_line((f.opening ? "Error when opening " : "Error when writing ") + f.name + ": " +
                   std::system_category().message(f.error));
}

std::string read_failure_line(std::string_view file, int error) {
  return free_line("Error when reading " + std::string(file) + ": " +
                   std::system_category().message(error));
}

void read_input_or_stop(RunEnv& env, const UnitFile& file, std::string& into) {
  // Asked before a byte is read: a file the memory cannot hold would end
  // the run partway through its reading, out of memory or killed by the
  // system, with nothing in the log.
  const int64_t size = env.platform.file_size(file.path());
  if (const std::optional<int64_t> room = memory_short_for(env, size))
    STOP_RUN(env, free_line(file.name() + " is " + std::to_string(size) + " bytes, more than the " +
                            std::to_string(*room) + " bytes of memory this run may still take"));
  int error = 0;
  try {
    error = env.platform.read_file(file.path(), into);
  } catch (const std::bad_alloc&) {
    // What was read is given back first: the stop's own lines need memory.
    into = std::string();
    STOP_RUN(env, free_line("Out of memory while reading " + file.name()));
  }
  if (error == 0) return;
  into = std::string();
  if (error != ENOENT) STOP_RUN(env, read_failure_line(file.name(), error));
}

void stop_if_write_failed(RunEnv& env) {
  if (auto f = env.units.take_failure()) STOP_RUN_LINES(env, {write_failure_line(*f)});
}

void flush_outputs_or_stop(RunEnv& env) {
  env.units.flush_all();
  stop_if_write_failed(env);
}

void log_error(RunEnv& env, std::string_view line) {
  env.units.write_line(Units::ERROR_LOG, line);
}

void log_warning(RunEnv& env, std::string_view line) {
  env.units.write_line(Units::WARNING_LOG, line);
}

void stop_read_error(RunEnv& env, std::string_view file, int64_t line, std::string_view expected) {
  std::string msg = "Read error in ";
  msg += file;
  msg += ", line ";
  msg += std::to_string(line);
  msg += ": expected ";
  msg += expected;
  // A batch user reads the log, not the console: the line goes to both.
  env.console(msg);
  STOP_RUN_LINES(env, {msg});
}

void console_pause(RunEnv& env, std::string_view prompt) {
  env.console(prompt);
  while (true) {
    auto line = env.platform.console_read_line();
    if (!line) return;  // standard input closed: go on
    if (line->find_first_not_of(" \t") == std::string::npos) return;
  }
}

}  // namespace mervalton
