// Bad input never crashes the reader on the events example as a whole:
// every file the input reads is cut short at every line, and the first
// digit of every number in it is spoiled in turn. Each reading either ends
// normally or stops with its message (its lines in the error log, or a read
// error on the console); the checked build's sanitizers and bounds checks
// report any access outside an array. One test per file, so the cases run
// side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "scenarios/events_fixture.h"

namespace mervalton::testing {
namespace {

// Every file of the example that the input reads ("system.dat" belongs to
// the run driver, which reads it before the input).
const std::vector<std::string> kEventFiles = {"network.dat",
                                              "demand.dat",
                                              "scenario.dat",
                                              "control.dat",
                                              "ramp.dat",
                                              "incident.dat",
                                              "movement.dat",
                                              "leftcap.dat",
                                              "vms.dat",
                                              "bus.dat",
                                              "pricing.dat",
                                              "origin.dat",
                                              "destination.dat",
                                              "demand_truck.dat",
                                              "demand_HOV.dat",
                                              "TrafficFlowModel.dat",
                                              "StopCap4Way.dat",
                                              "StopCap2Way.dat",
                                              "YieldCap.dat",
                                              "WorkZone.dat",
                                              "GradeLengthPCE.dat",
                                              "output_option.dat",
                                              "WAF.dat",
                                              "weather.dat"};

const std::vector<std::string>& original(const std::string& file) {
  static std::map<std::string, std::vector<std::string>> cache;
  auto it = cache.find(file);
  if (it == cache.end()) it = cache.emplace(file, InputRun("events").lines(file)).first;
  return it->second;
}

// A stop names its cause: the stop's lines are the last lines of the error
// log (a read error's line is on the console too).
void expect_message(InputRun& run, const std::string& what) {
  ASSERT_TRUE(run.stopped.has_value()) << what;
  const auto& lines = run.stopped->lines();
  ASSERT_FALSE(lines.empty()) << what;
  const auto log = run.error_log();
  const bool in_log = log.size() >= lines.size() &&
                      std::equal(lines.begin(), lines.end(), log.end() - lines.size());
  EXPECT_TRUE(in_log) << what << "\n" << run.stopped->what();
}

void read_with(const std::string& file, const std::vector<std::string>& text,
               const std::string& what) {
  InputRun run("events");
  run.write_lines(file, text);
  if (!read_events(run)) expect_message(run, what);
}

class EventsExampleSweep : public ::testing::TestWithParam<std::string> {};

TEST_P(EventsExampleSweep, CutShortAtEveryLine) {
  const std::string& file = GetParam();
  const auto& lines = original(file);
  ASSERT_FALSE(lines.empty());
  for (size_t kept = 0; kept < lines.size(); ++kept) {
    read_with(file, std::vector<std::string>(lines.begin(), lines.begin() + kept),
              file + " cut to " + std::to_string(kept) + " lines");
  }
}

// A number starts at a digit that follows neither a letter or digit (a
// label such as "approach1" is no number) nor a decimal point.
bool starts_number(const std::string& line, size_t p) {
  if (!std::isdigit(static_cast<unsigned char>(line[p]))) return false;
  if (p == 0) return true;
  const unsigned char before = static_cast<unsigned char>(line[p - 1]);
  return !std::isalnum(before) && before != '.';
}

TEST_P(EventsExampleSweep, EveryNumberSpoiledInTurn) {
  const std::string& file = GetParam();
  const auto& lines = original(file);
  for (size_t n = 0; n < lines.size(); ++n) {
    for (size_t p = 0; p < lines[n].size(); ++p) {
      if (!starts_number(lines[n], p)) continue;
      auto spoiled = lines;
      spoiled[n][p] = 'x';  // fixed columns stay where they were
      read_with(file, spoiled, file + " line " + std::to_string(n + 1) + ": " + spoiled[n]);
    }
  }
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string s;
  for (char c : info.param)
    if (std::isalnum(static_cast<unsigned char>(c))) s += c;
  return s;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, EventsExampleSweep, ::testing::ValuesIn(kEventFiles),
                         test_name);

}  // namespace
}  // namespace mervalton::testing
