// The input stage of the program on a scripted platform: the real run
// driver up to the end of the input reader, then a controlled exit before
// the first simulated interval.
#include "fuzz/input_stage.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "core/memory_check.h"
#include "core/run_stop.h"
#include "core/units.h"
#include "driver/driver.h"
#include "input/input.h"
#include "model/model.h"
#include "platform/fake_platform.h"

namespace mervalton::fuzzing {

namespace {

// No input of a correct working directory makes the input stage sleep;
// a few sleeps already mean a wait that nothing will end.
constexpr int kMostSleeps = 5;

// Under the sanitizers the program cannot tell how much memory is left (they
// reserve memory of their own), so it would take whatever a valid demand
// table asks for: a million vehicles' arrays and path lists, built one heap
// block at a time, then run past the fuzzer's time limit. Every input runs
// as on a machine with this much left, so a demand beyond it ends in the
// program's own stop for the array that does not fit.
constexpr int64_t kMemoryLeft = int64_t{32} << 20;

// The operator's question before a stop whose lines are already logged.
constexpr const char* kGoOnPrompt = " Press Enter to continue";

// Thrown by the stand-in of the input step once the reader is done, so the
// run goes no further than its input.
struct InputDone {};
struct TooManySleeps {};

std::string file_text(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

bool ends_with_lines(const std::vector<std::string>& log, const std::vector<std::string>& lines) {
  return log.size() >= lines.size() &&
         std::equal(lines.begin(), lines.end(), log.end() - lines.size());
}

}  // namespace

DirFiles read_example(const std::filesystem::path& dir) {
  DirFiles files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".dat")
      files.emplace(e.path().filename().string(), file_text(e.path()));
  return files;
}

void lay_out(const std::filesystem::path& dir, const DirFiles& files, const std::string& family,
             std::string_view bytes) {
  for (const auto& e : std::filesystem::directory_iterator(dir))
    std::filesystem::remove_all(e.path());
  auto write = [&dir](const std::string& name, std::string_view text) {
    std::ofstream f(dir / name, std::ios::binary);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
  };
  for (const auto& [name, text] : files)
    if (name != family) write(name, text);
  write(family, bytes);
}

InputStageResult run_input_stage(const std::filesystem::path& dir) {
  auto console = std::make_shared<FakeConsole>();
  console->on_sleep = [](int call) {
    if (call > kMostSleeps) throw TooManySleeps{};
  };
  auto m = std::make_unique<Model>(dir, fake_platform(console));
  ScopedMemoryHeadroom memory_left(*m, [] { return std::optional<int64_t>(kMemoryLeft); });
  m->replace_input = [](Model& mm) {
    INPUT(mm);
    throw InputDone{};
  };

  InputStageResult result;
  try {
    MAIN(*m);
  } catch (const InputDone&) {
    result.end = InputEnd::Read;
  } catch (const TooManySleeps&) {
    result.end = InputEnd::KeptWaiting;
  } catch (const RunStopped& e) {
    result.end = InputEnd::Stopped;
    result.stop_lines = e.lines();
  }
  // As at the program's end: every unit closed, so the logs are complete.
  m->units.close_all();

  if (result.end == InputEnd::Stopped) {
    const auto& lines = result.stop_lines;
    result.error_log = text_lines(file_text(dir / "ErrorLog.dat"));
    const std::string last_written = console->written.empty() ? "" : console->written.back();
    if (lines.empty()) {
      // A list that cannot be made writes its lines to the error log, asks
      // the operator to go on and stops with nothing more to say.
      result.cause_named = !result.error_log.empty() && last_written == kGoOnPrompt;
    } else {
      result.cause_named = ends_with_lines(result.error_log, lines);
    }
  }
  return result;
}

}  // namespace mervalton::fuzzing
