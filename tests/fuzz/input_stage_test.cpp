// The input stage of the fuzz target. The events example, which the
// fuzzer mutates one file at a time, must read through unchanged, or every
// fuzzed input would stop at the same early fault and the fuzzer would
// explore nothing; and a stop must be told from a crash by its message.
#include "fuzz/input_stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input_fixture.h"

namespace mervalton::testing {
namespace {

using fuzzing::InputEnd;

const fuzzing::DirFiles& events_example() {
  static const fuzzing::DirFiles files = fuzzing::read_example(example_dir("events"));
  return files;
}

TEST(InputFuzzStage, EventsExampleReadsThrough) {
  TempDir dir;
  fuzzing::lay_out(dir.path(), events_example(), "network.dat", events_example().at("network.dat"));
  const auto r = fuzzing::run_input_stage(dir.path());
  EXPECT_EQ(r.end, InputEnd::Read) << (r.stop_lines.empty() ? "" : r.stop_lines[0]);
}

// The stops the fuzzer accepts: lines that end the error log, a read
// error's line among them.
struct Stop {
  const char* name;
  std::string family;
  std::string text;
  std::vector<std::string> lines;
  // The end of the error log, when the stop itself carries no lines.
  std::vector<std::string> log_end = {};
  friend void PrintTo(const Stop& c, std::ostream* os) { *os << c.name; }
};

class InputFuzzStops : public ::testing::TestWithParam<Stop> {};

TEST_P(InputFuzzStops, NameTheirCause) {
  const Stop& c = GetParam();
  TempDir dir;
  fuzzing::lay_out(dir.path(), events_example(), c.family, c.text);
  const auto r = fuzzing::run_input_stage(dir.path());
  EXPECT_EQ(r.end, InputEnd::Stopped);
  EXPECT_TRUE(r.cause_named);
  EXPECT_EQ(r.stop_lines, c.lines);
  if (!c.log_end.empty()) {
    ASSERT_GE(r.error_log.size(), c.log_end.size());
    EXPECT_EQ(std::vector<std::string>(r.error_log.end() - c.log_end.size(), r.error_log.end()),
              c.log_end);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, InputFuzzStops,
    ::testing::Values(Stop{"EmptyNetwork",
                           "network.dat",
                           "",
                           {" Error! End-of-file while reading", " network.dat         "}},
                      Stop{"HorizonNotANumber",
                           "system.dat",
                           "abc\n0 1\n10 10 1.0 1\n0\n0\n",
                           {"Read error in system.dat, line 1: expected the planning horizon"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Inputs the fuzzer found a fault with, each now a clean stop with its
// message. A count is written as a 64-bit number of the free format (one
// blank, then 21 places).
INSTANTIATE_TEST_SUITE_P(
    Found, InputFuzzStops,
    ::testing::Values(
        // No network period, then a count of ten million link weather blocks
        // in a file of 20 bytes: the records were allocated (4.9 GB) and
        // cleared before the first block was read.
        Stop{"WeatherBlocksBeyondTheFile",
             "weather.dat",
             "0\n 9999901\n81\n\n1",
             {"INPUT ERROR : weather.dat", " number of link weather blocks               9999901",
              "is negative or more than the file holds"}},
        // The same for the network periods, five arrays of the count.
        Stop{"WeatherPeriodsBeyondTheFile",
             "weather.dat",
             "2000000000\n8.0 0.1 0.0 0.0 30.0\n0\n",
             {"INPUT ERROR : weather.dat",
              " number of network weather periods            2000000000",
              "is negative or more than the file holds"}},
        // A toll count of 21,474,601 (the slash ends the record) in a
        // 47-byte file: its records (8.5 GB) were asked for before the
        // first was read.
        Stop{"TolledLinksBeyondTheFile",
             "pricing.dat",
             "7.0 .0 0.0 0.0 '0.0\n0.0 21474601/73 40.0..0..5\n",
             {"INPUT ERROR : pricing.dat", " number of tolled links              21474601",
              "is negative or more than the file holds"}},
        // A valid car table of 999,999 trips (F10.4 without a point: the last
        // four digits are decimals) gives 1,224,280 vehicles plus a bus and
        // the margin of 10; their path-list table of 32 bytes a vehicle
        // (39 MB) does not fit in the 32 MB the harness leaves. Under the
        // sanitizers, which hide how much memory is left, the lists were
        // made one heap block a vehicle until the fuzzer's time ran out.
        Stop{"DemandBeyondTheMemoryLeft",
             "demand.dat",
             "2 1.0\n0.0 10.0 20.0\nStart Time =   0.0\n    0.00009999990000\n"
             "   60.0000    0.0000\nStart Time =  10.0\n    0.0000  100.0000\n"
             "   70.0000    0.0000\n",
             {},
             {" VhcAtt Setup"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mervalton::testing
