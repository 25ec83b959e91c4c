// The threads of the path computation: MERVALTON_THREADS when it holds a
// positive whole number (one too large to count asks for the most), else
// every processor the program may use; any other value refuses the run
// with one line on the console and the error stream, before a file of the
// working directory is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/free_format.h"
#include "driver/driver.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

struct Row {
  std::optional<std::string> value;  // nothing: the variable is not set
  int32_t threads;                   // 0: the value stops the program
};

constexpr int32_t kMost = 2147483647;

// The machine offers 6 processors in every row.
const Row kRows[] = {
    {std::nullopt, 6},
    {"1", 1},
    {"4", 4},
    {"007", 7},
    {"64", 64},
    {"2147483647", kMost},
    {"2147483648", kMost},
    {"99999999999", kMost},
    {"000000000000000000000000000000000000000012", 12},
    {"184467440737095516161844674407370955161618446744073709551616", kMost},
    {"0", 0},
    {"000", 0},
    {"-3", 0},
    {"+4", 0},
    {"", 0},
    {" 4", 0},
    {"4 ", 0},
    {"4x", 0},
    {"2.5", 0},
    {"1e3", 0},
    {"four", 0},
};

TEST(PathSearchThreads, APositiveWholeNumberOrTheProcessorsElseARefusal) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.value ? "\"" + *r.value + "\"" : std::string("not set"));
    TestModel t;
    t.console->cores = 6;
    t.m().threads = 3;
    if (r.value) t.console->environment["MERVALTON_THREADS"] = *r.value;
    const std::optional<std::string> refused = set_path_search_threads(t.m());
    if (r.threads > 0) {
      EXPECT_EQ(refused, std::nullopt);
      EXPECT_EQ(t.m().threads, r.threads);
      EXPECT_EQ(t.m().threads_asked, r.value.has_value());
    } else {
      EXPECT_EQ(refused, free_line("MERVALTON_THREADS must be a positive whole number of threads, "
                                   "not \"" +
                                   *r.value + "\""));
      EXPECT_EQ(t.m().threads, 3);
    }
    // Nothing is written anywhere: the caller says it.
    EXPECT_TRUE(std::filesystem::is_empty(t.dir.path()));
    EXPECT_TRUE(t.console->written.empty());
  }
}

// A bad value over a directory that holds a finished run of the small
// example: exit status 1, its line on the console and the error stream,
// and every file as the finished run left it, byte for byte, no file
// added: no error log rewritten, no marker, no output emptied.
TEST(PathSearchThreads, ABadValueRefusesTheRunAndChangesNoFile) {
  TestModel t;
  copy_example(t, "small");
  ASSERT_EQ(run_program(t.m()), 0) << t.dir.read("ErrorLog.dat");
  const std::map<std::string, std::string> finished = outputs(t.dir.path());
  ASSERT_GT(finished.at("VehTrajectory.dat").size(), 0u);
  ASSERT_GT(finished.at("ErrorLog.dat").size(), 0u);

  auto console = std::make_shared<FakeConsole>();
  console->environment["MERVALTON_THREADS"] = "abc";
  auto again = std::make_unique<Model>(t.dir.path(), fake_platform(console));
  EXPECT_EQ(run_program(*again), 1);
  const std::vector<std::string> line = {
      free_line("MERVALTON_THREADS must be a positive whole number of threads, not \"abc\"")};
  EXPECT_EQ(console->written, line);
  EXPECT_EQ(console->errors, line);
  again.reset();
  const std::map<std::string, std::string> after = outputs(t.dir.path());
  EXPECT_EQ(after.size(), finished.size());
  for (const auto& [name, text] : finished) {
    ASSERT_EQ(after.count(name), 1u) << name;
    EXPECT_TRUE(after.at(name) == text) << name;
  }
}

}  // namespace
}  // namespace mervalton::testing
