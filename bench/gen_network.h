// A synthetic working directory of any size for whole runs: a street grid
// with arterials of more lanes and higher speeds, a freeway corridor along
// its south side joined by ramps (the on-ramps metered), fixed-time signals
// at a share of the interior junctions, zones inside the grid and at
// gateways on its border, and demand tables that send a given number of
// vehicles over a given number of minutes. Everything drawn at random comes
// from one seed, so the same arguments always write the same files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid_network.h"

namespace mervalton::bench {

struct GenLayout {
  int rows = 8, cols = 8;       // street grid nodes, north to south and west to east
  int block_ft = 1320;          // length of every street, freeway and ramp link
  int arterial_every = 4;       // every k-th row and column is an arterial (0: none)
  bool freeway = true;          // freeway corridor south of the grid
  int interchange_every = 4;    // ramps at both ends and every k-th column
  double signal_share = 0.25;   // share of interior junctions with a fixed-time signal
  double stop_share = 0.0;      // share of the others with a four-way stop
  double two_way_share = 0.0;   // share of the rest with a two-way stop, the row street major
  int zone_side = 4;            // inside zones: blocks of zone_side x zone_side nodes
  int gateway_every = 4;        // a border zone every k-th node along the sides (0: none)
  int vehicles = 1000;          // expected vehicles of the demand tables
  double minutes = 30.0;        // the demand's time span, from minute 0
  double slice_minutes = 15.0;  // length of one demand slice (the last may be shorter)
  double horizon = 60.0;        // simulated period, minutes
  int step_seconds = 6;         // simulation step
  int kpaths = 1;               // shortest paths per destination
  uint32_t seed = 1;            // signals, demand pattern and the run's own seed
  uint32_t run_seed = 0;        // the run's seed in "scenario.dat"; 0: the same as seed
  int series_period = 0;        // every link series written each this many steps (0: none)
  int toll_every = 0;           // every k-th link tolled in three periods (0: none)
  int risk_every = 0;           // a travel-risk sign on every k-th link (0: none)
  int recost_steps = 0;         // re-costing period in steps (0: a minute)
};

// The one-lane, two-lane and three-lane classes of the network file.
struct LinkClass {
  int lanes, speed, flow, type, model;
};
constexpr LinkClass kLocal{1, 30, 1800, 3, 1};
constexpr LinkClass kArterial{2, 40, 1900, 5, 1};
constexpr LinkClass kMainStreet{3, 45, 1900, 5, 1};
constexpr LinkClass kFreeway{3, 65, 2000, 1, 2};
constexpr LinkClass kRamp{1, 35, 1800, 3, 1};
constexpr LinkClass kGateway{2, 35, 1800, 3, 1};

struct GenNode {
  int id, zone, x, y;  // x grows east, y grows south, in blocks
};
struct GenLink {
  int a, b;  // external node numbers
  LinkClass k;
  int feet;
};
struct GenZone {
  int dest_node;
  std::vector<std::pair<int, int>> generation;  // node pairs
};
struct GenSignal {
  int node;
  int west, east, north, south;  // upstream nodes of the four approaches
  int type = 4;                  // control type: 4 fixed-time, 3 four-way stop, 6 two-way stop
};
struct GenRamp {
  int det_a, det_b, ramp_a, ramp_b;
};

// What was written, for the caller's checks and the benchmark counters.
struct GenNetwork {
  std::vector<GenNode> nodes;
  std::vector<GenLink> links;
  std::vector<GenZone> zones;
  std::vector<GenSignal> signals;  // every controlled junction, signals and stops
  std::vector<GenRamp> ramps;
  double vehicles = 0.0;  // sum of the demand tables
  const GenLink* find(int a, int b) const {
    for (const auto& l : links)
      if (l.a == a && l.b == b) return &l;
    return nullptr;
  }
};

namespace gen_detail {

// Uniform in [0, 1) from the raw engine output, which the standard fixes
// for every library (a distribution object would not be).
inline double unit(std::mt19937& rng) {
  return static_cast<double>(rng()) / 4294967296.0;
}

inline std::string fmt(const char* f, auto... v) {
  char buf[256];
  std::snprintf(buf, sizeof buf, f, v...);
  return buf;
}

// Every k-th link pays a toll of all classes, 0.5, 1.0 and 1.5 at a value
// of time of 10 an hour (3, 6 and 9 minutes), in thirds of the horizon.
inline std::string pricing_file(const GenNetwork& g, const GenLayout& s) {
  std::string tolls;
  int n = 0;
  const size_t every = s.toll_every > 0 ? static_cast<size_t>(s.toll_every) : 0;
  for (size_t i = every; every > 0 && i <= g.links.size(); i += every) {
    const GenLink& l = g.links[i - 1];
    tolls += fmt("%d %d %d 3\n", ++n, l.a, l.b);
    for (int k = 0; k < 3; ++k)
      tolls +=
          fmt("%.1f %.1f 0 %.1f\n", s.horizon * k / 3.0, s.horizon * (k + 1) / 3.0, 0.5 * (k + 1));
  }
  return fmt("0.0 0.0 0.0 10.0\n0.0 %d\n", n) + tolls;
}

// A travel-risk sign on every k-th link from the (k + 1) / 2-th on, 20 x
// 2 / 100 = 0.4, over the middle third of the horizon.
inline std::string risk_signs_file(const GenNetwork& g, const GenLayout& s) {
  std::string signs;
  int n = 0;
  const size_t every = s.risk_every > 0 ? static_cast<size_t>(s.risk_every) : 0;
  for (size_t i = (every + 1) / 2; every > 0 && i <= g.links.size(); i += every) {
    const GenLink& l = g.links[i - 1];
    signs += fmt("6 %d %d 20 2 %.1f %.1f\n", l.a, l.b, s.horizon / 3.0, 2.0 * s.horizon / 3.0);
    ++n;
  }
  return fmt("%d\n", n) + signs;
}

// Movement fields of a link a->b from the geometry: left, through, right
// by the sign of the turn (y grows south, so a positive cross product turns
// right), and any second successor of one kind in the two "other" fields.
inline std::string movement_record(const GenNetwork& g, const std::map<int, const GenNode*>& at,
                                   const std::map<int, std::vector<int>>& out, const GenLink& l,
                                   bool uturn) {
  const GenNode& a = *at.at(l.a);
  const GenNode& b = *at.at(l.b);
  int left = 0, through = 0, right = 0;
  std::vector<int> other;
  for (int c : out.at(l.b)) {
    if (c == l.a) continue;
    const GenNode& n = *at.at(c);
    const int dx1 = b.x - a.x, dy1 = b.y - a.y, dx2 = n.x - b.x, dy2 = n.y - b.y;
    const int cross = dx1 * dy2 - dy1 * dx2;
    int* slot = cross > 0 ? &right : cross < 0 ? &left : &through;
    if (*slot == 0)
      *slot = c;
    else
      other.push_back(c);
  }
  (void)g;
  other.resize(2, 0);
  return fmt("%7d%7d%7d%7d%7d%7d%7d%7d\n", l.a, l.b, left, through, right, other[0], other[1],
             uturn ? 1 : 0);
}

}  // namespace gen_detail

// Lays the network out without writing anything.
inline GenNetwork make_gen_network(const GenLayout& s) {
  if (s.rows < 3 || s.cols < 3) throw std::invalid_argument("the grid needs at least 3 x 3 nodes");
  if (s.zone_side < 1 || s.vehicles < 0 || s.minutes <= 0.0 || s.slice_minutes <= 0.0 ||
      s.horizon <= 0.0 || s.step_seconds < 1 || s.kpaths < 1 || s.block_ft < 1)
    throw std::invalid_argument("sizes, counts and times must be positive");
  GenNetwork g;
  std::mt19937 rng(s.seed);
  const int R = s.rows, C = s.cols;
  const int zps_r = (R + s.zone_side - 1) / s.zone_side,
            zps_c = (C + s.zone_side - 1) / s.zone_side;
  auto grid = [&](int r, int c) { return r * C + c + 1; };
  auto zone_of = [&](int r, int c) { return (r / s.zone_side) * zps_c + c / s.zone_side + 1; };
  auto arterial = [&](int i) { return s.arterial_every > 0 && i % s.arterial_every == 0; };

  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c) g.nodes.push_back({grid(r, c), zone_of(r, c), c, r});
  auto street = [&](int i, bool row) {
    if (row && i == R / 2) return kMainStreet;
    return arterial(i) ? kArterial : kLocal;
  };
  auto two_way = [&](int a, int b, LinkClass k, int feet) {
    g.links.push_back({a, b, k, feet});
    g.links.push_back({b, a, k, feet});
  };
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c) {
      if (c + 1 < C) two_way(grid(r, c), grid(r, c + 1), street(r, true), s.block_ft);
      if (r + 1 < R) two_way(grid(r, c), grid(r + 1, c), street(c, false), s.block_ft);
    }

  // Inside zones: each block loads on the two links from its middle node
  // along the row and ends its trips there.
  for (int zr = 0; zr < zps_r; ++zr)
    for (int zc = 0; zc < zps_c; ++zc) {
      const int r = std::min(zr * s.zone_side + s.zone_side / 2, R - 1);
      const int c = std::min(zc * s.zone_side + s.zone_side / 2, C - 1);
      GenZone z{grid(r, c), {}};
      if (c + 1 < C) z.generation.push_back({grid(r, c), grid(r, c + 1)});
      if (c > 0) z.generation.push_back({grid(r, c), grid(r, c - 1)});
      g.zones.push_back(z);
    }

  int next_id = R * C + 1;
  if (s.freeway) {
    // One freeway node under every column; an interchange's ramps join it
    // to the grid node above. A freeway node stays uncontrolled.
    const int f0 = next_id;
    for (int c = 0; c < C; ++c) g.nodes.push_back({f0 + c, zone_of(R - 1, c), c, R});
    next_id += C;
    for (int c = 0; c + 1 < C; ++c) two_way(f0 + c, f0 + c + 1, kFreeway, s.block_ft);
    for (int c = 0; c < C; ++c) {
      const bool interchange =
          c == 0 || c == C - 1 || (s.interchange_every > 0 && c % s.interchange_every == 0);
      if (!interchange) continue;
      two_way(grid(R - 1, c), f0 + c, kRamp, s.block_ft);
      // The on-ramp's meter watches the eastbound freeway after the merge.
      if (c + 1 < C) g.ramps.push_back({f0 + c, f0 + c + 1, grid(R - 1, c), f0 + c});
    }
  }

  // Border zones: a gateway node one block outside the grid, joined to its
  // border node (or a freeway end) both ways; trips enter and leave there.
  if (s.gateway_every > 0) {
    auto gateway = [&](int border, int x, int y) {
      const int id = next_id++;
      const int zone = static_cast<int>(g.zones.size()) + 1;
      g.nodes.push_back({id, zone, x, y});
      two_way(id, border, kGateway, s.block_ft);
      g.zones.push_back({id, {{id, border}}});
    };
    const int off = s.gateway_every / 2;
    for (int c = off; c < C; c += s.gateway_every) gateway(grid(0, c), c, -1);
    for (int r = off; r < R; r += s.gateway_every) gateway(grid(r, 0), -1, r);
    for (int r = off; r < R; r += s.gateway_every) gateway(grid(r, C - 1), C, r);
    if (!s.freeway)
      for (int c = off; c < C; c += s.gateway_every) gateway(grid(R - 1, c), c, R);
    // Through traffic enters and leaves the freeway at both of its ends.
    if (s.freeway) {
      gateway(R * C + 1, -1, R);
      gateway(R * C + C, C, R);
    }
  }

  // One draw per interior junction decides its control, so a share of 0
  // for the stops keeps the signals where they were.
  for (int r = 1; r + 1 < R; ++r)
    for (int c = 1; c + 1 < C; ++c) {
      const double u = gen_detail::unit(rng);
      const double stop = s.signal_share + (1.0 - s.signal_share) * s.stop_share;
      const double two_way = stop + (1.0 - stop) * s.two_way_share;
      const int type = u < s.signal_share ? 4 : u < stop ? 3 : u < two_way ? 6 : 1;
      if (type != 1)
        g.signals.push_back(
            {grid(r, c), grid(r, c - 1), grid(r, c + 1), grid(r - 1, c), grid(r + 1, c), type});
    }
  return g;
}

// Writes every input file of a run into dir (which must exist) and returns
// the network written.
inline GenNetwork write_gen_network(const std::filesystem::path& dir, const GenLayout& s) {
  using gen_detail::fmt;
  GenNetwork g = make_gen_network(s);
  std::mt19937 rng(s.seed ^ 0x9e3779b9u);
  const int Z = static_cast<int>(g.zones.size());

  std::map<int, const GenNode*> at;
  for (const auto& n : g.nodes) at[n.id] = &n;
  std::map<int, std::vector<int>> out;
  for (const auto& n : g.nodes) out[n.id];
  for (const auto& l : g.links) out[l.a].push_back(l.b);

  std::string net = fmt("%d %d %d %d 0\n", Z, static_cast<int>(g.nodes.size()),
                        static_cast<int>(g.links.size()), s.kpaths);
  for (const auto& n : g.nodes) net += fmt("%d %d\n", n.id, n.zone);
  for (const auto& l : g.links)
    net += fmt("%7d%7d%5d%5d%7d%3d%7d%4d%4d%6d%6d%3d%4d\n", l.a, l.b, 0, 0, l.feet, l.k.lanes,
               l.k.model, 0, l.k.speed, l.k.flow, l.k.flow, l.k.type, 0);
  write_file(dir, "network.dat", net);

  // U-turns only where a zone loads: a generation link must allow one.
  std::map<std::pair<int, int>, bool> generation;
  for (const auto& z : g.zones)
    for (const auto& p : z.generation) generation[p] = true;
  std::string moves;
  for (const auto& l : g.links)
    moves += gen_detail::movement_record(g, at, out, l, generation.count({l.a, l.b}) > 0);
  write_file(dir, "movement.dat", moves);

  std::string dest, orig;
  for (int z = 1; z <= Z; ++z) {
    const GenZone& zone = g.zones[static_cast<size_t>(z - 1)];
    dest += fmt("%5d%5d%7d\n", z, 1, zone.dest_node);
    orig += fmt("%d %d 0\n", z, static_cast<int>(zone.generation.size()));
    for (const auto& [a, b] : zone.generation) orig += fmt("%d %d 1.0\n", a, b);
  }
  write_file(dir, "destination.dat", dest);
  write_file(dir, "origin.dat", orig);

  // One plan from minute 0: a 60-second cycle of two phases, east-west
  // then north-south, 26 seconds of green and 4 of amber each, every
  // approach free to go left, straight on or right.
  std::map<int, const GenSignal*> signal_at;
  for (const auto& sg : g.signals) signal_at[sg.node] = &sg;
  std::string control = "1\n0.0\n";
  for (const auto& n : g.nodes) {
    const auto it = signal_at.find(n.id);
    const int type = it == signal_at.end() ? 1 : it->second->type;
    control += type == 4 ? fmt("%d 4 2 60\n", n.id) : fmt("%d %d 0 0\n", n.id, type);
  }
  for (const auto& sg : g.signals) {
    if (sg.type != 4) continue;
    const int phase_up[2][2] = {{sg.west, sg.east}, {sg.north, sg.south}};
    for (int p = 0; p < 2; ++p) {
      control += fmt("%d %d 0 26 4 2 %d %d 0 0\n", sg.node, p + 1, phase_up[p][0], phase_up[p][1]);
      for (int up : phase_up[p]) {
        std::string far;
        int n = 0;
        for (int c : out.at(sg.node))
          if (c != up) {
            far += fmt(" %d", c);
            ++n;
          }
        control += fmt("%d %d %d %d", up, sg.node, p + 1, n) + far + "\n";
      }
    }
  }
  // Two-way stops: the row street is the major road, the column street
  // stops.
  bool any_two_way = false;
  for (const auto& sg : g.signals) any_two_way = any_two_way || sg.type == 6;
  if (any_two_way) {
    control += "two-way stops: node, major and minor approaches\n";
    for (const auto& sg : g.signals)
      if (sg.type == 6)
        control += fmt("%d 2 2\n%d %d %d %d\n%d %d %d %d\n", sg.node, sg.west, sg.node, sg.east,
                       sg.node, sg.north, sg.node, sg.south, sg.node);
  }
  write_file(dir, "control.dat", control);

  // Meters on from minute 0 to the horizon, updated every 5 minutes; the
  // detector zone spans the middle half of the freeway link after the merge.
  std::string ramp = fmt("%d 5\n", static_cast<int>(g.ramps.size()));
  for (size_t r = 0; r < g.ramps.size(); ++r) {
    const GenRamp& m = g.ramps[r];
    ramp += fmt("%d %d %d %d %d %d %d 0.5 0.2 0.5\n", static_cast<int>(r) + 1, m.det_a, m.det_b,
                s.block_ft * 3 / 4, s.block_ft / 4, m.ramp_a, m.ramp_b);
    ramp += fmt("%8.2f%8.2f\n", 0.0, s.horizon);
  }
  write_file(dir, "ramp.dat", ramp);

  // Demand: the vehicles spread evenly over the slices, and within a slice
  // over the zone pairs by seeded weights, in the tables' own unit of
  // 0.0001 vehicle so that every slice sums exactly to its share.
  const int slices = std::max(1, static_cast<int>(s.minutes / s.slice_minutes + 0.999999));
  std::vector<double> weight(static_cast<size_t>(Z) * static_cast<size_t>(Z), 0.0);
  double total_weight = 0.0;
  for (int i = 0; i < Z; ++i)
    for (int j = 0; j < Z; ++j)
      if (i != j) {
        const double w = 0.25 + gen_detail::unit(rng);
        weight[static_cast<size_t>(i * Z + j)] = w;
        total_weight += w;
      }
  std::string demand = fmt("%d 1.0\n", slices);
  for (int k = 0; k <= slices; ++k)
    demand += fmt(k ? " %.2f" : "%.2f", std::min(s.minutes, k * s.slice_minutes));
  demand += "\n";
  const int64_t units = static_cast<int64_t>(s.vehicles) * 10000;
  for (int k = 0; k < slices; ++k) {
    auto until = [&](int slice) {
      const double t = std::min(s.minutes, slice * s.slice_minutes);
      return static_cast<int64_t>(static_cast<double>(units) * t / s.minutes);
    };
    const int64_t slice_units = k + 1 < slices ? until(k + 1) - until(k) : units - until(k);
    std::vector<int64_t> cell(weight.size(), 0);
    std::vector<std::pair<double, size_t>> rest;
    int64_t given = 0;
    for (size_t c = 0; c < weight.size(); ++c) {
      if (weight[c] == 0.0) continue;
      const double exact = static_cast<double>(slice_units) * weight[c] / total_weight;
      cell[c] = static_cast<int64_t>(exact);
      given += cell[c];
      rest.push_back({exact - static_cast<double>(cell[c]), c});
    }
    std::stable_sort(rest.begin(), rest.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    for (size_t q = 0; given < slice_units && q < rest.size(); ++q, ++given) ++cell[rest[q].second];
    demand += fmt("Start Time = %5.1f\n", k * s.slice_minutes);
    for (int i = 0; i < Z; ++i)
      for (int j = 0; j < Z; ++j) {
        const int64_t u = cell[static_cast<size_t>(i * Z + j)];
        demand += fmt("%5lld.%04lld", static_cast<long long>(u / 10000),
                      static_cast<long long>(u % 10000));
        g.vehicles += static_cast<double>(u) / 10000.0;
        if ((j + 1) % 6 == 0 || j + 1 == Z) demand += "\n";
      }
  }
  write_file(dir, "demand.dat", demand);
  write_file(dir, "demand_truck.dat", "0 1.0\n");
  write_file(dir, "demand_HOV.dat", "0 1.0\n");

  // Cars only, every one on a pre-specified path; full path computation
  // every 5 minutes of 6-second steps, re-costing every minute unless the
  // layout asks for another period (below the full computation's).
  const int per_minute = std::max(1, 60 / s.step_seconds);
  const int recost = s.recost_steps > 0 ? std::min(s.recost_steps, 5 * per_minute - 1) : per_minute;
  write_file(dir, "scenario.dat",
             fmt("0.2 1.0 %u 1 0\n0.5\n%d\n%d %d\n0 %.1f\n1\n", s.run_seed ? s.run_seed : s.seed,
                 s.step_seconds, 5 * per_minute, recost, s.horizon) +
                 "    1    0 1.000  1 1.000 0.000 0.000 0.000 0.000\n");
  write_file(dir, "system.dat", fmt("%.1f\n0 1\n10 10 1.0 1\n0\n0\n", s.horizon));
  // Streets on model 1; the freeway on model 2, whose intercept lies above
  // its speed limit.
  write_file(dir, "TrafficFlowModel.dat", "2\n1 1\n30 50 5 200 2.0\n2 1\n25 70 10 180 2.0\n");
  write_file(dir, "GradeLengthPCE.dat", "1 1 1\n   0\n   0\n     0.00000  1.5\n");
  // Stop capacities, vehicles per hour per lane: four-way stops by the
  // number of approaches with a queue (through, left, right); two-way
  // stops and yield signs by the conflicting flow (left, through, right).
  write_file(dir, "StopCap4Way.dat",
             "4 3\n"
             "1 approach      900    800    950\n"
             "2 approaches    700    600    750\n"
             "3 approaches    550    450    600\n"
             "4 approaches    450    350    500\n");
  write_file(dir, "StopCap2Way.dat",
             "4 3\n0 600 700 800\n400 450 550 650\n800 300 400 500\n"
             "1200 150 250 350\n");
  write_file(dir, "YieldCap.dat",
             "4 3\n0 800 900 1000\n400 650 750 850\n800 450 550 650\n"
             "1200 250 350 450\n");
  write_file(dir, "leftcap.dat", grid_leftcap());
  write_file(dir, "pricing.dat", gen_detail::pricing_file(g, s));
  std::string options;
  for (int k = 0; k < 10; ++k)
    options += s.series_period > 0 ? fmt("1 %d\n", s.series_period) : std::string("0 10\n");
  write_file(dir, "output_option.dat", options + "10\n");
  write_file(dir, "vms.dat", gen_detail::risk_signs_file(g, s));
  for (const char* empty : {"incident.dat", "bus.dat", "WorkZone.dat"})
    write_file(dir, empty, "0\n");
  return g;
}

}  // namespace mervalton::bench
