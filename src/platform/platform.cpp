// Real operating-system services behind the Platform interface.
#include "platform/platform.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>

#include "platform/cgroup.h"

namespace mervalton {

namespace {

const auto process_start = std::chrono::steady_clock::now();

// A directory kept open for its lock, or a file while it is read; the
// descriptor is closed with it, which releases a lock.
struct OpenDescriptor {
  explicit OpenDescriptor(int d) : fd(d) {}
  OpenDescriptor(const OpenDescriptor&) = delete;
  OpenDescriptor& operator=(const OpenDescriptor&) = delete;
  ~OpenDescriptor() { ::close(fd); }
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
  lock.hold = std::make_shared<OpenDescriptor>(fd);
  return lock;
}

// Creates a file beside `file` that no one else has: the file's name, a
// dot and six letters that change with each attempt. O_EXCL refuses any
// name that exists (a link included, dangling or not), so a file of the
// user's, or a link planted where the next file will be, is never opened;
// another name is tried instead.
int create_beside(const std::filesystem::path& file, std::filesystem::path& temp) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  uint64_t x = static_cast<uint64_t>(::getpid()) << 32 ^
               static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100; ++attempt) {
    // One step of splitmix64: letters that differ from one attempt, and
    // from one process, to the next.
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    std::string name = file.filename().string() + ".";
    for (int i = 0; i < 6; ++i, z /= kLetters.size()) name += kLetters[z % kLetters.size()];
    temp = file.parent_path() / name;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

ReplaceResult replace_file_durably(const std::filesystem::path& target, std::string_view content,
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
  // The file replaced is the one `target` leads to: a user who keeps the
  // input elsewhere and links it in keeps the link, and the new file takes
  // the old one's place in its own directory.
  std::filesystem::path file = target;
  std::filesystem::path temp;
  int fd = -1;
  const auto drop_temp = [&] {
    std::error_code ec;
    if (!temp.empty()) std::filesystem::remove(temp, ec);
  };
  const bool created = run(ReplaceStep::Create, [&] {
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
      file = std::filesystem::canonical(target, ec);
      if (ec) {
        errno = ec.value();
        return false;
      }
    }
    // The user decided who may read and write the file: the new one keeps
    // that, 0444 or 0600 alike, whatever the umask says.
    struct stat old {};
    const bool existed = ::stat(file.c_str(), &old) == 0;
    if (!existed && errno != ENOENT) return false;
    fd = create_beside(file, temp);
    if (fd < 0) {
      temp.clear();
      return false;
    }
    return !existed || ::fchmod(fd, old.st_mode & 07777) == 0;
  });
  std::FILE* f = nullptr;
  if (!created || !run(ReplaceStep::Create, [&] { return (f = ::fdopen(fd, "wb")) != nullptr; })) {
    if (fd >= 0) ::close(fd);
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
  if (!run(ReplaceStep::Rename, [&] { return std::rename(temp.c_str(), file.c_str()) == 0; })) {
    drop_temp();
    return r;
  }
  // The rename itself reaches the disk only with its directory.
  const std::filesystem::path dir =
      file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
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

int read_file_whole(const std::filesystem::path& file, std::string& into,
                    const std::function<int(int64_t offset)>& fault) {
  into.clear();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  // Closed however the reading ends, a string that cannot grow included.
  const OpenDescriptor closing(fd);
  struct stat st {};
  // Room for the whole file at once: a string grown by doubling would ask
  // for up to twice the file's size on the way.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    into.reserve(static_cast<size_t>(st.st_size));
  char chunk[1 << 16];
  while (true) {
    if (const int injected = fault ? fault(static_cast<int64_t>(into.size())) : 0) return injected;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      into.append(chunk, static_cast<size_t>(n));
    } else if (n == 0) {
      return 0;
    } else if (errno != EINTR) {
      return errno;
    }
  }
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
  p.read_file = [](const std::filesystem::path& f, std::string& into) {
    return read_file_whole(f, into);
  };
  p.remove_file = [](const std::filesystem::path& f) {
    std::error_code ec;
    return std::filesystem::remove(f, ec);
  };
  p.replace_file = [](const std::filesystem::path& target, std::string_view content) {
    return replace_file_durably(target, content);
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
