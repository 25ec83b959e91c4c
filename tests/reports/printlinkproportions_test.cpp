// The link-proportion export on vehicles built by hand on the small example
// (report_fixture.h). Links are numbered as in its "network.dat":
//   1: 1->10   2: 10->20   3: 20->40   4: 10->30   5: 30->40
//   6: 50->40  7: 40->20   8: 20->10   9: 40->30  10: 30->10
// Zone 1 is nodes 1, 10, 20; zone 2 nodes 30, 40, 50. A vehicle's segments
// run from the downstream node of its generation link to the node before
// its destination node: 10->20, 20->40 north, 10->30, 30->40 south.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "core/run_stop.h"
#include "reports/report_fixture.h"
#include "reports/reports.h"

namespace mervalton::testing {
namespace {

using Lines = std::vector<std::string>;

std::string entry(int i, int j, int d, int k, int t, const char* share) {
  char b[96];
  std::snprintf(b, sizeof b, "%10d.%10d.%10d.%10d.%10d.%25s", i, j, d, k, t, share);
  return b;
}
std::string cell(int i, int j, int d, int n) {
  char b[64];
  std::snprintf(b, sizeof b, "%12d%12d%12d%12d", i, j, d, n);
  return b;
}

struct ExportModel : ReportModel {
  ExportModel() { m.SIMINTERVAL = 0.1f; }
  // A vehicle of zone 1 to zone 2 that departs at `stime` and crosses the
  // nodes of its path `times` minutes after departure.
  int32_t trip(float stime, const std::vector<int32_t>& path, const std::array<float, 4>& times) {
    const int32_t v = vehicle(1, path, 2);
    m.STIME(v) = stime;
    set_crossings(v, {{{0.0f, times[0], 0.0f}},
                      {{0.0f, times[1], 0.0f}},
                      {{0.0f, times[2], 0.0f}},
                      {{0.0f, times[3], 0.0f}}});
    return v;
  }
  void marks(const std::vector<int>& obs) {
    std::string s;
    for (int x : obs) s += std::to_string(x) + "\n";
    run.t.dir.write("linkwithobs.dat", s);
  }
  Lines entries() {
    Lines l = lines("LinkProp.inc");
    EXPECT_GE(l.size(), 2u);
    if (l.size() < 2) return {};
    EXPECT_EQ(l.front(), " PARAMETER LINKP(I,J,D.K,T) /");
    EXPECT_EQ(l.back(), " /;");
    return Lines(l.begin() + 1, l.end() - 1);
  }
};

// Three vehicles of zone 1 to zone 2 in departure block 1 (at 0, 1 and 2
// minutes), two north and one south; link 5 is not observed. Each counts
// once per link, in the minute that holds the middle of its time there:
//   north at 0 (times 0, 1, 2): link 2 mid 0.5 -> slot 1, link 3 mid 1.5 -> 2
//   north at 1 (0, 1.2, 2.2):   link 2 mid 1.6 -> 2,     link 3 mid 2.7 -> 3
//   south at 2 (0, 0.8, 1.6):   link 4 mid 2.4 -> 3,     link 5 mid 3.2 -> 4
// so every written share is 1 of 3. A westbound vehicle to zone 1 is
// listed with its cell but never written to "LinkProp.inc"; one within zone
// 2 (40, 30, 40) adds to no demand and so to no share.
TEST(LinkProportions, FlowSharesOfTwoZones) {
  ExportModel r;
  Model& m = r.m;
  r.trip(0.0f, kNorthEast, {0.0f, 1.0f, 2.0f, 3.0f});
  r.trip(1.0f, kNorthEast, {0.0f, 1.2f, 2.2f, 3.0f});
  r.trip(2.0f, kSouthEast, {0.0f, 0.8f, 1.6f, 2.0f});
  const int32_t w = r.westbound();
  r.set_crossings(w, {{{0.0f, 0.0f, 0.0f}}, {{0.0f, 1.0f, 0.0f}}, {{0.0f, 2.0f, 0.0f}}});
  const int32_t local = r.vehicle(12, {5, 4, 5, 8}, 2);
  r.set_crossings(local, {{{0.0f, 0.0f, 0.0f}}, {{0.0f, 1.0f, 0.0f}}, {{0.0f, 2.0f, 0.0f}}});
  r.marks({1, 1, 1, 1, 0, 1, 1, 1, 1, 1});

  PRINTLINKPROPORTIONS(m, 1, 600, 0);

  const Lines want = {entry(1, 2, 1, 2, 1, "0.33333"), entry(1, 2, 1, 2, 2, "0.33333"),
                      entry(1, 2, 1, 3, 2, "0.33333"), entry(1, 2, 1, 3, 3, "0.33333"),
                      entry(1, 2, 1, 4, 3, "0.33333")};
  EXPECT_EQ(r.entries(), want);
  EXPECT_EQ(want[0].size(), 80u);
  // 11 blocks for each of the four zone pairs; the first line counts the
  // entries.
  const Lines nz = r.lines("LPnonzero.dat");
  ASSERT_EQ(nz.size(), 45u);
  EXPECT_EQ(nz[0], "           5");
  EXPECT_EQ(nz[1], cell(1, 1, 1, 0));
  EXPECT_EQ(nz[12], cell(1, 2, 1, 3));
  EXPECT_EQ(nz[13], cell(1, 2, 2, 0));
  EXPECT_EQ(nz[23], cell(2, 1, 1, 1));
  EXPECT_EQ(nz[34], cell(2, 2, 1, 0));
  EXPECT_EQ(r.run.t.console->written.back(), " Processing link flow proportions");
  // The marks live for the call only.
  EXPECT_FALSE(m.LINKINDEX_OBS.allocated());
}

// One vehicle on 10->20 in each case; the slots of link 2 it counts in.
struct SlotCase {
  const char* name;
  int32_t mode;
  float stime, t1, t2;
  int32_t block;
  std::set<int> slots;
  friend void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }
};

class Slots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(Slots, CountTheMinutesOnTheLink) {
  const SlotCase& c = GetParam();
  ExportModel r;
  r.trip(c.stime, kNorthEast, {c.t1, c.t2, c.t2 + 1.0f, c.t2 + 2.0f});
  PRINTLINKPROPORTIONS(r.m, 1, 600, c.mode);
  std::set<int> slots;
  for (const auto& l : r.entries()) {
    if (std::stoi(l.substr(33, 10)) != 2) continue;
    EXPECT_EQ(std::stoi(l.substr(22, 10)), c.block) << l;
    EXPECT_EQ(l.substr(55), "                  1.00000");
    slots.insert(std::stoi(l.substr(44, 10)));
  }
  EXPECT_EQ(slots, c.slots);
}

INSTANTIATE_TEST_SUITE_P(Cases, Slots,
                         ::testing::Values(
                             // departing at 10 (block 3), on the link from 13.0 to 14.0
                             SlotCase{"FlowMidpoint", 0, 10.0f, 3.0f, 4.0f, 3, {14}},
                             SlotCase{"DensityWholeMinute", 1, 10.0f, 3.0f, 4.0f, 3, {14}},
                             SlotCase{"DensityNoWholeMinute", 1, 10.0f, 3.2f, 3.8f, 3, {}},
                             SlotCase{"DensityTwoMinutes", 1, 10.0f, 3.2f, 5.1f, 3, {14, 15}},
                             // 600 steps of 6 s give 61 slots: a midpoint at 60.0 is slot 61,
                             // one at 61.0 would be slot 62 and is left out
                             SlotCase{"LastSlot", 0, 57.5f, 2.5f, 2.5f, 11, {61}},
                             SlotCase{"PastTheLastSlot", 0, 57.5f, 3.5f, 3.5f, 11, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Departures at 2.4, 2.5, 7.4, 57.5 and 70 minutes in a run of 600 steps
// of 6 s: blocks 1, 2, 2, 11 and 11 (the last block holds every later
// departure). A run of intervals 601 to 1200 has as many blocks.
TEST(LinkProportions, DepartureBlocks) {
  for (int32_t first : {1, 601}) {
    ExportModel r;
    for (float s : {2.4f, 2.5f, 7.4f, 57.5f, 70.0f})
      r.trip(s, kNorthEast, {0.0f, 1.0f, 2.0f, 3.0f});
    PRINTLINKPROPORTIONS(r.m, first, first + 599, 0);
    const Lines nz = r.lines("LPnonzero.dat");
    ASSERT_EQ(nz.size(), 45u) << first;
    EXPECT_EQ(nz[12], cell(1, 2, 1, 1));
    EXPECT_EQ(nz[13], cell(1, 2, 2, 2));
    EXPECT_EQ(nz[14], cell(1, 2, 3, 0));
    EXPECT_EQ(nz[22], cell(1, 2, 11, 2));
  }
}

// Runs of 50 intervals or fewer have no departure block, so nothing is
// counted, yet both files are written; with one zone there is no
// destination to write (zone 1 is never one in "LinkProp.inc").
TEST(LinkProportions, NoBlockAndOneZone) {
  {
    ExportModel r;
    r.trip(1.0f, kNorthEast, {0.0f, 1.0f, 2.0f, 3.0f});
    PRINTLINKPROPORTIONS(r.m, 1, 50, 1);
    EXPECT_TRUE(r.entries().empty());
    EXPECT_EQ(r.lines("LPnonzero.dat"), Lines{"           0"});
    EXPECT_EQ(r.run.t.console->written.back(), " Processing link density proportions");
  }
  {
    ExportModel r;
    r.m.NOOFZONES = 1;
    const int32_t v = r.vehicle(1, {2, 3, 2, 7}, 1);  // 10, 20, 10 to zone 1
    r.set_crossings(v, {{{0.0f, 0.0f, 0.0f}}, {{0.0f, 1.0f, 0.0f}}, {{0.0f, 2.0f, 0.0f}}});
    r.trip(1.0f, kNorthEast, {0.0f, 1.0f, 2.0f, 3.0f});  // zone 2 is no zone now
    PRINTLINKPROPORTIONS(r.m, 1, 110, 0);                // (109 div 10) div 5 = 2 blocks
    EXPECT_TRUE(r.entries().empty());
    EXPECT_EQ(r.lines("LPnonzero.dat"),
              (Lines{"           0", cell(1, 1, 1, 0), cell(1, 1, 2, 0)}));
  }
}

// A broken "linkwithobs.dat" stops with the line of a failed read, on the
// console and in the error log; a file that cannot be written, or counts
// that do not fit, stop with their line in the error log.
struct StopCase {
  const char* name;
  const char* marks;  // nullptr: no file
  const char* fail_array;
  bool block_linkprop;
  std::string console;  // the line the console ends with, when a read failed
  std::string log;      // the error log's line otherwise
  friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class Stops : public ::testing::TestWithParam<StopCase> {};

TEST_P(Stops, EndTheRunWithAClearMessage) {
  const StopCase& c = GetParam();
  ExportModel r;
  Model& m = r.m;
  if (c.marks) r.run.t.dir.write("linkwithobs.dat", c.marks);
  if (c.fail_array)
    m.fail_allocation = [name = std::string(c.fail_array)](std::string_view a) {
      return a == name;
    };
  if (c.block_linkprop) std::filesystem::create_directory(r.run.t.dir / "LinkProp.inc");
  r.trip(1.0f, kNorthEast, {0.0f, 1.0f, 2.0f, 3.0f});
  EXPECT_THROW(PRINTLINKPROPORTIONS(m, 1, 600, 0), RunStopped);
  const Lines log = r.lines("ErrorLog.dat");
  if (!c.console.empty()) {
    EXPECT_EQ(r.run.t.console->written.back(), c.console);
    EXPECT_EQ(log, Lines{c.console});
  } else {
    EXPECT_EQ(log, Lines{c.log});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Stops,
    ::testing::Values(
        StopCase{"ShortMarks", "1\n1\n1\n", nullptr, false,
                 "Read error in linkwithobs.dat, line 4: expected the observation mark of a link "
                 "(a 16-bit integer) (the file ends first)",
                 ""},
        StopCase{"MarkNotANumber", "1\nx\n", nullptr, false,
                 "Read error in linkwithobs.dat, line 2: expected the observation mark of a link "
                 "(a 16-bit integer)",
                 ""},
        StopCase{"MarkBeyond16Bits", "40000\n", nullptr, false,
                 "Read error in linkwithobs.dat, line 1: expected the observation mark of a link "
                 "(a 16-bit integer)",
                 ""},
        StopCase{"CountsDoNotFit", nullptr, "LP_ODFLOW", false, "",
                 " allocate LP_ODFlow error - insufficient memory, please re-examine your "},
        StopCase{"DemandDoesNotFit", nullptr, "LP_ODDEMAND", false, "",
                 " allocate LP_ODDemand error - insufficient memory"},
        StopCase{"MarksDoNotFit", nullptr, "LINKINDEX_OBS", false, "",
                 " allcoate LinkIndex_obs error - insufficient memory"},
        StopCase{"ExportFileNotWritable", nullptr, nullptr, true, "",
                 " Error when opening LinkProp.inc"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mervalton::testing
