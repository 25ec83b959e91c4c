// A synthetic working directory: a square grid of two-way streets split
// into square zones, each zone loading on one link at its corner node and
// sending one trip to every other zone. Used to time the reader and the
// subsystems (whole runs take gen_network.h) on networks far larger than
// the hand-written examples.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace mervalton::bench {

struct GridSize {
  int side = 112;      // nodes per side: 112 x 112 nodes give 49,728 links
  int zone_side = 12;  // nodes per zone side
  float trips = 1.0f;  // trips from every zone to every other zone
};

inline void write_file(const std::filesystem::path& dir, const char* name, const std::string& s) {
  std::ofstream(dir / name, std::ios::binary) << s;
}

// One movement record per link, in the network file's link order: every
// other link leaving its downstream node is allowed (up to three on a
// grid), the U-turn only on the zones' generation links, where the reader
// would allow it anyway.
inline std::string grid_movements(GridSize g) {
  const int n = g.side;
  auto node = [&](int r, int c) { return r * n + c + 1; };
  std::string out;
  char buf[80];
  auto record = [&](int ar, int ac, int br, int bc) {
    int next[3] = {0, 0, 0}, k = 0;
    const int dr[] = {0, 0, 1, -1}, dc[] = {1, -1, 0, 0};
    for (int d = 0; d < 4; ++d) {
      const int r = br + dr[d], c = bc + dc[d];
      if (r < 0 || r >= n || c < 0 || c >= n || (r == ar && c == ac)) continue;
      next[k++] = node(r, c);
    }
    const bool generation =
        ar % g.zone_side == 0 && ac % g.zone_side == 0 && br == ar && bc == ac + 1;
    std::snprintf(buf, sizeof buf, "%7d%7d%7d%7d%7d%7d%7d%7d\n", node(ar, ac), node(br, bc),
                  next[0], next[1], next[2], 0, 0, generation ? 1 : 0);
    out += buf;
  };
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      if (c + 1 < n) {
        record(r, c, r, c + 1);
        record(r, c + 1, r, c);
      }
      if (r + 1 < n) {
        record(r, c, r + 1, c);
        record(r + 1, c, r, c);
      }
    }
  return out;
}

// Left-turn capacity tables: with a bay, three rows (opposing lanes) per
// green-to-cycle ratio 0.3 .. 0.7; without, three rows per approach-flow
// class, as many classes as the ratio's tenths.
inline std::string grid_leftcap() {
  std::string s = "Permitted left-turn capacity with bay\n";
  char buf[80];
  auto values = [&](int top) {
    std::string r;
    for (int j = 0; j < 7; ++j) {
      std::snprintf(buf, sizeof buf, "%5d", top - 100 * j);
      r += buf;
    }
    return r + "\n";
  };
  for (int b = 3; b <= 7; ++b) {
    s += "G/C 0." + std::to_string(b) + "\n";
    for (int k = 1; k <= 3; ++k) s += std::to_string(k) + "   " + values(800 - 50 * k);
  }
  s += "Permitted left-turn capacity without bay\n";
  for (int b = 3; b <= 7; ++b) {
    s += "G/C 0." + std::to_string(b) + "\n";
    for (int fc = 1; fc <= b; ++fc)
      for (int k = 1; k <= 3; ++k) {
        std::snprintf(buf, sizeof buf, "%1d%4d", fc, k);
        s += buf;
        s += values(760 - 20 * fc - 40 * k);
      }
  }
  return s;
}

// Writes every required input file into dir; returns the number of links.
inline int write_grid_network(const std::filesystem::path& dir, GridSize g) {
  const int n = g.side;
  const int zps = (n + g.zone_side - 1) / g.zone_side;  // zones per side
  const int zones = zps * zps;
  auto node = [&](int r, int c) { return r * n + c + 1; };
  auto zone_of = [&](int r, int c) { return (r / g.zone_side) * zps + c / g.zone_side + 1; };
  char buf[160];

  std::string links;
  int nlinks = 0;
  auto add = [&](int a, int b) {
    std::snprintf(buf, sizeof buf, "%7d%7d%5d%5d%7d%3d%7d%4d%4d%6d%6d%3d%4d\n", a, b, 0, 0, 1320, 2,
                  1, 0, 30, 1800, 1800, 3, 0);
    links += buf;
    ++nlinks;
  };
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      if (c + 1 < n) {
        add(node(r, c), node(r, c + 1));
        add(node(r, c + 1), node(r, c));
      }
      if (r + 1 < n) {
        add(node(r, c), node(r + 1, c));
        add(node(r + 1, c), node(r, c));
      }
    }
  std::string net =
      std::to_string(zones) + " " + std::to_string(n * n) + " " + std::to_string(nlinks) + " 2 0\n";
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      net += std::to_string(node(r, c)) + " " + std::to_string(zone_of(r, c)) + "\n";
  write_file(dir, "network.dat", net + links);

  // Each zone's corner node is its destination node and the start of its
  // generation link (towards the next node of its row, in the same zone).
  std::string dest, orig, control = "1\n0.0\n";
  for (int zr = 0; zr < zps; ++zr)
    for (int zc = 0; zc < zps; ++zc) {
      int z = zr * zps + zc + 1, r = zr * g.zone_side, c = zc * g.zone_side;
      std::snprintf(buf, sizeof buf, "%5d%5d%7d\n", z, 1, node(r, c));
      dest += buf;
      orig += std::to_string(z) + " 1 0\n" + std::to_string(node(r, c)) + " " +
              std::to_string(node(r, c + 1)) + " 1.0\n";
    }
  write_file(dir, "destination.dat", dest);
  write_file(dir, "origin.dat", orig);
  for (int k = 1; k <= n * n; ++k) control += std::to_string(k) + " 1 0 0\n";
  write_file(dir, "control.dat", control);

  std::string demand = "1 1.0\n0.0 15.0\nStart Time =   0.0\n";
  for (int i = 1; i <= zones; ++i) {
    for (int j = 1; j <= zones; ++j) {
      std::snprintf(buf, sizeof buf, "%10.4f", i == j ? 0.0 : static_cast<double>(g.trips));
      demand += buf;
      if (j % 6 == 0 || j == zones) demand += "\n";
    }
  }
  write_file(dir, "demand.dat", demand);
  write_file(dir, "demand_truck.dat", "0 1.0\n");
  write_file(dir, "demand_HOV.dat", "0 1.0\n");
  write_file(dir, "scenario.dat",
             "0.2 1.0 12345 1 0\n0.5\n6\n50 10\n0 30\n1\n"
             "    1    0 1.000  1 1.000 0.000 0.000 0.000 0.000\n");
  write_file(dir, "TrafficFlowModel.dat", "1\n1 1\n30 50 5 200 2.0\n");
  write_file(dir, "GradeLengthPCE.dat", "1 1 1\n   0\n   0\n     0.00000  1.5\n");
  write_file(dir, "StopCap4Way.dat", "1 3\napproach1       550    450    600\n");
  write_file(dir, "StopCap2Way.dat", "1 3\n0 600 700 800\n");
  write_file(dir, "YieldCap.dat", "1 3\n0 800 900 1000\n");
  write_file(dir, "pricing.dat", "0.0 0.0 0.0 10.0\n0.0 0\n");
  write_file(dir, "output_option.dat",
             "0 10\n0 10\n0 10\n0 10\n0 10\n0 10\n0 10\n0 10\n0 10\n0 10\n10\n");
  for (const char* empty : {"ramp.dat", "incident.dat", "vms.dat", "bus.dat", "WorkZone.dat"})
    write_file(dir, empty, std::string(empty) == "ramp.dat" ? "0 0\n" : "0\n");
  write_file(dir, "movement.dat", grid_movements(g));
  write_file(dir, "leftcap.dat", grid_leftcap());
  write_file(dir, "system.dat", "30\n0 1\n10 10 1.0 1\n0\n0\n");
  return nlinks;
}

}  // namespace mervalton::bench
