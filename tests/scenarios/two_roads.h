// The small example's two roads from junction 10 to junction 40, the north
// one over 20 and the south one over 30, reshaped for whole iterative runs
// of the assignment: the roads' links rewritten, trips from zone 1 to zone
// 2 read from a vehicle file with their paths, and the violation and the
// routing policies the iterations leave behind.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace mervalton::testing {

inline const std::vector<int> kNorthRoad = {10, 20, 40};
inline const std::vector<int> kSouthRoad = {10, 30, 40};

// A link of "network.dat" by its end nodes and what replaces its length
// (feet), lanes, speed limit (mph), service and saturation flow (vehicles
// an hour a lane) and type; a value of 0 keeps the file's.
struct LinkEdit {
  int from, to;
  int feet = 0, lanes = 0, mph = 0, flow = 0, type = 0;
};

// The network with the links edited, each value written right-aligned
// where its field ends (over the old value's digits and, when longer,
// the blanks before them), since the file is read by columns. A shorter
// value blanks the old one's leading digits: "600" over "1800" must not
// leave "1600".
inline std::string edit_links(const std::string& network, const std::vector<LinkEdit>& edits) {
  std::istringstream in(network);
  std::string out, l;
  while (std::getline(in, l)) {
    std::vector<std::pair<size_t, size_t>> f;  // [start, end) of each field
    for (size_t p = 0; p < l.size();) {
      const size_t b = l.find_first_not_of(' ', p);
      if (b == std::string::npos) break;
      const size_t e = std::min(l.find(' ', b), l.size());
      f.emplace_back(b, e);
      p = e;
    }
    if (f.size() == 13) {
      auto field = [&](size_t i) {
        return std::stoi(l.substr(f[i].first, f[i].second - f[i].first));
      };
      auto put = [&](size_t i, int v) {
        if (v == 0) return;
        std::string s = std::to_string(v);
        const size_t width = f[i].second - f[i].first;
        if (s.size() < width) s.insert(0, width - s.size(), ' ');
        l.replace(f[i].second - s.size(), s.size(), s);
      };
      for (const LinkEdit& e : edits) {
        if (field(0) != e.from || field(1) != e.to) continue;
        put(4, e.feet);
        put(5, e.lanes);
        put(8, e.mph);
        put(9, e.flow);
        put(10, e.flow);
        put(11, e.type);
      }
    }
    out += l + "\n";
  }
  return out;
}

// A run with high-occupancy vehicles needs a lane of theirs: the north
// road's westbound half, which no trip of zone 1 drives, becomes one.
inline const LinkEdit kHovLane = {40, 20, 0, 0, 0, 0, 8};

// The two roads of a mile a link: the north one 2 miles at 60 mph, 2
// minutes, the south one 2 miles at 40 mph, 3 minutes. A north flow above
// 0 makes the north road's eastbound links one lane wide with that
// saturation and service flow (vehicles an hour): a bottleneck.
inline std::vector<LinkEdit> two_roads(bool hov_lane, int north_flow = 0) {
  const int lanes = north_flow > 0 ? 1 : 0;
  std::vector<LinkEdit> edits = {{10, 20, 5280, lanes, 60, north_flow},
                                 {20, 40, 5280, lanes, 60, north_flow},
                                 {10, 30, 5280, 0, 40},
                                 {30, 40, 5280, 0, 40}};
  if (hov_lane) edits.push_back(kHovLane);
  return edits;
}

// A trip from zone 1 to zone 2 loaded on 1 -> 10 at `stime` minutes, of
// user class uc, vehicle type vt and occupancy ioc, on a path from 10.
struct Trip {
  float stime;
  int uc, vt, ioc;
  std::vector<int> path;
};

// n trips alike on one path; per_step of them leave in each 0.1-minute
// step from `start` on.
inline std::vector<Trip> trip_group(int n, int uc, int vt, int ioc, const std::vector<int>& path,
                                    int per_step = 4, double start = 0.0) {
  std::vector<Trip> out;
  for (int v = 0; v < n; ++v)
    out.push_back({static_cast<float>(start + 0.1 * (v / per_step)), uc, vt, ioc, path});
  return out;
}

inline std::string vehicle_file(const std::vector<Trip>& trips) {
  char line[160];
  std::snprintf(line, sizeof line, "%6zu     1   # of vehicles in the file, Max # of stops\n",
                trips.size());
  std::string s = line;
  s += "     #   usec   dsec   stime usrcls vehtype ioc #ONode #IntDe info ribf comp OZ\n";
  for (size_t v = 0; v < trips.size(); ++v) {
    const Trip& t = trips[v];
    std::snprintf(line, sizeof line, "%7zu%7d%7d%8.2f%6d%6d%6d%6zu%6d%6d  0.0000  0.0000    1\n",
                  v + 1, 1, t.path.at(0), static_cast<double>(t.stime), t.uc, t.vt, t.ioc,
                  t.path.size() + 1, 1, 0);
    s += line;
    s += "           2   0.00\n";
  }
  return s;
}

inline std::string path_file(const std::vector<Trip>& trips) {
  std::string s;
  char node[16];
  for (const Trip& t : trips) {
    for (int n : t.path) {
      std::snprintf(node, sizeof node, "%7d", n);
      s += node;
    }
    s += "\n";
  }
  return s;
}

// "system.dat" of an iterative run of a vehicle file: the horizon, the
// iteration limit, the vehicle-file loading mode (0 or 2), aggregation and
// assignment intervals in steps, and both thresholds 0, so that every flow
// change counts and only a violation of 0 ends the iterations early.
inline std::string iterative_system(int minutes, int iterations, int mode, int agg, int ai) {
  return std::to_string(minutes) + "\n" + std::to_string(iterations) + " " + std::to_string(mode) +
         "\n" + std::to_string(agg) + " " + std::to_string(ai) + " 0.0 0\n0\n0\n";
}

// TOTVIOLATION of every iteration, from the lines of ITERATION and the
// violation in "fort.182"; the iterations must come in order.
inline std::vector<float> violations(const TempDir& d) {
  std::vector<float> out;
  for (const auto& l : d.lines("fort.182")) {
    std::istringstream in(l);
    int k = 0;
    float v = 0;
    in >> k >> v;
    EXPECT_EQ(k, static_cast<int>(out.size()) + 1);
    out.push_back(v);
  }
  return out;
}

// An entry of a policy file's cell: its vehicles, their share and the
// external numbers of its nodes.
struct PolicyPath {
  int vehicles = 0;
  float share = 0.0f;
  std::vector<int> nodes;
};

// The paths a routing-policy file lists for one origin, destination and
// assignment interval. The count and the share are read by their columns
// (six and eight wide), as written.
inline std::vector<PolicyPath> cell_paths(const std::vector<std::string>& lines, int origin,
                                          int dest, int interval) {
  std::vector<PolicyPath> out;
  bool in_time = false, in_dest = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    std::string word;
    in >> word;
    if (word == "Time") {
      int t = 0;
      in >> t;
      in_time = t == interval;
    } else if (word == "Destination") {
      int d = 0;
      in >> d;
      in_dest = d == dest;
    } else if (in_time && in_dest && lines[i].rfind(" origin, # of paths and Veh", 0) == 0) {
      std::istringstream nums(lines[i].substr(27));
      int z = 0, paths = 0, veh = 0;
      nums >> z >> paths >> veh;
      if (z != origin) continue;
      for (int p = 0; p < paths; ++p) {
        PolicyPath pp;
        const std::string& head = lines.at(i + 1 + 2 * p);
        pp.vehicles = std::stoi(head.substr(0, 6));
        pp.share = std::stof(head.substr(6, 8));
        std::istringstream nodes(lines.at(i + 2 + 2 * p));
        int n = 0, node = 0;
        nodes >> n;
        while (nodes >> node) pp.nodes.push_back(node);
        out.push_back(pp);
      }
    }
  }
  return out;
}

}  // namespace mervalton::testing
