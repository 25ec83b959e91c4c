// The reload of the incidents and message signs behind the event-reload run
// mode: the tables rebuilt from the files as they stand, read from their
// first record although the input reader left them at their end, every
// incident unstarted; the checks and messages of the reload; and the stops
// on counts, records, node numbers, subpaths and sign types that would
// otherwise index outside the tables.
//
//   external nodes 11, 12, 13, 14 (internal 1..4); links in their order:
//     1: 11->12   2: 12->11   3: 12->13   4: 13->14   5: 12->14
//   no link 13->12, 14->13 or 14->11.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/run_stop.h"
#include "core/units.h"
#include "driver/driver.h"
#include "driver_fixture.h"
#include "exchange_fixture.h"
#include "input/run_inputs.h"
#include "model/unit_numbers.h"

namespace mervalton {
namespace {

using testing::TestModel;

struct Reload : ::testing::Test {
  TestModel t;
  Model& m = t.m();

  void SetUp() override {
    testing::make_network(m, 4, {{1, 2}, {2, 1}, {2, 3}, {3, 4}, {2, 4}}, {5, 5, 5, 5, 5});
  }

  // The file in place and connected to its unit, read to its end as the
  // input reader leaves it.
  void left_by_input(int unit, const std::string& name, const std::string& text) {
    t.dir.write(name, text);
    m.units.close(unit);
    ASSERT_TRUE(m.units.open(unit, name, OpenStatus::Old, UnitUse::Input));
    std::string_view line;
    while (m.units.at(unit).next_line(line)) {
    }
  }
  void files(const std::string& incidents, const std::string& signs) {
    left_by_input(INCIDENT_UNIT, "incident.dat", incidents);
    left_by_input(VMS_UNIT, "vms.dat", signs);
  }
  // The lines of one stop alone: the log is emptied before.
  std::vector<std::string> stop_lines() {
    m.units.close(Units::ERROR_LOG);
    m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
    return testing::stop_lines(t, [&] { CHECK_TRAFFIC_EVENTS(m); });
  }
  std::vector<std::string> stops(const std::string& incidents, const std::string& signs) {
    files(incidents, signs);
    return stop_lines();
  }
  // The line of a read with no status of its own: the stop's one line, on
  // the console and alone in the error log.
  std::string read_error(const std::string& incidents, const std::string& signs) {
    files(incidents, signs);
    m.units.close(Units::ERROR_LOG);
    m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
    t.console->written.clear();
    try {
      CHECK_TRAFFIC_EVENTS(m);
    } catch (const RunStopped& e) {
      m.units.flush_all();
      EXPECT_EQ(e.lines().size(), 1u);
      EXPECT_EQ(t.dir.lines("ErrorLog.dat"), e.lines());
      EXPECT_EQ(t.console->written, e.lines());
      return e.lines().empty() ? "" : e.lines().front();
    }
    ADD_FAILURE() << "the reload did not stop";
    return "";
  }

  // The event tables as the input reader leaves them for two incidents,
  // one started and saving its link's rate, and one sign.
  void tables_from_input() {
    m.NOOFINCIDENTS = 2;
    m.NOOFVMS = 1;
    ASSERT_TRUE(m.INCISTARTFLAG.allocate(2) && m.INCI.allocate(2, 4) && m.INCIL.allocate(2) &&
                m.INCILIST.allocate(2) && m.ITP.allocate(2));
    m.INCISTARTFLAG(1) = true;
    m.INCI(1, 4) = 1800.0f;
    m.INCIL(1) = 3;
    m.INCILIST(1) = 1;
    m.ITP(1) = 1;
    m.NOOFACTINCIDENTS = 1;
    ASSERT_TRUE(m.VMSTYPETWOPATH.allocate(1, 100) && m.VMSTYPE.allocate(1) &&
                m.VMS.allocate(1, 4) && m.VMS_START.allocate(1) && m.VMS_END.allocate(1));
    m.VMSTYPE(1) = 2;
    m.VMS(1, 1) = 1;
    m.VMSTYPETWOPATH(1, 1) = {12, 3};
  }
};

// "incident.dat": 12->13 from minute 10 to 40 at half capacity, and again
// from 50 to 60 taking the whole link. "vms.dat": a mandatory detour on
// 11->12 over 12, 13, 14 (its parameter 1 written as 37), a congestion
// warning on 12->14 at the edges of its ranges, an optional detour on 13->14
// whose single subpath node is 14.
const std::string kIncidents = "2\n12 13 10 40 0.5\n12,13,50,60,1.0\n";
const std::string kSigns =
    "3\n"
    "2 11 12 37 3 0 60\n12 13 14\n"
    "3 12 14 100 1\n 5.0 25.0\n"  // a sign record over two lines
    "4 13 14 0 1 0 30\n14\n";

TEST_F(Reload, RebuildsTheTablesFromTheFilesFirstRecords) {
  tables_from_input();
  files(kIncidents, kSigns);
  CHECK_TRAFFIC_EVENTS(m);

  ASSERT_EQ(m.NOOFINCIDENTS, 2);
  ASSERT_EQ(m.INCI.size(1), 2);
  ASSERT_EQ(m.INCI.size(2), 4);
  for (auto* a : {&m.INCIL, &m.INCILIST, &m.ITP}) ASSERT_EQ(a->size(1), 2);
  // Two incidents on one link are both kept, each with that link.
  EXPECT_EQ(m.INCIL(1), 3);
  EXPECT_EQ(m.INCIL(2), 3);
  EXPECT_EQ(m.INCI(1, 1), 10.0f);
  EXPECT_EQ(m.INCI(1, 2), 40.0f);
  EXPECT_EQ(m.INCI(1, 3), 0.5f);
  EXPECT_EQ(m.INCI(2, 1), 50.0f);
  EXPECT_EQ(m.INCI(2, 3), 1.0f);
  // Whatever had started in the input, nothing has now.
  EXPECT_EQ(m.NOOFACTINCIDENTS, 0);
  for (int32_t i = 1; i <= 2; ++i) {
    EXPECT_FALSE(m.INCISTARTFLAG(i));
    EXPECT_EQ(m.INCI(i, 4), 0.0f);
    EXPECT_EQ(m.INCILIST(i), 0);
    EXPECT_EQ(m.ITP(i), 0);
  }

  ASSERT_EQ(m.NOOFVMS, 3);
  ASSERT_EQ(m.VMS.size(1), 3);
  ASSERT_EQ(m.VMSTYPETWOPATH.size(1), 3);
  ASSERT_EQ(m.VMSTYPETWOPATH.size(2), 100);
  EXPECT_EQ(m.VMSTYPE(1), 2);
  EXPECT_EQ(m.VMS(1, 1), 1);
  EXPECT_EQ(m.VMS(1, 2), 100);  // whatever the file says
  EXPECT_EQ(m.VMS(1, 3), 3);
  EXPECT_EQ(m.VMS(1, 4), 0);
  EXPECT_EQ(m.VMSTYPETWOPATH(1, 1).SUBPATH_NODE, 12);
  EXPECT_EQ(m.VMSTYPETWOPATH(1, 1).SUBPATH_LINK, 3);  // 12->13
  EXPECT_EQ(m.VMSTYPETWOPATH(1, 2).SUBPATH_NODE, 13);
  EXPECT_EQ(m.VMSTYPETWOPATH(1, 2).SUBPATH_LINK, 4);  // 13->14
  EXPECT_EQ(m.VMSTYPETWOPATH(1, 3).SUBPATH_NODE, 14);
  EXPECT_EQ(m.VMSTYPETWOPATH(1, 3).SUBPATH_LINK, 0);  // the last position
  EXPECT_EQ(m.VMS_START(1), 0.0f);
  EXPECT_EQ(m.VMS_END(1), 60.0f);
  // The congestion warning at 100 percent and mode 1 is accepted as read.
  EXPECT_EQ(m.VMSTYPE(2), 3);
  EXPECT_EQ(m.VMS(2, 1), 5);
  EXPECT_EQ(m.VMS(2, 2), 100);
  EXPECT_EQ(m.VMS(2, 3), 1);
  EXPECT_EQ(m.VMS_START(2), 5.0f);
  EXPECT_EQ(m.VMS_END(2), 25.0f);
  EXPECT_EQ(m.VMSTYPETWOPATH(2, 1).SUBPATH_NODE, 0);
  // A one-node subpath has no link.
  EXPECT_EQ(m.VMS(3, 1), 4);
  EXPECT_EQ(m.VMS(3, 2), 100);
  EXPECT_EQ(m.VMSTYPETWOPATH(3, 1).SUBPATH_NODE, 14);
  EXPECT_EQ(m.VMSTYPETWOPATH(3, 1).SUBPATH_LINK, 0);

  // The reload repeats none of the input's warnings, and both files are
  // closed at the end of their part.
  m.units.flush_all();
  EXPECT_TRUE(t.dir.lines("Warning.dat").empty());
  EXPECT_TRUE(t.dir.lines("ErrorLog.dat").empty());
  EXPECT_FALSE(m.units.is_open(INCIDENT_UNIT));
  EXPECT_FALSE(m.units.is_open(VMS_UNIT));
}

TEST_F(Reload, ACountOfZeroLeavesOneZeroedEntryAndNoSubpaths) {
  tables_from_input();
  files("0\n", "0\n");
  CHECK_TRAFFIC_EVENTS(m);
  EXPECT_EQ(m.NOOFINCIDENTS, 0);
  EXPECT_EQ(m.NOOFACTINCIDENTS, 0);
  ASSERT_EQ(m.INCI.size(1), 1);
  EXPECT_EQ(m.INCI.size(2), 3);  // no column for a saved rate
  for (int32_t c = 1; c <= 3; ++c) EXPECT_EQ(m.INCI(1, c), 0.0f);
  ASSERT_EQ(m.INCISTARTFLAG.size(1), 1);
  EXPECT_FALSE(m.INCISTARTFLAG(1));
  for (auto* a : {&m.INCIL, &m.INCILIST, &m.ITP}) {
    ASSERT_EQ(a->size(1), 1);
    EXPECT_EQ((*a)(1), 0);
  }

  EXPECT_EQ(m.NOOFVMS, 0);
  EXPECT_FALSE(m.VMSTYPETWOPATH.allocated());
  ASSERT_EQ(m.VMSTYPE.size(1), 1);
  EXPECT_EQ(m.VMSTYPE(1), 0);
  ASSERT_EQ(m.VMS.size(1), 1);
  ASSERT_EQ(m.VMS.size(2), 4);
  for (int32_t c = 1; c <= 4; ++c) EXPECT_EQ(m.VMS(1, c), 0);
  EXPECT_EQ(m.VMS_START.size(1), 1);
  EXPECT_EQ(m.VMS_START(1), 0.0f);
  EXPECT_EQ(m.VMS_END(1), 0.0f);
}

// Tables the input never made are made by the reload alone.
TEST_F(Reload, MakesTheTablesWhenTheInputLeftNone) {
  files(kIncidents, kSigns);
  CHECK_TRAFFIC_EVENTS(m);
  EXPECT_EQ(m.INCIL(2), 3);
  EXPECT_EQ(m.VMS(3, 1), 4);
}

// Each reload connects the files afresh: a second one reads from the first
// record again, and reads what the file holds by then.
TEST_F(Reload, ASecondReloadReadsFromTheFirstRecordAgain) {
  files(kIncidents, kSigns);
  CHECK_TRAFFIC_EVENTS(m);
  CHECK_TRAFFIC_EVENTS(m);
  EXPECT_EQ(m.NOOFINCIDENTS, 2);
  EXPECT_EQ(m.INCIL(2), 3);
  EXPECT_EQ(m.NOOFVMS, 3);
  EXPECT_EQ(m.VMSTYPETWOPATH(1, 2).SUBPATH_LINK, 4);

  t.dir.write("incident.dat", "1\n11 12 5 15 0.25\n");
  t.dir.write("vms.dat", "1\n1 12 14 40 10 0 60\n");
  CHECK_TRAFFIC_EVENTS(m);
  ASSERT_EQ(m.INCIL.size(1), 1);
  EXPECT_EQ(m.INCIL(1), 1);
  EXPECT_EQ(m.INCI(1, 3), 0.25f);
  ASSERT_EQ(m.VMS.size(1), 1);
  EXPECT_EQ(m.VMSTYPE(1), 1);
  EXPECT_EQ(m.VMS(1, 1), 5);
  EXPECT_EQ(m.VMS(1, 2), 40);
  EXPECT_EQ(m.VMS(1, 3), 10);
  EXPECT_EQ(m.VMSTYPETWOPATH(1, 1).SUBPATH_NODE, 0);  // made afresh, zeroed
}

// Subpath pairs that no link joins, or that name no node at all, store link
// 0 without a report; a subpath of the full 100 positions is accepted.
TEST_F(Reload, SubpathPairsWithoutALinkStoreZero) {
  std::string hundred = "12";
  for (int k = 2; k <= 100; ++k) hundred += " 13";
  const std::string signs =
      "3\n"
      "2 11 12 0 3 0 60\n12 14 11\n"    // 12->14 is link 5, 14->11 none
      "4 11 12 0 2 0 60\n12 1000000\n"  // outside the node numbers
      "2 11 12 0 100 0 60\n" +
      hundred + "\n";
  files("0\n", signs);
  CHECK_TRAFFIC_EVENTS(m);
  EXPECT_EQ(m.VMSTYPETWOPATH(1, 1).SUBPATH_LINK, 5);
  EXPECT_EQ(m.VMSTYPETWOPATH(1, 2).SUBPATH_LINK, 0);
  EXPECT_EQ(m.VMSTYPETWOPATH(2, 1).SUBPATH_LINK, 0);
  EXPECT_EQ(m.VMSTYPETWOPATH(2, 2).SUBPATH_NODE, 1000000);
  EXPECT_EQ(m.VMSTYPETWOPATH(3, 1).SUBPATH_LINK, 3);
  EXPECT_EQ(m.VMSTYPETWOPATH(3, 2).SUBPATH_LINK, 0);  // 13->13
  EXPECT_EQ(m.VMSTYPETWOPATH(3, 100).SUBPATH_NODE, 13);
  m.units.flush_all();
  EXPECT_TRUE(t.dir.lines("ErrorLog.dat").empty());
}

// The reload leaves the travel-risk and speed-limit signs unchecked and the
// risk flag as the input set it.
TEST_F(Reload, RiskAndSpeedLimitSignsAreNotChecked) {
  const std::string signs = "2\n6 11 12 -5 50 0 60\n7 12 13 0 9 0 60\n";
  for (int32_t flag : {0, 1}) {
    m.RISKFLAG = flag;
    m.NOOFVSL = 0;
    files("0\n", signs);
    CHECK_TRAFFIC_EVENTS(m);
    EXPECT_EQ(m.RISKFLAG, flag);
    EXPECT_EQ(m.VMS(1, 2), -5);
    EXPECT_EQ(m.VMS(2, 3), 9);
    EXPECT_EQ(m.VMS(2, 1), 3);
  }
}

// The lines of the reload's own stops, in the order a sign is checked:
// type, subpath, type-3 ranges, then the sign's link.
TEST_F(Reload, StopsWithTheirLines) {
  const std::vector<std::string> incident_link = {" INPUT ERROR : incident data file",
                                                  " check the incident link",
                                                  " for incident number           2"};
  const std::vector<std::string> sign_link = {" INPUT ERROR : VMS data file", " check the VMS link",
                                              " for VMS number           2"};
  const std::vector<std::string> subpath = {" error in           2 th  VMS",
                                            " error in Type 2 VMS subpath specification"};
  const std::vector<std::string> percentage = {
      " Error in vms.dat type 3", " Check vms(i,2) for response percentage           2"};
  const std::vector<std::string> mode = {" Error in vms.dat type 3",
                                         " Diversion Mode shoule be either 1 or 0"};
  const std::string good_sign = "1 11 12 0 0 0 60\n";
  struct Case {
    const char* what;
    std::string incidents;
    std::string signs;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"incident against the only link's direction", "2\n11 12 0 1 1\n14 13 0 1 1\n", "0\n",
       incident_link},
      {"incident node outside the node numbers", "2\n11 12 0 1 1\n12 1000000 0 1 1\n", "0\n",
       incident_link},
      {"incident node 0", "2\n11 12 0 1 1\n0 12 0 1 1\n", "0\n", incident_link},
      {"sign on no link", "0\n", "2\n" + good_sign + "1 13 12 0 0 0 60\n", sign_link},
      {"sign node 0", "0\n", "2\n" + good_sign + "1 12 0 0 0 0 60\n", sign_link},
      {"sign node below the node numbers", "0\n", "2\n" + good_sign + "5 -3 12 0 0 0 60\n",
       sign_link},
      {"sign node above the node numbers", "0\n", "2\n" + good_sign + "5 12 1000000 0 0 0 60\n",
       sign_link},
      {"detour not starting at the sign's downstream node", "0\n",
       "2\n" + good_sign + "2 11 12 0 2 0 60\n13 14\n", subpath},
      {"optional detour, same message", "0\n", "2\n" + good_sign + "4 11 12 0 2 0 60\n13 14\n",
       subpath},
      {"detour of no nodes", "0\n", "2\n" + good_sign + "2 11 12 0 0 0 60\n\n", subpath},
      {"detour of a negative count", "0\n", "2\n" + good_sign + "4 11 12 0 -1 0 60\n12\n", subpath},
      {"detour of 101 nodes",
       "0\n",
       "2\n" + good_sign + "2 11 12 0 101 0 60\n12\n",
       {" INPUT ERROR : vms.dat subpath of VMS number           2 has more than 100 nodes:"
        "         101"}},
      // A detour is tested before its link.
      {"detour on no link, wrong subpath", "0\n", "2\n" + good_sign + "2 13 12 0 1 0 60\n13\n",
       subpath},
      {"response percentage 101", "0\n", "2\n" + good_sign + "3 12 13 101 1 0 60\n", percentage},
      {"response percentage -1", "0\n", "2\n" + good_sign + "3 12 13 -1 0 0 60\n", percentage},
      {"diversion mode 2", "0\n", "2\n" + good_sign + "3 12 13 100 2 0 60\n", mode},
      {"diversion mode -1", "0\n", "2\n" + good_sign + "3 12 13 0 -1 0 60\n", mode},
      // The ranges are tested before the link.
      {"type 3 on no link", "0\n", "2\n" + good_sign + "3 13 12 50 2 0 60\n", mode},
      {"sign type 0",
       "0\n",
       "2\n" + good_sign + "0 11 12 0 0 0 60\n",
       {" INPUT ERROR : vms.dat sign type           0 of VMS number           2 is not 1 to 7"}},
      {"sign type 8",
       "0\n",
       "2\n" + good_sign + "8 11 12 0 0 0 60\n",
       {" INPUT ERROR : vms.dat sign type           8 of VMS number           2 is not 1 to 7"}},
      {"negative incident count",
       "-1\n",
       "0\n",
       {" INPUT ERROR : incident.dat line           1 : number of incidents          -1 is "
        "negative or more than the file holds"}},
      {"incident count beyond the file",
       "2000000000\n11 12 0 1 1\n",
       "0\n",
       {" INPUT ERROR : incident.dat line           1 : number of incidents  2000000000 is "
        "negative or more than the file holds"}},
      {"negative sign count",
       "0\n",
       "\n-4\n",
       {" INPUT ERROR : vms.dat line           2 : number of signs          -4 is negative or "
        "more than the file holds"}},
      {"empty incident file",
       "",
       "0\n",
       {" Error! End-of-file while reading", " incident.dat        "}},
      {"empty sign file",
       "0\n",
       "",
       {" Error! End-of-file while reading", " vms.dat             "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(stops(c.incidents, c.signs), c.lines);
  }
}

TEST_F(Reload, AFileGoneSinceTheInputStopsWithItsOpenMessage) {
  files("0\n", "0\n");
  std::filesystem::remove(t.dir / "vms.dat");
  EXPECT_EQ(stop_lines(), std::vector<std::string>{" Error when opening vms.dat"});
  t.dir.write("vms.dat", "0\n");
  std::filesystem::remove(t.dir / "incident.dat");
  EXPECT_EQ(stop_lines(), std::vector<std::string>{" Error when opening incident.dat"});
}

// A count or record that cannot be read, or a file that ends before its
// count says, stops with a line naming the file and the line, on the
// console and in the error log.
TEST_F(Reload, UnreadableCountsAndRecordsStopNamingFileAndLine) {
  struct Case {
    std::string incidents;
    std::string signs;
    std::string line;
  };
  const Case cases[] = {
      {"two\n", "0\n", "Read error in incident.dat, line 1: expected the number of incidents"},
      {"2\n11 12 0 10 0.5\n", "0\n",
       "Read error in incident.dat, line 3: expected two node numbers, start, end and severity "
       "(the file ends first)"},
      {"1\n11 12 zero 10 0.5\n", "0\n",
       "Read error in incident.dat, line 2: expected two node numbers, start, end and severity"},
      {"0\n", "1.5\n", "Read error in vms.dat, line 1: expected the number of signs"},
      {"0\n", "2\n1 11 12 0 0 0 60\n",
       "Read error in vms.dat, line 3: expected sign type, two node numbers, two parameters, "
       "start and end (the file ends first)"},
      // a type beyond the 8-bit sign type is no number of that kind
      {"0\n", "1\n300 11 12 0 0 0 60\n",
       "Read error in vms.dat, line 2: expected sign type, two node numbers, two parameters, "
       "start and end"},
      {"0\n", "1\n2 11 12 0 3 0 60\n12 13\n",
       "Read error in vms.dat, line 4: expected 3 node numbers of the detour subpath (the file "
       "ends first)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(read_error(c.incidents, c.signs), c.line);
  }
}

// Each table's own allocation message, in the words of the reload.
TEST_F(Reload, AllocationFailuresNameTheirTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"INCISTARTFLAG", " allocate incistartflag error - insufficient memory"},
      {"INCI", " allocate inci error - insufficient memory"},
      {"INCIL", " allocate incil error - insufficient memory"},
      {"INCILIST", " allocate incilist error - insufficient memory"},
      {"ITP", " allocate itp error - insufficient memory"},
      {"VMSTYPETWOPATH", " allocate vmstypetwopath error - insufficient memory"},
      {"VMSTYPE", " allocate vmstype error - insufficient memory"},
      {"VMS", " allocate vms error - insufficient memory"},
      {"VMS_START", " allocate vms_start error - insufficient memory"},
      {"VMS_END", " allocate vms_end error - insufficient memory"},
  };
  for (const auto& [array, line] : cases) {
    SCOPED_TRACE(array);
    tables_from_input();
    m.fail_allocation = [name = std::string(array)](std::string_view a) { return a == name; };
    EXPECT_EQ(stops(kIncidents, kSigns), std::vector<std::string>{line});
    m.fail_allocation = nullptr;
    // the next case starts from the input's tables again
    m.INCISTARTFLAG.deallocate();
    m.INCI.deallocate();
    m.INCIL.deallocate();
    m.INCILIST.deallocate();
    m.ITP.deallocate();
    m.VMSTYPETWOPATH.deallocate();
    m.VMSTYPE.deallocate();
    m.VMS.deallocate();
    m.VMS_START.deallocate();
    m.VMS_END.deallocate();
  }
}

// Through the simulation run: the reload follows the input only in the
// event-reload run mode, which then skips the interval loop.
TEST(ReloadRun, OnlyTheEventReloadModeReloadsAfterTheInput) {
  for (int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    testing::DriverRun r;
    r.dir.write("incident.dat", "1\n12 13 10 40 0.5\n");
    r.dir.write("vms.dat", "1\n1 11 12 30 10 0 60\n");
    r.m().RUNMODE = mode;
    r.extra_input = [](Model& m) {
      testing::make_network(m, 4, {{1, 2}, {2, 1}, {2, 3}, {3, 4}, {2, 4}}, {5, 5, 5, 5, 5});
    };
    ASSERT_EQ(run_program(r.m()), 0);
    const auto& trace = r.m().call_trace;
    if (mode == 1) {
      ASSERT_TRUE(r.m().INCIL.allocated());
      EXPECT_EQ(r.m().INCIL(1), 3);
      EXPECT_EQ(r.m().VMS(1, 1), 1);
      // no interval was simulated
      EXPECT_EQ(std::count(trace.begin(), trace.end(), "CHECK_CONTROL_UPDATE"), 0);
    } else {
      // the stand-in input made no event tables and nothing reloaded them
      EXPECT_FALSE(r.m().INCIL.allocated());
      EXPECT_GT(std::count(trace.begin(), trace.end(), "CHECK_CONTROL_UPDATE"), 0);
    }
  }
}

}  // namespace
}  // namespace mervalton
