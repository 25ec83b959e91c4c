// Real operating-system services behind the Platform interface.
#include "platform/platform.h"

#include <sched.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <system_error>
#include <thread>

namespace mervalton {

namespace {

const auto process_start = std::chrono::steady_clock::now();

}  // namespace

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
  p.rename_file = [](const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return !ec;
  };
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
    return n >= 1 ? n : 1;
  };
  return p;
}

}  // namespace mervalton
