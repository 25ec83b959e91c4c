// Whole runs of the program on a copy of one of the examples, and the files
// a run leaves behind.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "test_support.h"

namespace mervalton::testing {

inline std::filesystem::path example(const char* name) {
  return std::filesystem::path(MERVALTON_SOURCE_DIR) / "examples" / name;
}

inline void copy_example(TestModel& t, const char* name) {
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

}  // namespace mervalton::testing
