// The vehicle-file loader on the small example (network drawn in
// vehicle_file_fixture.h): which vehicles each interval loads, what a
// vehicle receives, where its path comes from in each loading mode, paths
// longer than a line and paths written by the run reports, and the records
// it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/record_lists.h"
#include "vehicle_file_fixture.h"

namespace mervalton::testing {
namespace {

// Zone 1 to zone 2 from 1->10, and zone 2 to zone 1 from 50->40.
std::string east(int n, const std::string& stime, int onode = 1, int usrcls = 1) {
  return std::to_string(n) + " 1 10 " + stime + " " + std::to_string(usrcls) + " 1 1 " +
         std::to_string(onode) + " 1 0 0.0 0.0 1\n 2 0.0\n";
}
std::string west(int n, const std::string& stime, int onode = 1, int usrcls = 1) {
  return std::to_string(n) + " 50 40 " + stime + " " + std::to_string(usrcls) + " 1 1 " +
         std::to_string(onode) + " 1 0 0.0 0.0 2\n 1 0.0\n";
}

// Interval 0.1 minutes. A start within 0.01 of the interval start loads in
// it; a later one waits, read again at each call; one already passed (0.12
// is no interval start; 0.0 comes out of order) loads at once with the
// interval start as its start, and the warning log names the first and,
// after the last record, counts them.
TEST(ReadVehicles, LoadsEachVehicleInItsIntervalAndLateOnesAtOnce) {
  VehicleFileRun r;
  // Vehicle 3 is spread over two lines: holding it steps back over both.
  const std::string records =
      east(1, "0.0", 8) + west(2, "0.0", 8) + "3 1 10 0.1 1 1 1\n  8 1 0 0.0 0.0 1\n 2 0.0\n" +
      west(4, "0.105", 8) + east(5, "0.12", 8) + east(6, "0.2", 8) + west(7, "0.0", 8);
  r.start(0, vehicle_file(7, 1, records));
  Model& m = r.m();
  m.NEXTVEH = 57;  // the first call restarts the numbering
  EXPECT_EQ(r.call(0.0f), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(m.NEXTVEH, 2);
  EXPECT_EQ(m.NOOFVEHREAD, 2);
  EXPECT_EQ(r.call(0.1f), (std::vector<int32_t>{3, 4}));
  EXPECT_FLOAT_EQ(m.STIME(4), 0.105f);
  EXPECT_EQ(r.call(0.2f), (std::vector<int32_t>{5, 6, 7}));
  EXPECT_FLOAT_EQ(m.STIME(5), 0.2f);
  EXPECT_FLOAT_EQ(m.STIME(7), 0.2f);
  EXPECT_EQ(m.JORIGIN(7), 2);
  EXPECT_EQ(m.NOOFGENERATED, 7);
  EXPECT_TRUE(r.call(0.3f).empty());
  EXPECT_EQ(m.NEXTVEH, 7);
  m.units.flush_all();
  EXPECT_EQ(r.warnings(),
            (std::vector<std::string>{
                free_line("Vehicle", 5, "of vehicle.dat starts at", 0.12f,
                          "minutes, before the interval starting at", 0.2f,
                          "minutes in which it is read; it starts then instead"),
                free_line(2,
                          "vehicles of vehicle.dat started after their start time, at the "
                          "start of the interval in which they were read")}));
}

// What a vehicle receives, in a trip chain of three stops (mode 0 allows
// chains): a truck with information (type 5, 1.5 car equivalents) and a
// high-occupancy vehicle (type 3, 1.0), the second with the same stop twice
// in a row, which is only reported on the console.
TEST(ReadVehicles, FillsTheStartRecordOfEachVehicle) {
  VehicleFileRun r;
  r.start(0, vehicle_file(3, 3,
                          "1 1 10 0.0 4 5 1 8 3 1 0.25 0.75 1\n 2 1.5\n 1 0.0\n 2 3.0\n"
                          "2 50 40 0.0 2 3 2 8 2 0 0.5 1.0 2\n 1 2.0\n 1 0.0\n"
                          "3 50 40 0.1 2 1 1 8 1 0 0.5 1.0 2\n 1 0.0\n"));
  Model& m = r.m();
  m.STATEND = 0.1f;  // a start at the window's end is no target
  r.t.console->written.clear();
  EXPECT_EQ(r.call(0.0f), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(r.t.console->written,
            (std::vector<std::string>{free_line("error in vehicle.dat"),
                                      free_line(" found the same dest in consecutive order")}));
  EXPECT_EQ(m.JORIGIN(1), 1);
  EXPECT_EQ(m.NOOFINTDST(1), 3);
  EXPECT_EQ(m.INTDESTZONE(1, 1), 2);
  EXPECT_EQ(m.INTDESTZONE(1, 2), 1);
  EXPECT_EQ(m.INTDESTZONE(1, 3), 2);
  EXPECT_FLOAT_EQ(m.INTDESTDWELL(1, 1), 1.5f);
  EXPECT_FLOAT_EQ(m.INTDESTDWELL(1, 3), 3.0f);
  EXPECT_EQ(m.ISEC(1), 1);
  EXPECT_EQ(m.INFO(1), 1);
  EXPECT_FLOAT_EQ(m.RIBF(1), 0.25f);
  EXPECT_FLOAT_EQ(m.COMPLIANCE(1), 0.75f);
  EXPECT_EQ(m.VEHCLASS(1), 4);
  EXPECT_EQ(m.VEHCLASS2(1), 5);
  EXPECT_FLOAT_EQ(m.MTNUM(1), 1.5f);
  EXPECT_FLOAT_EQ(m.MTNUM(2), 1.0f);
  EXPECT_EQ(m.ICURRNT(1), 1);
  EXPECT_FLOAT_EQ(m.XPAR(1), 0.125f);  // the middle of the 0.25-mile link
  EXPECT_EQ(m.DESTVISIT(1), 1);
  EXPECT_EQ(m.JDEST(1), 2);  // the first stop
  EXPECT_EQ(m.ISEC(2), 12);
  EXPECT_EQ(m.NOOFINTDST(2), 2);
  EXPECT_EQ(m.INTDESTZONE(2, 2), 1);
  EXPECT_EQ(m.IOC(2), 2);
  EXPECT_EQ(m.IOC(1), 1);
  EXPECT_EQ(m.ITAG(1), 1);
  EXPECT_EQ(r.call(0.1f), (std::vector<int32_t>{3}));
  EXPECT_EQ(m.ITAG(3), 0);
  EXPECT_EQ(m.NOOFTARGETS, 2);
  EXPECT_EQ(m.MUC_VEH(2), 2);
  EXPECT_EQ(m.MUC_VEH(4), 1);
  EXPECT_EQ(m.NUMOF_VEH_CLASS(2), 2);
  EXPECT_EQ(m.NUMOF_VEH_TYPE(5), 1);
  EXPECT_EQ(m.NUMOF_VEH_TYPE(3), 1);
  EXPECT_EQ(m.NUMOF_VEH_TYPE(1), 1);
}

// Which vehicles take their path from "path.dat". The records of vehicles
// whose path is computed are single lines skipped unread: node 7 in them
// does not exist and would stop a read, and the north road in them is not
// the path the vehicle gets. A computed path is the one of least stored
// cost, the south road at free flow (2.57 minutes against 2.67); every read
// path is the one of its own vehicle. The virtual destination is appended
// to both.
TEST(ReadVehicles, PathSourceByModeAndClass) {
  struct Case {
    const char* name;
    int mode;
    std::vector<int32_t> pl_uc;
    std::string paths;
    std::vector<std::vector<int32_t>> expected;  // per vehicle
  };
  const std::vector<int32_t> north = {10, 20, 40, 900002};
  const std::vector<int32_t> south = {10, 30, 40, 900002};
  const std::vector<int32_t> back_north = {40, 20, 10, 900001};
  const std::vector<int32_t> back_south = {40, 30, 10, 900001};
  const std::string n = "     10     20     40\n";
  const std::string bn = "     40     20     10\n";
  const std::string none = "      7\n";
  const std::vector<Case> cases = {
      // Vehicle 2 (class 2) is computed in mode 3 with class 2 listed, even
      // with a path length; vehicle 3 is computed for its length 1 though its
      // line holds a path.
      {"mode 3", 3, {2}, n + none + n + bn, {north, south, south, back_north}},
      {"mode 3, class 1 listed", 3, {1}, none + n + n + none, {south, north, south, back_south}},
      {"mode 2", 2, {}, n + n + n + bn, {north, north, south, back_north}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleFileRun r;
    r.m().NOOFPL_UC = static_cast<int32_t>(c.pl_uc.size());
    r.m().PL_UC.allocate(5);
    for (size_t k = 0; k < c.pl_uc.size(); ++k) r.m().PL_UC(k + 1) = c.pl_uc[k];
    r.start(
        c.mode,
        vehicle_file(
            4, 1, east(1, "0.0", 4) + east(2, "0.0", 4, 2) + east(3, "0.0", 1) + west(4, "0.0", 4)),
        c.paths);
    EXPECT_EQ(r.call(0.0f), (std::vector<int32_t>{1, 2, 3, 4}));
    for (int32_t v = 1; v <= 4; ++v) EXPECT_EQ(r.path_of(v), c.expected[v - 1]) << v;
    // Every record of the path file was taken, one per vehicle.
    EXPECT_EQ(r.m().units.at(550).line_number(), 4);
    EXPECT_TRUE(r.m().units.at(550).at_eof());
  }
}

// Mode 0 computes the path of a vehicle without a path length at once and
// leaves the others to the entry; it never reads a path file. On the
// computed path the first link after the generation link (10->30) is not
// compared with the incidents, the next one (30->40) is.
TEST(ReadVehicles, ModeZeroComputesOnlyPathsOfLengthOne) {
  VehicleFileRun r;
  r.t.dir.write("incident.dat", "2\n10 30 5.0 15.0 0.5\n30 40 5.0 15.0 0.5\n");
  r.t.dir.write("path.dat", "      7\n");
  r.start(0, vehicle_file(2, 1, east(1, "0.0", 1) + east(2, "0.0", 8)));
  EXPECT_EQ(r.call(0.0f), (std::vector<int32_t>{1, 2}));
  Model& m = r.m();
  EXPECT_EQ(r.path_of(1), (std::vector<int32_t>{10, 30, 40, 900002}));
  EXPECT_EQ(m.IMPACTTYPE(1).INCIMODE(1), 0);
  EXPECT_EQ(m.IMPACTTYPE(1).INCIMODE(2), 2);
  EXPECT_EQ(m.IMPACTTYPE(1).INCIMODE(3), 1);
  EXPECT_EQ(m.NNPATH(2), 0);
  EXPECT_EQ(m.IMPACTTYPE(2).INCIMODE(3), 0);
  EXPECT_EQ(m.units.at(550).line_number(), 0);
}

// 10, then 20 and 10 in turn, and 20, 40: nodes from the two-way pair
// 10 <-> 20. Each link the path uses again is marked again; the first link
// after the generation link is not compared.
std::vector<int> back_and_forth(int pairs) {
  std::vector<int> p = {10};
  for (int k = 0; k < pairs; ++k) {
    p.push_back(20);
    p.push_back(10);
  }
  p.push_back(20);
  p.push_back(40);
  return p;
}

// 281 nodes: 280 on the first line of the record, 1 on the next; the next
// vehicle's record follows on the line after.
TEST(ReadVehicles, APathLongerThanALineContinuesOnTheNext) {
  VehicleFileRun r;
  r.t.dir.write("incident.dat", "2\n10 20 5.0 15.0 0.5\n20 40 5.0 15.0 0.5\n");
  const std::vector<int> longpath = back_and_forth(139);
  ASSERT_EQ(longpath.size(), 281u);
  r.start(2, vehicle_file(2, 1, east(1, "0.0", 282) + west(2, "0.0", 4)),
          path_record(longpath) + path_record({40, 20, 10}));
  EXPECT_EQ(r.call(0.0f), (std::vector<int32_t>{1, 2}));
  Model& m = r.m();
  ASSERT_EQ(m.NNPATH(1), 282);
  std::vector<int32_t> expected(longpath.begin(), longpath.end());
  expected.push_back(900002);
  EXPECT_EQ(r.path_of(1), expected);
  EXPECT_EQ(r.path_of(2), (std::vector<int32_t>{40, 20, 10, 900001}));
  // 10->20 is used 140 times, the first uncompared; 20->40 once.
  EXPECT_EQ(m.IMPACTTYPE(1).INCIMODE(1), 2);
  EXPECT_EQ(m.IMPACTTYPE(1).INCIMODE(2), 2);
  EXPECT_EQ(m.IMPACTTYPE(1).INCIMODE(3), 139 + 1);
  // The path 40, 20, 10 uses neither incident link.
  EXPECT_EQ(m.IMPACTTYPE(2).INCIMODE(3), 0);
}

// The run reports write a path record beginning with the upstream node of
// the generation link and holding #ONode numbers; it is read back as the
// path from the downstream node on. 281 nodes so written take 282 numbers,
// two lines, and the next record follows them.
TEST(ReadVehicles, ReadsBackAWrittenPathFile) {
  VehicleFileRun r;
  std::vector<int> written = back_and_forth(139);
  written.insert(written.begin(), 1);  // usec
  ASSERT_EQ(written.size(), 282u);
  r.start(2, vehicle_file(2, 1, east(1, "0.0", 282) + west(2, "0.0", 4)),
          path_record(written) + path_record({50, 40, 20, 10}));
  EXPECT_EQ(r.call(0.0f), (std::vector<int32_t>{1, 2}));
  std::vector<int32_t> expected(written.begin() + 1, written.end());
  expected.push_back(900002);
  EXPECT_EQ(r.path_of(1), expected);
  EXPECT_EQ(r.path_of(2), (std::vector<int32_t>{40, 20, 10, 900001}));
}

// Records refused, each with the lines of the error log. Vehicle 1 is
// loaded at the first call from 1->10 towards zone 2 on the path 10 20 40,
// unless the row changes it.
TEST(ReadVehicles, RefusesBadRecords) {
  auto veh = [](const std::string& fields, const std::string& stops = " 2 0.0\n") {
    return fields + "\n" + stops;
  };
  const std::string good = "1 1 10 0.0 1 1 1 4 1 0 0.0 0.0 1";
  const std::string path = "     10     20     40\n";
  std::string eleven_stops = "1 1 10 0.0 1 1 1 8 11 0 0.0 0.0 1\n";
  for (int k = 0; k < 11; ++k) eleven_stops += k % 2 ? " 1 0.0\n" : " 2 0.0\n";
  auto bad = [](const std::string& line) {
    return std::vector<std::string>{free_line("error in vehicle.dat"),
                                    free_line("check the vehicle number ", 1), line};
  };
  auto bad_path = [](const std::string& line) {
    return std::vector<std::string>{free_line("error in path.dat"),
                                    free_line("check the vehicle number ", 1), line};
  };
  struct Case {
    const char* name;
    int mode;
    int stops;  // MAXINTDST of the header
    std::string vehicles;
    std::string paths;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"list ends early",
       2,
       1,
       veh("0 1 10 5.0 1 1 1 4 1 0 0.0 0.0 1"),
       path,
       {free_line("Error in vehicle.dat"),
        free_line("The number of vehicles listed in this file is less than"),
        free_line("specified at the first line")}},
      {"too many stops, even before its start",
       2,
       1,
       veh("1 1 10 5.0 1 1 1 4 2 0 0.0 0.0 1", " 2 0.0\n 1 0.0\n"),
       path,
       {free_line("error in vehicle.dat"), free_line("the maximum number of stops is exceeded"),
        free_line("check the vehicle number ", 1)}},
      {"more stops than a vehicle can have", 0, 11, eleven_stops, "",
       bad(free_line("#IntDe", 11, "is out of the range", 1, "to", 10))},
      {"no stop", 2, 1, veh("1 1 10 0.0 1 1 1 4 0 0 0.0 0.0 1", ""), path,
       bad(free_line("#IntDe", 0, "is out of the range", 1, "to", 10))},
      {"user class", 2, 1, veh("1 1 10 0.0 6 1 1 4 1 0 0.0 0.0 1"), path,
       bad(free_line("usrcls", 6, "is out of the range", 1, "to", 5))},
      {"vehicle type 7, the bus", 2, 1, veh("1 1 10 0.0 1 7 1 4 1 0 0.0 0.0 1"), path,
       bad(free_line("vehtype", 7, "is out of the range", 1, "to", 6))},
      {"occupancy", 2, 1, veh("1 1 10 0.0 1 1 0 4 1 0 0.0 0.0 1"), path,
       bad(free_line("ioc", 0, "is out of the range", 1, "to", 2))},
      {"path length", 2, 1, veh("1 1 10 0.0 1 1 1 1001 1 0 0.0 0.0 1"), path,
       bad(free_line("#ONode", 1001, "is out of the range", 1, "to", 1000))},
      {"information", 2, 1, veh("1 1 10 0.0 1 1 1 4 1 2 0.0 0.0 1"), path,
       bad(free_line("info", 2, "is out of the range", 0, "to", 1))},
      {"band", 2, 1, veh("1 1 10 0.0 1 1 1 4 1 0 -0.1 0.0 1"), path,
       bad(free_line("ribf", -0.1f, "must not be negative"))},
      {"compliance", 2, 1, veh("1 1 10 0.0 1 1 1 4 1 0 0.0 1.5 1"), path,
       bad(free_line("comp", 1.5f, "is out of the range 0 to 1"))},
      {"no such node", 2, 1, veh("1 2 10 0.0 1 1 1 4 1 0 0.0 0.0 1"), path,
       bad(free_line("usec", 2, "is not a node of the network"))},
      {"node number too large", 2, 1, veh("1 1 1000000 0.0 1 1 1 4 1 0 0.0 0.0 1"), path,
       bad(free_line("dsec", 1000000, "is not a node of the network"))},
      {"no such link", 2, 1, veh("1 1 20 0.0 1 1 1 4 1 0 0.0 0.0 1"), path,
       bad(free_line("no link joins usec", 1, "to dsec", 20))},
      {"no such origin zone", 2, 1, veh("1 1 10 0.0 1 1 1 4 1 0 0.0 0.0 3"), path,
       bad(free_line("OZ", 3, "is not a zone of the network"))},
      {"no such stop zone",
       2,
       1,
       veh(good, " 3 0.0\n"),
       path,
       {free_line("error in vehicle.dat"), free_line("check the vehicle number ", 1),
        free_line("destination zone number ", 3, " does not exist")}},
      {"negative dwell", 2, 1, veh(good, " 2 -1.0\n"), path,
       bad(free_line("the dwell time", -1.0f, "of stop", 1, "must not be negative"))},
      {"path node", 2, 1, veh(good), "     10     21     40\n",
       bad_path(free_line("node", 21, "is not a node of the network"))},
      {"short path record", 2, 1, veh(good), "     10     20\n",
       bad_path(free_line("node", 0, "is not a node of the network"))},
      {"path not from the generation link", 2, 1, veh(good), "     20     10     40\n",
       bad_path(free_line("the path begins at node", 20, "and not at dsec", 10))},
      {"path jumps", 2, 1, veh(good), "     10     40     20\n",
       bad_path(free_line("no link joins node", 10, "to node", 40))},
      // 10 20 10 is a path, but 10 is no destination node of zone 2.
      {"path ends elsewhere",
       2,
       1,
       veh(good),
       "     10     20     10\n",
       {free_line("destination node in path.dat not match vehicle.dat"),
        free_line("check the vehicle number ", 1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleFileRun r;
    r.start(c.mode, vehicle_file(1, c.stops, c.vehicles), c.paths);
    try {
      r.call(0.0f);
      ADD_FAILURE() << "no stop";
    } catch (const RunStopped& e) {
      EXPECT_EQ(e.lines(), c.log);
    }
    r.m().units.flush_all();
    EXPECT_EQ(r.error_log(), c.log);
  }
}

// A bad stop zone stops the run only once its vehicle starts; a value that
// is not a number ends the run with a read error naming the file and line.
TEST(ReadVehicles, StopZonesAreCheckedAtTheStartAndUnreadableValuesStop) {
  VehicleFileRun r;
  r.start(0, vehicle_file(2, 1,
                          "1 1 10 0.5 1 1 1 8 1 0 0.0 0.0 1\n 3 0.0\n"
                          "2 1 10 0.6 1 x 1 8 1 0 0.0 0.0 1\n 2 0.0\n"));
  EXPECT_TRUE(r.call(0.0f).empty());
  EXPECT_THROW(r.call(0.5f), RunStopped);
  VehicleFileRun u;
  u.start(0, vehicle_file(1, 1, "2 1 10 0.6 1 x 1 8 1 0 0.0 0.0 1\n 2 0.0\n"));
  EXPECT_THROW(u.call(0.0f), RunStopped);
  u.m().units.flush_all();
  const std::string line =
      "Read error in vehicle.dat, line 3: expected the 13 values of a vehicle record";
  EXPECT_EQ(u.error_log(), std::vector<std::string>{line});
  ASSERT_FALSE(u.t.console->written.empty());
  EXPECT_EQ(u.t.console->written.back(), line);
}

}  // namespace
}  // namespace mervalton::testing
