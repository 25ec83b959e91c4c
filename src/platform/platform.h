// The few operating-system services the model uses: file tests, the console,
// sleeping and the clock, and the lock that keeps a second run out of a
// working directory. Tests swap in fakes so nothing waits or types.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mervalton {

// What the seeding of the second random generator mixes in when the
// scenario seed is 0: wall-clock seconds and elapsed process milliseconds.
struct ClockReading {
  int64_t wall_seconds = 0;
  int64_t elapsed_milliseconds = 0;
};

// A working directory held for one run.
struct DirectoryLock {
  enum class State {
    Held,         // this process holds it until `hold` is released
    Busy,         // another process holds it
    Unavailable,  // it cannot be locked here (`error` says why)
  };
  State state = State::Unavailable;
  int error = 0;
  std::shared_ptr<void> hold;
};

struct Platform {
  std::function<bool(const std::filesystem::path&)> file_exists;
  // Size in bytes; 0 for a file that does not exist.
  std::function<int64_t(const std::filesystem::path&)> file_size;
  // True when a file was removed.
  std::function<bool(const std::filesystem::path&)> remove_file;
  // Moves a file to a new name, replacing a file of that name; true when done.
  std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)>
      rename_file;
  // An exclusive lock on the directory itself, taken without waiting and
  // released with the process however it ends, so a killed run leaves
  // nothing that keeps the next one out.
  std::function<DirectoryLock(const std::filesystem::path& dir)> lock_directory;
  std::function<void(int seconds)> sleep_seconds;
  std::function<std::filesystem::path()> current_directory;
  std::function<void(std::string_view line)> console_write_line;
  // A line on the standard error stream.
  std::function<void(std::string_view line)> error_write_line;
  // One line typed at the console; nothing once standard input is closed.
  std::function<std::optional<std::string>()> console_read_line;
  std::function<ClockReading()> clock;
};

// The real services of this machine.
Platform real_platform();

}  // namespace mervalton
