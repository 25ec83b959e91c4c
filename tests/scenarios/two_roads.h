// The small example turned into two parallel roads from junction 10 to
// junction 40: the north road (10->20->40, 2 miles at 60 mph, 2 minutes)
// and the south road (10->30->40, 2 miles at 40 mph, 3 minutes), and
// vehicle and path files of trips from zone 1 to zone 2 on them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace mervalton::testing {

// One trip from zone 1 to zone 2: start time (minutes), user class,
// vehicle type, occupancy.
struct TwoRoadsTrip {
  double stime;
  int uc, vt, ioc;
};

inline std::string two_roads_trips(const std::vector<TwoRoadsTrip>& trips) {
  char line[160];
  std::snprintf(line, sizeof line, "%6d     1   # of vehicles in the file, Max # of stops\n",
                static_cast<int>(trips.size()));
  std::string s = line;
  s += "     #   usec   dsec   stime usrcls vehtype ioc #ONode #IntDe info ribf comp OZ\n";
  int v = 0;
  for (const TwoRoadsTrip& r : trips) {
    std::snprintf(line, sizeof line, "%7d%7d%7d%8.2f%6d%6d%6d%6d%6d%6d  0.0000  0.0000    1\n", ++v,
                  1, 10, r.stime, r.uc, r.vt, r.ioc, 4, 1, 0);
    s += line;
    s += "           2   0.00\n";
  }
  return s;
}

// n vehicles of user class uc, type vt, occupancy ioc; per_step of them
// leave in each 0.1-minute step from start on.
inline std::vector<TwoRoadsTrip> two_roads_group(int n, int uc, int vt, int ioc, int per_step = 4,
                                                 double start = 0.0) {
  std::vector<TwoRoadsTrip> out;
  for (int v = 1; v <= n; ++v) out.push_back({start + 0.1 * ((v - 1) / per_step), uc, vt, ioc});
  return out;
}

inline std::string two_roads_vehicles(int n, int uc, int vt, int ioc, int per_step = 4) {
  return two_roads_trips(two_roads_group(n, uc, vt, ioc, per_step));
}

// Every one of the n vehicles read on the south road, or the north one.
inline std::string two_roads_paths(int n, bool north = false) {
  std::string s;
  for (int v = 1; v <= n; ++v) s += north ? "     10     20     40\n" : "     10     30     40\n";
  return s;
}

// The network with the two roads' lengths (field 5, feet) and speed
// limits (field 9, mph) as above, each written right-aligned where the
// field ends, since the file is read by columns; other lines as they are.
// A run with high-occupancy vehicles needs a lane of theirs: the north
// road's westbound half, which no vehicle drives, becomes one (type 8).
// A north flow above 0 makes the north road's eastbound links one lane
// wide with that saturation and maximum flow (vehicles an hour): a
// bottleneck.
inline std::string two_roads(const std::string& network, bool hov_lane, int north_flow = 0) {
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
    auto field = [&](size_t i) { return l.substr(f[i].first, f[i].second - f[i].first); };
    auto put = [&](size_t i, const std::string& v) {
      const size_t end = f[i].second;
      const size_t w = std::max(v.size(), end - f[i].first);
      std::string padded = std::string(w - v.size(), ' ') + v;
      l.replace(end - w, w, padded);
    };
    if (f.size() == 13) {
      const std::string road = field(0) + "-" + field(1);
      const bool north = road == "10-20" || road == "20-40";
      if (north || road == "10-30" || road == "30-40") {
        put(4, "5280");
        put(8, north ? "60" : "40");
      }
      if (north && north_flow > 0) {
        put(5, "1");
        put(9, std::to_string(north_flow));
        put(10, std::to_string(north_flow));
      }
      if (hov_lane && road == "40-20") put(11, "8");
    }
    out += l + "\n";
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

// The paths a policy file lists for origin z, destination d, interval t.
inline std::vector<PolicyPath> cell_paths(const std::vector<std::string>& lines, int t = 1,
                                          int d = 2, int z = 1) {
  std::vector<PolicyPath> out;
  bool time = false, dest = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    std::string word;
    in >> word;
    if (word == "Time") {
      int x = 0;
      in >> x;
      time = x == t;
    } else if (word == "Destination") {
      int x = 0;
      in >> x;
      dest = x == d;
    } else if (time && dest && lines[i].rfind(" origin, # of paths and Veh", 0) == 0) {
      std::istringstream nums(lines[i].substr(27));
      int o = 0, paths = 0, veh = 0;
      nums >> o >> paths >> veh;
      if (o != z) continue;
      for (int p = 0; p < paths; ++p) {
        PolicyPath pp;
        pp.vehicles = std::stoi(lines[i + 1 + 2 * p].substr(0, 6));
        pp.share = std::stof(lines[i + 1 + 2 * p].substr(6, 8));
        std::istringstream nodes(lines[i + 2 + 2 * p]);
        int n = 0, node = 0;
        nodes >> n;
        while (nodes >> node) pp.nodes.push_back(node);
        out.push_back(pp);
      }
    }
  }
  return out;
}

// TOTVIOLATION of every iteration, from the iteration log's lines of
// ITERATION and the violation; the iterations must come in order.
inline std::vector<float> iteration_violations(const std::vector<std::string>& lines) {
  std::vector<float> violation;
  for (const auto& l : lines) {
    std::istringstream in(l);
    int k = 0;
    float v = 0;
    in >> k >> v;
    EXPECT_EQ(k, static_cast<int>(violation.size()) + 1);
    violation.push_back(v);
  }
  return violation;
}

}  // namespace mervalton::testing
