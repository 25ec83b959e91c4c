// The process's control groups from /proc/self/cgroup and the trees
// mounted under /sys/fs/cgroup.
#include "platform/cgroup.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>
#include <system_error>

namespace mervalton {

namespace {

namespace fs = std::filesystem;

bool is_dir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// The whole words of a control-group file's first line; none for no file.
std::vector<std::string> words_of(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> words;
  std::string w;
  while (words.size() < 2 && in >> w) words.push_back(w);
  return words;
}

std::optional<int64_t> number(const std::string& word) {
  int64_t v = 0;
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, v);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

// The one number of a control-group file; nothing for "max", no file or
// anything that is no number.
std::optional<int64_t> file_number(const fs::path& file) {
  const std::vector<std::string> w = words_of(file);
  if (w.empty()) return std::nullopt;
  return number(w[0]);
}

// The tree of the controller and the process's group in it, from a line
// "id:controllers:path" of /proc/self/cgroup. A version 1 tree of its own
// is taken first: on a machine that mounts both kinds, the version 2 tree
// holds only the controllers no version 1 tree has.
struct GroupLine {
  fs::path mount;
  std::string path;
};

std::optional<GroupLine> group_of(std::string_view controller, const fs::path& root) {
  std::ifstream in(root / "proc/self/cgroup");
  const fs::path top = root / "sys/fs/cgroup";
  std::optional<GroupLine> unified;
  std::string line;
  while (std::getline(in, line)) {
    const size_t a = line.find(':');
    const size_t b = a == std::string::npos ? a : line.find(':', a + 1);
    if (b == std::string::npos) continue;
    const std::string list = line.substr(a + 1, b - a - 1);
    const std::string path = line.substr(b + 1);
    if (list.empty()) {
      if (line.compare(0, a, "0") != 0) continue;
      // The version 2 tree is the top itself, or "unified" beside the
      // version 1 trees.
      unified = GroupLine{fs::exists(top / "cgroup.controllers") ? top : top / "unified", path};
      continue;
    }
    for (size_t s = 0; s <= list.size();) {
      size_t e = list.find(',', s);
      if (e == std::string::npos) e = list.size();
      if (std::string_view(list).substr(s, e - s) == controller) {
        const fs::path mount = is_dir(top / list) ? top / list : top / std::string(controller);
        return GroupLine{mount, path};
      }
      s = e + 1;
    }
  }
  return unified;
}

}  // namespace

std::vector<fs::path> cgroup_directories(std::string_view controller, const fs::path& root) {
  std::vector<fs::path> dirs;
  const std::optional<GroupLine> g = group_of(controller, root);
  if (!g || !is_dir(g->mount)) return dirs;
  const fs::path mount = g->mount.lexically_normal();
  std::vector<fs::path> steps;
  for (const fs::path& s : fs::path(g->path).relative_path())
    if (!s.empty() && s != "." && s != "..") steps.push_back(s);
  fs::path dir = mount;
  for (size_t first = 0; first < steps.size(); ++first) {
    fs::path d = mount;
    for (size_t i = first; i < steps.size(); ++i) d /= steps[i];
    if (is_dir(d)) {
      dir = d.lexically_normal();
      break;
    }
  }
  for (fs::path d = dir; d != mount && d.has_relative_path(); d = d.parent_path())
    dirs.push_back(d);
  dirs.push_back(mount);
  return dirs;
}

std::optional<int32_t> cgroup_cpu_quota(const fs::path& root) {
  std::optional<int64_t> least;
  for (const fs::path& d : cgroup_directories("cpu", root)) {
    std::optional<int64_t> quota, period;
    const std::vector<std::string> max = words_of(d / "cpu.max");
    if (max.size() == 2) {
      quota = number(max[0]);  // "max": no quota
      period = number(max[1]);
    } else {
      quota = file_number(d / "cpu.cfs_quota_us");  // -1: no quota
      period = file_number(d / "cpu.cfs_period_us");
    }
    if (!quota || !period || *quota <= 0 || *period <= 0) continue;
    const int64_t cores = std::max<int64_t>((*quota + *period - 1) / *period, 1);
    least = least ? std::min(*least, cores) : cores;
  }
  if (!least) return std::nullopt;
  return static_cast<int32_t>(std::min<int64_t>(*least, INT32_MAX));
}

std::optional<int64_t> cgroup_memory_room(const fs::path& root) {
  std::optional<int64_t> least;
  for (const fs::path& d : cgroup_directories("memory", root)) {
    std::optional<int64_t> limit = file_number(d / "memory.max");
    std::optional<int64_t> used = file_number(d / "memory.current");
    if (!limit && !used) {
      limit = file_number(d / "memory.limit_in_bytes");
      used = file_number(d / "memory.usage_in_bytes");
    }
    if (!limit || !used) continue;
    const int64_t room = *limit - *used;
    least = least ? std::min(*least, room) : room;
  }
  return least;
}

}  // namespace mervalton
