// The few operating-system services the model uses: file tests, the reading
// of an input whole, the console, sleeping and the clock, the lock that
// keeps a second run out of a working directory, the replacement of a file
// by a complete new one, the environment, the processors it may use and the
// start of a thread. Tests swap in fakes so nothing waits or types.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

namespace mervalton {

// What the seeding of the second random generator mixes in when the
// scenario seed is 0: wall-clock seconds and elapsed process milliseconds.
struct ClockReading {
  int64_t wall_seconds = 0;
  int64_t elapsed_milliseconds = 0;
};

// The steps of replacing a file by a new one, in their order.
enum class ReplaceStep { Create, Write, Flush, Sync, Close, Rename, SyncDirectory };

struct ReplaceResult {
  int error = 0;  // errno of the step that failed; 0 when every step succeeded
  ReplaceStep step = ReplaceStep::Create;
  // The new file has taken the old one's place: every step up to the
  // rename succeeded (the directory may still not be synced).
  bool in_place() const { return error == 0 || step == ReplaceStep::SyncDirectory; }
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

// What a thread runs until it returns; asked to end through its token.
using ThreadBody = std::function<void(std::stop_token)>;

struct Platform {
  std::function<bool(const std::filesystem::path&)> file_exists;
  // Size in bytes; 0 for a file that does not exist.
  std::function<int64_t(const std::filesystem::path&)> file_size;
  // Reads the whole of `file` into `into`, examining every read: 0 when it
  // was read to its end, else the errno of the open or the read that failed
  // (ENOENT: there is no such file), `into` holding what came before it. A
  // string that cannot grow to the file's size throws std::bad_alloc.
  std::function<int(const std::filesystem::path& file, std::string& into)> read_file;
  // True when a file was removed.
  std::function<bool(const std::filesystem::path&)> remove_file;
  // Writes `content` to a temporary file of its own beside the file that
  // `target` names (the file a link leads to, so that a link stays a link),
  // examining every write, flush, sync and close, renames it over that file
  // only when all succeeded, then syncs the directory, so that the file
  // holds its old or its new content whatever fails, a full disk or a
  // crash. The new file has the old one's mode. The temporary file is
  // created where no file stood, never through a link, and removed on a
  // failure before the rename; no other file is touched.
  std::function<ReplaceResult(const std::filesystem::path& target, std::string_view content)>
      replace_file;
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
  // The value of an environment variable; nothing when it is not set.
  std::function<std::optional<std::string>(std::string_view name)> environment_variable;
  // The processors this process may run on (at least 1): those of its
  // affinity mask, no more than its control group's CPU quota grants.
  std::function<int32_t()> usable_cores;
  // Starts `body` on a new thread held by `into`; false, `into` left
  // without a thread, when the system cannot start one (a limit on the
  // processes of a user or a container, no memory for its stack).
  std::function<bool(std::jthread& into, ThreadBody body)> start_thread;
};

// The real services of this machine.
Platform real_platform();

// Once, at the start of the program: a file-size limit (a batch queue's
// "ulimit -f") fails the write that passes it, as a full disk does, where
// the system would otherwise kill the process without a word. The checked
// write then names the file and "File too large".
void take_file_size_limit_as_write_error();

// The real reading of `read_file`, with a seam: `fault` is asked before
// each read with the number of bytes read so far, and may give an error
// number that read then fails with (0: the read runs).
int read_file_whole(const std::filesystem::path& file, std::string& into,
                    const std::function<int(int64_t offset)>& fault = {});

// The real replacement of `replace_file`, with a seam: `fault` may give an
// error number for a step, which then fails as though the system had
// refused it (0: the step runs).
ReplaceResult replace_file_durably(const std::filesystem::path& target, std::string_view content,
                                   const std::function<int(ReplaceStep)>& fault = {});

// The real start of `start_thread`, with a seam: `fail` makes the start
// fail as though the system had refused it.
bool start_system_thread(std::jthread& into, ThreadBody body, bool fail = false);

}  // namespace mervalton
