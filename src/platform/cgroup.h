// The control groups of this process, where a container's limits on it are
// kept: the processors it may keep busy and the memory it may take. Linux
// mounts them as one tree (version 2) or as a tree per controller (version
// 1) under /sys/fs/cgroup, and /proc/self/cgroup names the process's group
// in each tree. A group's limit binds every group below it, so a limit is
// the least along the way up from the process's own group.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace mervalton {

// The directory of the process's own group in the tree of `controller`
// ("cpu", "memory"), then those of the groups above it up to the top of the
// mounted tree, as the files under `root` show them: "/" on this machine, a
// directory of files of its own in a test. None when no tree of the
// controller is mounted there. A container that mounts its own group as
// the top of the tree shows a path that starts above it: the path's first
// steps are dropped until it names a directory.
std::vector<std::filesystem::path> cgroup_directories(std::string_view controller,
                                                      const std::filesystem::path& root = "/");

// The processors the CPU quota grants (quota over period, rounded up, at
// least 1), the least along the groups; nothing when no group has a quota.
std::optional<int32_t> cgroup_cpu_quota(const std::filesystem::path& root = "/");

// The bytes the groups' memory limits still leave (limit less what the
// group uses), the least along the groups; nothing when none has a limit.
std::optional<int64_t> cgroup_memory_room(const std::filesystem::path& root = "/");

}  // namespace mervalton
