// The pre-scan of the vehicle list and the rewrite of "scenario.dat": the
// counts and flags it leaves, the new file byte for byte (each expected
// file written by hand from the column layout of its lines), that the
// input reader reads back what was there, and that every failure leaves
// the old file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input.h"
#include "input/input_frame.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

constexpr const char* kHeading =
    "     #   usec   dsec   stime usrcls vehtype ioc #ONode #IntDe info ribf comp OZ\n";

// One vehicle record of class c, type t, occupancy o, with its stops.
std::string vehicle(int n, int c, int t, int o, const std::vector<int>& stops) {
  std::string s = std::to_string(n) + " 1 10 0.0 " + std::to_string(c) + " " + std::to_string(t) +
                  " " + std::to_string(o) + " 1 " + std::to_string(stops.size()) + " 0 0.0 0.0 1\n";
  for (int z : stops) s += " " + std::to_string(z) + " 0.0\n";
  return s;
}
std::string vehicle_list(int n, int stops, const std::string& records) {
  return std::to_string(n) + " " + std::to_string(stops) + "   # of vehicles, Max # of stops\n" +
         kHeading + records;
}

// The small example's scenario, written freely as a user would.
const std::string kCarsOnly =
    "0.333 1.5 123 1 0\n0.5\n6\n50 10\n0 30\n1\n"
    "    1    0 1.000  1 1.000 0.000 0.000 0.000 0.000\n";
// The same in the rewritten columns: F4.2,F5.2,2I5,I6 / F4.2 / I4 / I4,I6 /
// F4.2,F8.2 / I5 / 2I5,F6.3,I3,5F6.3; 0.333 keeps two decimals.
const std::string kCarsOnlyRewritten =
    "0.33 1.50  123    1     0\n0.50\n   6\n  50    10\n0.00   30.00\n    1\n"
    "    1    0 1.000  1 1.000 0.000 0.000 0.000 0.000\n";
const std::string kTypeLine1 = "    1    0 1.000  1 1.000 0.000 0.000 0.000 0.000";
const std::string kHead5 = "0.33 1.50  123    1     0\n0.50\n   6\n  50    10\n0.00   30.00\n";

struct Prescan : TestModel {
  Prescan(const std::string& scenario, const std::string& vehicles, int mode = 0,
          int iterations = 0) {
    dir.write("scenario.dat", scenario);
    dir.write("vehicle.dat", vehicles);
    Model& mm = m();
    mm.LOADINGMODE = mode;
    mm.MAXITERATIONS = iterations;
    Units& u = mm.units;
    u.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
    u.open(Units::WARNING_LOG, "Warning.dat", OpenStatus::Unknown, UnitUse::Output);
    u.open(43, "scenario.dat", OpenStatus::Old, UnitUse::Input);
    u.open(500, "vehicle.dat", OpenStatus::Unknown, UnitUse::Input);
  }
  std::optional<std::vector<std::string>> run() {
    try {
      PRESCAN_VEHICLE_FILE(m());
    } catch (const RunStopped& e) {
      m().units.flush_all();
      return e.lines();
    }
    m().units.flush_all();
    return std::nullopt;
  }
  std::string next_line(int unit) {
    std::string_view l;
    return m().units.at(unit).next_line(l) ? std::string(l) : "<end>";
  }
  // Every name in the working directory: a rewrite leaves no file of its own.
  std::set<std::string> names() const {
    std::set<std::string> s;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      s.insert(e.path().filename().string());
    return s;
  }
};

const std::set<std::string> kInputsAndLogs = {"ErrorLog.dat", "Warning.dat", "scenario.dat",
                                              "vehicle.dat"};

TEST(Prescan, CountsFlagsAndRewindsBothFiles) {
  // Occupancy class 2 early, the first user-equilibrium vehicle after it;
  // stop zones may come back later in a chain.
  Prescan p(kCarsOnly,
            vehicle_list(4, 3,
                         vehicle(1, 1, 1, 2, {5, 7, 5}) + vehicle(2, 3, 1, 1, {2}) +
                             vehicle(3, 4, 1, 1, {2}) + vehicle(4, 5, 5, 1, {1, 2})),
            0, 2);
  ASSERT_FALSE(p.run());
  Model& m = p.m();
  EXPECT_EQ(m.NOOFVEHICLES, 4);
  EXPECT_EQ(m.MAXINTDST, 3);
  EXPECT_EQ(m.NOOFVEHREAD, 5);
  EXPECT_EQ(m.NOOFIOC, 2);
  EXPECT_EQ(m.UEFLAG, 1);
  EXPECT_EQ(m.ENROUTEFLAG, 1);
  EXPECT_EQ(m.SOFLAG, 0);
  // Trucks of type 5 (with information) add no truck type.
  EXPECT_EQ(p.dir.read("scenario.dat"), kCarsOnlyRewritten);
  EXPECT_TRUE(p.dir.lines("Warning.dat").empty());
  EXPECT_EQ(p.names(), kInputsAndLogs);
  EXPECT_FLOAT_EQ(m.RIBF_DEFAULT, 0.333f);
  EXPECT_EQ(m.NOOFVEHTYPES, 1);
  // The input reader reads both from the top, the new scenario on unit 43.
  EXPECT_EQ(p.next_line(500), "4 3   # of vehicles, Max # of stops");
  EXPECT_EQ(p.next_line(43), "0.33 1.50  123    1     0");
}

// The vehicle types of the new file. A type the list adds gets its own
// line, after a warning; a type the file lists keeps its record; line 6
// counts the lines that follow.
TEST(Prescan, WritesALineForEveryVehicleType) {
  const std::string truck_line = "    2    0 0.200  1 0.500 0.500 0.000 0.000 0.000";
  const std::string hov_line = "    3    1 0.000  0 0.000 0.000 0.000 0.000 0.000";
  const std::string car_line_08 = "    1    0 0.800  1 1.000 0.000 0.000 0.000 0.000";
  const std::string truck_warning =
      free_line("Trucks are dectected in the network and scenario.dat is changed accordingly.");
  const std::string hov_warning =
      free_line("HOVs are dectected in the network and scenario.dat is changed accordingly.");
  struct Case {
    const char* name;
    std::string types;     // line 6 on of the old file
    std::string vehicles;  // vehicle records
    int n;
    std::string new_types;  // line 6 on of the new file
    std::vector<std::string> warnings;
  };
  const std::string head = "0.333 1.5 123 1 0\n0.5\n6\n50 10\n0 30\n";
  const std::vector<Case> cases = {
      {"trucks and HOVs added",
       "1\n" + kTypeLine1 + "\n",
       vehicle(1, 1, 3, 2, {2}) + vehicle(2, 1, 2, 1, {2}),
       2,
       "    3\n" + kTypeLine1 + "\n    2    1 0.000  0\n    3    1 0.000  0\n",
       {truck_warning, hov_warning}},
      // The listed truck record stays as it was.
      {"trucks listed",
       "2\n" + car_line_08 + "\n" + truck_line + "\n",
       vehicle(1, 1, 2, 1, {2}),
       1,
       "    2\n" + car_line_08 + "\n" + truck_line + "\n",
       {}},
      // A listed truck type keeps its line when the list has no truck, so
      // that the demand fractions still add up.
      {"trucks listed, none in the list",
       "2\n" + truck_line + "\n" + car_line_08 + "\n",
       vehicle(1, 1, 1, 1, {2}),
       1,
       "    2\n" + car_line_08 + "\n" + truck_line + "\n",
       {}},
      // No type-1 record: no type-1 line.
      {"HOVs only",
       "1\n" + hov_line + "\n",
       vehicle(1, 1, 3, 2, {2}),
       1,
       "    1\n" + hov_line + "\n",
       {}},
      // A later record of a type replaces the earlier one.
      {"type listed twice",
       "2\n" + car_line_08 + "\n" + kTypeLine1 + "\n",
       vehicle(1, 1, 1, 1, {2}),
       1,
       "    1\n" + kTypeLine1 + "\n",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prescan p(head + c.types, vehicle_list(c.n, 1, c.vehicles));
    ASSERT_FALSE(p.run());
    EXPECT_EQ(p.dir.read("scenario.dat"), kHead5 + c.new_types);
    EXPECT_EQ(p.dir.lines("Warning.dat"), c.warnings);
    int lines = 0;
    for (int t = 1; t <= 3; ++t) lines += p.m().VEH_TYPE(t);
    EXPECT_EQ(p.m().NOOFVEHTYPES, lines);
  }
}

// Values too wide for their columns are widened and kept apart by a blank,
// a fraction keeps the fourth decimal it has, and the input reader reads
// the new file back to the values of the old one.
TEST(Prescan, TheNewFileReadsBackToTheOldValues) {
  const std::string old_file =
      "10.5 12.25 123456 0 1\n0.05\n123\n50 10\n12.5 1000.75\n1\n"
      "    1    0 1.000  10.33330.3333 0.0000.3334 0.000\n";
  const std::string expected =
      "10.50 12.25 123456    0     1\n0.05\n 123\n  50    10\n12.50 1000.75\n    1\n"
      "    1    0 1.000  10.33330.3333 0.0000.3334 0.000\n";
  Prescan p(old_file, vehicle_list(0, 1, ""));
  ASSERT_FALSE(p.run());
  EXPECT_EQ(p.dir.read("scenario.dat"), expected);

  Model& m = p.m();
  m.SIMHORIZON = 2000.0f;
  m.RIBF_DEFAULT = m.IB_BOUND = m.COM_FRAC = m.STATSTART = m.STATEND = 0.0f;
  m.RANDSEED = m.PATHINDEXMODE = m.VMSPREEMPTMODE = 0;
  input::read_scenario(m);
  EXPECT_FLOAT_EQ(m.RIBF_DEFAULT, 10.5f);
  EXPECT_FLOAT_EQ(m.IB_BOUND, 12.25f);
  EXPECT_EQ(m.RANDSEED, 123456);
  EXPECT_EQ(m.VMSPREEMPTMODE, 1);
  EXPECT_FLOAT_EQ(m.SIMINTERVAL, 123.0f / 60.0f);
  EXPECT_FLOAT_EQ(m.STATSTART, 12.5f);
  EXPECT_FLOAT_EQ(m.STATEND, 1000.75f);
  // Cumulative class fractions, 1 at the last class.
  EXPECT_FLOAT_EQ(m.MUC_FRAC(1, 2), 0.6666f);
  EXPECT_FLOAT_EQ(m.MUC_FRAC(1, 5), 1.0f);
}

// Every failure comes before the old file is touched: it stays as it was
// and nothing is left beside it.
TEST(Prescan, FailuresKeepTheOldFile) {
  const std::string good = vehicle_list(1, 1, vehicle(1, 3, 1, 1, {2}));
  struct Case {
    const char* name;
    std::string scenario;
    std::string vehicles;
    int mode = 0;
    int iterations = 0;
    bool rename_fails = false;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"trip chains with paths",
       kCarsOnly,
       vehicle_list(1, 2, vehicle(1, 1, 1, 1, {2})),
       2,
       0,
       false,
       {free_line("This version doesnt allow loading trip"),
        free_line("chain with path. Please change setting")}},
      {"fewer vehicles than the count",
       kCarsOnly,
       vehicle_list(2, 1, vehicle(1, 1, 1, 1, {2})),
       0,
       0,
       false,
       {free_line("INPUT ERROR : vehicle.dat data file")}},
      {"a stop record missing",
       kCarsOnly,
       vehicle_list(1, 2, "1 1 10 0.0 1 1 1 1 2 0 0.0 0.0 1\n 2 0.0\n"),
       0,
       0,
       false,
       {free_line("INPUT ERROR : vehicle.dat data file")}},
      {"a value that is no number",
       kCarsOnly,
       vehicle_list(1, 1, "1 1 10 0.0 1 x 1 1 1 0 0.0 0.0 1\n 2 0.0\n"),
       0,
       0,
       false,
       {free_line("INPUT ERROR : vehicle.dat data file")}},
      {"the same stop twice",
       kCarsOnly,
       vehicle_list(1, 2, vehicle(1, 1, 1, 1, {5, 5})),
       0,
       0,
       false,
       {free_line("error in vehicle.dat"), free_line(" found the same dest in consecutive order")}},
      {"a code out of range",
       kCarsOnly,
       vehicle_list(1, 1, vehicle(1, 1, 9, 1, {2})),
       0,
       0,
       false,
       {free_line("error in vehicle.dat"), free_line("check the vehicle number ", 1),
        free_line("vehtype", 9, "is out of the range", 1, "to", 6)}},
      {"iterations without equilibrium or system-optimal vehicles",
       kCarsOnly,
       vehicle_list(1, 1, vehicle(1, 1, 1, 1, {2})),
       0,
       3,
       false,
       {free_line("Iterative consistent assignment mode is selected"),
        free_line("but there are no UE or SO vehicles specified"), free_line("in vehicle.dat")}},
      {"no vehicle and iterations",
       kCarsOnly,
       vehicle_list(0, 1, ""),
       0,
       3,
       false,
       {free_line("Iterative consistent assignment mode is selected"),
        free_line("but there are no UE or SO vehicles specified"), free_line("in vehicle.dat")}},
      {"no vehicle type",
       "0.2 1.0 1 0 0\n0.5\n6\n50 10\n0 30\n0\n",
       good,
       0,
       0,
       false,
       {free_line("Input Error: scenario.dat"),
        free_line("The number of vehicles to be used in the network"),
        free_line("must be at least 1"), free_line(0, "   vehicle types is specified")}},
      {"a type record missing",
       "0.2 1.0 1 0 0\n0.5\n6\n50 10\n0 30\n2\n" + kTypeLine1 + "\n",
       good,
       0,
       0,
       false,
       {free_line("error in reading scenario.dat")}},
      {"type 4",
       "0.2 1.0 1 0 0\n0.5\n6\n50 10\n0 30\n1\n    4    0 1.000  1\n",
       good,
       0,
       0,
       false,
       {"Error! scenario.dat", free_line("The vehicle type", 4, "must be 1, 2 or 3")}},
      {"the new file cannot take the old one's place",
       kCarsOnly,
       good,
       0,
       0,
       true,
       {free_line("scenario.dat could not be rewritten; it is left as it was")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prescan p(c.scenario, c.vehicles, c.mode, c.iterations);
    if (c.rename_fails) p.console->replace_fault = {{ReplaceStep::Rename, EXDEV}};
    EXPECT_EQ(p.run(), c.log);
    EXPECT_EQ(p.dir.lines("ErrorLog.dat"), c.log);
    EXPECT_EQ(p.dir.read("scenario.dat"), c.scenario);
    EXPECT_EQ(p.names(), kInputsAndLogs);
  }
  // The repeated stop is also shown on the console.
  Prescan p(kCarsOnly, vehicle_list(1, 2, vehicle(1, 1, 1, 1, {5, 5})));
  p.run();
  EXPECT_EQ(p.console->written,
            (std::vector<std::string>{free_line("error in vehicle.dat"),
                                      free_line(" found the same dest in consecutive order")}));
}

// What a rewrite may touch in a directory, file by file: a regular file
// by its content and mode, a link by where it leads.
struct Entry {
  bool link = false;
  std::string content;  // what a file holds, where a link leads
  unsigned mode = 0;    // permission bits of a file
  bool operator==(const Entry&) const = default;
};
std::map<std::string, Entry> tree(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::map<std::string, Entry> t;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = e.path().lexically_relative(root).string();
    if (e.is_symlink()) {
      t[name] = {true, fs::read_symlink(e.path()).string(), 0};
    } else if (e.is_regular_file()) {
      struct stat st {};
      ::stat(e.path().c_str(), &st);
      std::ifstream in(e.path(), std::ios::binary);
      t[name] = {false, std::string(std::istreambuf_iterator<char>(in), {}), st.st_mode & 07777u};
    }
  }
  return t;
}
void PrintTo(const Entry& e, std::ostream* os) {
  *os << (e.link ? "link to " : "file ") << e.content << " mode " << std::oct << e.mode;
}

// The rewrite changes the content of one file and nothing else: a link
// named "scenario.dat.new" and a user's own "scenario.dat.new" stay as
// they were, and so does what such a link leads to; a "scenario.dat" that
// is a link stays one, and the file it leads to (through a second link
// too) is the one rewritten, in its own directory; the file keeps its mode,
// also one the umask would not give. No other name appears or goes.
TEST(Prescan, TheRewriteChangesTheScenarioFileAndNothingElse) {
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    std::function<void(const TempDir&)> arrange;
    const char* rewritten;  // the file that gets the new content
  } cases[] = {
      {"a link named scenario.dat.new",
       [](const TempDir& d) {
         d.write("notes.txt", "the user's notes\n");
         fs::create_symlink("notes.txt", d / "scenario.dat.new");
       },
       "scenario.dat"},
      {"a dangling link named scenario.dat.new",
       [](const TempDir& d) { fs::create_symlink("nowhere/notes.txt", d / "scenario.dat.new"); },
       "scenario.dat"},
      {"a file of the user's named scenario.dat.new",
       [](const TempDir& d) { d.write("scenario.dat.new", "kept by the user\n"); }, "scenario.dat"},
      {"scenario.dat a link into a folder of inputs",
       [](const TempDir& d) {
         fs::create_directory(d / "inputs");
         fs::rename(d / "scenario.dat", d / "inputs" / "base.dat");
         fs::create_symlink("inputs/base.dat", d / "scenario.dat");
       },
       "inputs/base.dat"},
      {"scenario.dat a link to a link",
       [](const TempDir& d) {
         fs::create_directory(d / "inputs");
         fs::rename(d / "scenario.dat", d / "inputs" / "base.dat");
         fs::create_symlink("base.dat", d / "inputs" / "current.dat");
         fs::create_symlink(d / "inputs" / "current.dat", d / "scenario.dat");
       },
       "inputs/base.dat"},
      {"mode 0444", [](const TempDir& d) { fs::permissions(d / "scenario.dat", fs::perms(0444)); },
       "scenario.dat"},
      {"mode 0600", [](const TempDir& d) { fs::permissions(d / "scenario.dat", fs::perms(0600)); },
       "scenario.dat"},
      {"mode 0664", [](const TempDir& d) { fs::permissions(d / "scenario.dat", fs::perms(0664)); },
       "scenario.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prescan p(kCarsOnly, vehicle_list(1, 1, vehicle(1, 1, 1, 1, {2})));
    c.arrange(p.dir);
    std::map<std::string, Entry> expected = tree(p.dir.path());
    expected.at(c.rewritten).content = kCarsOnlyRewritten;
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_EQ(tree(p.dir.path()), expected);
    // The input reader reads the new file through the name it knows.
    EXPECT_EQ(p.next_line(43), "0.33 1.50  123    1     0");
  }
}

// The rewrite failing at each of its steps, as a full disk, a failing disk
// or a crash would make it fail: up to the rename the old file stays as it
// was; once renamed the new file is there whole, and a directory that
// cannot be synced is still a stop naming the file. No temporary file is
// left either way.
TEST(Prescan, ARewriteFailingAtAnyStepLeavesTheOldFileOrTheWholeNewOne) {
  const std::vector<std::string> kept = {
      free_line("scenario.dat could not be rewritten; it is left as it was")};
  const struct {
    ReplaceStep step;
    int error;
    bool replaced;
    std::vector<std::string> log;
  } cases[] = {
      {ReplaceStep::Create, EACCES, false, kept},
      {ReplaceStep::Write, ENOSPC, false, kept},
      {ReplaceStep::Flush, ENOSPC, false, kept},
      {ReplaceStep::Sync, EIO, false, kept},
      {ReplaceStep::Close, EDQUOT, false, kept},
      {ReplaceStep::Rename, EXDEV, false, kept},
      {ReplaceStep::SyncDirectory,
       EIO,
       true,
       {free_line("Error when writing scenario.dat: Input/output error")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    Prescan p(kCarsOnly, vehicle_list(1, 1, vehicle(1, 1, 1, 1, {2})));
    p.console->replace_fault = {{c.step, c.error}};
    EXPECT_EQ(p.run(), c.log);
    EXPECT_EQ(p.dir.lines("ErrorLog.dat"), c.log);
    EXPECT_EQ(p.dir.read("scenario.dat"), c.replaced ? kCarsOnlyRewritten : kCarsOnly);
    EXPECT_EQ(p.names(), kInputsAndLogs);
  }
}

// An empty vehicle list reads nothing and, without iterations, still has
// the scenario rewritten (the input reader then refuses the empty list).
TEST(Prescan, AnEmptyListStillRewritesTheScenario) {
  Prescan p(kCarsOnly, "");
  ASSERT_FALSE(p.run());
  EXPECT_EQ(p.m().NOOFVEHICLES, 0);
  EXPECT_EQ(p.dir.read("scenario.dat"), kCarsOnlyRewritten);
}

}  // namespace
}  // namespace mervalton::testing
