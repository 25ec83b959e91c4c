// The storage life cycle over runs: which arrays each constructor makes,
// which survive the release at the end of a run, what a later run finds,
// and the exact line an allocation failure writes.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/run_stop.h"
#include "model/linklist.h"
#include "model/record_lists.h"
#include "storage_fixture.h"

namespace mervalton {
namespace {

using testing::construct_all;
using testing::open_run_units;
using testing::set_small_counts;
using testing::TestModel;

// Follows the storage through several runs of one model: construct, release, construct again. Two
// name tables divide the arrays into those released at the end of a run and those kept from the
// first run, and a third table fixes the order of allocation. The tests write marks into arrays,
// pass through a release and look for the marks in the next run. A hook on the model either
// records the names being allocated or makes one chosen array fail, so that its exact message can
// be compared. ITERATION has to be set before constructing, as it tells the constructors whether
// first-run storage already exists.
struct Named {
  const char* name;
  // Takes the model as an argument, so one shared table serves the separate model of each test.
  std::function<bool(const Model&)> allocated;
};
// Turns a member name into its text and a test of its allocation. The text must equal the name the
// constructors hand to fail_allocation, since the order test below compares the two; renaming a
// member therefore changes both together or breaks that test.
#define ARR(X)                                         \
  Named {                                              \
#X, [](const Model& m) { return m.X.allocated(); } \
  }

// Made in every run and released at its end (the message signs while no
// travel-risk sign exists, the speed-limit tables while tables exist).
const std::vector<Named>& every_run_arrays() {
  // Membership depends on the fixture counts. The speed-limit tables belong here because the
  // fixture asks for 2 of them; with a count of 0 they would not be made and the first-run check
  // would fail. TRANLINK_ARRAY, the linked lists and the impact records are left out, and the
  // tests deal with them by name.
  static const std::vector<Named> v = {
      ARR(NODE),
      ARR(IZONE),
      ARR(ICONZONE),
      ARR(STAY_IN_GREEN),
      ARR(DUAL_ENTRY),
      ARR(LEAD_FLAG),
      ARR(DUAL_ENTRY_ACT),
      ARR(CALL_FOR_SERVICE),
      ARR(DUAL_OFFSET),
      ARR(NSIGN),
      ARR(ISEL),
      ARR(BAY),
      ARR(BAYR),
      ARR(OPP_LANE),
      ARR(OPP_LINKP),
      ARR(OPP_LINKS),
      ARR(LGRADE),
      ARR(LINK_DETECTOR),
      ARR(MOVEMENT),
      ARR(GCRATIO),
      ARR(TOTAL_COUNT),
      ARR(GREEN),
      ARR(OPENALTY),
      ARR(SIGNALPREVENTBACK),
      ARR(GEOPREVENTBACK),
      ARR(LINK_ENTRY_TIME),
      ARR(ENTRY_SERVICE),
      ARR(ENTRYRATE),
      ARR(INENTRY),
      ARR(LOADWEIGHT),
      ARR(LOADWEIGHTID),
      ARR(VOLUME),
      ARR(VEHICLE_QUEUE),
      ARR(VEHICLE_QUEUE_PCE),
      ARR(TRUCKPCT),
      ARR(NOUT),
      ARR(NPAR),
      ARR(NTRUCK),
      ARR(NPAROLD),
      ARR(TURNVEH),
      ARR(TURNVEHSO),
      ARR(C),
      ARR(V),
      ARR(CTMP),
      ARR(VTMP),
      ARR(RIGHT_CAPACITY),
      ARR(LEFT_CAPACITY),
      ARR(MAXFLOWRATE),
      ARR(MAXFLOWRATEORIG),
      ARR(INPUT_FLOW_RATE_ORIG),
      ARR(SATFLOWRATE),
      ARR(OUTFLOW),
      ARR(OUTLEFT),
      ARR(DELAYSTEP),
      ARR(OUTFLOW2),
      ARR(DELAYLEFT),
      ARR(AVEOUTFLOW),
      ARR(AVEOUTLEFT),
      ARR(ACCUVOL),
      ARR(LINKVOLUME),
      ARR(STOPCAP4W),
      ARR(STOPCAP2W),
      ARR(STOPCAP2WIND),
      ARR(YIELDCAP),
      ARR(YIELDCAPIND),
      ARR(CAPACITY),
      ARR(CAPTOT),
      ARR(NLANES),
      ARR(XL),
      ARR(ORIGINAL_XL),
      ARR(LGENERATIONFLAG),
      ARR(MAXDEN_L),
      ARR(CMAX),
      ARR(MGREENS),
      ARR(FLOWMODELNUM),
      ARR(FLOWMODELTYPE),
      ARR(VFADJUST),
      ARR(SPEEDLIMIT),
      ARR(SPEEDLIMIT_ORG),
      ARR(LINKWAF),
      ARR(VLG),
      ARR(VLG_VHCID),
      ARR(NMOV),
      ARR(PARTOTAL),
      ARR(NTRYQ),
      ARR(STATMPT),
      ARR(INTOO),
      ARR(IGENZONE),
      ARR(EXPGEN),
      ARR(TMP30),
      ARR(TMP31),
      ARR(TMP32),
      ARR(TMP33),
      ARR(TMP34),
      ARR(TMP35),
      ARR(TMP36),
      ARR(TMP37),
      ARR(TMP38),
      ARR(TMP39),
      ARR(LINFREE),
      ARR(KGPOINT),
      ARR(DYNPCE),
      ARR(GRDIND),
      ARR(ORIGINLINKINDEX),
      ARR(LENIND),
      ARR(TOTALLINKLENPERZONE),
      ARR(NOOFCONSPERZONE),
      ARR(CONNOINZONE),
      ARR(ZDEM),
      ARR(ZFDEM),
      ARR(ZFDEMT),
      ARR(ZFDEMH),
      ARR(ZTDEMGEN),
      ARR(ZTDEMGENT),
      ARR(EXPGENZT),
      ARR(ZDEMT),
      ARR(ZTDEMGENH),
      ARR(EXPGENZH),
      ARR(ZDEMH),
      ARR(EXPGENZ),
      ARR(BEGINT),
      ARR(BEGINTT),
      ARR(BEGINTH),
      ARR(STRTSIG),
      ARR(DECISIONNUM),
      ARR(SWITCHNUM),
      ARR(GRADEBPNT),
      ARR(LENGTHBPNT),
      ARR(TRUCKBPNT),
      ARR(PCE),
      ARR(VMSTYPETWOPATH),
      ARR(VMSTYPE),
      ARR(VMS),
      ARR(VMS_START),
      ARR(VMS_END),
      ARR(VSL_NUM_LINE),
      ARR(VSL_V_L),
      ARR(VSL_V_U),
      ARR(VSL_R_L),
      ARR(VSL_R_U),
      ARR(VSL_S_L),
      ARR(VSL_S_U),
      ARR(VSL_SPEED),
      ARR(RAMP_PAR),
      ARR(RAMP_START),
      ARR(RAMP_END),
      ARR(DETECTOR),
      ARR(DETECTOR_LENGTH),
      ARR(DETECTOR_RAMP),
      ARR(DET_LINK),
      ARR(OCCUP),
      ARR(INCISTARTFLAG),
      ARR(INCI),
      ARR(INCIL),
      ARR(INCILIST),
      ARR(ITP),
      ARR(WORKZONE),
      ARR(WZSTARTFLAG),
      ARR(NOTIN),
      ARR(TLEFT),
      ARR(TQWAIT),
      ARR(QFLAG),
      ARR(NEXLINK),
      ARR(TOCROSS),
      ARR(MTNUM),
      ARR(REMAINDWELL),
      ARR(DESTVISIT),
      ARR(HOVFLAG),
      ARR(HOTFLAG),
      ARR(DECISION),
      ARR(SWITCH),
      ARR(TTSTOP),
      ARR(TTILNOW),
      ARR(DISTANS),
  };
  return v;
}

// Made in the first run only and never released.
const std::vector<Named>& first_run_arrays() {
  // Kept storage does not mean kept contents: ATIME is in this table, yet a later run finds it
  // zeroed. LINKINDEX_OBS and CCA_SCALE are missing because the fixture's run mode does not make
  // them.
  static const std::vector<Named> v = {
      ARR(BACKPOINTR),
      ARR(NODENUM),
      ARR(IDNUM),
      ARR(CONNECTIVITY),
      ARR(LINK_IDEN),
      ARR(BACKTOFORLINK),
      ARR(SIGNALPREVENTFOR),
      ARR(GEOPREVENTFOR),
      ARR(UNODEOFBACKLINK),
      ARR(TTIMEOFBACKLINK),
      ARR(FORTOBACKLINK),
      ARR(S),
      ARR(IDNOD),
      ARR(PENALTY),
      ARR(MOVEIN),
      ARR(MOVE),
      ARR(UTURNFLAG),
      ARR(IUNOD),
      ARR(INLINK),
      ARR(LLINK),
      ARR(TOPOCONT),
      ARR(NOOFGENLINKSPERZONE),
      ARR(LINKNOINZONE),
      ARR(DESTINATION),
      ARR(ORIGIN),
      ARR(MASTERDEST),
      ARR(ATIME),
      ARR(ITAG),
      ARR(ISEC),
      ARR(STIME),
      ARR(JDEST),
      ARR(JORIGIN),
      ARR(NNPATH),
      ARR(IUSERPATH),
      ARR(LT),
      ARR(XPAR),
      ARR(ICURRNT),
      ARR(JIPICK),
      ARR(IOC),
      ARR(INFO),
      ARR(RIBF),
      ARR(COMPLIANCE),
      ARR(VEHCLASS),
      ARR(VEHCLASS2),
      ARR(NOOFINTDST),
      ARR(INTDESTZONE),
      ARR(INTDESTPATH),
      ARR(INTDESTDWELL),
      ARR(NOBUSNODE),
      ARR(BUSID),
      ARR(BUSLINK),
      ARR(NGENBUS),
      ARR(BUSTIME),
      ARR(BUSSTART),
      ARR(BUSDWELL),
  };
  return v;
}
#undef ARR

// Splits at blanks, so that the widths in VehImpact.dat do not matter.
std::vector<std::string> tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// One model taken through successive runs. Setup opens the files and sets the counts but
// constructs nothing, so a test can still choose RUNMODE, MAXITERATIONS or the allocation hook
// before the first run.
struct RunFixture : ::testing::Test {
  TestModel t;
  Model& m = t.m();
  void SetUp() override {
    open_run_units(m);
    set_small_counts(m);
  }
  // Releases the storage and closes both files, after which they can be read or opened again by
  // the next run. Which arrays go depends on the state at the time of the call: ITERATION against
  // MAXITERATIONS decides on the impact records, and RISKFLAG on the message signs.
  void end_run() {
    DEALLOCATE_KOLT(m);
    m.units.close_all();
  }
  // Starts a later run over the same model. The counts are not reset, so whatever a test changed
  // since the last run is what the constructors see. The files stay open on return, and also when
  // construction stops the run, so the caller closes them.
  void next_run(int32_t iteration) {
    // Must precede construct_all: with the iteration still at its first value the constructors
    // would ask again for arrays that are still there, and stop.
    m.ITERATION = iteration;
    open_run_units(m);
    construct_all(m);
  }
};

// Allocation order of the first run with every feature present: the five
// constructors in the input reader's order, each array in its table order.
const std::vector<std::string> kFirstRunOrder = {
    "NOOFGENLINKSPERZONE",
    "ZDEM",
    "ZFDEM",
    "ZFDEMT",
    "ZFDEMH",
    "ZTDEMGEN",
    "ZTDEMGENT",
    "EXPGENZT",
    "ZDEMT",
    "ZTDEMGENH",
    "EXPGENZH",
    "ZDEMH",
    "TOTALLINKLENPERZONE",
    "EXPGENZ",
    "VMSTYPETWOPATH",
    "VMSTYPE",
    "VMS",
    "VMS_START",
    "VMS_END",
    "VSL_NUM_LINE",
    "VSL_V_L",
    "VSL_V_U",
    "VSL_R_L",
    "VSL_R_U",
    "VSL_S_L",
    "VSL_S_U",
    "VSL_SPEED",
    "RAMP_PAR",
    "RAMP_START",
    "RAMP_END",
    "DETECTOR",
    "DETECTOR_LENGTH",
    "DETECTOR_RAMP",
    "DET_LINK",
    "OCCUP",
    "INCISTARTFLAG",
    "INCI",
    "INCIL",
    "INCILIST",
    "ITP",
    "WORKZONE",
    "WZSTARTFLAG",
    "DESTINATION",
    "ORIGIN",
    "MASTERDEST",
    "BEGINT",
    "BEGINTT",
    "BEGINTH",
    "STRTSIG",
    "DECISIONNUM",
    "SWITCHNUM",
    "LINKNOINZONE",
    "NOOFCONSPERZONE",
    "CONNOINZONE",
    "GRADEBPNT",
    "LENGTHBPNT",
    "TRUCKBPNT",
    "PCE",
    "NODE",
    "IZONE",
    "ICONZONE",
    "BACKPOINTR",
    "NODENUM",
    "IDNUM",
    "STAY_IN_GREEN",
    "DUAL_ENTRY",
    "LEAD_FLAG",
    "DUAL_ENTRY_ACT",
    "CALL_FOR_SERVICE",
    "DUAL_OFFSET",
    "NSIGN",
    "LINKINDEX_OBS",
    "CCA_SCALE",
    "CONNECTIVITY",
    "LINK_IDEN",
    "BACKTOFORLINK",
    "MOVEMENT",
    "BAY",
    "BAYR",
    "RIGHT_CAPACITY",
    "OPENALTY",
    "LINK_ENTRY_TIME",
    "ENTRY_SERVICE",
    "ENTRYRATE",
    "INENTRY",
    "GCRATIO",
    "OPP_LANE",
    "OPP_LINKP",
    "OPP_LINKS",
    "VOLUME",
    "VEHICLE_QUEUE",
    "VEHICLE_QUEUE_PCE",
    "OUTFLOW",
    "OUTLEFT",
    "TRUCKPCT",
    "LEFT_CAPACITY",
    "TOTAL_COUNT",
    "GREEN",
    "STOPCAP4W",
    "STOPCAP2W",
    "STOPCAP2WIND",
    "YIELDCAP",
    "YIELDCAPIND",
    "MAXFLOWRATE",
    "MAXFLOWRATEORIG",
    "INPUT_FLOW_RATE_ORIG",
    "SATFLOWRATE",
    "LGRADE",
    "LINK_DETECTOR",
    "LOADWEIGHT",
    "LOADWEIGHTID",
    "DELAYSTEP",
    "OUTFLOW2",
    "DELAYLEFT",
    "AVEOUTFLOW",
    "AVEOUTLEFT",
    "ACCUVOL",
    "LINKVOLUME",
    "SIGNALPREVENTBACK",
    "SIGNALPREVENTFOR",
    "GEOPREVENTFOR",
    "GEOPREVENTBACK",
    "NOUT",
    "NPAR",
    "NTRUCK",
    "NPAROLD",
    "TURNVEH",
    "TURNVEHSO",
    "C",
    "V",
    "CTMP",
    "VTMP",
    "CAPACITY",
    "CAPTOT",
    "NLANES",
    "XL",
    "ORIGINAL_XL",
    "LGENERATIONFLAG",
    "MAXDEN_L",
    "CMAX",
    "MGREENS",
    "FLOWMODELNUM",
    "FLOWMODELTYPE",
    "VFADJUST",
    "SPEEDLIMIT",
    "SPEEDLIMIT_ORG",
    "LINKWAF",
    "VLG",
    "VLG_VHCID",
    "NMOV",
    "PARTOTAL",
    "NTRYQ",
    "STATMPT",
    "INTOO",
    "IGENZONE",
    "EXPGEN",
    "TMP30",
    "TMP31",
    "TMP32",
    "TMP33",
    "TMP34",
    "TMP35",
    "TMP36",
    "TMP37",
    "TMP38",
    "TMP39",
    "UNODEOFBACKLINK",
    "TTIMEOFBACKLINK",
    "FORTOBACKLINK",
    "S",
    "IDNOD",
    "PENALTY",
    "MOVEIN",
    "MOVE",
    "UTURNFLAG",
    "IUNOD",
    "INLINK",
    "LLINK",
    "TOPOCONT",
    "LINFREE",
    "KGPOINT",
    "LINKVEHLIST",
    "ENTQUEVEHLIST",
    "TRIPCHAINLIST",
    "DYNPCE",
    "GRDIND",
    "ORIGINLINKINDEX",
    "LENIND",
    "ISEL",
    "REMAINDWELL",
    "HOVFLAG",
    "HOTFLAG",
    "DESTVISIT",
    "DECISION",
    "SWITCH",
    "TTSTOP",
    "TTILNOW",
    "NOTIN",
    "TLEFT",
    "TQWAIT",
    "MTNUM",
    "DISTANS",
    "QFLAG",
    "NEXLINK",
    "TOCROSS",
    "ATIME",
    "NNPATH",
    "NOOFINTDST",
    "INTDESTZONE",
    "INTDESTPATH",
    "INTDESTDWELL",
    "IUSERPATH",
    "LT",
    "IOC",
    "ITAG",
    "ISEC",
    "INFO",
    "RIBF",
    "COMPLIANCE",
    "STIME",
    "XPAR",
    "ICURRNT",
    "JDEST",
    "JORIGIN",
    "JIPICK",
    "VEHCLASS",
    "VEHCLASS2",
    "NOBUSNODE",
    "BUSID",
    "BUSLINK",
    "NGENBUS",
    "BUSTIME",
    "BUSSTART",
    "BUSDWELL",
    "IMPACTTYPE",
    "WZMODE",
    "INCIMODE",
};

TEST_F(RunFixture, ArraysAreMadeInTableOrderAndLaterRunsSkipFirstRunStorage) {
  // The hook may be told names outside the table; this set filters them out, so that the
  // comparison is about the listed arrays alone.
  std::set<std::string> known(kFirstRunOrder.begin(), kFirstRunOrder.end());
  std::vector<std::string> made;
  // Used here purely to listen: returning false lets the allocation go ahead. Names are appended
  // as they come, so the recorded list carries both the order and any repetition.
  m.fail_allocation = [&](std::string_view name) {
    if (known.count(std::string(name))) made.emplace_back(name);
    return false;
  };
  // Needed for LINKINDEX_OBS and CCA_SCALE, which are in the expected order but are not made in
  // the fixture's run mode.
  m.RUNMODE = 1;
  m.MAXITERATIONS = 2;
  construct_all(m);
  // Compares whole lists, so an array asked for twice fails as surely as one out of place. WZMODE
  // and INCIMODE must each be reported once, although their marks exist for all 15 vehicles.
  EXPECT_EQ(made, kFirstRunOrder);

  // Back to the plain run mode, in which the later run is expected to ask for neither
  // LINKINDEX_OBS nor CCA_SCALE.
  m.RUNMODE = 0;
  end_run();
  // Drops the names of the first run; the hook is still installed and goes on recording into the
  // same list.
  made.clear();
  next_run(1);
  // Names that a later run must not ask for but that first_run_arrays does not hold: the impact
  // records with their two kinds of marks, which outlive the release, and the two arrays tied to
  // the run mode.
  std::set<std::string> first_run = {"IMPACTTYPE", "WZMODE", "INCIMODE", "LINKINDEX_OBS",
                                     "CCA_SCALE"};
  for (const Named& a : first_run_arrays()) first_run.insert(a.name);
  std::vector<std::string> expected;
  // Walks the ordered table instead of the set, so what is left keeps its order. The three
  // linked-list heads LINKVEHLIST, ENTQUEVEHLIST and TRIPCHAINLIST stay in, so they are expected
  // to be made anew in each run.
  for (const std::string& n : kFirstRunOrder)
    if (!first_run.count(n)) expected.push_back(n);
  EXPECT_EQ(made, expected);
}

TEST_F(RunFixture, FirstRunMakesEveryArrayAndTheReleaseKeepsOnlyFirstRunStorage) {
  // The release below happens at iteration 0, before the last iteration, and so must leave the
  // impact records in place.
  m.MAXITERATIONS = 2;
  construct_all(m);
  for (const Named& a : every_run_arrays()) EXPECT_TRUE(a.allocated(m)) << a.name;
  for (const Named& a : first_run_arrays()) EXPECT_TRUE(a.allocated(m)) << a.name;
  EXPECT_TRUE(m.IMPACTTYPE.allocated());
  // Not made because RUNMODE was left alone; the order test sets it to 1 to get these two.
  EXPECT_FALSE(m.LINKINDEX_OBS.allocated());
  EXPECT_FALSE(m.CCA_SCALE.allocated());
  // One list per link, the fixture having 8.
  EXPECT_EQ(m.TRANLINK_ARRAY.size(), 8);

  end_run();
  for (const Named& a : every_run_arrays()) EXPECT_FALSE(a.allocated(m)) << a.name;
  for (const Named& a : first_run_arrays()) EXPECT_TRUE(a.allocated(m)) << a.name;
  // Kept for the report of the last run.
  EXPECT_TRUE(m.IMPACTTYPE.allocated());
  // The per-link lists go with the run, while the path lists of vehicles and buses stay: later
  // runs still read the paths stored in the first.
  EXPECT_FALSE(m.TRANLINK_ARRAY.allocated());
  EXPECT_TRUE(m.VHCATT_ARRAY.allocated());
  EXPECT_TRUE(m.BUSATT_ARRAY.allocated());
}

TEST_F(RunFixture, SecondRunKeepsFirstRunValuesAndStartsEveryRunArraysAfresh) {
  // Keeps the coming release from being that of the last iteration, so the mark put into
  // IMPACTTYPE can be looked for afterwards.
  m.MAXITERATIONS = 2;
  construct_all(m);
  // What the first run and the assignment leave behind.
  m.IDNUM(500) = 3;
  m.BACKPOINTR(1) = 7;
  m.LINK_IDEN(1) = 5;
  // The marks differ from the starting values, otherwise a fresh array would look like a kept one.
  // CONNECTIVITY and GEOPREVENTFOR start at 1, so their mark is 0.
  m.CONNECTIVITY(2, 3) = 0;
  m.GEOPREVENTFOR(1, 1) = 0;
  m.S(4) = 0.25f;
  m.NOOFGENLINKSPERZONE(1) = 2;
  m.STIME(3) = 1.5f;
  // ATIME is the odd one in this group: its storage survives, but the value is expected to be gone
  // in the next run.
  m.ATIME(3) = 9.5f;
  m.ISEC(2) = 4;
  m.BUSLINK(1) = 6;
  m.IMPACTTYPE(2).INCIMODE(1) = 2;
  // Stores 7 for vehicle 1 at position 3, first attribute. The path lists are not part of the name
  // tables, so their survival is checked through this value.
  VHCATT_INSERT(m, 1, 3, 1, 7.0f);
  // What this run's simulation leaves behind.
  m.VOLUME(1) = 9;
  // From here on the marks go into arrays that are released. Again each one differs from its
  // starting value, such as 100 against 250 here and 0.5 against 1 for the last link and column of
  // LINKWAF.
  m.MAXDEN_L(1) = 100;
  m.LINKWAF(8, 18) = 0.5f;
  // The counterpart of the GEOPREVENTFOR mark above. Both start at 1 and both are set to 0, yet
  // this one must return to 1 while the other stays 0, because they belong to different tables.
  m.GEOPREVENTBACK(1, 1) = 0;
  m.INENTRY(2) = 4;
  m.SWITCH(1) = -5;
  m.MTNUM(1) = 2.0f;
  m.DESTVISIT(1) = 2;
  m.ZDEM(1, 2) = 4.0f;
  m.NODE(1, 1) = 7;
  // P is counted from 0, unlike the 1-based arrays around it, so this is the first record of link
  // 1.
  m.TRANLINK_ARRAY(1).P[0].VHCID = 3;
  MTXJ_INSERT(m, 1, 2);
  end_run();

  // The path search may change the destination slots; the vehicle count
  // of a later run may differ from the first run's.
  m.NOOFDEST_KSP = 5;
  // Computed anew, the capacity would be 100 + 1 + 10 = 111. The kept vehicle arrays have 15
  // entries, so following the new count would leave fresh and kept arrays of different lengths
  // under the same vehicle number.
  m.NOOFVEHICLES = 100;
  next_run(1);

  EXPECT_EQ(m.IDNUM(500), 3);
  EXPECT_EQ(m.BACKPOINTR(1), 7);
  EXPECT_EQ(m.LINK_IDEN(1), 5);
  // Two things at once: the 0 shows the array was not filled with 1 again, and the extent shows it
  // was not resized to the new destination count.
  EXPECT_EQ(m.CONNECTIVITY(2, 3), 0);
  EXPECT_EQ(m.CONNECTIVITY.size(2), 3);
  EXPECT_EQ(m.GEOPREVENTFOR(1, 1), 0);
  EXPECT_EQ(m.S(4), 0.25f);
  EXPECT_EQ(m.NOOFGENLINKSPERZONE(1), 2);
  EXPECT_EQ(m.STIME(3), 1.5f);
  EXPECT_EQ(m.ATIME(3), 0.0f);  // arrival times belong to one run
  EXPECT_EQ(m.ISEC(2), 4);
  EXPECT_EQ(m.BUSLINK(1), 6);
  // The marks inside a vehicle's record survive along with the record.
  EXPECT_EQ(m.IMPACTTYPE(2).INCIMODE(1), 2);
  EXPECT_EQ(VHCATT_VALUE(m, 1, 3, 1), 7.0f);

  // Now the released arrays: each must show its starting value, which is not 0 for several of
  // them, so storage that is merely zeroed would not pass.
  EXPECT_EQ(m.VOLUME(1), 0);
  EXPECT_EQ(m.MAXDEN_L(1), 250);
  EXPECT_EQ(m.LINKWAF(8, 18), 1.0f);
  EXPECT_EQ(m.GEOPREVENTBACK(1, 1), 1);
  EXPECT_EQ(m.INENTRY(2), 1);
  EXPECT_EQ(m.SWITCH(1), 1);
  EXPECT_EQ(m.MTNUM(1), 1.0f);
  EXPECT_EQ(m.DESTVISIT(1), 1);
  EXPECT_EQ(m.ZDEM(1, 2), 0.0f);
  EXPECT_EQ(m.NODE(1, 1), 0);
  // Both halves matter: the old record is gone, and the list has its first ten records ready
  // again.
  EXPECT_EQ(m.TRANLINK_ARRAY(1).P[0].VHCID, 0);
  EXPECT_EQ(m.TRANLINK_ARRAY(1).PSize, 10);
  // Fresh empty heads.
  EXPECT_EQ(m.LISTNODE(m.LINKVEHLIST(1)).VHCID, 0);
  EXPECT_EQ(m.LISTNODE(m.LINKVEHLIST(1)).NEXT, 0);

  // The vehicles keep the first run's capacity (4 + 1 + 10), so every
  // vehicle array, fresh or kept, has the same extent.
  EXPECT_EQ(m.MAXVEHICLES, 15);
  EXPECT_EQ(m.SWITCH.size(), 15);
  EXPECT_EQ(m.ATIME.size(), 15);

  // next_run leaves the files open; they are closed before being read.
  m.units.close_all();
  EXPECT_TRUE(t.dir.read("ErrorLog.dat").empty());
  const auto impact = t.dir.lines("VehImpact.dat");
  // Two runs opened this report, yet it holds a single line: 1 work zone, then 2 incidents.
  ASSERT_EQ(impact.size(), 1u);
  EXPECT_EQ(tokens(impact[0]), (std::vector<std::string>{"1", "2"}));
}

TEST_F(RunFixture, ImpactRecordsGoAtTheEndOfTheLastIteration) {
  // Makes iteration 0 an ordinary run and iteration 1 the last one. The same release call
  // therefore keeps the records the first time and frees them the second time.
  m.MAXITERATIONS = 1;
  construct_all(m);
  end_run();
  EXPECT_TRUE(m.IMPACTTYPE.allocated());
  next_run(1);
  // Vehicle 15 is the last one (4 + 1 + 10), and 1 work zone gives 2 marks; the records are still
  // usable during the last run.
  EXPECT_EQ(m.IMPACTTYPE(15).WZMODE.size(), 2);
  end_run();
  EXPECT_FALSE(m.IMPACTTYPE.allocated());
}

TEST_F(RunFixture, TravelRiskSignKeepsTheMessageSignsAcrossRuns) {
  for (const int32_t risk : {0, 1}) {
    // Each pass needs a model that has never been constructed, so the fixture's own model is not
    // used here.
    TestModel fresh;
    Model& r = fresh.m();
    open_run_units(r);
    set_small_counts(r);
    r.MAXITERATIONS = 1;
    construct_all(r);
    // Set after construction, since it is the release that looks at it. A mark of 42 in the table
    // then tells a kept table from a new one.
    r.RISKFLAG = risk;
    r.VMS(1, 2) = 42;
    // Called directly instead of through end_run, which works on the fixture's model. The files
    // stay open and serve the second construction as well.
    DEALLOCATE_KOLT(r);
    EXPECT_EQ(r.VMS.allocated(), risk == 1);
    r.ITERATION = 1;
    r.NOOFVMS = 3;  // would give three rows if the signs were made anew
    construct_all(r);
    // With the flag, the table keeps the single row of the first run even though 3 signs are now
    // asked for. Code that runs with the flag set can therefore not rely on NOOFVMS having resized
    // the signs.
    EXPECT_EQ(r.VMS.size(1), risk == 1 ? 1 : 3);
    EXPECT_EQ(r.VMS(1, 2), risk == 1 ? 42 : 0);
  }
}

TEST_F(RunFixture, AskingForAnArrayThatStillExistsFailsWithItsMessage) {
  construct_all(m);
  try {
    // Repeats the link constructor without a release. At iteration 0 the first array it asks for
    // is CONNECTIVITY, which still exists, and that counts as a failed allocation with the usual
    // memory wording, however much memory is free.
    ALLOCATE_KOLT_NETWORK_ARC(m);
    FAIL() << "no stop";
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.lines(),
              std::vector<std::string>{" allocate connectivity error - insufficient memory"});
  }
  // As a later run the constructor passes over first-run storage such as CONNECTIVITY, so the
  // first clash is now MOVEMENT, an array made in each run that has not been released.
  m.ITERATION = 1;
  EXPECT_THROW(ALLOCATE_KOLT_NETWORK_ARC(m), RunStopped);
  m.units.close_all();
  // The log was open during both stops, so it holds both lines in the order they occurred.
  EXPECT_EQ(t.dir.lines("ErrorLog.dat"),
            (std::vector<std::string>{" allocate connectivity error - insufficient memory",
                                      " allocate movement error - insufficient memory"}));
}

// The network and zones are read again in a later run and must fit the
// storage kept from the first run.
TEST_F(RunFixture, LaterRunWhoseNetworkNoLongerFitsTheKeptStorageStops) {
  construct_all(m);
  end_run();
  // One link more than the 8 for which the kept link arrays were made. Going on would let link 9
  // index past their end, so the run has to stop with a line giving both counts.
  m.NOOFARCS = 9;
  EXPECT_THROW(next_run(1), RunStopped);
  // The exception left next_run after it had opened the files, so they are closed here before the
  // log is read.
  m.units.close_all();
  EXPECT_EQ(t.dir.lines("ErrorLog.dat"),
            std::vector<std::string>{" The link count 9 differs from the first run's 8"});
}

TEST(ReleaseTest, MissingMovementArrayStopsOnTheConsoleBeforeAnyRelease) {
  TestModel t;
  Model& m = t.m();
  open_run_units(m);
  // Made by hand as the only array of this model, to show that the missing MOVEMENT is found
  // before the release touches anything else. If arrays were freed first, this one would be gone
  // after the stop.
  ASSERT_TRUE(m.REMAINDWELL.allocate(3));
  EXPECT_THROW(DEALLOCATE_KOLT(m), RunStopped);
  // This message goes to the console and not to the error log, which is checked to be empty below.
  EXPECT_EQ(t.console->written, std::vector<std::string>{" deallocate movement error"});
  EXPECT_TRUE(m.REMAINDWELL.allocated());
  m.units.close_all();
  EXPECT_TRUE(t.dir.read("ErrorLog.dat").empty());
}

// Every array of the tables, with the line its failure writes.
struct Failure {
  // The name as the constructors pass it to fail_allocation. It is what identifies a row, because
  // messages repeat: GRDIND, LENIND and PCE share one text, as do YIELDCAP and YIELDCAPIND, and
  // DESTINATION and MASTERDEST.
  const char* name;
  // The text without the leading blank, which the test adds. It is compared character by
  // character, so irregular spelling and double blanks are part of the expected output; tidying a
  // row here breaks the test unless the constructors change with it.
  const char* message;
};
// The rows are independent of one another and their order carries no meaning; the order of
// allocation is fixed by kFirstRunOrder. An array added to the storage tables needs a row here, or
// its message goes unchecked.
const Failure kFailures[] = {
    {"NODE", "allocate node error - insufficient memory"},
    {"IZONE", "allocate izone error - insufficient memory"},
    {"ICONZONE", "allocate iConZone error - insufficient memory"},
    {"BACKPOINTR", "allocate BackPointr error - insufficient memory"},
    {"NODENUM", "allocate nodenum error - insufficient memory"},
    {"IDNUM", "allocate idnum error - insufficient memory"},
    {"STAY_IN_GREEN", "allcoate Stay_In_Green - insufficient memory"},
    {"DUAL_ENTRY", "allcoate Dual_Entry - insufficient memory"},
    {"LEAD_FLAG", "allcoate Lead_Flag - insufficient memory"},
    {"DUAL_ENTRY_ACT", "allcoate Dual_Entry_Act - insufficient memory"},
    {"CALL_FOR_SERVICE", "allcoate Call_For_Service - insufficient memory"},
    {"DUAL_OFFSET", "allcoate Dual_Offset - insufficient memory"},
    {"NSIGN", "allcoate nsign error - insufficient memory"},
    {"LINKINDEX_OBS", "allcoate LinkIndex_obs error - insufficient memory"},
    {"CCA_SCALE", "allc cca_scale error-insufficient memory"},
    {"ISEL", "allocate isel error - insufficient memory"},
    {"CONNECTIVITY", "allocate connectivity error - insufficient memory"},
    {"LINK_IDEN", "allocate link_iden error - insufficient memory"},
    {"BACKTOFORLINK", "allocate BackToForLink error - insufficient memory"},
    {"BAY", "allocate bay error - insufficient memory"},
    {"BAYR", "allocate bayR error - insufficient memory"},
    {"OPP_LANE", "allcoate opp_lane error - insufficient memory"},
    {"OPP_LINKP", "allocate opp_linkP error - insufficient memory"},
    {"OPP_LINKS", "allocate opp_linkS error - insufficient memory"},
    {"LGRADE", "allocate LGrade error - insufficient memory"},
    {"LINK_DETECTOR", "allocate link_detector error -   insufficient memory"},
    {"MOVEMENT", "allocate movement error - insufficient memory"},
    {"GCRATIO", "allocate gcratio error - insufficient memory"},
    {"TOTAL_COUNT", "allocate total_count error - insufficient memory"},
    {"GREEN", "allocate green error - insufficient memory"},
    {"OPENALTY", "allocate openalty error - insufficient memory"},
    {"SIGNALPREVENTBACK", "allocate prevent error - insufficient memory"},
    {"SIGNALPREVENTFOR", "allocate prevent1 error - insufficient memory"},
    {"GEOPREVENTFOR", "allocate GeoPreventFor error - insufficient memory"},
    {"GEOPREVENTBACK", "allocate GeoPreventBack error - insufficient memory"},
    {"LINK_ENTRY_TIME", "allocate link_entry_time error - insufficient memory"},
    {"ENTRY_SERVICE", "allocate entry_service error -   insufficient memory"},
    {"ENTRYRATE", "allocate entryrate error - insufficient memory"},
    {"INENTRY", "allocate inentry error - insufficient memory"},
    {"LOADWEIGHT", "allocate LoadWeight error - insufficient memory"},
    {"LOADWEIGHTID", "allocate LoadWeightID error - insufficient memory"},
    {"VOLUME", "allocate volumen error - insufficient memory"},
    {"VEHICLE_QUEUE", "allocate vehicle_queue error -   insufficient memory"},
    {"VEHICLE_QUEUE_PCE", "allocate vehicle_queue_PCE error -   insufficient memory"},
    {"TRUCKPCT", "allocate truckpct error -   insufficient memory"},
    {"NOUT", "allocate nout error - insufficient memory"},
    {"NPAR", "allocate npar error - insufficient memory"},
    {"NTRUCK", "allocate nTruck error - insufficient memory"},
    {"NPAROLD", "allocate nparold error - insufficient memory"},
    {"TURNVEH", "allocate turnveh error - insufficient memory"},
    {"TURNVEHSO", "allocate turnvehso error - insufficient memory"},
    {"C", "allocate c error - insufficient memory"},
    {"V", "allocate v error - insufficient memory"},
    {"CTMP", "allocate ctmp error - insufficient memory"},
    {"VTMP", "allocate vtmp error - insufficient memory"},
    {"RIGHT_CAPACITY", "allocate right_capacity error -   insufficient memory"},
    {"LEFT_CAPACITY", "allocate left_capacity error -   insufficient memory"},
    {"MAXFLOWRATE", "allocate MaxFlowRate error - insufficient memory"},
    {"MAXFLOWRATEORIG", "allocate MaxFlowRateOrig error - insufficient memory"},
    {"INPUT_FLOW_RATE_ORIG", "allocate Input_Flow_Rate_Orig error   - insufficient memory"},
    {"SATFLOWRATE", "allocate SatFlowRate error - insufficient memory"},
    {"OUTFLOW", "allocate outflow error - insufficient memory"},
    {"OUTLEFT", "allocate outleft error - insufficient memory"},
    {"DELAYSTEP", "allocate delaystep error - insufficient memory"},
    {"OUTFLOW2", "allocate outflow2 error - insufficient memory"},
    {"DELAYLEFT", "allocate delayleft error - insufficient memory"},
    {"AVEOUTFLOW", "allocate aveoutflow error - insufficient memory"},
    {"AVEOUTLEFT", "allocate aveoutleft error - insufficient memory"},
    {"ACCUVOL", "allocate AccuVol error - insufficient memory"},
    {"LINKVOLUME", "allocate LinkVolume error - insufficient memory"},
    {"STOPCAP4W", "allocate stopcap4w error - insufficient memory"},
    {"STOPCAP2W", "allocate stopcap2w error - insufficient memory"},
    {"STOPCAP2WIND", "allocate stopcap2wIND error - insufficient memory"},
    {"YIELDCAP", "allocate yield sign error - insufficient memory"},
    {"YIELDCAPIND", "allocate yield sign error - insufficient memory"},
    {"CAPACITY", "allocate capacity error - insufficient memory"},
    {"CAPTOT", "allocate captot error - insufficient memory"},
    {"NLANES", "allocate nlanes error - insufficient memory"},
    {"XL", "allocate xl error - insufficient memory"},
    {"ORIGINAL_XL", "allocate original_xl error - insufficient memory"},
    {"LGENERATIONFLAG", "allocate LGenerationFlag error - insufficient memory"},
    {"MAXDEN_L", "allocate maxden_l error - insufficient memory"},
    {"CMAX", "allocate cmax error - insufficient memory"},
    {"MGREENS", "allocate MGreenS error - insufficient memory"},
    {"FLOWMODELNUM", "allocate FlowModelNum error - insufficient memory"},
    {"FLOWMODELTYPE", "allocate FlowModelType error - insufficient memory"},
    {"VFADJUST", "allocate Vfadjust error - insufficient memory"},
    {"SPEEDLIMIT", "allocate SpeedLimit error - insufficient memory"},
    {"SPEEDLIMIT_ORG", "allocate SpeedLimit_org error - insufficient memory"},
    {"LINKWAF", "allocate linkWAF error - insufficient memory"},
    {"VLG", "allocate vlg error - insufficient memory"},
    {"VLG_VHCID", "allocate vlg_vhcID error - insufficient memory"},
    {"NMOV", "allocate nmov error - insufficient memory"},
    {"PARTOTAL", "allocate partotal error - insufficient memory"},
    {"NTRYQ", "allocate ntryq error - insufficient memory"},
    {"STATMPT", "allocate statmp error - insufficient memory"},
    {"INTOO", "allocate intoo error - insufficient memory"},
    {"IGENZONE", "allocate iGenZone error - insufficient memory"},
    {"EXPGEN", "allocate expgen error - insufficient memory"},
    {"TMP30", "allocate tmp30 error - insufficient memory"},
    {"TMP31", "allocate imtp31 error - insufficient memory"},
    {"TMP32", "allocate tmp32 error - insufficient memory"},
    {"TMP33", "allocate tmp33 error - insufficient memory"},
    {"TMP34", "allocate tmp34 error - insufficient memory"},
    {"TMP35", "allocate tmp35 error - insufficient memory"},
    {"TMP36", "allcoate tmp36 error - insufficient memory"},
    {"TMP37", "allocate tmp 37 error - insufficient memory"},
    {"TMP38", "allocate tmp38 error - insufficient memory"},
    {"TMP39", "allocate tmp39 error - insufficient memory"},
    {"UNODEOFBACKLINK", "allocate UNodeOfBackLink error - insufficient memory"},
    {"TTIMEOFBACKLINK", "allocate TTimeOfBackLink error - insufficient memory"},
    {"FORTOBACKLINK", "allocate ForToBackLink error - insufficient memory"},
    {"S", "allocate s error - insufficient memory"},
    {"IDNOD", "allocate idnod error - insufficient memory"},
    {"PENALTY", "allocate penalty error - insufficient memory"},
    {"MOVEIN", "allocate movein error - insufficient memory"},
    {"MOVE", "allocate move error - insufficient memory"},
    {"UTURNFLAG", "allocate UturnFlag error - insufficient memory"},
    {"IUNOD", "allocate iunod error - insufficient memory"},
    {"INLINK", "allocate noofarcs error - insufficient memory"},
    {"LLINK", "allocate llink error - insufficient memory"},
    {"TOPOCONT", "allocate topocont error - insufficient memory"},
    {"LINFREE", "allocate linfree error - insufficient memory"},
    {"KGPOINT", "allocate kgpoint error - insufficient memory"},
    {"LINKVEHLIST", "allocate LinkVehList error - insufficient memory"},
    {"ENTQUEVEHLIST", "allocate EntQueVehList error - insufficient memory"},
    {"TRIPCHAINLIST", "allocate TripChainList error - insufficient memory"},
    {"DYNPCE", "allocate DynPCE error - insufficient memory"},
    {"GRDIND", "allocate PCE error - insufficient memory"},
    {"ORIGINLINKINDEX", "allocate OriginLinkIndex error - insufficient memory"},
    {"LENIND", "allocate PCE error - insufficient memory"},
    {"NOOFGENLINKSPERZONE", "allocate NoofGenLinksPerZone error"},
    {"TOTALLINKLENPERZONE", "allocate totlmz error - insufficient memory"},
    {"LINKNOINZONE", "allocate LinkNoInZone error - insufficient memory"},
    {"DESTINATION", "allocate destination error - insufficient memory"},
    {"ORIGIN", "allocate origin error - insufficient memory"},
    {"MASTERDEST", "allocate destination error - insufficient memory"},
    {"NOOFCONSPERZONE", "allocate NoofConsPerZone error - insufficient memory"},
    {"CONNOINZONE", "allocate ConNoInZone error - insufficient memory"},
    {"ZDEM", "allocate zdem error - insufficient memory"},
    {"ZFDEM", "allocate zfdem error - insufficient memory"},
    {"ZFDEMT", "allocate zfdemT error - insufficient memory"},
    {"ZFDEMH", "allocate zfdemH error - insufficient memory"},
    {"ZTDEMGEN", "allocate ztdemGen error - insufficient memory"},
    {"ZTDEMGENT", "allocate ztdemGenT error - insufficient memory"},
    {"EXPGENZT", "allocate expgenzT error - insufficient memory"},
    {"ZDEMT", "allocate zdemT error - insufficient memory"},
    {"ZTDEMGENH", "allocate ztdemGenH error - insufficient memory"},
    {"EXPGENZH", "allocate expgenzH error - insufficient memory"},
    {"ZDEMH", "allocate zdemH error - insufficient memory"},
    {"EXPGENZ", "allocate expgenz error - insufficient memory"},
    {"BEGINT", "allocate begint error - insufficient memory"},
    {"BEGINTT", "allocate begintT error - insufficient memory"},
    {"BEGINTH", "allocate begintH error - insufficient memory"},
    {"STRTSIG", "allocate strtsig error - insufficient memory"},
    {"DECISIONNUM", "allcoate decisionum error - insufficient memory"},
    {"SWITCHNUM", "allocate switchnum error - insufficient memory"},
    {"GRADEBPNT", "allocate GradeBPnt error - insufficient memory"},
    {"LENGTHBPNT", "allocate LengthBPnt error - insufficient memory"},
    {"TRUCKBPNT", "allocate TruckBPnt error - insufficient memory"},
    {"PCE", "allocate PCE error - insufficient memory"},
    {"VMSTYPETWOPATH", "allocate vmstypetwopath error - insufficient memory"},
    {"VMSTYPE", "allocate vmstype error - insufficient memory"},
    {"VMS", "allocate vms error - insufficient memory"},
    {"VMS_START", "allocate vms_start error - insufficient memory"},
    {"VMS_END", "allocate vms_end error - insufficient memory"},
    {"VSL_NUM_LINE", "allocate vsl_num_line error - insufficient memory"},
    {"VSL_V_L", "allocate vsl_v_l error - insufficient memory"},
    {"VSL_V_U", "allocate vsl_v_u error - insufficient memory"},
    {"VSL_R_L", "allocate vsl_r_l error - insufficient memory"},
    {"VSL_R_U", "allocate vsl_r_u error - insufficient memory"},
    {"VSL_S_L", "allocate vsl_s_l error - insufficient memory"},
    {"VSL_S_U", "allocate vsl_s_u error - insufficient memory"},
    {"VSL_SPEED", "allocate vsl_speed error - insufficient memory"},
    {"RAMP_PAR", "allocate ramp_par error - insufficient memory"},
    {"RAMP_START", "allocate ramp_start error - insufficient memory"},
    {"RAMP_END", "allocate ramp_end error - insufficient memory"},
    {"DETECTOR", "allocate detector error - insufficient memory"},
    {"DETECTOR_LENGTH", "allocate detector_length error -  insufficient memory"},
    {"DETECTOR_RAMP", "allocate detector_ramp error -   insufficient memory"},
    {"DET_LINK", "allocate det_link error - insufficient memory"},
    {"OCCUP", "allocate occup error - insufficient memory"},
    {"INCISTARTFLAG", "allocate incistartflag error -   insufficient memory"},
    {"INCI", "allocate inci error - insufficient memory"},
    {"INCIL", "allocate incil error - insufficient memory"},
    {"INCILIST", "allocate incilist error - insufficient memory"},
    {"ITP", "allocate itp error - insufficient memory"},
    {"WORKZONE", "allocate WorkZone error - insufficient memory"},
    {"WZSTARTFLAG", "allocate wzstartflag error - insufficient memory"},
    {"ATIME", "allocate atime error - insufficient memory"},
    {"ITAG", "allocate itag error - insufficient memory"},
    {"ISEC", "allocate isec error - insufficient memory"},
    {"STIME", "allocate stime error - insufficient memory"},
    {"JDEST", "allocate jdest error - insufficient memory"},
    {"JORIGIN", "allocate jorigin error - insufficient memory"},
    {"NOTIN", "allocate notin error - insufficient memory"},
    {"TLEFT", "allocate tleft error - insufficient memory"},
    {"TQWAIT", "allocate tqwait error - insufficient memory"},
    {"QFLAG", "allocate qflag error - insufficient memory"},
    {"NEXLINK", "allocate nexlink error - insufficient memory"},
    {"TOCROSS", "allocate tocross error - insufficient memory"},
    {"NNPATH", "allocate nnpath error - insufficient memory"},
    {"IUSERPATH", "allocate iuserpath error - insufficient memory"},
    {"LT", "allocate lt error - insufficient memory"},
    {"XPAR", "allocate xpar error - insufficient memory"},
    {"ICURRNT", "allocate icurrnt error - insufficient memory"},
    {"JIPICK", "allocate jipick error - insufficient memory"},
    {"MTNUM", "allocate mtnum error - insufficient memory"},
    {"IOC", "allocate ioc error - insufficient memory"},
    {"INFO", "allocate info error - insufficient memory"},
    {"RIBF", "allocate ribf error - insufficient memory"},
    {"COMPLIANCE", "allocate compliance error - insufficient memory"},
    {"VEHCLASS", "allocate vehclass error - insufficient memory"},
    {"VEHCLASS2", "allocate vehclass2 error - insufficient memory"},
    {"REMAINDWELL", "allocate RemainDwell error - insufficient memory"},
    {"DESTVISIT", "allocate DestVisit error - insufficient memory"},
    {"NOOFINTDST", "allocate NoOfIntDst error - insufficient memory"},
    {"INTDESTZONE", "allocate IntDestZone error - insufficient memory"},
    {"INTDESTPATH", "allocate IntDestPath error - insufficient memory"},
    {"INTDESTDWELL", "allocate IntDestDwell error - insufficient memory"},
    {"HOVFLAG", "allocate HOVFlag error - insufficient memory"},
    {"HOTFLAG", "allocate HOTFlag error - insufficient memory"},
    {"DECISION", "allocate decision error - insufficient memory"},
    {"SWITCH", "allocate switch error - insufficient memory"},
    {"TTSTOP", "allocate ttstop error - insufficient memory"},
    {"TTILNOW", "allocate titlnow error - insufficient memory"},
    {"DISTANS", "allocate distans error - insufficient memory"},
    {"IMPACTTYPE", "allocate ImpactType error -   insufficient memory"},
    {"NOBUSNODE", "allocate NoBusNode error - insufficient memory"},
    {"BUSID", "allocate busid error - insufficient memory"},
    {"BUSLINK", "allocate buslink error - insufficient memory"},
    {"NGENBUS", "allocate ngenbus error - insufficient memory"},
    {"BUSTIME", "allocate bustime error - insufficient memory"},
    {"BUSSTART", "allocate busstart error - insufficient memory"},
    {"BUSDWELL", "allocate busdwell error - insufficient memory"},
};

// Each row: a fresh model whose allocation of that one array fails.
TEST(AllocationFailure, EveryArrayWritesItsOwnLineAndStops) {
  // The incident and work-zone marks of a vehicle have no line in the
  // tables; theirs are written in the same manner.
  std::vector<Failure> rows(std::begin(kFailures), std::end(kFailures));
  // Added to a copy, so kFailures itself stays a list of the table arrays. Both need incidents and
  // work zones to exist, which the fixture counts provide.
  rows.push_back({"WZMODE", "allocate WZMode error - insufficient memory"});
  rows.push_back({"INCIMODE", "allocate InciMode error - insufficient memory"});
  // A new model per row: a stopped construction leaves the earlier arrays allocated, and a second
  // attempt on that model would fail on the first of them instead of on the array meant.
  for (const Failure& f : rows) {
    SCOPED_TRACE(f.name);
    TestModel t;
    Model& m = t.m();
    open_run_units(m);
    set_small_counts(m);
    m.RUNMODE = 1;  // so that the run-mode arrays are made too
    // Refuses the named array and lets the others through, so construction gets exactly as far as
    // that array. A name that is never asked for would let construct_all finish and be reported as
    // "no stop".
    m.fail_allocation = [&](std::string_view name) { return name == f.name; };
    const std::string line = std::string(" ") + f.message;
    try {
      construct_all(m);
      // ADD_FAILURE records the problem and carries on, where FAIL would leave the test and skip
      // the remaining rows.
      ADD_FAILURE() << "no stop";
    } catch (const RunStopped& e) {
      // The exception carries the same line as the output, blank included, and nothing besides it.
      EXPECT_EQ(e.lines(), std::vector<std::string>{line});
    }
    // Construction was cut short with the files open; closing them makes the log complete for
    // reading.
    m.units.close_all();
    // One array tells its failure on the console instead of the error log.
    const bool console = std::string_view(f.name) == "LINK_ENTRY_TIME";
    // Both places are checked for each row, so a message written twice, or to the wrong place,
    // fails. For LINK_ENTRY_TIME the log must be empty and the console must have the line; for the
    // others it is the reverse.
    EXPECT_EQ(t.dir.lines("ErrorLog.dat"),
              console ? std::vector<std::string>{} : std::vector<std::string>{line});
    EXPECT_EQ(t.console->written,
              console ? std::vector<std::string>{line} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace mervalton

namespace mervalton {
namespace {

// A path list that grew past its first records and is then cleared after
// its last node keeps room for its size alone, with every record and its
// size as they were; growing it again keeps them too. Sizes by hand: ten
// records, then each store past the size grows it to the position plus
// the step of five (11 -> 16, 17 -> 22, ..., 35 -> 40).
TEST(PathListRoom, AClearedListKeepsItsRecordsInRoomForItsSizeAlone) {
  testing::TestModel tm;
  Model& m = tm.m();
  // Room for two lists comes first, then ten records for each. List 1 is grown and cleared, while
  // list 2 never leaves its first ten records and serves for comparison.
  VHCATT_2DSETUP(m, 2);
  VHCATT_SETUP(m, 1, 10);
  VHCATT_SETUP(m, 2, 10);
  // 37 positions force five growth steps, at 11, 17, 23, 29 and 35, ending at a size of 40 with
  // positions 38 to 40 never written. The first store at a position does the growing; the second
  // finds the room already there.
  for (int32_t p = 1; p <= 37; ++p) {
    VHCATT_INSERT(m, 1, p, 1, static_cast<float>(100 + p));
    // A second attribute with different values, so that records moved during growth are checked in
    // more than one field.
    VHCATT_INSERT(m, 1, p, 3, 0.5f * static_cast<float>(p));
  }
  ASSERT_EQ(m.VHCATT_ARRAY(1).PSize, 40);
  // Makes sure there is spare room to give back; without it the capacity check after the clear
  // would prove nothing.
  EXPECT_GT(m.VHCATT_ARRAY(1).P.capacity(), 40u);
  // Clears from position 38, just behind the last node at 37. The list then counts 37 nodes, and
  // nothing before position 38 may change.
  VHCATT_CLEAR(m, 1, 38);
  EXPECT_EQ(m.VHCATT_ARRAY(1).PSize, 40);
  EXPECT_EQ(m.VHCATT_ARRAY(1).P.size(), 40u);
  // The vector's spare room is gone, but its 40 records are not cut down to the 37 in use, so
  // PSize and the vector still agree.
  EXPECT_EQ(m.VHCATT_ARRAY(1).P.capacity(), 40u);
  EXPECT_EQ(VHCATT_SIZE(m, 1), 37);
  for (int32_t p = 1; p <= 37; ++p) {
    EXPECT_EQ(VHCATT_VALUE(m, 1, p, 1), static_cast<float>(100 + p)) << p;
    EXPECT_EQ(VHCATT_VALUE(m, 1, p, 3), 0.5f * static_cast<float>(p)) << p;
  }
  // The records behind the last node remain readable and are 0, as they were before the clear.
  for (int32_t p = 38; p <= 40; ++p) EXPECT_EQ(VHCATT_VALUE(m, 1, p, 1), 0.0f) << p;
  // A list within its first records is left as it is.
  VHCATT_INSERT(m, 2, 1, 1, 7.0f);
  // The same call on a short list: position 2 lies behind its only node, and the capacity stays at
  // the 10 of the setup, with the stored 7 untouched.
  VHCATT_CLEAR(m, 2, 2);
  EXPECT_EQ(m.VHCATT_ARRAY(2).P.capacity(), 10u);
  EXPECT_EQ(VHCATT_VALUE(m, 2, 1, 1), 7.0f);
  // Grown again past its size: the records stay, the size is 41 + 5.
  VHCATT_INSERT(m, 1, 41, 1, 141.0f);
  EXPECT_EQ(m.VHCATT_ARRAY(1).PSize, 46);
  EXPECT_EQ(VHCATT_VALUE(m, 1, 37, 1), 137.0f);
  EXPECT_EQ(VHCATT_VALUE(m, 1, 41, 1), 141.0f);
}

}  // namespace
}  // namespace mervalton
