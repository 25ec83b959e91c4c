// Test double of the platform: real files, scripted console, instant sleep.
#include "platform/fake_platform.h"

#include <new>

namespace mervalton {

// Starts from the real services and replaces some of them with closures over one shared console.
// They read its fields at each call, so a test can change answers, the clock or faults in mid-run
// and find the records in the same object. Services not replaced here still act on the real
// system.
Platform fake_platform(std::shared_ptr<FakeConsole> console) {
  Platform p = real_platform();
  p.sleep_seconds = [console](int s) {
    // Recorded before the callback runs, so the first sleep passes 1.
    console->sleeps.push_back(s);
    if (console->on_sleep) console->on_sleep(static_cast<int>(console->sleeps.size()));
  };
  p.console_write_line = [console](std::string_view line) { console->written.emplace_back(line); };
  p.error_write_line = [console](std::string_view line) { console->errors.emplace_back(line); };
  p.read_file = [console](const std::filesystem::path& file, std::string& into) {
    return read_file_whole(file, into, [&](int64_t offset) {
      // Asked before each read with the bytes held so far: with `from` 100, a 200-byte file read
      // in one chunk passes at offset 0 and fails at 200.
      const auto& f = console->read_fault;
      if (!f || file.filename() != f->file || offset < f->from) return 0;
      if (f->out_of_memory) throw std::bad_alloc();
      return f->error;
    });
  };
  p.replace_file = [console](const std::filesystem::path& target, std::string_view content) {
    return replace_file_durably(target, content, [console](ReplaceStep step) {
      // Zero lets the real step run.
      const auto& f = console->replace_fault;
      return f && f->first == step ? f->second : 0;
    });
  };
  p.console_read_line = [console]() -> std::optional<std::string> {
    if (console->to_read.empty()) return std::nullopt;
    std::string s = console->to_read.front();
    console->to_read.pop_front();
    return s;
  };
  p.clock = [console]() { return console->clock; };
  p.environment_variable = [console](std::string_view name) -> std::optional<std::string> {
    const auto it = console->environment.find(std::string(name));
    if (it == console->environment.end()) return std::nullopt;
    return it->second;
  };
  p.usable_cores = [console]() { return console->cores; };
  p.start_thread = [console](std::jthread& into, ThreadBody body) {
    // Refused starts count too.
    const int k = ++console->thread_starts;
    const auto& from = console->thread_start_fails_from;
    return start_system_thread(into, std::move(body), from && k >= *from);
  };
  return p;
}

}  // namespace mervalton
