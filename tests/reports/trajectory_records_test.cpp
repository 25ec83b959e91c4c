// The trajectory, impact and bus records, at arrival and at the end of the
// run, on vehicles built by hand (networks in report_fixture.h). Every
// expected line is laid out by hand from the record layouts: the vehicle
// line's literals and fields, (10I7) node lines and (10F7.2) time lines, a
// line of one blank closing each record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/vehicle_index.h"
#include "reports/report_fixture.h"
#include "reports/reports.h"

namespace mervalton::testing {
namespace {

using Lines = std::vector<std::string>;

const std::string kBusNumber = " Statistics for bus number  ";

// The vehicle line from its field values, each already edited to its width.
std::string vehicle_line(const std::string& v7, const std::string& tag2, const std::string& oz4,
                         const std::string& dz4, const std::string& cls2, const std::string& up7,
                         const std::string& down7, const std::string& dest7,
                         const std::string& stime7, const std::string& travel7,
                         const std::string& nodes4, const std::string& type2,
                         const std::string& loo2) {
  return "Veh #" + v7 + " Tag=" + tag2 + " OrigZ=" + oz4 + " DestZ=" + dz4 + " Class=" + cls2 +
         " UstmN=" + up7 + " DownN=" + down7 + " DestN=" + dest7 + " STime=" + stime7 +
         " Total Travel Time=" + travel7 + " # of Nodes=" + nodes4 + " VehType" + type2 + " LOO" +
         loo2;
}

Lines body(const Lines& nodes, const Lines& accu, const Lines& link, const Lines& stop) {
  Lines out = nodes;
  out.push_back(" ==>Node Exit Time Point");
  out.insert(out.end(), accu.begin(), accu.end());
  out.push_back(" ==>Link Travel Time");
  out.insert(out.end(), link.begin(), link.end());
  out.push_back(" ==>Accumulated Stop Time");
  out.insert(out.end(), stop.begin(), stop.end());
  out.push_back(" ");
  return out;
}

Lines concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An eastbound car, target of the statistics, leaving the network at the
// end of 20->40: the record lists 10, 20, 40 with the times of crossing each.
TEST(TrajectoryRecord, ArrivalOfATargetAndOfAnUntaggedTruck) {
  ReportModel r;
  Model& m = r.m;
  const int32_t car = r.eastbound();
  m.STIME(car) = 2.5f;
  m.ITAG(car) = 1;
  m.NOOFTARGETS = 1;
  r.set_crossings(car, {{0.0f, 0.5f, 0.3f}, {0.25f, 1.9f, 1.4f}});
  m.ICURRNT(car) = 3;
  m.TOCROSS(car) = 0.05f;
  m.TTILNOW(car) = 2.75f;
  m.TTSTOP(car) = 0.25f;
  GET_VEH_STAT(m, 6, car, 5.0f);

  const int32_t truck = r.westbound();  // 40, 20, 10, then 900001
  m.VEHCLASS2(truck) = 2;
  m.VEHCLASS(truck) = 3;
  m.STIME(truck) = 0.0f;
  r.set_crossings(truck, {{0.0f, 0.75f, 0.75f}, {1.0f, 3.0f, 2.25f}});
  m.ICURRNT(truck) = 3;
  m.TTILNOW(truck) = 12.345f;
  m.TTSTOP(truck) = 1.0f;
  GET_VEH_STAT(m, 5, truck, 6.0f);

  const Lines expect =
      concat(concat({vehicle_line("      1", " 2", "   1", "   2", " 1", "      1", "     10",
                                  "     40", "   2.50", "   2.75", "   3", " 1", " 1")},
                    body({"     10     20     40"}, {"   0.50   1.90   2.50"},
                         {"   0.30   1.40   0.60"}, {"   0.00   0.25   0.25"})),
             concat({vehicle_line("      2", " 3", "   2", "   1", " 3", "     50", "     40",
                                  "     10", "   0.00", "  12.35", "   3", " 2", " 1")},
                    body({"     40     20     10"}, {"   0.75   3.00   6.00"},
                         {"   0.75   2.25   3.00"}, {"   0.00   1.00   1.00"})));
  EXPECT_EQ(r.lines("VehTrajectory.dat"), expect);
  EXPECT_EQ(expect[0].size(), 164u);
  // no events, no buses
  EXPECT_TRUE(r.lines("VehImpact.dat").empty());
  EXPECT_TRUE(r.lines("BusTrajectory.dat").empty());
}

// Ten values fill a line; the eleventh starts the next one.
struct LengthCase {
  int32_t positions;  // of the path list, the destination node last
  size_t lines_per_section;
  std::string last_node_line, last_time_line;
};

class RecordLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(RecordLength, WrapsAfterTenValues) {
  const LengthCase& c = GetParam();
  ReportModel r;
  Model& m = r.m;
  const int32_t n = c.positions - 1;
  std::vector<int32_t> path;
  for (int32_t k = 1; k <= n; ++k) path.push_back(k % 2 == 1 ? 2 : 3);  // 10, 20, 10, ...
  path.push_back(8);
  const int32_t v = r.eastbound(path);
  for (int32_t k = 1; k < n; ++k) {
    VHCATT_INSERT(m, v, k, 3, static_cast<float>(k));
    VHCATT_INSERT(m, v, k, 4, 1.0f);
  }
  m.ICURRNT(v) = n;
  GET_VEH_STAT(m, 6, v, static_cast<float>(n));  // crosses its last node at minute n

  const Lines got = r.lines("VehTrajectory.dat");
  ASSERT_EQ(got.size(), 1 + 4 * c.lines_per_section + 4);
  EXPECT_EQ(got[c.lines_per_section], c.last_node_line);
  const size_t accu_last = 1 + c.lines_per_section + 1 + c.lines_per_section - 1;
  EXPECT_EQ(got[accu_last], c.last_time_line);
  EXPECT_EQ(got[1 + c.lines_per_section], " ==>Node Exit Time Point");
  EXPECT_EQ(got.back(), " ");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordLength,
    ::testing::Values(
        LengthCase{11, 1, "     10     20     10     20     10     20     10     20     10     20",
                   "   1.00   2.00   3.00   4.00   5.00   6.00   7.00   8.00   9.00  10.00"},
        LengthCase{12, 2, "     10", "  11.00"}));

// At the end of the run: the banner, then the vehicles still travelling up
// to their current link, with the tag as stored; each written vehicle adds
// one blank line to the bus file.
TEST(TrajectoryRecord, VehiclesStillInTheNetwork) {
  ReportModel r;
  Model& m = r.m;
  const int32_t on_gen = r.eastbound();  // still on 1->10
  m.STIME(on_gen) = 7.126f;
  m.TTILNOW(on_gen) = 0.5f;
  m.ITAG(on_gen) = 1;

  const int32_t arrived = r.eastbound();
  m.NOTIN(arrived) = 1;
  const int32_t freed = r.eastbound();  // its index is given back below
  const int32_t no_link = r.eastbound();
  m.ISEC(no_link) = 0;
  const int32_t other_start = r.eastbound();
  m.ISEC(other_start) = 12;                              // 50->40 does not end at node 10
  const int32_t short_list = r.vehicle(4, {7}, 1);       // destination node only
  const int32_t back_to_start = r.eastbound({2, 1, 8});  // last node 1 is the link's upstream node

  const int32_t midway = r.westbound();
  r.set_crossings(midway, {{0.0f, 0.5f, 0.5f}});
  m.ICURRNT(midway) = 2;  // has crossed 40, now on 40->20
  m.TTILNOW(midway) = -1.0f;
  m.STIME(midway) = 3.0f;
  FREEVEHICLEINDEX(m, freed);

  VEHICLE_TRAJECTORY(m);
  const Lines expect =
      concat(concat({" " + std::string(45, '#'), " ######Vehicles still in the network   #######",
                     " " + std::string(45, '#'),
                     vehicle_line("      1", " 1", "   1", "   2", " 1", "      1", "     10",
                                  "     40", "   7.13", "   0.50", "   1", " 1", " 1")},
                    body({"     10"}, {""}, {""}, {""})),
             concat({vehicle_line("      8", " 0", "   2", "   1", " 1", "     50", "     40",
                                  "     10", "   3.00", " 999.00", "   2", " 1", " 1")},
                    body({"     40     20"}, {"   0.50"}, {"   0.50"}, {"   0.00"})));
  EXPECT_EQ(r.lines("VehTrajectory.dat"), expect);
  EXPECT_EQ(r.lines("BusTrajectory.dat"), (Lines{" ", " "}));
  EXPECT_TRUE(r.lines("VehImpact.dat").empty());
  (void)short_list;
  (void)back_to_start;
}

// Work-zone marks come before incident marks, six integers to a line: four
// work zones and five incidents make 1 + 5 + 6 items.
TEST(ImpactRecord, TwelveItemsOnTwoLines) {
  ReportModel r;
  Model& m = r.m;
  m.NOOFWORKZONES = 4;
  m.NOOFINCIDENTS = 5;
  ASSERT_TRUE(m.IMPACTTYPE.allocate(m.MAXVEHICLES));
  for (int32_t v = 1; v <= m.MAXVEHICLES; ++v) {
    m.IMPACTTYPE(v).WZMODE.allocate(5);
    m.IMPACTTYPE(v).INCIMODE.allocate(6);
    m.IMPACTTYPE(v).WZMODE.fill(0);
    m.IMPACTTYPE(v).INCIMODE.fill(0);
  }
  const int32_t v = r.eastbound();
  m.ICURRNT(v) = 3;
  m.IMPACTTYPE(v).WZMODE(2) = 2;
  m.IMPACTTYPE(v).WZMODE(5) = 1;
  m.IMPACTTYPE(v).INCIMODE(4) = 1;
  m.IMPACTTYPE(v).INCIMODE(6) = 3;
  GET_VEH_STAT(m, 6, v, 1.0f);
  const auto i12 = [](int32_t x) {
    std::string s = std::to_string(x);
    return std::string(12 - s.size(), ' ') + s;
  };
  EXPECT_EQ(r.lines("VehImpact.dat"), (Lines{i12(1) + i12(0) + i12(2) + i12(0) + i12(0) + i12(1),
                                             i12(0) + i12(0) + i12(0) + i12(1) + i12(0) + i12(3)}));
}

// The events example: an incident on 20->40, a work zone on 30->40. At the
// end of the run an event on a link still ahead counts as met en route (1),
// also when it was marked as on the given path (2); the current link and
// the links behind keep their marks, and a vehicle given no such event
// keeps its marks untouched.
TEST(ImpactRecord, EndOfRunMarksOnlyTheLinksAhead) {
  ReportModel r("events");
  Model& m = r.m;
  ASSERT_EQ(m.INCIL(1), 6);
  auto marks = [&](int32_t v, int32_t wz, int32_t wzn, int32_t inc, int32_t incn) {
    m.IMPACTTYPE(v).WZMODE(1) = wz;
    m.IMPACTTYPE(v).WZMODE(2) = wzn;
    m.IMPACTTYPE(v).INCIMODE(1) = inc;
    m.IMPACTTYPE(v).INCIMODE(2) = incn;
  };
  const int32_t ahead = r.eastbound();  // on 1->10; 20->40 ahead
  marks(ahead, 0, 0, 2, 1);
  const int32_t on_it = r.eastbound();  // on 20->40 itself
  m.ICURRNT(on_it) = 3;
  marks(on_it, 0, 0, 2, 1);
  const int32_t south = r.eastbound(kSouthEast);  // 30->40 ahead
  marks(south, 2, 1, 0, 0);
  const int32_t unmarked = r.eastbound();  // no mark given: the incident ahead stays 0
  marks(unmarked, 0, 0, 0, 0);

  VEHICLE_TRAJECTORY(m);
  EXPECT_EQ(m.IMPACTTYPE(ahead).INCIMODE(1), 1);
  EXPECT_EQ(m.IMPACTTYPE(on_it).INCIMODE(1), 2);
  EXPECT_EQ(m.IMPACTTYPE(south).WZMODE(1), 1);
  EXPECT_EQ(m.IMPACTTYPE(unmarked).INCIMODE(1), 0);
  // the counts are left alone
  EXPECT_EQ(m.IMPACTTYPE(ahead).INCIMODE(2), 1);
  EXPECT_EQ(m.IMPACTTYPE(south).WZMODE(2), 1);

  // After the count line of the storage code: v, the two work-zone values,
  // the two incident values.
  const auto i12 = [](int32_t x) {
    std::string s = std::to_string(x);
    return std::string(12 - s.size(), ' ') + s;
  };
  EXPECT_EQ(r.lines("VehImpact.dat"),
            (Lines{" " + i12(1) + i12(1), i12(ahead) + i12(0) + i12(0) + i12(1) + i12(1),
                   i12(on_it) + i12(0) + i12(0) + i12(2) + i12(1),
                   i12(south) + i12(1) + i12(1) + i12(0) + i12(0),
                   i12(unmarked) + i12(0) + i12(0) + i12(0) + i12(0)}));
}

// A bus shows in the vehicle file like any arrival (Tag 3 when untagged)
// and in the bus file with its tag as stored, behind its number and
// distance; at the end of the run its block comes before the blank line
// every written vehicle adds.
TEST(BusRecord, AtArrivalAndAtTheEnd) {
  ReportModel r("events");
  Model& m = r.m;
  const int32_t bus = r.eastbound();
  m.VEHCLASS2(bus) = 7;
  m.IOC(bus) = 2;
  m.JORIGIN(bus) = 0;
  m.BUSID(1) = bus;
  m.DISTANS(bus) = 1.5f;
  m.STIME(bus) = 2.0f;
  m.ICURRNT(bus) = 3;
  r.set_crossings(bus, {{0.0f, 0.5f, 0.5f}, {0.5f, 2.5f, 2.0f}});
  m.TTILNOW(bus) = 4.0f;
  m.TTSTOP(bus) = 0.5f;
  m.IMPACTTYPE(bus).INCIMODE(1) = 2;
  m.IMPACTTYPE(bus).INCIMODE(2) = 1;
  GET_VEH_STAT(m, 6, bus, 6.0f);

  const Lines tail = body({"     10     20     40"}, {"   0.50   2.50   4.00"},
                          {"   0.50   2.00   1.50"}, {"   0.00   0.50   0.50"});
  const auto line = [&](const char* tag) {
    return vehicle_line("      1", tag, "   0", "   2", " 1", "      1", "     10", "     40",
                        "   2.00", "   4.00", "   3", " 7", " 2");
  };
  EXPECT_EQ(r.lines("VehTrajectory.dat"), concat({line(" 3")}, tail));
  EXPECT_EQ(r.lines("BusTrajectory.dat"),
            concat({kBusNumber + "           1" + "   1.500000    ", line(" 0")}, tail));
  EXPECT_EQ(m.BUSID(1), m.MAXVEHICLES + 1);

  // A second bus, still on its first link at the end, and a car.
  const int32_t bus2 = r.eastbound();
  m.VEHCLASS2(bus2) = 7;
  m.IOC(bus2) = 2;
  m.JORIGIN(bus2) = 0;
  m.BUSID(1) = bus2;
  m.STIME(bus2) = 2.0f;
  m.TTILNOW(bus2) = 0.25f;
  const int32_t car = r.eastbound();
  (void)car;
  const size_t before = r.lines("BusTrajectory.dat").size();
  VEHICLE_TRAJECTORY(m);
  const Lines bus_file = r.lines("BusTrajectory.dat");
  const Lines end_block =
      concat({kBusNumber + "           1" + "  0.0000000E+00",
              vehicle_line("      2", " 0", "   0", "   2", " 1", "      1", "     10", "     40",
                           "   2.00", "   0.25", "   1", " 7", " 2")},
             body({"     10"}, {""}, {""}, {""}));
  EXPECT_EQ(Lines(bus_file.begin() + static_cast<long>(before), bus_file.end()),
            concat(concat(end_block, {" "}), {" "}));
}

}  // namespace
}  // namespace mervalton::testing
