// Message signs and speed-limit tables on the network of event_fixture.h:
// a detour with its subpath links, a congestion warning at the edge of its
// ranges, a travel-risk sign, a speed-limit sign and its tables; then one
// mutation per fatal path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_stop.h"
#include "input/event_fixture.h"
#include "input/input_steps.h"
#include "input/input_tables_state.h"

namespace mervalton {
namespace {

using testing::TestModel;

// Feeds sign records and speed-limit tables to input_message_signs and checks either the stored
// tables or the log of the stop. The constructor sets both counts, opens the logs and builds the
// network; only then may read() write the input text and run the step. stop_lines() wraps read()
// for input that must end in RunStopped and hands back ErrorLog.dat. The count on the first line
// of each text repeats the one given to the constructor, so change the two together.
struct Signs {
  TestModel t;
  // Refers into t, so t has to stay declared above it: members are initialized in declaration
  // order.
  Model& m = t.m();
  Signs(int signs, int tables) {
    m.NOOFVMS = signs;
    m.NOOFVSL = tables;
    testing::open_logs(m);
    testing::build_network(m);
  }
  void read(const std::string& vms, const std::string& vsl = "") {
    testing::put_after_counts(t, VMS_UNIT, "vms.dat", vms);
    // With a table count of 0 no vsl.dat is written and the vsl argument is ignored, which is how
    // the "no tables" row reaches its message.
    if (m.NOOFVSL > 0) testing::put_after_counts(t, VSL_UNIT, "vsl.dat", vsl);
    input_message_signs(m);
  }
  std::vector<std::string> stop_lines(const std::string& vms, const std::string& vsl = "") {
    // EXPECT_THROW, since the ASSERT form returns without a value and does not compile in a
    // function that returns one. If nothing is thrown, the log is still returned for the caller to
    // compare.
    EXPECT_THROW(read(vms, vsl), RunStopped);
    // The lines are read back from the file on disk, so buffered output has to be written out
    // first.
    m.units.flush_all();
    return t.dir.lines("ErrorLog.dat");
  }
};

// A record holds type, upstream node, downstream node, two parameters, start and end. The first
// sign is type 2 on 10 -> 20, with 3 as its node count and the nodes on the next line.
const std::string kSigns =
    "4\n"
    "2 10 20 0 3 0.0 60.0\n20 30 40\n"  // mandatory detour 20 -> 30 -> 40
    "3 30 20 100 1\n 5.0 25.0\n"        // a sign record over two lines
    "6 40 20 0 50 0 90\n"
    "7 20 30 0 2 10 20\n";
// Table 1 has two lines of seven values, the last being the speed (10, then 20); table 2 has none.
const std::string kTables = "2\n0 2\n10 5 0 1 0 0 10\n5 0 1 2 0 0 20\n0.0 0\n";

TEST(MessageSigns, ReadsSignsSubpathsAndTables) {
  Signs s(4, 2);
  s.read(kSigns, kTables);
  Model& m = s.m;
  EXPECT_EQ(m.VMSTYPE(1), 2);
  EXPECT_EQ(m.VMS(1, 1), 1);    // link 10 -> 20
  EXPECT_EQ(m.VMS(1, 2), 100);  // detours always take their parameter 1 as 100
  EXPECT_EQ(m.VMS(1, 3), 3);
  // Each subpath node is stored with the link to the next node; the last one, 40, has no next node
  // and gets link 0.
  EXPECT_EQ(m.VMSTYPETWOPATH(1, 1).SUBPATH_NODE, 20);
  EXPECT_EQ(m.VMSTYPETWOPATH(1, 1).SUBPATH_LINK, 3);  // 20 -> 30
  EXPECT_EQ(m.VMSTYPETWOPATH(1, 2).SUBPATH_LINK, 7);  // 30 -> 40
  EXPECT_EQ(m.VMSTYPETWOPATH(1, 3).SUBPATH_NODE, 40);
  EXPECT_EQ(m.VMSTYPETWOPATH(1, 3).SUBPATH_LINK, 0);
  EXPECT_EQ(m.VMS(2, 1), 6);
  EXPECT_EQ(m.VMS_START(2), 5.0f);
  EXPECT_EQ(m.VMS_END(2), 25.0f);
  EXPECT_EQ(m.RISKFLAG, 1);  // a risk factor of 0 is accepted
  EXPECT_EQ(m.VMS(4, 1), 3);
  EXPECT_EQ(m.VSL_NUM_LINE(1), 2);
  EXPECT_EQ(m.VSL_V_U(1, 1), 10.0f);
  EXPECT_EQ(m.VSL_V_L(1, 1), 5.0f);
  EXPECT_EQ(m.VSL_R_U(1, 2), 2.0f);
  EXPECT_EQ(m.VSL_SPEED(1, 2), 20.0f);
  EXPECT_EQ(m.VSL_NUM_LINE(2), 0);
}

TEST(MessageSigns, ASecondRunReadsTheSameSigns) {
  Signs s(4, 2);
  s.read(kSigns, kTables);
  const int first_link = s.m.VMS(4, 1);
  // Cleared so that the values checked below must come from the second read. The 100 is not in the
  // file, whose record says 0, so the step has to set it again on each run.
  s.m.VMS.fill(0);
  s.read(kSigns, kTables);
  EXPECT_EQ(s.m.VMS(4, 1), first_link);
  EXPECT_EQ(s.m.VMS(1, 2), 100);
}

// The second record is the near side of a limit: 40 with -99 passes here, while 40 with -100 is
// the "raise to a stop" row of FatalPaths.
TEST(MessageSigns, SpeedAdvicePercentagesThatKeepTheLinkMovingAreAccepted) {
  // Reduce mode caps its cut at 99 % when it acts; raise mode may cut by
  // less than 100 %.
  for (const char* rec :
       {"1 10 20 -40 -100 0 60\n", "1 10 20 40 -99 0 60\n", "1 10 20 0 150 0 60\n"}) {
    SCOPED_TRACE(rec);
    Signs s(1, 0);
    EXPECT_NO_THROW(s.read(std::string("1\n") + rec));
  }
}

// Every row gets its own model, because a stop ends the run and a shared log would mix the
// messages.
TEST(MessageSigns, FatalPaths) {
  struct Row {
    const char* name;
    int tables;
    std::string vms;
    std::string vsl;
    // The whole expected content of ErrorLog.dat, so an extra line fails the row as a missing one
    // does.
    std::vector<std::string> log;
  };
  const std::string one = "1\n";
  // Limits are tried just past their edge: 101 nodes against 100, response 101 and -1, table 2 of
  // 1, 11 table lines against 10. The 101-node record supplies a single node, so its message
  // depends on the count being checked before the nodes are read.
  const std::vector<Row> rows = {
      {"subpath start",
       0,
       one + "2 10 20 0 2 0 60\n30 40\n",
       "",
       {free_line("error in", 1, "th  VMS"), "error in Type 2 VMS subpath specification"}},
      {"empty optional detour",
       0,
       one + "4 10 20 0 0 0 60\n\n",
       "",
       {free_line("error in", 1, "th  VMS"), "error in Type 2 VMS subpath specification"}},
      {"subpath too long",
       0,
       one + "2 10 20 0 101 0 60\n20\n",
       "",
       {" INPUT ERROR : vms.dat subpath of VMS number           1 has more than 100 nodes:         "
        "101"}},
      // A detour goes on along the stored path entered over its last link.
      {"detour of one node",
       0,
       one + "2 10 20 0 1 0 60\n20\n",
       "",
       {" INPUT ERROR : vms.dat subpath of VMS number           1 has fewer than 2 nodes:          "
        " 1"}},
      {"last two nodes not joined",
       0,
       one + "4 10 20 0 3 0 60\n20 40 30\n",
       "",
       {" INPUT ERROR : vms.dat subpath of VMS number           1 ends with two nodes that no link "
        "joins"}},
      {"response above 100",
       0,
       one + "3 10 20 101 1 0 60\n",
       "",
       {"Error in vms.dat type 3", free_line("Check vms(i,2) for response percentage", 1)}},
      {"response below 0",
       0,
       one + "3 10 20 -1 1 0 60\n",
       "",
       {"Error in vms.dat type 3", free_line("Check vms(i,2) for response percentage", 1)}},
      {"diversion mode",
       0,
       one + "3 10 20 50 2 0 60\n",
       "",
       {"Error in vms.dat type 3", "Diversion Mode shoule be either 1 or 0"}},
      {"risk factor",
       0,
       one + "6 10 20 -1 0 0 60\n",
       "",
       {"Error in vms.dat type 6", free_line("Check vms(i,2) for weather VMS type", 1)}},
      // A raise of 100 % or more off the speed stops or reverses the link.
      {"raise to a stop",
       0,
       one + "1 10 20 40 -100 0 60\n",
       "",
       {"Error in vms.dat type 1", free_line("Check vms(i,3) for speed advisory percentage", 1)}},
      // a negative second factor would lower link costs below travel time
      {"second risk factor",
       0,
       one + "6 10 20 5 -1 0 60\n",
       "",
       {"Error in vms.dat type 6", free_line("Check vms(i,3) for weather VMS type", 1)}},
      {"no tables",
       0,
       one + "7 10 20 0 1 0 60\n",
       "",
       {"Error in vms.dat type 7", "Please specify look-up table in vsl.dat"}},
      {"table number above",
       1,
       one + "7 10 20 0 2 0 60\n",
       "1\n0 0\n",
       {"Error in vms.dat type 7"}},
      {"table number 0", 1, one + "7 10 20 0 0 0 60\n", "1\n0 0\n", {"Error in vms.dat type 7"}},
      {"no sign link",
       0,
       one + "1 10 40 55 10 0 60\n",
       "",
       {"INPUT ERROR : VMS data file", "check the VMS link", free_line("for VMS number", 1)}},
      {"sign node out of range",
       0,
       one + "1 10 1000000 55 10 0 60\n",
       "",
       {"INPUT ERROR : VMS data file", "check the VMS link", free_line("for VMS number", 1)}},
      {"table too long",
       1,
       one + "7 10 20 0 1 0 60\n",
       "1\n0 11\n" + std::string(11 * 14, '1'),
       {"INPUT ERROR: VSL look-up table", "# of lines for one table exceeds 10"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Signs s(1, row.tables);
    EXPECT_EQ(s.stop_lines(row.vms, row.vsl), row.log);
  }
  // the second sign's nodes are joined only the other way (30 -> 40)
  Signs s(2, 0);
  // The first sign's link 20 -> 40 exists, so the message must carry number 2; in the rows above,
  // with one sign each, the number could only be 1.
  EXPECT_EQ(s.stop_lines("2\n1 20 40 0 0 0 60\n1 40 30 0 0 0 60\n"),
            (std::vector<std::string>{"INPUT ERROR : VMS data file", "check the VMS link",
                                      free_line("for VMS number", 2)}));
}

// The accepting side of the "table too long" row. Line i carries speed i, so finding 10 in slot 10
// shows that the last line was stored in its own place.
TEST(MessageSigns, ATableOfTenLinesIsAccepted) {
  Signs s(1, 1);
  std::string lines;
  for (int i = 1; i <= 10; ++i) lines += "1 2 3 4 5 6 " + std::to_string(i) + "\n";
  s.read("1\n7 10 20 0 1 0 60\n", "1\n0 10\n" + lines);
  EXPECT_EQ(s.m.VSL_SPEED(1, 10), 10.0f);
}

}  // namespace
}  // namespace mervalton
