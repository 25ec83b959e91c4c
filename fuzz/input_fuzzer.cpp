// Fuzz target of the input: each input is the text of one file of the
// events example (the file family, named by MERVALTON_FUZZ_FILE), laid out
// with the example's other files in a working directory of this process,
// and run through the program's input stage. A crash, a sanitizer report,
// a wait or a stop that does not say why is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/input_stage.h"

namespace {

using namespace mervalton::fuzzing;

struct Session {
  std::filesystem::path dir;
  std::string family;
  DirFiles example;
};

Session* session = nullptr;

void remove_dir() {
  std::error_code ec;
  if (session) std::filesystem::remove_all(session->dir, ec);
}

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr,
               "input fuzzer: %s\n"
               "  MERVALTON_FUZZ_FILE=network.dat [MERVALTON_FUZZ_EXAMPLE=dir] input_fuzzer ...\n",
               why);
  std::exit(2);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* family = std::getenv("MERVALTON_FUZZ_FILE");
  if (!family || !*family) usage("MERVALTON_FUZZ_FILE names no file");
  const char* example = std::getenv("MERVALTON_FUZZ_EXAMPLE");
  const std::filesystem::path example_dir =
      example && *example ? std::filesystem::path(example)
                          : std::filesystem::path(MERVALTON_SOURCE_DIR) / "examples" / "events";

  session = new Session;
  session->family = family;
  session->example = read_example(example_dir);
  if (session->example.empty()) usage("the example directory holds no input file");

  // The program reads and writes fixed names in its working directory, so
  // every fuzzing process needs a directory of its own.
  std::string pattern = (std::filesystem::temp_directory_path() / "mervalton-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) usage("no temporary directory could be made");
  session->dir = pattern;
  std::atexit(remove_dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lay_out(session->dir, session->example, session->family,
          std::string_view(reinterpret_cast<const char*>(data), size));
  const InputStageResult r = run_input_stage(session->dir);
  if (r.end == InputEnd::KeptWaiting) {
    std::fprintf(stderr, "input fuzzer: the input stage kept waiting\n");
    std::abort();
  }
  if (r.end == InputEnd::Stopped && !r.cause_named) {
    std::fprintf(stderr, "input fuzzer: a stop that does not name its cause:\n");
    for (const auto& l : r.stop_lines) std::fprintf(stderr, "  %s\n", l.c_str());
    std::abort();
  }
  return 0;
}
