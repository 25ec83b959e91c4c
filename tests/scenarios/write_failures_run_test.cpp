// Whole runs of the small example where its results cannot all be written:
// a full disk, a read-only working directory, an earlier run's outputs
// left read-only, a second run in the same directory, a file that cannot
// be created at the end. Each ends with exit status 1 and a line naming
// the file (or the directory), in "ErrorLog.dat" or, where the log cannot
// take it, on the standard error stream; the user's "scenario.dat" is
// always the old file or the whole new one.
//
// The program mostly runs as a process of its own. A full disk is a small
// tmpfs, which needs the right to mount; a read-only directory must stop
// the program as it stops any user, so a test running as root runs it
// without the capabilities that override file permissions. Where neither
// is possible the test skips itself and says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

namespace fs = std::filesystem;

// The lines a run of the small example writes to "ErrorLog.dat" when all
// goes well: the unit table's notes on the absent snow files.
const std::vector<std::string> kInformational = {" Do not consider snow accumulation",
                                                 " Do not consider snowplow"};

struct ProgramRun {
  int status = -1;  // the exit status; -1 when the program did not exit
  int signal = 0;   // the signal that ended it, if one did
  std::string out, err;
  std::vector<std::string> err_lines() const {
    std::vector<std::string> v;
    std::istringstream in(err);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
};

// A child of root keeps root's power over file permissions unless the
// capabilities are dropped: from its own sets for what it does itself, and
// from its bounding set, or running the program would give them back.
// Called in the child only.
bool drop_permission_override() {
  if (geteuid() != 0) return true;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
    if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
    const unsigned bit = 1u << (cap % 32);
    data[cap / 32].effective &= ~bit;
    data[cap / 32].permitted &= ~bit;
    data[cap / 32].inheritable &= ~bit;
  }
  return syscall(SYS_capset, &header, data) == 0;
}

// The status of a child that could not set the file-size limit it was
// given.
constexpr int kNoFileSizeLimit = 123;

// Runs the program in `dir` with standard input closed; its console and
// error stream are kept outside the directory. A file-size limit, when
// given, binds the program alone, with the system's default action on
// passing it (the process is killed) unless the program changes that.
ProgramRun run_binary(const fs::path& dir, bool bound_by_permissions = false,
                      std::optional<rlim_t> file_size_limit = std::nullopt) {
  TempDir streams;
  const std::string out = (streams / "stdout").string(), err = (streams / "stderr").string();
  const std::string where = dir.string();
  const pid_t pid = fork();
  if (pid == 0) {
    if (bound_by_permissions && !drop_permission_override()) _exit(126);
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(125);
    if (chdir(where.c_str()) != 0) _exit(124);
    if (file_size_limit) {
      std::signal(SIGXFSZ, SIG_DFL);
      rlimit lim{};
      if (getrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(kNoFileSizeLimit);
      lim.rlim_cur = *file_size_limit;
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(kNoFileSizeLimit);
    }
    execl(MERVALTON_BINARY, MERVALTON_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  ProgramRun r;
  int st = 0;
  if (pid > 0 && waitpid(pid, &st, 0) == pid) {
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
  }
  r.out = streams.read("stdout");
  r.err = streams.read("stderr");
  return r;
}

// Whether a program run bound by permissions is refused a file in a
// read-only directory; the reason when it is not.
std::optional<std::string> permissions_cannot_bind() {
  TempDir d;
  chmod(d.path().c_str(), 0555);
  const std::string probe = (d / "probe").string();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!drop_permission_override()) _exit(2);
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
    _exit(fd < 0 && errno == EACCES ? 0 : 1);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  chmod(d.path().c_str(), 0755);
  if (WIFEXITED(st) && WEXITSTATUS(st) == 0) return std::nullopt;
  if (WIFEXITED(st) && WEXITSTATUS(st) == 2)
    return "running as root without the right to drop the capability that overrides file "
           "permissions (CAP_SETPCAP)";
  return "a read-only directory does not stop this process's children from writing in it";
}

#define SKIP_UNLESS_PERMISSIONS_BIND()                                    \
  do {                                                                    \
    if (const auto why = permissions_cannot_bind()) GTEST_SKIP() << *why; \
  } while (0)

// A tmpfs of the given size mounted on a directory for as long as it lives.
class Tmpfs {
 public:
  Tmpfs(const fs::path& at, const std::string& size) : at_(at) {
    const std::string options = "size=" + size;
    mounted_ = mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_) error_ = errno;
  }
  ~Tmpfs() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;
  bool mounted() const { return mounted_; }
  std::string why_not() const {
    return std::string("a tmpfs cannot be mounted here: ") + std::strerror(error_);
  }

 private:
  fs::path at_;
  bool mounted_ = false;
  int error_ = 0;
};

void copy_small(const fs::path& dir) {
  fs::copy(example("small"), dir,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Fills the file system of `dir` so that exactly `pages` pages of 4 KB
// are left free.
void fill_leaving(const fs::path& dir, int pages) {
  const std::string filler = (dir / "filler").string();
  const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'f');
  off_t size = 0;
  while (write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size()))
    size += static_cast<off_t>(block.size());
  ASSERT_EQ(ftruncate(fd, size - off_t{pages} * 4096), 0);
  close(fd);
}

// Every name in the directory with its content (directories as "<dir>")
// and modification time.
std::map<std::string, std::pair<std::string, fs::file_time_type>> snapshot(const fs::path& dir) {
  std::map<std::string, std::pair<std::string, fs::file_time_type>> s;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string content = "<dir>";
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream t;
      t << in.rdbuf();
      content = t.str();
    }
    s[e.path().filename().string()] = {content, fs::last_write_time(e.path())};
  }
  return s;
}

// The line that stops a run: the first on the error stream, where every
// stop puts it, whether the log took it or not.
std::string stop_line(const ProgramRun& r) {
  const auto err = r.err_lines();
  return err.empty() ? std::string() : err.front();
}

// A temporary file of the "scenario.dat" rewrite left in the directory.
bool scenario_temp_left(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("scenario.dat.", 0) == 0) return true;
  return false;
}

bool names_a_file(const std::string& line) {
  return line.rfind(" Error when writing ", 0) == 0 || line.rfind(" Error when opening ", 0) == 0 ||
         line == " scenario.dat could not be rewritten; it is left as it was";
}

// The small example on a disk too small for its results, from one that
// holds little more than the inputs (26 files of a page each) to one that
// falls short of the results by a few pages: never exit status 0, always
// the file that could not be written; with room, the run ends normally.
TEST(WriteFailures, AFullDiskStopsTheRunNamingTheFile) {
  for (const char* size : {"112k", "128k", "144k", "160k", "192k", "224k", "256k", "300k"}) {
    SCOPED_TRACE(size);
    TempDir d;
    Tmpfs disk(d.path(), size);
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    copy_small(d.path());
    const ProgramRun r = run_binary(d.path());
    EXPECT_EQ(r.status, 1) << r.out;
    const std::string line = stop_line(r);
    EXPECT_TRUE(names_a_file(line)) << line;
    EXPECT_NE(line.find(": No space left on device"), std::string::npos) << line;
    EXPECT_FALSE(scenario_temp_left(d.path()));
  }
  TempDir d;
  Tmpfs disk(d.path(), "4m");
  ASSERT_TRUE(disk.mounted());
  copy_small(d.path());
  const ProgramRun r = run_binary(d.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(d.lines("ErrorLog.dat"), kInformational);
  EXPECT_NE(r.out.find("all target vehicles have reached their destinations"), std::string::npos);
}

// A batch queue's file-size limit ("ulimit -f 40"), binding the program
// alone: the system would kill it without a word at its first write past
// the limit, the trajectories cut at 40 KB. The checked write stops the
// run instead, naming the file, in the log and on the error stream.
TEST(WriteFailures, AFileSizeLimitStopsTheRunNamingTheFile) {
  constexpr rlim_t kLimit = 40 * 1024;
  rlimit now{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &now), 0);
  if (now.rlim_max != RLIM_INFINITY && now.rlim_max < kLimit)
    GTEST_SKIP() << "files are already limited to " << now.rlim_max << " bytes here";
  TempDir d;
  copy_small(d.path());
  const ProgramRun r = run_binary(d.path(), false, kLimit);
  if (r.status == kNoFileSizeLimit) GTEST_SKIP() << "a file-size limit cannot be set here";
  EXPECT_EQ(r.signal, 0) << strsignal(r.signal);
  EXPECT_EQ(r.status, 1);
  const std::string line = " Error when writing VehTrajectory.dat: File too large";
  EXPECT_EQ(r.err_lines(), std::vector<std::string>{line});
  const auto log = d.lines("ErrorLog.dat");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), line);
  EXPECT_FALSE(d.exists("Executing"));
  EXPECT_FALSE(d.exists("SimPeriod.opt"));
  EXPECT_LE(fs::file_size(d / "VehTrajectory.dat"), kLimit);
}

// The same in a stand-in for a full disk that needs no mount: no file of
// the program may grow past 40 KB, which only the trajectories (about
// 100 KB) pass. The end of the simulation is not announced, the line names
// the file that could not be written, and the marker is gone.
TEST(WriteFailures, AFileThatCannotGrowStopsTheRunBeforeItsEndIsAnnounced) {
  TestModel t;
  copy_example(t, "small");
  {
    FileSizeLimit limit(40000);
    EXPECT_EQ(run_program(t.m()), 1);
  }
  const auto log = t.dir.lines("ErrorLog.dat");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), " Error when writing VehTrajectory.dat: File too large");
  EXPECT_EQ(t.console->errors, std::vector<std::string>{log.back()});
  for (const auto& l : t.console->written)
    EXPECT_EQ(l.find("all target vehicles"), std::string::npos) << l;
  EXPECT_FALSE(t.dir.exists("Executing"));
  EXPECT_FALSE(t.dir.exists("SimPeriod.opt"));
}

// Vehicle-file mode, where the pre-scan rewrites "scenario.dat", on a disk
// with no page to a few pages left once the inputs are in place: whichever
// step the disk fills at, "scenario.dat" is the user's file or the whole
// rewritten one, never cut or empty, and no temporary file is left; among
// the cases, the rewrite itself meets the full disk.
TEST(WriteFailures, AFullDiskNeverCutsTheScenario) {
  // The vehicles and paths of a first run, and the scenario as the pre-scan
  // rewrites it, from a run with room.
  TestModel first;
  copy_example(first, "small");
  ASSERT_EQ(run_program(first.m()), 0);
  const std::string vehicles = first.dir.read("output_vehicle.dat");
  const std::string paths = first.dir.read("output_path.dat");
  const std::string scenario = first.dir.read("scenario.dat");
  const auto vehicle_mode = [&](const fs::path& dir) {
    copy_small(dir);
    std::ofstream(dir / "system.dat") << "30\n0 2\n10 10 1.0 1\n0\n0\n";
    std::ofstream(dir / "vehicle.dat") << vehicles;
    std::ofstream(dir / "path.dat") << paths;
  };
  TestModel room;
  vehicle_mode(room.dir.path());
  ASSERT_EQ(run_program(room.m()), 0) << room.dir.read("ErrorLog.dat");
  const std::string rewritten = room.dir.read("scenario.dat");
  ASSERT_NE(rewritten, scenario);

  bool rewrite_met_the_full_disk = false;
  for (int pages = 0; pages <= 6; ++pages) {
    SCOPED_TRACE(pages);
    TempDir d;
    Tmpfs disk(d.path(), "1m");
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    vehicle_mode(d.path());
    fill_leaving(d.path(), pages);
    const ProgramRun r = run_binary(d.path());
    EXPECT_EQ(r.status, 1);
    const std::string now = d.read("scenario.dat");
    EXPECT_TRUE(now == scenario || now == rewritten) << now.size() << " bytes:\n" << now;
    EXPECT_FALSE(scenario_temp_left(d.path()));
    const std::string line = stop_line(r);
    EXPECT_TRUE(names_a_file(line)) << line;
    if (line == " scenario.dat could not be rewritten; it is left as it was") {
      rewrite_met_the_full_disk = true;
      EXPECT_EQ(now, scenario);
    }
  }
  EXPECT_TRUE(rewrite_met_the_full_disk);
}

// A fresh working directory that the user cannot write: the program cannot
// create its log, so the stop's lines and the reason go to the standard
// error stream, and nothing is created.
TEST(WriteFailures, AReadOnlyDirectoryStopsOnTheErrorStream) {
  SKIP_UNLESS_PERMISSIONS_BIND();
  TempDir d;
  copy_small(d.path());
  const auto before = snapshot(d.path());
  chmod(d.path().c_str(), 0555);
  const ProgramRun r = run_binary(d.path(), true);
  chmod(d.path().c_str(), 0755);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err_lines(),
            (std::vector<std::string>{" Error when opening ErrorLog.dat",
                                      " Error when opening ErrorLog.dat: Permission denied"}));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(snapshot(d.path()), before);
}

// A directory run once, then made read-only with all its files: the log
// still holds the earlier run's lines and cannot be emptied, and the error
// stream says so, so they are not taken for this run's.
TEST(WriteFailures, AReadOnlyDirectoryRunBeforeSaysItsLogIsNotThisRunsOne) {
  SKIP_UNLESS_PERMISSIONS_BIND();
  TempDir d;
  copy_small(d.path());
  ASSERT_EQ(run_binary(d.path()).status, 0);
  const auto before = snapshot(d.path());
  for (const auto& e : fs::directory_iterator(d.path())) chmod(e.path().c_str(), 0444);
  chmod(d.path().c_str(), 0555);
  const ProgramRun r = run_binary(d.path(), true);
  chmod(d.path().c_str(), 0755);
  for (const auto& e : fs::directory_iterator(d.path())) chmod(e.path().c_str(), 0644);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err_lines(),
            (std::vector<std::string>{" Error when opening ErrorLog.dat",
                                      " Error when opening ErrorLog.dat: Permission denied"}));
  EXPECT_EQ(snapshot(d.path()), before);
}

// An earlier run's trajectories and summary left read-only, the seed
// changed: the run stops at the first output it cannot open, naming it,
// instead of ending normally over the earlier run's files.
TEST(WriteFailures, AnEarlierRunsReadOnlyOutputStopsTheRun) {
  SKIP_UNLESS_PERMISSIONS_BIND();
  TempDir d;
  copy_small(d.path());
  ASSERT_EQ(run_binary(d.path()).status, 0);
  const std::string trajectories = d.read("VehTrajectory.dat");
  const std::string summary = d.read("SummaryStat.dat");
  d.write("scenario.dat", "0.2 1.0 54321 1 0\n" + d.read("scenario.dat").substr(18));
  for (const char* f : {"VehTrajectory.dat", "SummaryStat.dat"}) chmod((d / f).c_str(), 0444);
  const ProgramRun r = run_binary(d.path(), true);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(d.lines("ErrorLog.dat"),
            std::vector<std::string>{" Error when opening VehTrajectory.dat"});
  EXPECT_EQ(r.err, " Error when opening VehTrajectory.dat\n");
  EXPECT_EQ(d.read("VehTrajectory.dat"), trajectories);
  EXPECT_EQ(d.read("SummaryStat.dat"), summary);
  EXPECT_EQ(d.read("scenario.dat").substr(0, 18), "0.2 1.0 54321 1 0\n");
}

// A second run started while another holds the directory (here the test
// holds it as a run would) stops at once with one line on the console and
// the error stream, and touches no file of the first; once the first run
// has ended, however it ended, the next run goes ahead.
TEST(WriteFailures, ASecondRunInTheSameDirectoryStopsAtOnce) {
  TempDir d;
  copy_small(d.path());
  ASSERT_EQ(run_binary(d.path()).status, 0);
  const auto before = snapshot(d.path());
  const std::string line =
      " Another run is using this working directory: " + fs::canonical(d.path()).string();
  {
    const DirectoryLock first = real_platform().lock_directory(d.path());
    ASSERT_EQ(first.state, DirectoryLock::State::Held);
    const ProgramRun r = run_binary(d.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, line + "\n");
    EXPECT_EQ(r.err, line + "\n");
    EXPECT_EQ(snapshot(d.path()), before);
  }
  // A holder killed while it holds the directory leaves nothing behind.
  const std::string where = d.path().string();
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(where.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) _exit(1);
    kill(getpid(), SIGKILL);
    _exit(2);
  }
  int st = 0;
  ASSERT_EQ(waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(st));
  const ProgramRun again = run_binary(d.path());
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "");
  // The same inputs, the same results.
  std::map<std::string, std::string> first_run;
  for (const auto& [name, v] : before) first_run[name] = v.first;
  EXPECT_EQ(outputs(d.path()), first_run);
}

// "SimPeriod.opt" is written after the units are closed at the end of the
// program; a directory in its place stops the run with the line in the
// error log, after the run's own lines, not in the unit's default file.
TEST(WriteFailures, AFileWrittenAfterTheUnitsAreClosedStillReportsToTheLog) {
  TestModel t;
  copy_example(t, "small");
  fs::create_directory(t.dir / "SimPeriod.opt");
  EXPECT_EQ(run_program(t.m()), 1);
  std::vector<std::string> expected = kInformational;
  expected.push_back(" Error when opening SimPeriod.opt");
  EXPECT_EQ(t.dir.lines("ErrorLog.dat"), expected);
  EXPECT_FALSE(t.dir.exists("fort.911"));
  EXPECT_FALSE(t.dir.exists("Executing"));
  EXPECT_EQ(t.console->errors, std::vector<std::string>{" Error when opening SimPeriod.opt"});
}

}  // namespace
}  // namespace mervalton::testing
