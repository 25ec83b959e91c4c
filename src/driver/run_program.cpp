// The end of the program: a fatal stop still closes every unit, so nothing
// written is lost, and removes the marker that tells a watcher the program
// is running. One run at a time holds the working directory: a second one
// would write its outputs into the first one's files. What refuses a run
// (a second run, a bad thread setting) does so before any file is touched.
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "driver/driver.h"

namespace mervalton {

namespace {

// The working directory as its full path, for a line a user reads.
std::string directory_name(const Model& m) {
  std::filesystem::path d = m.workdir;
  if (d.is_relative()) d = m.platform.current_directory() / d;
  std::string s = d.lexically_normal().string();
  if (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Holds the working directory for this run, or says that another run has
// it; false when this run must not start. Nothing in the directory is
// touched before the lock is held, not even the error log, so the line of
// a second run goes to the console and the standard error stream.
bool hold_working_directory(Model& m, std::shared_ptr<void>& hold) {
  const DirectoryLock lock = m.platform.lock_directory(m.workdir);
  switch (lock.state) {
    case DirectoryLock::State::Held:
      hold = lock.hold;
      return true;
    case DirectoryLock::State::Busy: {
      const std::string line =
          free_line("Another run is using this working directory: " + directory_name(m));
      m.console(line);
      m.platform.error_write_line(line);
      return false;
    }
    case DirectoryLock::State::Unavailable:
      break;
  }
  // A file system that cannot lock the directory: the run goes on as runs
  // did before they were kept apart, and the user learns that nothing keeps
  // a second run out. A directory that cannot even be opened fails at its
  // first file with that file's own line.
  m.platform.error_write_line(
      free_line("The working directory cannot be locked against a second run: " +
                std::system_category().message(lock.error)));
  return true;
}

// Where the run was when a failure escaped: the step it had begun, and the
// iteration of an iterative assignment as the console counts them.
std::string where(const Model& m) {
  if (!m.stage) return {};
  std::string s = std::string(" while ") + m.stage;
  if (m.MAXITERATIONS > 0) s += " in iteration " + std::to_string(m.ITERATION);
  return s;
}

// The line of a failure that no routine caught: memory that could not be
// had, else what the failure says of itself.
std::string failure_line(const Model& m, const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return free_line("Out of memory" + where(m));
  } catch (const std::exception& e) {
    return free_line("Error" + where(m) + ": " + e.what());
  } catch (...) {
    return free_line("Error" + where(m) + ": a failure of unknown kind");
  }
}

// MAIN to its end, or to a stop: whatever escapes a routine stops the run
// as its own stops do, with a line that says what failed.
void run_to_the_end(Model& m) {
  try {
    MAIN(m);
    // The units still connected (the logs, the reports of all runs) are
    // closed last; a write that fails there still ends the run as a stop.
    m.units.close_all();
    stop_if_write_failed(m);
  } catch (const RunStopped&) {
    throw;
  } catch (...) {
    STOP_RUN(m, failure_line(m, std::current_exception()));
  }
}

}  // namespace

int run_program(Model& m) {
  std::shared_ptr<void> lock;
  if (!hold_working_directory(m, lock)) return 1;
  // A setting that refuses the run is found before the first file is
  // opened: the directory keeps every byte of the last run's results.
  if (const std::optional<std::string> refused = set_path_search_threads(m)) {
    m.console(*refused);
    m.platform.error_write_line(*refused);
    return 1;
  }
  try {
    run_to_the_end(m);
    return 0;
  } catch (const RunStopped&) {
  } catch (const std::bad_alloc&) {
    // The stop itself failed, with no memory left even for its line: the
    // error stream takes a line that needs none.
    m.platform.error_write_line(" Out of memory");
  } catch (...) {
    m.platform.error_write_line(" The run stopped on a failure it could not report");
  }
  m.units.close_all();
  m.platform.remove_file(m.path_of("Executing"));
  return 1;
}

}  // namespace mervalton
