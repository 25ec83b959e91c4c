// The limits of the process's control groups, read from trees of fake
// files laid out as Linux lays them out: the CPU quota as processors
// (rounded up, at least one, the least along the groups up from the
// process's own) and the memory a limit still leaves, in a version 2 tree,
// in version 1 trees, in both (version 1 first), and in a container that
// mounts its own group as the top of the tree.
#include "platform/cgroup.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace mervalton::testing {
namespace {

namespace fs = std::filesystem;

using Files = std::vector<std::pair<std::string, std::string>>;

// A root with /proc/self/cgroup and the files under /sys/fs/cgroup.
void lay_out(const TempDir& root, const std::string& groups, const Files& files) {
  fs::create_directories(root / "proc/self");
  fs::create_directories(root / "sys/fs/cgroup");
  root.write("proc/self/cgroup", groups);
  for (const auto& [name, text] : files) {
    fs::create_directories((root / ("sys/fs/cgroup/" + name)).parent_path());
    root.write("sys/fs/cgroup/" + name, text);
  }
}

const Files kV2Top = {{"cgroup.controllers", "cpu memory pids\n"}};

Files with(Files files, const Files& more) {
  files.insert(files.end(), more.begin(), more.end());
  return files;
}

// A tree of files and what is read from it.
template <class T>
struct Row {
  const char* name;
  std::string groups;  // /proc/self/cgroup
  Files files;         // under /sys/fs/cgroup
  std::optional<T> expected;
};

template <class T, size_t N, class Read>
void expect_rows(const Row<T> (&rows)[N], Read read) {
  for (const Row<T>& r : rows) {
    SCOPED_TRACE(r.name);
    TempDir root;
    lay_out(root, r.groups, r.files);
    EXPECT_EQ(read(root.path()), r.expected);
  }
}

TEST(ControlGroups, TheCpuQuotaAsProcessors) {
  const std::string v1 = "5:memory:/docker/c1\n4:cpu,cpuacct:/docker/c1\n0::/\n";
  const Row<int32_t> rows[] = {
      {"v2 two processors", "0::/\n", with(kV2Top, {{"cpu.max", "200000 100000\n"}}), 2},
      {"v2 no quota", "0::/\n", with(kV2Top, {{"cpu.max", "max 100000\n"}}), std::nullopt},
      {"v2 one and a half", "0::/\n", with(kV2Top, {{"cpu.max", "150000 100000\n"}}), 2},
      {"v2 half of one", "0::/\n", with(kV2Top, {{"cpu.max", "50000 100000\n"}}), 1},
      {"v2 the group above binds", "0::/box/job\n",
       with(kV2Top, {{"box/cpu.max", "300000 100000\n"}, {"box/job/cpu.max", "max 100000\n"}}), 3},
      {"v2 the own group binds", "0::/box/job\n",
       with(kV2Top, {{"box/cpu.max", "800000 100000\n"}, {"box/job/cpu.max", "100000 50000\n"}}),
       2},
      {"v2 no cpu controller", "0::/\n", kV2Top, std::nullopt},
      {"v1 four processors",
       v1,
       {{"cpu,cpuacct/docker/c1/cpu.cfs_quota_us", "400000\n"},
        {"cpu,cpuacct/docker/c1/cpu.cfs_period_us", "100000\n"}},
       4},
      {"v1 no quota",
       v1,
       {{"cpu,cpuacct/docker/c1/cpu.cfs_quota_us", "-1\n"},
        {"cpu,cpuacct/docker/c1/cpu.cfs_period_us", "100000\n"}},
       std::nullopt},
      // The container's group is the top of its tree: the path's first
      // steps name nothing there.
      {"v1 own group mounted as the top",
       v1,
       {{"cpu,cpuacct/cpu.cfs_quota_us", "250000\n"},
        {"cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
       3},
      {"v1 before the version 2 tree",
       v1,
       {{"unified/cgroup.procs", ""},
        {"unified/cpu.max", "100000 100000\n"},
        {"cpu,cpuacct/docker/c1/cpu.cfs_quota_us", "600000\n"},
        {"cpu,cpuacct/docker/c1/cpu.cfs_period_us", "100000\n"}},
       6},
      {"no files at all", "", {}, std::nullopt},
  };
  expect_rows(rows, [](const fs::path& root) { return cgroup_cpu_quota(root); });
}

TEST(ControlGroups, TheGroupsFromTheOwnOneUp) {
  TempDir root;
  lay_out(root, "0::/box/job/step\n", with(kV2Top, {{"box/job/step/cgroup.procs", ""}}));
  const fs::path top = root / "sys/fs/cgroup";
  EXPECT_EQ(cgroup_directories("cpu", root.path()),
            (std::vector<fs::path>{top / "box/job/step", top / "box/job", top / "box", top}));
  EXPECT_TRUE(cgroup_directories("memory", TempDir().path()).empty());
}

TEST(ControlGroups, TheMemoryALimitStillLeaves) {
  const Row<int64_t> rows[] = {
      {"v2", "0::/job\n",
       with(kV2Top, {{"job/memory.max", "1000000\n"}, {"job/memory.current", "400000\n"}}), 600000},
      {"v2 no limit", "0::/job\n",
       with(kV2Top, {{"job/memory.max", "max\n"}, {"job/memory.current", "400000\n"}}),
       std::nullopt},
      {"v2 the group above binds", "0::/box/job\n",
       with(kV2Top, {{"box/memory.max", "500000\n"},
                     {"box/memory.current", "450000\n"},
                     {"box/job/memory.max", "1000000\n"},
                     {"box/job/memory.current", "400000\n"}}),
       50000},
      {"v1",
       "5:memory:/docker/c1\n",
       {{"memory/docker/c1/memory.limit_in_bytes", "2000000\n"},
        {"memory/docker/c1/memory.usage_in_bytes", "500000\n"}},
       1500000},
  };
  expect_rows(rows, [](const fs::path& root) { return cgroup_memory_room(root); });
}

}  // namespace
}  // namespace mervalton::testing
