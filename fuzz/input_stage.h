// The program's input stage run on one working directory, as the fuzz
// target and its regression tests run it: a hostile file must end the
// stage normally or with a stop that names its cause, never with a crash,
// a wait or an unanswered question.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mervalton::fuzzing {

// The files of a working directory, by name, with their bytes.
using DirFiles = std::map<std::string, std::string>;

// Every input file ("*.dat") of an example directory.
DirFiles read_example(const std::filesystem::path& dir);

// Empties `dir` and writes `files` into it, with the file `family` holding
// `bytes` in place of its own text (added when the example has none).
void lay_out(const std::filesystem::path& dir, const DirFiles& files, const std::string& family,
             std::string_view bytes);

enum class InputEnd {
  Read,         // every input file read; the run would go on to simulate
  Stopped,      // a fatal stop or a read error
  KeptWaiting,  // the stage slept more than any input can ask for
};

struct InputStageResult {
  InputEnd end = InputEnd::Read;
  // The lines the stop carried.
  std::vector<std::string> stop_lines;
  // "ErrorLog.dat" after a stop.
  std::vector<std::string> error_log;
  // A stop names its cause: its lines end "ErrorLog.dat", or it has no
  // lines after the error log was written and the operator asked to go on.
  bool cause_named = false;
};

// Runs the program on `dir` from its start to the end of the input reader
// (the file table, "system.dat", the run-start reset, the vehicle file scan
// and every input file) on a fresh model, with no typed line and a sleep
// that only counts.
InputStageResult run_input_stage(const std::filesystem::path& dir);

}  // namespace mervalton::fuzzing
