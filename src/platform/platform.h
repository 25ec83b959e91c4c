// The few operating-system services the model uses: file tests, the console,
// sleeping, the clock, the environment and the processors it may use. Tests swap in fakes so nothing waits or types.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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

struct Platform {
  std::function<bool(const std::filesystem::path&)> file_exists;
  // Size in bytes; 0 for a file that does not exist.
  std::function<int64_t(const std::filesystem::path&)> file_size;
  // True when a file was removed.
  std::function<bool(const std::filesystem::path&)> remove_file;
  // Moves a file to a new name, replacing a file of that name; true when done.
  std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)>
      rename_file;
  std::function<void(int seconds)> sleep_seconds;
  std::function<std::filesystem::path()> current_directory;
  std::function<void(std::string_view line)> console_write_line;
  // One line typed at the console; nothing once standard input is closed.
  std::function<std::optional<std::string>()> console_read_line;
  std::function<ClockReading()> clock;
  // The value of an environment variable; nothing when it is not set.
  std::function<std::optional<std::string>(std::string_view name)> environment_variable;
  // The processors this process may run on (at least 1).
  std::function<int32_t()> usable_cores;
};

// The real services of this machine.
Platform real_platform();

}  // namespace mervalton
