// Whole runs of the events example with one input file changed the way a
// user's editor or a slip of the keyboard changes it: a record that cannot
// be read stops the run with one line on the console and the same line in
// "ErrorLog.dat"; a file saved with a UTF-8 byte-order mark reads exactly as
// without it; a count of a first record too large for its variable drops
// its feature as a count of 0 does, and says so in "Warning.dat".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "driver/driver.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

struct WholeRun {
  int status = -1;
  std::map<std::string, std::string> files;  // every file of the directory afterwards
  std::vector<std::string> console;
  std::vector<std::string> lines(const std::string& name) const {
    std::vector<std::string> out;
    auto it = files.find(name);
    if (it == files.end()) return out;
    std::string l;
    for (char c : it->second) {
      if (c == '\n') {
        out.push_back(l);
        l.clear();
      } else {
        l.push_back(c);
      }
    }
    if (!l.empty()) out.push_back(l);
    return out;
  }
};

// The events example with `file` replaced by `text` (none when `file` is
// empty).
WholeRun run_events(const std::string& file = "", const std::string& text = "") {
  TestModel t;
  copy_example(t, "events");
  if (!file.empty()) t.dir.write(file, text);
  WholeRun r;
  r.status = run_program(t.m());
  r.files = outputs(t.dir.path());
  r.console = t.console->written;
  return r;
}

std::string example_file(const std::string& name) {
  std::ifstream in(example("events") / name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// `text` with its first line replaced.
std::string with_first_line(const std::string& text, const std::string& first) {
  return first + text.substr(text.find('\n'));
}

// ---- read errors --------------------------------------------------------

struct ReadErrorCase {
  const char* name;
  const char* file;
  std::string text;
  std::string line;  // the one line on the console and at the end of the error log
  friend void PrintTo(const ReadErrorCase& c, std::ostream* os) { *os << c.name; }
};

class ReadErrors : public ::testing::TestWithParam<ReadErrorCase> {};

// A batch user reads the error log, not the console: the read error's line
// is in both, once, and ends the log; the run ends with status 1.
TEST_P(ReadErrors, StopWithTheirLineOnTheConsoleAndInTheErrorLog) {
  const ReadErrorCase& c = GetParam();
  const WholeRun r = run_events(c.file, c.text);
  EXPECT_EQ(r.status, 1);
  ASSERT_FALSE(r.console.empty());
  EXPECT_EQ(r.console.back(), c.line);
  const auto log = r.lines("ErrorLog.dat");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), c.line);
  EXPECT_EQ(std::count(log.begin(), log.end(), c.line), 1);
  EXPECT_EQ(r.files.count("Executing"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ReadErrors,
    ::testing::Values(
        ReadErrorCase{"SystemHorizon", "system.dat", "thirty\n0 1\n10 10 1.0 1\n0\n0\n",
                      "Read error in system.dat, line 1: expected the planning horizon"},
        ReadErrorCase{"SystemEndsEarly", "system.dat", "30\n",
                      "Read error in system.dat, line 2: expected the iteration limit and the "
                      "loading mode (the file ends first)"},
        ReadErrorCase{"OutputOptionSwitch", "output_option.dat",
                      "0 10\n1 10\n0 ten\n0 10\n0 10\n0 10\n0 10\n0 10\n0 10\n0 10\n10\n",
                      "Read error in output_option.dat, line 3: expected an output switch and "
                      "its period"},
        ReadErrorCase{"PricingTolledLinks", "pricing.dat",
                      "0.0 0.0 0.0 10.0\n0.0 one\n1 10 20 1\n0.0 30.0 0 0.5\n",
                      "Read error in pricing.dat, line 2: expected freeway bias and the number "
                      "of tolled links"},
        ReadErrorCase{"WeatherFactor", "WAF.dat",
                      with_first_line(example_file("WAF.dat"), "1 1.0 0.0 x 0.0 0.0 0.0"),
                      "Read error in WAF.dat, line 1: expected a factor number and six "
                      "coefficients"},
        ReadErrorCase{"WeatherPeriods", "weather.dat",
                      with_first_line(example_file("weather.dat"), "one"),
                      "Read error in weather.dat, line 1: expected the number of network "
                      "weather periods"},
        ReadErrorCase{"ScenarioTypeCount", "scenario.dat",
                      "0.2 1.0 12345 1 0\n0.5\n6\n50 10\n0 30\nsix\n",
                      "Read error in scenario.dat, line 6: expected the number of vehicle "
                      "types"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- byte-order marks ---------------------------------------------------

const std::string kMark = "\xEF\xBB\xBF";

class ByteOrderMark : public ::testing::TestWithParam<std::string> {};

// Every output byte is that of the run on the unmarked files; only the
// marked input itself differs.
TEST_P(ByteOrderMark, AtTheStartOfAnInputChangesNoOutput) {
  const std::string file = GetParam();
  const WholeRun plain = run_events();
  ASSERT_EQ(plain.status, 0);
  const WholeRun marked = run_events(file, kMark + example_file(file));
  EXPECT_EQ(marked.status, 0) << marked.files.at("ErrorLog.dat");
  ASSERT_EQ(marked.files.size(), plain.files.size());
  for (const auto& [name, bytes] : plain.files) {
    if (name == file) continue;
    ASSERT_EQ(marked.files.count(name), 1u) << name;
    EXPECT_TRUE(marked.files.at(name) == bytes) << name << " differs";
  }
  EXPECT_EQ(marked.files.at(file), kMark + example_file(file));
}

// Every input of the example: a mark misread "scenario.dat", "demand.dat",
// "incident.dat", "control.dat", "vms.dat", "bus.dat", "WorkZone.dat" and
// "ramp.dat" without a word, and stopped the run on "network.dat".
std::vector<std::string> events_inputs() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(example("events")))
    if (e.path().extension() == ".dat") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(EventsInputs, ByteOrderMark, ::testing::ValuesIn(events_inputs()),
                         [](const auto& info) {
                           const std::string& n = info.param;
                           return n.substr(0, n.find('.'));
                         });

// A mark inside a file is no mark of the file: the first value of the
// second record of "system.dat" is then no number, a read error as before.
TEST(ByteOrderMarkInside, IsReadAsData) {
  const WholeRun r = run_events("system.dat", "30\n" + kMark + "0 1\n10 10 1.0 1\n0\n0\n");
  EXPECT_EQ(r.status, 1);
  const auto log = r.lines("ErrorLog.dat");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(),
            "Read error in system.dat, line 2: expected the iteration limit and the loading mode");
}

// ---- unreadable counts --------------------------------------------------

struct CountCase {
  const char* file;
  const char* field;
  friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.file; }
};

class UnreadableCount : public ::testing::TestWithParam<std::tuple<CountCase, const char*>> {};

// The count keeps the 0 it held, so the run is the run with a count of 0,
// file by file, except for the one warning that names file, line and
// field at the head of "Warning.dat".
TEST_P(UnreadableCount, DropsItsFeatureAsZeroDoesWithOneWarning) {
  const auto& [c, value] = GetParam();
  const std::string original = example_file(c.file);
  const WholeRun zero = run_events(c.file, with_first_line(original, "0"));
  const WholeRun bad = run_events(c.file, with_first_line(original, value));
  EXPECT_EQ(bad.status, zero.status);
  std::vector<std::string> warnings = {std::string("Warning: ") + c.file + ", line 1: " + c.field +
                                       " could not be read and is taken as 0"};
  for (const auto& l : zero.lines("Warning.dat")) warnings.push_back(l);
  EXPECT_EQ(bad.lines("Warning.dat"), warnings);
  ASSERT_EQ(bad.files.size(), zero.files.size());
  for (const auto& [name, bytes] : zero.files) {
    if (name == c.file || name == "Warning.dat") continue;
    ASSERT_EQ(bad.files.count(name), 1u) << name;
    EXPECT_TRUE(bad.files.at(name) == bytes) << name << " differs";
  }
  // The warning raises the end-of-input question.
  EXPECT_NE(std::find(bad.console.begin(), bad.console.end(),
                      "There are warning messages recorded in warning.dat"),
            bad.console.end());
}

INSTANTIATE_TEST_SUITE_P(
    FirstRecords, UnreadableCount,
    ::testing::Combine(::testing::Values(CountCase{"incident.dat", "the number of incidents"},
                                         CountCase{"vms.dat", "the number of message signs"},
                                         CountCase{"bus.dat", "the number of buses"},
                                         CountCase{"control.dat", "the number of signal plans"}),
                       ::testing::Values("2147483648", "1e20")),
    [](const auto& info) {
      std::string f = std::get<0>(info.param).file;
      return f.substr(0, f.find('.')) +
             (std::string(std::get<1>(info.param)) == "1e20" ? "_1e20" : "_2147483648");
    });

}  // namespace
}  // namespace mervalton::testing
