// What every routine of the model can reach besides the model arrays: the
// working directory, the unit table and the platform services. The Model
// is built on it, so a routine given the Model can stop the run or write a
// log line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/units.h"
#include "core/worker_pool.h"
#include "platform/memory.h"
#include "platform/platform.h"

namespace mervalton {

struct RunEnv;
// Stops the run when a file could not be written, reads an input whole or
// stops the run (core/run_stop.h).
void stop_if_write_failed(RunEnv& env);
void read_input_or_stop(RunEnv& env, const UnitFile& file, std::string& into);

struct RunEnv {
  RunEnv() : platform(real_platform()) { watch_files(); }
  RunEnv(std::filesystem::path dir, Platform p)
      : workdir(std::move(dir)), platform(std::move(p)), units(workdir) {
    watch_files();
  }
  RunEnv(const RunEnv&) = delete;
  RunEnv& operator=(const RunEnv&) = delete;

  std::filesystem::path workdir{"."};
  Platform platform;
  Units units{workdir};
  // Threads the path computation may run its destinations on: 1 is the
  // serial computation; the program sets it at its start (MERVALTON_THREADS,
  // else the processors it may use). Threads the user asked for are given
  // whatever memory they need, as far as the machine has it; by default
  // further threads take no more than the path computation of one thread
  // holds.
  int32_t threads = 1;
  bool threads_asked = false;
  // The further threads that every loop run on several threads shares
  // (loop_threads): started as the loops first need them and kept for the
  // rest of the program, asleep between loops.
  std::unique_ptr<WorkerPool> pool;
  // Test hook: an allocation of the named array is made to fail.
  std::function<bool(std::string_view array_name)> fail_allocation;
  // What the storage constructors ask before a large allocation
  // (fits_in_memory); a test puts figures of its own here
  // (ScopedMemoryHeadroom). Called from any thread that allocates.
  std::function<std::optional<int64_t>()> memory_headroom_source = memory_headroom;
  // Scopes of HugePageTables now open (core/huge_pages.h).
  int huge_page_tables = 0;
  // What the run is doing ("simulating"), for the line of a stop that has
  // none of its own: a failure nothing caught before the end of the
  // program. Set where a step begins, never reset on the way out, so that
  // it still names the step once the stack is unwound.
  const char* stage = nullptr;

  std::filesystem::path path_of(std::string_view name) const { return units.path_of(name); }
  bool file_exists(std::string_view name) const { return platform.file_exists(path_of(name)); }
  int64_t file_size(std::string_view name) const { return platform.file_size(path_of(name)); }
  void console(std::string_view line) const { platform.console_write_line(line); }

 private:
  // A unit closed after a failed write is a safe point to stop at; a
  // failed read stops the run at once, before any record of it is taken.
  void watch_files() {
    units.on_failure([this] { stop_if_write_failed(*this); });
    units.read_with(
        [this](const UnitFile& f, std::string& into) { read_input_or_stop(*this, f, into); });
  }
};

// The threads a loop that would run on `wanted` of them (no more than
// env.threads) runs on: the calling thread and the pool's, grown to
// wanted - 1 as far as the system starts them. One thread is the serial
// loop and needs no pool. A run that gets fewer threads than it asked for
// goes on with those it has, and says so once in "Warning.dat".
int32_t loop_threads(RunEnv& env, int32_t wanted);

}  // namespace mervalton
