// Real operating-system services behind the Platform interface.
#include "platform/platform.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <system_error>
#include <thread>

#include "platform/cgroup.h"

namespace mervalton {

namespace {

const auto process_start = std::chrono::steady_clock::now();

// A directory kept open for its lock; closing it releases the lock.
struct OpenDirectory {
  explicit OpenDirectory(int d) : fd(d) {}
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;
  ~OpenDirectory() { ::close(fd); }
  int fd;
};

DirectoryLock lock_directory(const std::filesystem::path& dir) {
  DirectoryLock lock;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    lock.error = errno;
    return lock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    lock.error = errno;
    lock.state =
        lock.error == EWOULDBLOCK ? DirectoryLock::State::Busy : DirectoryLock::State::Unavailable;
    ::close(fd);
    return lock;
  }
  lock.state = DirectoryLock::State::Held;
  lock.hold = std::make_shared<OpenDirectory>(fd);
  return lock;
}

}  // namespace

ReplaceResult replace_file_durably(const std::filesystem::path& target,
                                   const std::filesystem::path& temp, std::string_view content,
                                   const std::function<int(ReplaceStep)>& fault) {
  ReplaceResult r;
  // A step fails when the seam says so or when the system refuses it.
  const auto run = [&](ReplaceStep step, const auto& call) {
    const int injected = fault ? fault(step) : 0;
    errno = 0;
    if (injected == 0 && call()) return true;
    r.step = step;
    r.error = injected != 0 ? injected : errno != 0 ? errno : EIO;
    return false;
  };
  const auto drop_temp = [&] {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
  };

  std::FILE* f = nullptr;
  if (!run(ReplaceStep::Create, [&] { return (f = std::fopen(temp.c_str(), "wb")) != nullptr; })) {
    drop_temp();
    return r;
  }
  const bool written =
      run(ReplaceStep::Write,
          [&] { return std::fwrite(content.data(), 1, content.size(), f) == content.size(); }) &&
      run(ReplaceStep::Flush, [&] { return std::fflush(f) == 0; }) &&
      run(ReplaceStep::Sync, [&] { return ::fsync(::fileno(f)) == 0; });
  // The stream is closed whatever went before; its own failure counts when
  // it is the first.
  const int closed = std::fclose(f);
  const int close_error = errno;
  if (!written || !run(ReplaceStep::Close, [&] {
        errno = close_error;
        return closed == 0;
      })) {
    drop_temp();
    return r;
  }
  if (!run(ReplaceStep::Rename, [&] { return std::rename(temp.c_str(), target.c_str()) == 0; })) {
    drop_temp();
    return r;
  }
  // The rename itself reaches the disk only with its directory.
  const std::filesystem::path dir =
      target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  run(ReplaceStep::SyncDirectory, [&] {
    const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return false;
    // A file system that cannot sync a directory has no entry to sync.
    const bool synced = ::fsync(d) == 0 || errno == EINVAL;
    const int e = errno;
    ::close(d);
    errno = e;
    return synced;
  });
  return r;
}

bool start_system_thread(std::jthread& into, ThreadBody body, bool fail) {
  if (fail) return false;
  try {
    into = std::jthread(std::move(body));
    return true;
  } catch (const std::exception&) {
    // The system's refusal (std::system_error) or no memory for the
    // thread's own state.
    return false;
  }
}

void take_file_size_limit_as_write_error() {
  std::signal(SIGXFSZ, SIG_IGN);
}

Platform real_platform() {
  Platform p;
  p.file_exists = [](const std::filesystem::path& f) {
    std::error_code ec;
    return std::filesystem::is_regular_file(f, ec);
  };
  p.file_size = [](const std::filesystem::path& f) -> int64_t {
    std::error_code ec;
    auto n = std::filesystem::file_size(f, ec);
    return ec ? 0 : static_cast<int64_t>(n);
  };
  p.remove_file = [](const std::filesystem::path& f) {
    std::error_code ec;
    return std::filesystem::remove(f, ec);
  };
  p.replace_file = [](const std::filesystem::path& target, const std::filesystem::path& temp,
                      std::string_view content) {
    return replace_file_durably(target, temp, content);
  };
  p.lock_directory = lock_directory;
  p.sleep_seconds = [](int s) {
    if (s > 0) std::this_thread::sleep_for(std::chrono::seconds(s));
  };
  p.current_directory = []() {
    std::error_code ec;
    auto d = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : d;
  };
  p.console_write_line = [](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  };
  p.error_write_line = [](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  };
  p.console_read_line = []() -> std::optional<std::string> {
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  };
  p.clock = []() {
    ClockReading c;
    c.wall_seconds = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    c.elapsed_milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - process_start)
                                 .count();
    return c;
  };
  p.environment_variable = [](std::string_view name) -> std::optional<std::string> {
    const char* v = std::getenv(std::string(name).c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  };
  p.usable_cores = []() -> int32_t {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int n = CPU_COUNT(&set);
    const int32_t quota = cgroup_cpu_quota().value_or(n);
    return std::max<int32_t>(std::min<int32_t>(n, quota), 1);
  };
  p.start_thread = [](std::jthread& into, ThreadBody body) {
    return start_system_thread(into, std::move(body));
  };
  return p;
}

}  // namespace mervalton
