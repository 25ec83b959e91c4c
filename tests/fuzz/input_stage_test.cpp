// The inputs the input fuzzer found faults with, run through the fuzz
// target's own input stage: each must now stop with its message. The
// events example, which the fuzzer mutates one file at a time, must first
// read through unchanged, or every fuzzed input would stop at the same
// early fault and the fuzzer would explore nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/input_stage.h"
#include "input/input_fixture.h"

namespace mervalton::testing {
namespace {

using fuzzing::InputEnd;

const fuzzing::DirFiles& events_example() {
  static const fuzzing::DirFiles files = fuzzing::read_example(example_dir("events"));
  return files;
}

// A fuzz input: the text the file `family` holds in place of its own.
struct Finding {
  const char* name;
  std::string family;
  std::string text;
  std::vector<std::string> stop_lines;
};

std::string with_line(const std::string& family, size_t n, const std::string& line) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : events_example().at(family)) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  if (n > lines.size()) lines.resize(n);
  lines[n - 1] = line;
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST(InputFuzzStage, EventsExampleReadsThrough) {
  TempDir dir;
  for (const auto& [family, text] : events_example()) {
    fuzzing::lay_out(dir.path(), events_example(), family, text);
    const auto r = fuzzing::run_input_stage(dir.path());
    EXPECT_EQ(r.end, InputEnd::Read) << family << (r.stop_lines.empty() ? "" : ": " + r.stop_lines[0]);
  }
}

TEST(InputFuzzStage, AStopNamesItsCause) {
  TempDir dir;
  fuzzing::lay_out(dir.path(), events_example(), "network.dat", "");
  const auto r = fuzzing::run_input_stage(dir.path());
  EXPECT_EQ(r.end, InputEnd::Stopped);
  EXPECT_TRUE(r.cause_named);
  EXPECT_EQ(r.stop_lines, (std::vector<std::string>{" Error! End-of-file while reading",
                                                    " network.dat         "}));
}

std::vector<Finding> findings() {
  return {};
}

class InputFuzzFindings : public ::testing::TestWithParam<Finding> {};

TEST_P(InputFuzzFindings, StopWithTheirMessage) {
  const Finding& f = GetParam();
  TempDir dir;
  fuzzing::lay_out(dir.path(), events_example(), f.family, f.text);
  const auto r = fuzzing::run_input_stage(dir.path());
  EXPECT_EQ(r.end, InputEnd::Stopped);
  EXPECT_TRUE(r.cause_named);
  EXPECT_EQ(r.stop_lines, f.stop_lines);
}

INSTANTIATE_TEST_SUITE_P(Found, InputFuzzFindings, ::testing::ValuesIn(findings()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mervalton::testing
