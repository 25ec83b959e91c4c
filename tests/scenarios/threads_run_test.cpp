// Whole runs on 1, 2 and 7 threads write every file byte for byte alike:
// the events example (signals, signs, incidents, work zones, weather,
// tolls, buses), a generated grid with three paths per destination, stops,
// tolls and travel-risk signs, and an iterative assignment of every user
// class on a generated grid, in the path-flow form and in the
// routing-policy form. The path computation runs its destinations side by
// side, and the turn penalties their links; the random draws and
// everything they depend on do not. A run whose threads the system will
// not all start goes on with those it has, to the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../bench/gen_network.h"
#include "driver/driver.h"
#include "example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

using bench::GenLayout;

void write_lines(const TempDir& d, const std::string& name, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  d.write(name, text);
}

GenLayout three_paths_tolls_stops() {
  GenLayout s;
  s.rows = s.cols = 10;
  s.vehicles = 1500;
  s.minutes = 20.0;
  s.horizon = 30.0;
  s.kpaths = 3;
  s.stop_share = 0.3;
  s.two_way_share = 0.3;
  s.toll_every = 7;
  s.risk_every = 9;
  s.series_period = 10;
  s.seed = 31;
  return s;
}

GenLayout every_class() {
  GenLayout s;
  s.rows = 8;
  s.cols = 10;
  s.vehicles = 1200;
  s.minutes = 15.0;
  s.horizon = 30.0;
  s.zone_side = s.gateway_every = 2;
  s.stop_share = 0.3;
  s.signal_share = 0.4;
  s.kpaths = 2;
  s.toll_every = 7;
  s.risk_every = 9;
  s.seed = 32;
  return s;
}

// Every user class among the cars (pre-specified, system optimal, user
// equilibrium, en-route information, sign-responsive), a fifth of the
// demand as trucks, two assignment iterations.
void iterate_every_class(const TempDir& d) {
  auto scenario = d.lines("scenario.dat");
  scenario.resize(5);
  scenario.push_back("2");
  scenario.push_back("    1    0 0.800  1 0.300 0.200 0.300 0.100 0.100");
  scenario.push_back("    2    0 0.200  0 0.000 0.000 0.000 0.000 0.000");
  write_lines(d, "scenario.dat", scenario);
  auto system = d.lines("system.dat");
  system.at(1) = "2 1";
  write_lines(d, "system.dat", system);
}

struct Case {
  const char* name;
  const char* example;  // or nullptr for a generated network
  GenLayout layout;
  void (*edit)(const TempDir&) = nullptr;
  bool policy_form = false;  // the routing-policy form of the assignment
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

struct RunFiles {
  std::map<std::string, std::string> files;
  std::vector<std::string> console;
};

// fails_from: the pool's thread start that the system refuses first, and
// every one after it (0: none).
RunFiles run_on(const Case& c, const char* threads, int fails_from = 0) {
  TestModel t;
  if (fails_from > 0) t.console->thread_start_fails_from = fails_from;
  if (c.example)
    copy_example(t, c.example);
  else
    bench::write_gen_network(t.dir.path(), c.layout);
  if (c.edit) c.edit(t.dir);
  t.console->cores = 4;  // what MERVALTON_THREADS overrides
  t.console->environment["MERVALTON_THREADS"] = threads;
  if (c.policy_form) t.m().GPSFLAG = 1;
  // These networks are small enough for one thread: a thread of its own
  // for each destination however little it has to do.
  t.m().ksp_labels_per_thread = 1;
  t.m().links_per_thread = 1;
  EXPECT_EQ(run_program(t.m()), 0) << t.dir.read("ErrorLog.dat");
  return RunFiles{outputs(t.dir.path()), t.console->written};
}

class ThreadsRun : public ::testing::TestWithParam<Case> {};

TEST_P(ThreadsRun, EveryFileIsTheSameOnAnyNumberOfThreads) {
  const Case& c = GetParam();
  const RunFiles one = run_on(c, "1");
  ASSERT_GT(one.files.size(), 30u);
  for (const char* threads : {"2", "7"}) {
    SCOPED_TRACE(std::string("threads ") + threads);
    const RunFiles many = run_on(c, threads);
    ASSERT_EQ(many.files.size(), one.files.size());
    for (const auto& [name, text] : one.files) {
      ASSERT_EQ(many.files.count(name), 1u) << name;
      EXPECT_TRUE(text == many.files.at(name)) << name;
    }
    EXPECT_EQ(many.console, one.console);
  }
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// A limit on processes that refuses the pool's third thread: the iterated
// run goes on with the two started beside its own and says so once in
// "Warning.dat"; refused the first, it runs on its own thread alone (here
// asked for more threads than can be counted: as many as it can start).
// Every other file is as one thread writes it.
TEST(ThreadsRun, AShortPoolGoesOnWithTheThreadsStarted) {
  const Case c{"grid_every_class_iterated", nullptr, every_class(), iterate_every_class};
  const RunFiles one = run_on(c, "1");
  struct Row {
    int fails_from;
    const char* threads;
    const char* line;
  };
  for (const Row& r :
       {Row{3, "7", " only 3 of 7 threads could be started; the run goes on with 3"},
        Row{1, "99999999999",
            " only 1 of 2147483647 threads could be started; the run goes on with 1"}}) {
    SCOPED_TRACE(r.line);
    const RunFiles got = run_on(c, r.threads, r.fails_from);
    ASSERT_EQ(got.files.size(), one.files.size());
    for (const auto& [name, text] : one.files) {
      ASSERT_EQ(got.files.count(name), 1u) << name;
      if (name == "Warning.dat") continue;
      EXPECT_TRUE(text == got.files.at(name)) << name;
    }
    std::vector<std::string> warnings = lines_of(got.files.at("Warning.dat"));
    const auto at = std::find(warnings.begin(), warnings.end(), std::string(r.line));
    ASSERT_NE(at, warnings.end());
    warnings.erase(at);
    EXPECT_EQ(warnings, lines_of(one.files.at("Warning.dat")));
    EXPECT_EQ(got.console, one.console);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ThreadsRun,
                         ::testing::Values(Case{"events_example", "events", {}},
                                           Case{"grid_three_paths_tolls_stops", nullptr,
                                                three_paths_tolls_stops()},
                                           Case{"grid_every_class_iterated", nullptr, every_class(),
                                                iterate_every_class},
                                           Case{"grid_every_class_iterated_policies", nullptr,
                                                every_class(), iterate_every_class, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mervalton::testing
