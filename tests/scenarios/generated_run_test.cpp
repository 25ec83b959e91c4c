// Physical properties of whole runs, read from the program's own output
// files: on both examples and on networks that bench/gen_network.h lays
// out (a street grid with arterials, a freeway with metered on-ramps,
// fixed-time signals, inside and border zones).
//
// - Vehicles are conserved: every progress line of "SummaryStat.dat"
//   balances (the total grows by what was generated, the vehicles in the
//   network by what was generated less what arrived), and the final
//   counts (in the network + arrived) make up every vehicle generated,
//   which "output_vehicle.dat" and "VehTrajectory.dat" list once each.
// - No link ever holds more vehicles than its jam storage: 250 vehicles a
//   lane-mile (no "MaxDensity.dat") times lanes times length, the upper
//   bound of its usable lane-miles, in every step of "OutLinkVeh.dat".
// - On the generated networks every link's speed lies on its flow model's
//   speed-density curve in every step ("OutLinkSpeedAll.dat" against
//   "OutLinkDent.dat").
// - On an empty network a car's travel time is half its generation link
//   (it starts in the middle) plus every later link, each at length over
//   speed limit, within one step.
// - The same input and seed give byte-identical files; another run seed
//   gives other vehicles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../bench/gen_network.h"
#include "driver/driver.h"
#include "example_run.h"
#include "input/input_fixture.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

using bench::GenLayout;

// A link of "network.dat": its end nodes, lanes, length, speed limit
// plus adjustment and flow model, at its place in the file.
struct FileLink {
  int a, b, lanes, feet, mph, model;
  double storage() const { return 250.0 * lanes * feet / 5280.0; }
  double minutes() const { return feet / 5280.0 / mph * 60.0; }
};

std::vector<FileLink> file_links(const TempDir& d) {
  const auto lines = d.lines("network.dat");
  std::istringstream head(lines.at(0));
  int zones = 0, nodes = 0, links = 0;
  head >> zones >> nodes >> links;
  std::vector<FileLink> out;
  for (int i = 0; i < links; ++i) {
    const std::string& s = lines.at(static_cast<size_t>(1 + nodes + i));
    out.push_back({std::stoi(s.substr(0, 7)), std::stoi(s.substr(7, 7)), std::stoi(s.substr(31, 3)),
                   std::stoi(s.substr(24, 7)),
                   std::stoi(s.substr(45, 4)) + std::stoi(s.substr(41, 4)),
                   std::stoi(s.substr(34, 7))});
  }
  return out;
}

// Every block of a link series file: a blank line, the time in 8
// columns, then one value of 8 columns per link of "network.dat", ten to
// a line.
std::vector<std::vector<double>> series_blocks(const TempDir& d, const std::string& name,
                                               size_t links) {
  const auto lines = d.lines(name);
  std::vector<std::vector<double>> blocks;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (!lines[i].empty() || lines[i + 1].size() != 8) continue;
    std::vector<double> values;
    size_t row = i + 2;
    for (; values.size() < links && row < lines.size(); ++row)
      for (size_t c = 0; c + 8 <= lines[row].size(); c += 8)
        values.push_back(std::stod(lines[row].substr(c, 8)));
    EXPECT_EQ(values.size(), links) << name << " block at line " << i + 2;
    blocks.push_back(std::move(values));
    i = row - 1;
  }
  return blocks;
}

// A type-1 model of "TrafficFlowModel.dat": the speed limit up to the
// breakpoint density, then (intercept - minimum) (1 - k / jam)^alpha +
// minimum, never above the limit, and the minimum beyond jam density.
struct FlowModel {
  double breakpoint, intercept, minimum, jam, alpha;
  double mph(double k, double limit) const {
    if (k <= breakpoint) return limit;
    if (k <= jam)
      return std::min(limit, (intercept - minimum) * std::pow(1.0 - k / jam, alpha) + minimum);
    return std::min(limit, minimum);
  }
};

std::vector<FlowModel> flow_models(const TempDir& d) {
  std::istringstream in(d.read("TrafficFlowModel.dat"));
  int count = 0;
  in >> count;
  std::vector<FlowModel> out;
  for (int i = 0; i < count; ++i) {
    int number = 0, type = 0;
    FlowModel f{};
    in >> number >> type >> f.breakpoint >> f.intercept >> f.minimum >> f.jam >> f.alpha;
    EXPECT_EQ(type, 1) << "model " << number;
    out.push_back(f);
  }
  return out;
}

struct Progress {
  int64_t total, gen, out_n, out_t, in_v;
};

// " T:", F6.1, " Tot Veh: ", I7, " Gen: ", I6, " Out_n: ", I6, " Out_t:", I6, " In_v:", I7
std::vector<Progress> progress_lines(const TempDir& d) {
  std::vector<Progress> out;
  for (const auto& l : d.lines("SummaryStat.dat"))
    if (l.rfind(" T:", 0) == 0 && l.size() >= 76)
      out.push_back({std::stoll(l.substr(19, 7)), std::stoll(l.substr(32, 6)),
                     std::stoll(l.substr(46, 6)), std::stoll(l.substr(59, 6)),
                     std::stoll(l.substr(71, 7))});
  return out;
}

// The integer after a text of the vehicle information block.
int64_t summary_count(const TempDir& d, const std::string& text) {
  for (const auto& l : d.lines("SummaryStat.dat")) {
    const size_t at = l.find(text);
    if (at != std::string::npos) return std::stoll(l.substr(at + text.size()));
  }
  ADD_FAILURE() << "no \"" << text << "\" in SummaryStat.dat";
  return -1;
}

// Every link series each step, in a copied example.
void series_every_step(TempDir& d) {
  auto options = d.lines("output_option.dat");
  for (size_t k = 0; k < 10; ++k) options.at(k) = "1 1";
  std::string text;
  for (const auto& l : options) text += l + "\n";
  d.write("output_option.dat", text);
}

// Two runs left the same files, byte for byte.
void expect_same_files(const std::map<std::string, std::string>& a,
                       const std::map<std::string, std::string>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, text] : a) {
    SCOPED_TRACE(name);
    ASSERT_EQ(b.count(name), 1u);
    EXPECT_TRUE(text == b.at(name));
  }
}

// The generated networks of the checks. Each runs in a few seconds in the
// checked build.
GenLayout cleared_grid() {  // 8 x 8, 1000 cars over 30 minutes, all arrive
  GenLayout s;
  s.seed = 11;
  s.stop_share = 0.3;
  s.two_way_share = 0.5;
  s.series_period = 1;
  return s;
}
GenLayout priced_grid() {  // the cleared grid with tolls and travel-risk signs on its links
  GenLayout s = cleared_grid();
  s.toll_every = 25;
  s.risk_every = 40;
  return s;
}
GenLayout cut_short() {  // the horizon ends with the demand still loading
  GenLayout s;
  s.seed = 12;
  s.vehicles = 1500;
  s.minutes = 20.0;
  s.horizon = 8.0;
  s.series_period = 1;
  return s;
}
GenLayout congested() {  // 5 x 5, 4000 cars in 10 minutes: links fill to their storage
  GenLayout s;
  s.rows = s.cols = 5;
  s.zone_side = s.gateway_every = 2;
  s.signal_share = 0.5;
  s.stop_share = 0.5;
  s.two_way_share = 1.0;
  s.vehicles = 4000;
  s.minutes = 10.0;
  s.horizon = 20.0;
  s.seed = 3;
  s.series_period = 1;
  return s;
}

GenLayout three_paths_longer_steps() {  // the cleared grid, K = 3, 10-second steps
  GenLayout s = cleared_grid();
  s.seed = 13;
  s.kpaths = 3;
  s.step_seconds = 10;
  s.recost_steps = 3;
  return s;
}

// "scenario.dat" of a generated network with every user class among the
// cars (pre-specified, system optimal, user equilibrium, en-route
// information, sign-responsive) and a fifth of "demand.dat" as trucks,
// which take the cars' class shares; one simulation, no iteration.
void classes_and_trucks(const TempDir& d) {
  auto lines = d.lines("scenario.dat");
  ASSERT_GE(lines.size(), 7u);
  lines.resize(5);
  lines.push_back("2");
  lines.push_back("    1    0 0.800  1 0.300 0.200 0.300 0.100 0.100");
  lines.push_back("    2    0 0.200  0 0.000 0.000 0.000 0.000 0.000");
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  d.write("scenario.dat", text);
}

struct Case {
  const char* name;
  const char* example;  // or nullptr for a generated network
  GenLayout layout;
  bool all_arrive;                         // the run ends with every vehicle out
  double least_fill;                       // the fullest link reaches this share of its storage
  void (*edit)(const TempDir&) = nullptr;  // changes to the generated files
  int drawn_types = 1;                     // vehicle types drawn from "demand.dat", one draw each
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class WholeRunProperties : public ::testing::TestWithParam<Case> {};

TEST_P(WholeRunProperties, VehiclesAreConservedAndLinksKeepToStorageAndCurve) {
  const Case& c = GetParam();
  TestModel t;
  double demand = -1.0;
  if (c.example) {
    copy_example(t, c.example);
    series_every_step(t.dir);
  } else {
    demand = bench::write_gen_network(t.dir.path(), c.layout).vehicles;
    if (c.edit) c.edit(t.dir);
  }
  Model& m = t.m();
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  // The generated input is clean: nothing for the operator to look at.
  if (!c.example) {
    EXPECT_EQ(t.dir.read("Warning.dat"), "");
  }

  // Conservation, line by line and at the end.
  const auto lines = progress_lines(t.dir);
  ASSERT_FALSE(lines.empty());
  int64_t total = 0, in_network = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE("progress line " + std::to_string(k + 1));
    total += lines[k].gen;
    in_network += lines[k].gen - lines[k].out_n - lines[k].out_t;
    EXPECT_EQ(lines[k].total, total);
    EXPECT_EQ(lines[k].in_v, in_network);
  }
  const int64_t generated = summary_count(t.dir, "TOTAL VEHICLES        : ");
  const int64_t untagged = summary_count(t.dir, "NON-TAGGED VEHICLES   : ");
  const int64_t inside = summary_count(t.dir, "TAGGED VEHICLES (IN)  : ");
  const int64_t arrived = summary_count(t.dir, "TAGGED VEHICLES (OUT) : ");
  const int64_t others = summary_count(t.dir, "OTHERS                : ");
  EXPECT_EQ(generated, total);
  EXPECT_EQ(generated, m.NOOFGENERATED);
  EXPECT_EQ(untagged + inside + arrived + others, generated);
  // Every vehicle has one trajectory record; the vehicle file lists all
  // but the buses.
  const auto records = trajectories(t.dir);
  EXPECT_EQ(static_cast<int64_t>(records.size()), generated);
  const auto buses = std::count_if(records.begin(), records.end(),
                                   [](const Trajectory& r) { return r.type == 7; });
  if (c.drawn_types > 1) {  // the edit took: trucks drive among the cars
    EXPECT_GT(std::count_if(records.begin(), records.end(),
                            [](const Trajectory& r) { return r.type == 2; }),
              0);
  }
  const std::string vehicles = t.dir.read("output_vehicle.dat");
  EXPECT_EQ(std::stoll(vehicles.substr(0, vehicles.find('\n'))), generated - buses);
  if (c.all_arrive) {
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(arrived, generated);
  } else {
    EXPECT_GT(inside, 0);
  }
  // Each zone's expected vehicles of a step are rounded at random, one
  // draw each (and type): the count stays within two standard deviations'
  // worth of the sum of those draws (at most a quarter each) of the
  // tables' total.
  if (!c.example && c.all_arrive) {
    const double draws = c.layout.minutes * 60.0 / c.layout.step_seconds *
                         static_cast<double>(m.NOOFZONES) * c.drawn_types;
    EXPECT_NEAR(static_cast<double>(generated), demand, 2.0 * std::sqrt(draws));
  }

  // Jam storage, in every step.
  const auto links = file_links(t.dir);
  const auto blocks = series_blocks(t.dir, "OutLinkVeh.dat", links.size());
  EXPECT_GT(blocks.size(), 10u);
  double fullest = 0.0;
  for (size_t b = 0; b < blocks.size(); ++b)
    for (size_t p = 0; p < links.size(); ++p) {
      EXPECT_LE(blocks[b][p], links[p].storage())
          << "step " << b + 1 << ", link " << links[p].a << "->" << links[p].b;
      fullest = std::max(fullest, blocks[b][p] / links[p].storage());
    }
  EXPECT_GE(fullest, c.least_fill);

  // Every link's speed lies on its model's speed-density curve in every
  // step: speeds and densities are written with two decimals, so each
  // side may be 0.005 off, the density by at most the curve's steepest
  // slope, 2 (intercept - minimum) / jam, under 1 mph per vehicle a mile.
  // The examples' events change speed limits on their links, so the check
  // runs on the generated networks.
  if (c.example) return;
  const auto models = flow_models(t.dir);
  const auto speeds = series_blocks(t.dir, "OutLinkSpeedAll.dat", links.size());
  const auto densities = series_blocks(t.dir, "OutLinkDent.dat", links.size());
  ASSERT_EQ(speeds.size(), blocks.size());
  ASSERT_EQ(densities.size(), blocks.size());
  double densest = 0.0;
  for (size_t b = 0; b < blocks.size(); ++b)
    for (size_t p = 0; p < links.size(); ++p) {
      const FlowModel& f = models.at(static_cast<size_t>(links[p].model - 1));
      EXPECT_NEAR(speeds[b][p], f.mph(densities[b][p], links[p].mph), 0.01)
          << "step " << b + 1 << ", link " << links[p].a << "->" << links[p].b << " at density "
          << densities[b][p];
      densest = std::max(densest, densities[b][p]);
    }
  // Where links fill, the street model's curve is walked beyond its
  // breakpoint.
  if (c.least_fill >= 0.5) {
    EXPECT_GT(densest, models.at(0).breakpoint);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WholeRunProperties,
    ::testing::Values(Case{"small_example", "small", {}, true, 0.0},
                      Case{"events_example", "events", {}, true, 0.0},
                      Case{"generated_grid", nullptr, cleared_grid(), true, 0.05},
                      Case{"generated_priced_grid", nullptr, priced_grid(), true, 0.05},
                      Case{"generated_grid_three_paths_10s_steps", nullptr,
                           three_paths_longer_steps(), true, 0.05},
                      Case{"generated_grid_all_classes_and_trucks", nullptr, cleared_grid(), true,
                           0.05, classes_and_trucks, 2},
                      Case{"generated_grid_cut_short", nullptr, cut_short(), false, 0.05},
                      Case{"generated_congested_grid", nullptr, congested(), false, 0.9}),
    [](const auto& info) { return std::string(info.param.name); });

// Two assignment iterations of the grid with every user class and trucks.
void classes_trucks_and_iterations(const TempDir& d) {
  classes_and_trucks(d);
  auto lines = d.lines("system.dat");
  ASSERT_GE(lines.size(), 2u);
  lines[1] = "2 1";
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  d.write("system.dat", text);
}

// The link passes keep what they worked out for a link whose inputs have
// not changed (core/link_marks.h), and the checked build works every kept
// link out again and stops where the two differ. A run that keeps nothing,
// every link worked out at every call, writes every file byte for byte as
// the run that keeps: on the events example (incidents, work zones,
// weather, signs, buses, every series every step), the grids with signals,
// four-way and two-way stops, metered ramps, tolls, travel-risk signs,
// trucks and every user class over two assignment iterations, the
// congested grid, and the dual-ring junction.
class KeptLinkResults : public ::testing::TestWithParam<Case> {};

TEST_P(KeptLinkResults, ChangeNoByteOfAWholeRun) {
  const Case& c = GetParam();
  auto run = [&](bool keep) {
    TestModel t;
    if (c.example && std::string(c.example) == "dual_ring") {
      std::filesystem::copy(
          std::filesystem::path(MERVALTON_SOURCE_DIR) / "tests/scenarios/dual_ring/input",
          t.dir.path(),
          std::filesystem::copy_options::recursive |
              std::filesystem::copy_options::overwrite_existing);
      series_every_step(t.dir);
    } else if (c.example) {
      copy_example(t, c.example);
      series_every_step(t.dir);
    } else {
      bench::write_gen_network(t.dir.path(), c.layout);
      if (c.edit) c.edit(t.dir);
    }
    t.m().keep_no_link_results = !keep;
    EXPECT_EQ(run_program(t.m()), 0) << t.dir.read("ErrorLog.dat");
    return outputs(t.dir.path());
  };
  const auto kept = run(true);
  const auto whole = run(false);
  expect_same_files(kept, whole);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, KeptLinkResults,
    ::testing::Values(Case{"events_example", "events", {}, true, 0.0},
                      Case{"dual_ring_junction", "dual_ring", {}, true, 0.0},
                      Case{"generated_priced_grid", nullptr, priced_grid(), true, 0.05},
                      Case{"generated_grid_classes_trucks_iterations", nullptr, cleared_grid(),
                           true, 0.05, classes_trucks_and_iterations, 2},
                      Case{"generated_congested_grid", nullptr, congested(), false, 0.9}),
    [](const auto& info) { return std::string(info.param.name); });

// Sixty cars over half an hour on a grid without signals: nobody meets
// anybody. The freeway's end gateways send some of them over the freeway
// and its metered on-ramps, which at an empty detector let every car
// through. Half the junctions have four-way or two-way stops, whose tables
// give a lone car at least 600 vehicles an hour a lane, a car a step: no
// car waits there either.
TEST(GeneratedRun, AnEmptyNetworkIsDrivenAtFreeFlowSpeed) {
  GenLayout s;
  s.rows = 6;
  s.cols = 14;
  s.zone_side = 3;
  s.signal_share = 0.0;
  s.stop_share = 0.3;
  s.two_way_share = 0.3;
  s.vehicles = 60;
  s.minutes = 30.0;
  s.horizon = 45.0;
  s.seed = 5;
  TestModel t;
  const auto g = bench::write_gen_network(t.dir.path(), s);
  ASSERT_EQ(run_program(t.m()), 0) << t.dir.read("ErrorLog.dat");
  EXPECT_EQ(t.dir.read("Warning.dat"), "");

  std::map<std::pair<int, int>, FileLink> by_nodes;
  for (const auto& l : file_links(t.dir)) by_nodes[{l.a, l.b}] = l;
  std::map<std::pair<int, int>, bool> metered;
  for (const auto& r : g.ramps) metered[{r.ramp_a, r.ramp_b}] = true;
  const double step = s.step_seconds / 60.0;
  int on_freeway = 0, metered_ramps = 0;
  const auto cars = trajectories(t.dir);
  ASSERT_GT(cars.size(), 40u);
  for (const auto& car : cars) {
    ASSERT_EQ(by_nodes.count({car.first_up, car.first_down}), 1u);
    double expected = 0.5 * by_nodes.at({car.first_up, car.first_down}).minutes();
    bool freeway = false;
    for (size_t k = 0; k + 1 < car.nodes.size(); ++k) {
      const std::pair<int, int> link{car.nodes[k], car.nodes[k + 1]};
      ASSERT_EQ(by_nodes.count(link), 1u) << link.first << "->" << link.second;
      expected += by_nodes.at(link).minutes();
      freeway = freeway || by_nodes.at(link).mph == bench::kFreeway.speed;
      metered_ramps += metered.count(link) ? 1 : 0;
    }
    on_freeway += freeway ? 1 : 0;
    EXPECT_NEAR(car.travel, expected, step)
        << "car starting at " << car.start << " from node " << car.first_up;
  }
  EXPECT_GT(on_freeway, 0);
  EXPECT_GT(metered_ramps, 0);
}

// Two runs of one generated network and seed write the same files byte for
// byte (the generator too: the inputs are among them); a second run seed
// on the same network and tables draws other vehicles, about as many.
TEST(GeneratedRun, TheSameSeedRepeatsEveryByteAnotherSeedDrawsOtherVehicles) {
  GenLayout s;
  s.seed = 21;
  s.vehicles = 600;
  s.minutes = 15.0;
  s.horizon = 30.0;
  auto run = [&](GenLayout layout) {
    TestModel t;
    bench::write_gen_network(t.dir.path(), layout);
    EXPECT_EQ(run_program(t.m()), 0) << t.dir.read("ErrorLog.dat");
    return outputs(t.dir.path());
  };
  const auto a = run(s);
  const auto b = run(s);
  expect_same_files(a, b);

  GenLayout other = s;
  other.run_seed = 22;
  const auto c = run(other);
  for (const char* same : {"network.dat", "demand.dat", "control.dat", "origin.dat"})
    EXPECT_TRUE(a.at(same) == c.at(same)) << same;
  EXPECT_FALSE(a.at("scenario.dat") == c.at("scenario.dat"));
  // Vehicle lines of "output_vehicle.dat" after its two header lines:
  // number, generation link nodes, start time, classes, stops, zones.
  auto vehicles = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    for (int k = 0; std::getline(in, line); ++k)
      if (k >= 2) out.push_back(line);
    return out;
  };
  const auto va = vehicles(a.at("output_vehicle.dat")), vc = vehicles(c.at("output_vehicle.dat"));
  EXPECT_NE(va, vc);
  ASSERT_GT(va.size(), 400u);
  EXPECT_NEAR(static_cast<double>(vc.size()), static_cast<double>(va.size()),
              0.1 * static_cast<double>(va.size()));

  // Another layout seed lays other signals and other demand.
  GenLayout layout = s;
  layout.seed = 23;
  TestModel t;
  bench::write_gen_network(t.dir.path(), layout);
  EXPECT_FALSE(t.dir.read("control.dat") == a.at("control.dat"));
  EXPECT_FALSE(t.dir.read("demand.dat") == a.at("demand.dat"));
}

// A generated run replays from its own vehicle and path files (loading
// mode 2): every car leaves at its start time from its generation link on
// its path, so the replay writes the same vehicles, paths and trajectories.
// Cars start at step boundaries, zones load on two links each and paths
// cross signals, meters and the freeway.
TEST(GeneratedRun, ARunReplaysFromItsOwnVehicleAndPathFiles) {
  GenLayout s;
  s.seed = 41;
  s.vehicles = 800;
  s.minutes = 15.0;
  s.horizon = 40.0;
  const char* const replayed[] = {"output_vehicle.dat", "output_path.dat", "VehTrajectory.dat"};
  std::map<std::string, std::string> first;
  {
    TestModel t;
    bench::write_gen_network(t.dir.path(), s);
    ASSERT_EQ(run_program(t.m()), 0) << t.dir.read("ErrorLog.dat");
    for (const char* f : replayed) first[f] = t.dir.read(f);
  }
  TestModel t;
  bench::write_gen_network(t.dir.path(), s);
  t.dir.write("system.dat", "40.0\n0 2\n10 10 1.0 1\n0\n0\n");
  t.dir.write("vehicle.dat", first.at("output_vehicle.dat"));
  t.dir.write("path.dat", first.at("output_path.dat"));
  ASSERT_EQ(run_program(t.m()), 0) << t.dir.read("ErrorLog.dat");
  EXPECT_EQ(t.dir.read("Warning.dat"), "");
  for (const char* f : replayed) EXPECT_TRUE(t.dir.read(f) == first.at(f)) << f;
  EXPECT_GT(t.m().NOOFGENERATED, 700);
}

// The events example, with every event and control feature acting, repeats
// too: a rerun writes every file byte for byte as the first.
TEST(ExampleRun, TheEventsExampleRepeatsEveryByte) {
  std::map<std::string, std::string> runs[2];
  for (auto& files : runs) {
    TestModel t;
    copy_example(t, "events");
    series_every_step(t.dir);
    ASSERT_EQ(run_program(t.m()), 0) << t.dir.read("ErrorLog.dat");
    files = outputs(t.dir.path());
  }
  expect_same_files(runs[0], runs[1]);
}

// The tables give exactly the vehicles asked for, spread over the slices
// in proportion to their length: 1000 cars over 40 minutes in slices of
// 15 minutes are 375, 375 and 250.
TEST(GeneratedNetwork, DemandTablesHoldTheVehiclesAskedFor) {
  GenLayout s;
  s.vehicles = 1000;
  s.minutes = 40.0;
  TestModel t;
  const auto g = bench::write_gen_network(t.dir.path(), s);
  const auto lines = t.dir.lines("demand.dat");
  ASSERT_EQ(lines.at(0), "3 1.0");
  ASSERT_EQ(lines.at(1), "0.00 15.00 30.00 40.00");
  const size_t zones = g.zones.size();
  const size_t rows_per_zone = (zones + 5) / 6;
  std::vector<double> slice;
  size_t at = 2;
  for (int k = 0; k < 3; ++k) {
    ++at;  // the label line
    double sum = 0.0;
    for (size_t r = 0; r < zones * rows_per_zone; ++r, ++at)
      for (size_t c = 0; c + 10 <= lines.at(at).size(); c += 10)
        sum += std::stod(lines.at(at).substr(c, 10));
    slice.push_back(sum);
  }
  EXPECT_EQ(at, lines.size());
  EXPECT_NEAR(slice[0], 375.0, 1e-6);
  EXPECT_NEAR(slice[1], 375.0, 1e-6);
  EXPECT_NEAR(slice[2], 250.0, 1e-6);
  EXPECT_NEAR(g.vehicles, 1000.0, 1e-6);
}

}  // namespace
}  // namespace mervalton::testing
