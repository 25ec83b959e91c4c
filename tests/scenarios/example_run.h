// Whole runs of the program on a copy of one of the examples, and the files
// a run leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace mervalton::testing {

inline std::filesystem::path example(const std::string& name) {
  return std::filesystem::path(MERVALTON_SOURCE_DIR) / "examples" / name;
}

inline void copy_example(TestModel& t, const std::string& name) {
  std::filesystem::copy(
      example(name), t.dir.path(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// Every file in the directory, by name.
inline std::map<std::string, std::string> outputs(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    files[e.path().filename().string()] = s.str();
  }
  return files;
}

// A vehicle's record in "VehTrajectory.dat": its header line, then its
// path's nodes, ten to a line.
struct Trajectory {
  int first_up, first_down, type;
  double start, travel;
  std::vector<int> nodes;
  int user_class = 0, occupancy = 0;
};

// The number after a label of a trajectory header line.
inline double after(const std::string& line, const std::string& label) {
  const size_t at = line.find(label);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no \"" << label << "\" in " << line;
    return -1.0;
  }
  return std::stod(line.substr(at + label.size()));
}

inline std::vector<Trajectory> trajectories(const std::vector<std::string>& lines) {
  std::vector<Trajectory> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& h = lines[i];
    if (h.rfind("Veh #", 0) != 0) continue;
    Trajectory t{static_cast<int>(after(h, " UstmN=")),  static_cast<int>(after(h, " DownN=")),
                 static_cast<int>(after(h, " VehType")), after(h, " STime="),
                 after(h, " Total Travel Time="),        {}};
    t.user_class = static_cast<int>(after(h, " Class="));
    t.occupancy = static_cast<int>(after(h, " LOO"));
    const auto n = static_cast<size_t>(after(h, " # of Nodes="));
    for (size_t j = i + 1; t.nodes.size() < n && j < lines.size(); ++j) {
      std::istringstream in(lines[j]);
      int node = 0;
      while (in >> node) t.nodes.push_back(node);
    }
    out.push_back(std::move(t));
  }
  return out;
}

inline std::vector<Trajectory> trajectories(const TempDir& d) {
  return trajectories(d.lines("VehTrajectory.dat"));
}

}  // namespace mervalton::testing
