// gen_network DIR [options]: writes a synthetic working directory for whole
// runs and timings. See bench/README.md for the network it lays out.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "gen_network.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: gen_network DIR [--rows N] [--cols M] [--block FEET] [--arterial-every K]\n"
               "         [--no-freeway] [--interchange-every K] [--signals SHARE] [--stops SHARE]\n"
               "         [--two-way-stops SHARE]\n"
               "         [--zone-side K] [--gateway-every K] [--vehicles V] [--minutes T]\n"
               "         [--slice MINUTES] [--horizon MINUTES] [--step SECONDS] [--kpaths K]\n"
               "         [--seed S] [--run-seed S] [--series PERIOD] [--toll-every K]\n"
               "         [--risk-every K] [--recost-steps N]\n");
}

}  // namespace

// Returns 2 when the command line is refused, before anything is created on disk, 1 when laying
// out or writing the network throws, and 0 once the files are written. Options not given keep the
// defaults of GenLayout.
int main(int argc, char** argv) {
  using mervalton::bench::GenLayout;
  // The directory must come first: a leading dash is taken for a misplaced option, so that no
  // directory is created under an option's name.
  if (argc < 2 || argv[1][0] == '-') {
    usage();
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  GenLayout s;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // The one option without a value is handled before the value check; otherwise it would swallow
    // the argument after it.
    if (a == "--no-freeway") {
      s.freeway = false;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "gen_network: %s needs a value\n", a.c_str());
      usage();
      return 2;
    }
    const char* v = argv[++i];
    char* end = nullptr;
    const double x = std::strtod(v, &end);
    // An argument with no number at its start leaves end at v, and trailing characters, as in 12x,
    // leave end short of the terminator; both are refused.
    if (end == v || *end != '\0' || x < 0.0) {
      std::fprintf(stderr, "gen_network: %s %s is not a number of 0 or more\n", a.c_str(), v);
      return 2;
    }
    // Counts drop their fraction, so --rows 12.7 gives 12 rows; shares, minutes and the horizon
    // take x unrounded.
    const int n = static_cast<int>(x);
    if (a == "--rows")
      s.rows = n;
    else if (a == "--cols")
      s.cols = n;
    else if (a == "--block")
      s.block_ft = n;
    else if (a == "--arterial-every")
      s.arterial_every = n;
    else if (a == "--interchange-every")
      s.interchange_every = n;
    else if (a == "--signals")
      s.signal_share = x;
    else if (a == "--stops")
      s.stop_share = x;
    else if (a == "--two-way-stops")
      s.two_way_share = x;
    else if (a == "--zone-side")
      s.zone_side = n;
    else if (a == "--gateway-every")
      s.gateway_every = n;
    else if (a == "--vehicles")
      s.vehicles = n;
    else if (a == "--minutes")
      s.minutes = x;
    else if (a == "--slice")
      s.slice_minutes = x;
    else if (a == "--horizon")
      s.horizon = x;
    else if (a == "--step")
      s.step_seconds = n;
    else if (a == "--kpaths")
      s.kpaths = n;
    else if (a == "--seed")
      s.seed = static_cast<uint32_t>(x);
    else if (a == "--run-seed")
      s.run_seed = static_cast<uint32_t>(x);
    else if (a == "--series")
      s.series_period = n;
    else if (a == "--toll-every")
      s.toll_every = n;
    else if (a == "--risk-every")
      s.risk_every = n;
    else if (a == "--recost-steps")
      s.recost_steps = n;
    else {
      std::fprintf(stderr, "gen_network: unknown option %s\n", a.c_str());
      usage();
      return 2;
    }
  }
  // A --seed of 0 passes when --run-seed is not 0, because the run then takes its seed from the
  // latter.
  if (s.seed == 0 && s.run_seed == 0) {
    // A run seed of 0 would seed the run from the clock: no replayable run.
    std::fprintf(stderr, "gen_network: --seed must not be 0\n");
    return 2;
  }
  try {
    std::filesystem::create_directories(dir);
    // Limits on the layout, such as at least 3 rows and 3 columns, are checked in here before the
    // first file is written. A refused layout therefore ends in the handler below with status 1,
    // leaving the directory created but no new files in it.
    const auto g = mervalton::bench::write_gen_network(dir, s);
    // Indexed by control type; the generator stores only 3, 4 and 6, so eight places are enough.
    int by_type[8] = {};
    for (const auto& c : g.signals) ++by_type[c.type];
    std::printf(
        "%s: %zu nodes, %zu links, %zu zones, %d signals, %d four-way and %d two-way stops,"
        " %zu metered ramps, %.0f vehicles over %.1f minutes\n",
        dir.string().c_str(), g.nodes.size(), g.links.size(), g.zones.size(), by_type[4],
        by_type[3], by_type[6], g.ramps.size(), g.vehicles, s.minutes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_network: %s\n", e.what());
    return 1;
  }
  return 0;
}
