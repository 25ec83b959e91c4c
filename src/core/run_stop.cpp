// Fatal stops, log lines and the console pause.
#include "core/run_stop.h"

namespace mervalton {

RunStopped::RunStopped(std::vector<std::string> lines) : lines_(std::move(lines)) {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i) what_ += '\n';
    what_ += lines_[i];
  }
  if (what_.empty()) what_ = "run stopped";
}

void STOP_RUN_LINES(RunEnv& env, const std::vector<std::string>& lines) {
  for (const auto& l : lines) env.units.write_line(Units::ERROR_LOG, l);
  env.units.at(Units::ERROR_LOG).flush();
  throw RunStopped(lines);
}

void log_error(RunEnv& env, std::string_view line) {
  env.units.write_line(Units::ERROR_LOG, line);
}

void log_warning(RunEnv& env, std::string_view line) {
  env.units.write_line(Units::WARNING_LOG, line);
}

void stop_read_error(RunEnv& env, std::string_view file, int64_t line,
                     std::string_view expected) {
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
