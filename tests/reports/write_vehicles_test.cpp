// The replay files "output_vehicle.dat" and "output_path.dat", on vehicles
// built by hand on the small example (network in report_fixture.h). The
// expected lines are laid out by hand from (3I7,F8.2,6I6,2F8.4,I5), the
// stop lines (I12,F7.2), the end line (I6) and the path records (280I7).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/free_format.h"
#include "reports/report_fixture.h"
#include "reports/reports.h"

namespace mervalton::testing {
namespace {

using Lines = std::vector<std::string>;

const std::string kTitle =
    "      #   usec   dsec   stime usrcls vehtype ioc #ONode #IntDe info ribf comp OZ";

// The header: the number of vehicle lines, the largest stop count and a
// text, apart by blanks.
std::string header(int32_t count, int32_t stops) {
  return free_line(count, stops, "   # of vehicles in the file, Max # of stops");
}

// A car between a bus and an informed car of type 4; the bus table lists
// two buses of which one was generated, which does not change the count of
// the lines written.
TEST(ReplayFiles, VehiclesBetweenBuses) {
  ReportModel r;
  Model& m = r.m;
  m.NOOFBUSES = 2;
  const int32_t car = r.eastbound();
  m.STIME(car) = 7.126f;
  m.COMPLIANCE(car) = 1.0f;
  const int32_t bus = r.eastbound();
  m.VEHCLASS2(bus) = 7;
  const int32_t informed = r.westbound();
  m.STIME(informed) = 12.5f;
  m.VEHCLASS(informed) = 4;
  m.VEHCLASS2(informed) = 4;
  m.INFO(informed) = 1;
  m.RIBF(informed) = 0.2f;
  m.COMPLIANCE(informed) = 0.75f;
  m.INTDESTDWELL(informed, 1) = 2.5f;

  WRITE_VEHICLES(m);
  m.units.flush_all();
  EXPECT_EQ(
      r.run.t.dir.lines("output_vehicle.dat"),
      (Lines{
          header(2, 1), kTitle,
          "      1      1     10    7.13     1     1     1     4     1     0  0.0000  1.0000    1",
          "           2   0.00",
          "      2     50     40   12.50     4     1     1     4     1     1  0.2000  0.7500    2",
          "           1   2.50", "     0"}));
  EXPECT_EQ(r.run.t.dir.lines("output_path.dat"),
            (Lines{"      1     10     20     40", "     50     40     20     10"}));
  EXPECT_EQ(r.run.t.dir.lines("output_vehicle.dat")[2].size(), 86u);
}

// Every call starts both files anew; with no vehicle the header counts 0
// and the path file stays empty.
TEST(ReplayFiles, TheLastCallHolds) {
  ReportModel r;
  Model& m = r.m;
  r.eastbound();
  WRITE_VEHICLES(m);
  m.NOOFGENERATED = 0;
  WRITE_VEHICLES(m);
  m.units.flush_all();
  EXPECT_EQ(r.run.t.dir.lines("output_vehicle.dat"), (Lines{header(0, 1), kTitle, "     0"}));
  EXPECT_EQ(r.run.t.dir.read("output_path.dat"), "");
}

// 300 path positions: the upstream node of the generation link and 299
// nodes, 280 numbers on the first line and 20 on the second.
TEST(ReplayFiles, LongPathGoesOnOverTwoLines) {
  ReportModel r;
  Model& m = r.m;
  std::vector<int32_t> path;
  for (int k = 1; k <= 299; ++k) path.push_back(k % 2 == 1 ? 2 : 3);
  path.push_back(8);
  r.eastbound(path);
  WRITE_VEHICLES(m);
  m.units.flush_all();
  const Lines p = r.run.t.dir.lines("output_path.dat");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].size(), 280u * 7u);
  EXPECT_EQ(p[0].substr(0, 21), "      1     10     20");
  EXPECT_EQ(p[1].size(), 20u * 7u);
  EXPECT_EQ(p[1].substr(0, 14), "     20     10");  // positions 280 and 281
  const Lines v = r.run.t.dir.lines("output_vehicle.dat");
  EXPECT_EQ(v[2].substr(47, 6), "   300");
}

// The stop zone of a single-destination vehicle is the zone it heads for;
// only when that is no zone does the last node before its destination
// decide: the first zone the node serves, else the node's own zone. Node
// 40 here serves a third zone first and zone 2 second.
TEST(ReplayFiles, StopZoneOfASingleDestination) {
  ReportModel r;
  Model& m = r.m;
  m.NOOFZONES = 3;
  m.ICONZONE(5, 1) = 2;
  m.ICONZONE(5, 2) = 3;
  m.ICONZONE(5, 3) = 2;
  const int32_t to_second = r.eastbound();  // heads for zone 2
  const int32_t unknown = r.eastbound();    // its stop zone is no zone
  m.INTDESTZONE(unknown, 1) = 0;
  const int32_t at_20 = r.eastbound({2, 3, 8});  // node 20 serves no zone
  m.INTDESTZONE(at_20, 1) = 7;
  m.IZONE(3) = 1;
  WRITE_VEHICLES(m);
  m.units.flush_all();
  const Lines v = r.run.t.dir.lines("output_vehicle.dat");
  ASSERT_EQ(v.size(), 2u + 3u * 2u + 1u);
  EXPECT_EQ(v[3], "           2   0.00");
  EXPECT_EQ(v[5], "           3   0.00");
  EXPECT_EQ(v[7], "           1   0.00");
  (void)to_second;
}

// Trip chains as stored: three stops with their zones and dwells; a stop
// count of 0 writes no stop line; a path list with no node before the
// destination, or with none at all, replays as one number that the reader
// skips while it computes the path itself.
TEST(ReplayFiles, StopsAndShortPaths) {
  ReportModel r;
  Model& m = r.m;
  r.allow_stops(3);
  const int32_t chain = r.eastbound();
  m.NOOFINTDST(chain) = 3;
  const int32_t zones[] = {1, 2, 2};
  const float dwells[] = {5.0f, 0.25f, 0.0f};
  for (int k = 1; k <= 3; ++k) {
    m.INTDESTZONE(chain, k) = zones[k - 1];
    m.INTDESTDWELL(chain, k) = dwells[k - 1];
  }
  const int32_t none = r.eastbound();
  m.NOOFINTDST(none) = 0;
  const int32_t one_node = r.vehicle(4, {7}, 1);
  const int32_t no_node = r.eastbound({});
  WRITE_VEHICLES(m);
  m.units.flush_all();
  EXPECT_EQ(
      r.run.t.dir.lines("output_vehicle.dat"),
      (Lines{
          header(4, 3), kTitle,
          "      1      1     10    0.00     1     1     1     4     3     0  0.0000  0.0000    1",
          "           1   5.00", "           2   0.25", "           2   0.00",
          "      2      1     10    0.00     1     1     1     4     0     0  0.0000  0.0000    1",
          "      3     10 900001    0.00     1     1     1     1     1     0  0.0000  0.0000    2",
          "           1   0.00",
          "      4      1     10    0.00     1     1     1     1     1     0  0.0000  0.0000    1",
          "           2   0.00", "     0"}));
  EXPECT_EQ(r.run.t.dir.lines("output_path.dat"),
            (Lines{"      1     10     20     40", "      1     10     20     40", "     10",
                   "      1"}));
  (void)chain;
  (void)none;
  (void)one_node;
  (void)no_node;
}

// A value that fills its field is written whole after one blank, so that
// the vehicle file reads back value for value; lines whose values fit keep
// the columns (above).
TEST(ReplayFiles, WideValuesReadBackUnchanged) {
  ReportModel r;
  Model& m = r.m;
  const int32_t v = r.eastbound();
  m.JORIGIN(v) = 12345;
  m.STIME(v) = 12345.678f;
  m.INTDESTDWELL(v, 1) = 1234.5f;
  m.RIBF(v) = 1000.0f;
  WRITE_VEHICLES(m);
  m.units.flush_all();
  const Lines lines = r.run.t.dir.lines("output_vehicle.dat");
  EXPECT_EQ(
      lines[2],
      "      1      1     10 12345.68     1     1     1     4     1     0 1000.0000  0.0000 12345");
  EXPECT_EQ(lines[3], "           2 1234.50");

  ASSERT_TRUE(m.units.open(77, "output_vehicle.dat", OpenStatus::Old, UnitUse::Input));
  UnitFile& f = m.units.at(77);
  int32_t count = 0, stops = 0;
  { FreeRead(f) >> count >> stops; }
  EXPECT_EQ(count, 1);
  EXPECT_EQ(stops, 1);
  { FreeRead skip(f); }
  int32_t number = 0, usec = 0, dsec = 0, cls = 0, type = 0, ioc = 0, onode = 0, intde = 0,
          info = 0, oz = 0;
  float stime = 0.0f, ribf = 0.0f, comp = 0.0f;
  {
    FreeRead rd(f);
    rd >> number >> usec >> dsec >> stime >> cls >> type >> ioc >> onode >> intde >> info >> ribf >>
        comp >> oz;
    EXPECT_EQ(rd.end(), ReadStatus::Ok);
  }
  EXPECT_EQ(stime, 12345.68f);
  EXPECT_EQ(ribf, 1000.0f);
  EXPECT_EQ(oz, 12345);
  EXPECT_EQ(onode, 4);
  int32_t zone = 0;
  float dwell = 0.0f;
  { FreeRead(f) >> zone >> dwell; }
  EXPECT_EQ(zone, 2);
  EXPECT_EQ(dwell, 1234.5f);
}

// The widest values a line can meet: the largest real number written whole
// in its fixed form (39 digits before the point) and a negative number far
// past its five columns, each after one blank.
TEST(ReplayFiles, LongestValuesKeepTheirBlank) {
  ReportModel r;
  Model& m = r.m;
  const int32_t v = r.eastbound();
  m.STIME(v) = std::numeric_limits<float>::max();
  m.JORIGIN(v) = -1234567;
  WRITE_VEHICLES(m);
  m.units.flush_all();
  const Lines lines = r.run.t.dir.lines("output_vehicle.dat");
  EXPECT_EQ(lines[2],
            "      1      1     10 340282346638528859811704183484516925440.00     1     1     1"
            "     4     1     0  0.0000  0.0000 -1234567");
}

}  // namespace
}  // namespace mervalton::testing
