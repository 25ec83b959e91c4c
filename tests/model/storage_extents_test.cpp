// Extents and initial values the constructors give, from the counts of a
// run: one-row forms of absent features, count + 1 extents, the vehicle
// capacity, the transfer marks and the impact records.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <sstream>

#include "core/memory_check.h"
#include "core/run_stop.h"
#include "model/record_lists.h"
#include "storage_fixture.h"

namespace mervalton {
namespace {

using testing::construct_all;
using testing::open_run_units;
using testing::set_small_counts;
using testing::TestModel;

// Checks the extents and starting values that the storage constructors give for chosen counts. A
// Built opens the run's two output files, loads the small fixture counts, lets the test's lambda
// change some of them, runs the five constructors and closes the files. The lambda has to run
// after the fixture counts, or its values would be overwritten. Tests that expect a stop drive a
// TestModel directly, because an exception thrown inside Built's constructor would leave no object
// to inspect.
struct Built {
  TestModel t;
  // Bound to the model inside t, so t must stay declared first: members are initialised in
  // declaration order.
  Model& m = t.m();
  template <class F>
  explicit Built(F counts) {
    open_run_units(m);
    set_small_counts(m);
    counts(m);
    construct_all(m);
    m.units.close_all();
  }
};

template <class A, class T>
bool all_equal(const A& a, T v) {
  // An empty array passes too, since all_of over nothing is true; where the extent matters it
  // needs its own check.
  return std::all_of(a.begin(), a.end(), [&](const auto& x) { return x == v; });
}

// Splits at blanks, so the report's column widths do not enter the comparison.
std::vector<std::string> tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST(StorageExtents, NodeArrays) {
  Built three([](Model& m) { m.NOOFNODES = 3; });
  const Model& m = three.m;
  EXPECT_EQ(m.NODE.size(1), 3);
  EXPECT_EQ(m.NODE.size(2), 6);
  EXPECT_EQ(m.ICONZONE.size(2), 4);
  // One entry more than the 3 nodes: a node's range of entering links ends where the next node's
  // entry begins, so node 3 needs entry 4.
  EXPECT_EQ(m.BACKPOINTR.size(), 4);
  EXPECT_EQ(m.STAY_IN_GREEN.size(), 33);
  EXPECT_EQ(m.DUAL_OFFSET.size(), 33);
  EXPECT_EQ(m.NSIGN.size(1), 33);
  EXPECT_EQ(m.NSIGN.size(2), 14);
  EXPECT_EQ(m.KGPOINT.size(), 4);
  EXPECT_TRUE(all_equal(m.NSIGN, 0));

  Built none([](Model& m) { m.NOOFNODES = 0; });
  EXPECT_TRUE(none.m.NODE.allocated());
  EXPECT_EQ(none.m.NODE.size(), 0);
  EXPECT_EQ(none.m.BACKPOINTR.size(), 1);
  // These two still have entries when there is no node at all, unlike NODE.
  EXPECT_EQ(none.m.CALL_FOR_SERVICE.size(), 8);
  EXPECT_EQ(none.m.IDNUM.size(), 999999);
}

TEST(StorageExtents, LinkArraysAndTheirInitialValues) {
  Built b([](Model& m) {
    // 40 links stand well apart from the fixture's 3 zones and 5 nodes, so an array sized by the
    // wrong count shows up.
    m.NOOFARCS = 40;
    m.NOOFFLOWMODELS = 0;
  });
  const Model& m = b.m;
  EXPECT_EQ(m.LOADWEIGHTID.size(), 3);  // by zone, not by link
  EXPECT_EQ(m.MGREENS.size(), 1);       // the connectors' model alone
  EXPECT_EQ(m.FLOWMODELTYPE.size(), 1);
  EXPECT_EQ(m.MOVEMENT.size(), 40 * 8 * 11);
  EXPECT_EQ(m.CONNECTIVITY.size(2), 3);
  EXPECT_TRUE(all_equal(m.CONNECTIVITY, 1));
  EXPECT_TRUE(all_equal(m.GEOPREVENTFOR, 1));
  EXPECT_TRUE(all_equal(m.GEOPREVENTBACK, 1));
  EXPECT_TRUE(all_equal(m.SIGNALPREVENTBACK, 0));
  EXPECT_TRUE(all_equal(m.INENTRY, 1));
  // The same 250 that the fixture gives as MAXDENSITY.
  EXPECT_TRUE(all_equal(m.MAXDEN_L, 250));
  EXPECT_EQ(m.LINKWAF.size(2), 18);
  EXPECT_TRUE(all_equal(m.LINKWAF, 1.0f));
  EXPECT_EQ(m.TRANLINK_ARRAY.size(), 40);
  // Looks at the last link, so a setup loop that ended one link early would be noticed.
  EXPECT_EQ(m.TRANLINK_ARRAY(40).PSize, 10);

  // A count below 0 behaves as 0 and is no failure.
  Built empty([](Model& m) { m.NOOFARCS = -3; });
  EXPECT_TRUE(empty.m.VOLUME.allocated());
  EXPECT_EQ(empty.m.VOLUME.size(), 0);
  EXPECT_EQ(empty.m.TRANLINK_ARRAY.size(), 0);
  // Sized by nodes, not links: the fixture's 5 nodes plus 1.
  EXPECT_EQ(empty.m.KGPOINT.size(), 6);
}

TEST(StorageExtents, ZoneAndTableArrays) {
  Built b([](Model& m) {
    m.NOOFDEST_KSP = 2;  // super zones
    m.NOOFDEMINT_TRUCK = 0;
    m.NOOFSIGPLANS = 0;
    m.NOOFGRADEBP = 0;
  });
  const Model& m = b.m;
  EXPECT_EQ(m.DESTINATION.size(), 2);
  EXPECT_EQ(m.MASTERDEST.size(), 3);
  EXPECT_EQ(m.ORIGIN.size(), 3);
  // The fixture's 2 demand intervals plus 1; the truck table below, with 0 intervals, still has 1
  // entry.
  EXPECT_EQ(m.BEGINT.size(), 3);
  EXPECT_EQ(m.BEGINTT.size(), 1);
  EXPECT_EQ(m.STRTSIG.size(), 1);
  EXPECT_EQ(m.DECISIONNUM.size(), 1001);
  EXPECT_EQ(m.SWITCHNUM.size(), 1001);
  EXPECT_EQ(m.LINKNOINZONE.size(2), 1000);
  // Without grade breakpoints the length breakpoints and the PCE table are empty as well, although
  // the fixture still asks for 3 lengths. The truck breakpoints keep their own count of 2.
  EXPECT_EQ(m.GRADEBPNT.size(), 0);
  EXPECT_EQ(m.LENGTHBPNT.size(), 0);
  EXPECT_EQ(m.PCE.size(), 0);
  EXPECT_EQ(m.TRUCKBPNT.size(), 2);
}

TEST(StorageExtents, AbsentEventFeaturesKeepOneRow) {
  Built absent([](Model& m) {
    m.NOOFVMS = 0;
    m.NOOFVSL = 0;
    // A negative count has to give the same one-row form as 0.
    m.NOOFRAMPS = -1;
    m.NOOFINCIDENTS = 0;
    m.NOOFWORKZONES = 0;
  });
  const Model& a = absent.m;
  EXPECT_EQ(a.VMSTYPETWOPATH.size(1), 1);
  EXPECT_EQ(a.VMSTYPETWOPATH.size(2), 1);
  EXPECT_EQ(a.VMS.size(1), 1);
  EXPECT_EQ(a.VMS.size(2), 4);
  EXPECT_EQ(a.VMS_END.size(), 1);
  // The speed-limit tables are the exception here: with a count of 0 they are not made at all, so
  // code must not index them before checking the count.
  EXPECT_FALSE(a.VSL_NUM_LINE.allocated());
  EXPECT_FALSE(a.VSL_SPEED.allocated());
  EXPECT_EQ(a.RAMP_PAR.size(2), 3);
  EXPECT_EQ(a.DETECTOR.size(1), 1);
  EXPECT_EQ(a.DETECTOR.size(2), 7);
  EXPECT_EQ(a.OCCUP.size(), 1);
  EXPECT_EQ(a.INCI.size(1), 1);
  EXPECT_EQ(a.INCI.size(2), 3);
  EXPECT_FALSE(a.INCISTARTFLAG(1));
  EXPECT_EQ(a.WORKZONE.size(), 1);
  EXPECT_EQ(a.WORKZONE(1).WZ_SPEEDDROP, 0);
  EXPECT_FALSE(a.IMPACTTYPE.allocated());
  // With neither incidents nor work zones the report gets no first line, and no impact records are
  // made.
  EXPECT_TRUE(absent.t.dir.read("VehImpact.dat").empty());

  Built present([](Model& m) {
    m.NOOFVMS = 3;
    m.NOOFVSL = 2;
    m.NOOFINCIDENTS = 5;
  });
  const Model& p = present.m;
  EXPECT_EQ(p.VMSTYPETWOPATH.size(1), 3);
  EXPECT_EQ(p.VMSTYPETWOPATH.size(2), 100);
  EXPECT_EQ(p.VMSTYPE.size(), 3);
  EXPECT_EQ(p.VSL_NUM_LINE.size(), 2);
  EXPECT_EQ(p.VSL_V_U.size(2), 10);
  EXPECT_EQ(p.INCI.size(1), 5);
  // Four columns once incidents exist, against three in the one-row form above.
  EXPECT_EQ(p.INCI.size(2), 4);
}

// Reversible-lane signs follow the signs of "vms.dat" in every sign array,
// and each is read with a detour subpath, so the subpath table needs their
// rows too; without a sign of "vms.dat" they alone size the tables, where
// the one-row form would leave the reader a table too small for them.
TEST(StorageExtents, ReversibleLaneSignsGetRowsAfterTheSignsOfVmsDat) {
  const struct {
    int32_t regular, reversible, rows;
  } cases[] = {{0, 2, 2}, {3, 2, 5}, {3, 0, 3}, {0, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.regular << " + " << c.reversible);
    Built b([&](Model& m) {
      m.NOOFVMS = c.regular;
      m.NOOFREVVMS = c.reversible;
    });
    const Model& m = b.m;
    EXPECT_EQ(m.VMSTYPETWOPATH.size(1), c.rows);
    // The second extent goes from 1 to 100 as soon as either kind of sign exists, so 0 + 2 already
    // needs the full width.
    EXPECT_EQ(m.VMSTYPETWOPATH.size(2), c.regular + c.reversible >= 1 ? 100 : 1);
    EXPECT_EQ(m.VMSTYPE.size(), c.rows);
    EXPECT_EQ(m.VMS.size(1), c.rows);
    EXPECT_EQ(m.VMS.size(2), 4);
    EXPECT_EQ(m.VMS_START.size(), c.rows);
    EXPECT_EQ(m.VMS_END.size(), c.rows);
  }
}

TEST(StorageExtents, TransferMarksAreTheTruncatedJamCapacity) {
  struct Case {
    int32_t density;
    float lane_miles;
    int32_t extent;
  };
  // 250 x 0.5 = 125; 250 x 0.003 = 0.75 is cut to 0, never rounded up.
  for (const Case c : {Case{250, 0.5f, 125}, Case{250, 0.003f, 0}, Case{200, 0.75f, 150}}) {
    Built b([&](Model& m) {
      m.MAXDENSITY = c.density;
      m.MAXLANEMILES = c.lane_miles;
    });
    EXPECT_EQ(b.m.MAXLINKVEH, c.extent);
    // An extent of 0 still counts as allocated, which the 0.003 lane-mile case relies on.
    EXPECT_TRUE(b.m.ISEL.allocated());
    EXPECT_EQ(b.m.ISEL.size(), c.extent);
  }
  TestModel t;
  open_run_units(t.m());
  set_small_counts(t.m());
  // 250 x 1.0e10 is 2.5e12, far beyond what a 32-bit count can hold; the run must stop with the
  // isel line instead of using a wrapped number.
  t.m().MAXLANEMILES = 1.0e10f;
  EXPECT_THROW(construct_all(t.m()), RunStopped);
  t.m().units.close_all();
  EXPECT_EQ(t.dir.lines("ErrorLog.dat"),
            std::vector<std::string>{" allocate isel error - insufficient memory"});
}

TEST(StorageExtents, VehicleCapacityAndBusLists) {
  struct Case {
    int32_t vehicles, buses, capacity;
  };
  // Capacity is vehicles + buses + 10, with a negative vehicle count taken as 0: 100 + 5 + 10 =
  // 115, and -50 with no bus gives 10.
  for (const Case c : {Case{100, 5, 115}, Case{0, 3, 13}, Case{0, 0, 10}, Case{-50, 0, 10}}) {
    Built b([&](Model& m) {
      m.NOOFVEHICLES = c.vehicles;
      m.NOOFBUSES = c.buses;
    });
    EXPECT_EQ(b.m.MAXVEHICLES, c.capacity);
    EXPECT_EQ(b.m.XPAR.size(), c.capacity);
    EXPECT_EQ(b.m.VHCATT_ARRAY.size(), c.capacity);
    EXPECT_EQ(b.m.VHCATT_ARRAY(c.capacity).PSize, 10);
    const int32_t lists = std::max(c.buses, 1);
    EXPECT_EQ(b.m.BUSDWELL.size(), lists);
    EXPECT_EQ(b.m.BUSATT_ARRAY.size(), lists);
    // With no bus one list remains, holding a single record instead of ten.
    EXPECT_EQ(b.m.BUSATT_ARRAY(lists).PSize, c.buses >= 1 ? 10 : 1);
  }
  // Too many vehicles to count fails on the first vehicle array.
  TestModel t;
  open_run_units(t.m());
  set_small_counts(t.m());
  // Adding the fixture's one bus and the 10 spare places to the largest 32-bit value would
  // overflow it.
  t.m().NOOFVEHICLES = std::numeric_limits<int32_t>::max();
  EXPECT_THROW(construct_all(t.m()), RunStopped);
  t.m().units.close_all();
  EXPECT_EQ(t.dir.lines("ErrorLog.dat"),
            std::vector<std::string>{" allocate RemainDwell error - insufficient memory"});
}

// Memory is overcommitted, so an array granted beyond what the system has
// would kill the run when written: the constructors stop first, on the
// first array (or the path lists as a whole) that does not fit.
TEST(StorageExtents, VehiclesBeyondTheReportedMemoryStopOnTheFirstArrayThatDoesNotFit) {
  constexpr int64_t MB = int64_t{1} << 20;
  struct Case {
    int32_t vehicles;
    std::optional<int64_t> headroom;
    const char* stop;  // nullptr: everything fits
  };
  // 99,999,999 vehicles ask 400 MB for their first array; 100,000 vehicles
  // keep each array under 4 MB but ask 100,011 x (10 x 16 + 16) bytes,
  // 17.6 MB, for their path lists.
  const Case cases[] = {
      {99'999'999, 10 * MB, " allocate RemainDwell error - insufficient memory"},
      {100'000, 10 * MB, " allocate VhcAtt_1DArray vector error"},
      {100'000, 1024 * MB, nullptr},
      {100'000, std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vehicles);
    TestModel t;
    Model& m = t.m();
    // Replaces the system's memory figure by the case's own; with no figure at all the
    // constructors go ahead, as the last case expects.
    ScopedMemoryHeadroom headroom(m, [h = c.headroom] { return h; });
    open_run_units(m);
    set_small_counts(m);
    m.NOOFVEHICLES = c.vehicles;
    if (c.stop) {
      EXPECT_THROW(construct_all(m), RunStopped);
      m.units.close_all();
      EXPECT_EQ(t.dir.lines("ErrorLog.dat"), std::vector<std::string>{c.stop});
    } else {
      construct_all(m);
      m.units.close_all();
      // 100,000 vehicles + 1 bus + 10.
      EXPECT_EQ(m.VHCATT_ARRAY.size(), 100'011);
      EXPECT_TRUE(t.dir.lines("ErrorLog.dat").empty());
    }
  }
}

TEST(StorageExtents, VehicleArraysStartFromTheirInitialValues) {
  Built b([](Model& m) { m.MAXINTDST = 3; });
  const Model& m = b.m;
  EXPECT_EQ(m.INTDESTZONE.size(2), 3);
  EXPECT_TRUE(all_equal(m.INTDESTDWELL, 0.0f));
  EXPECT_TRUE(all_equal(m.LT, 1));
  EXPECT_TRUE(all_equal(m.IOC, 1));
  EXPECT_TRUE(all_equal(m.ICURRNT, 1));
  EXPECT_TRUE(all_equal(m.DESTVISIT, 1));
  EXPECT_TRUE(all_equal(m.SWITCH, 1));
  EXPECT_TRUE(all_equal(m.MTNUM, 1.0f));
  EXPECT_TRUE(all_equal(m.QFLAG, false));
}

TEST(StorageExtents, ImpactRecordsAndTheFirstLineOfTheReport) {
  struct Case {
    int32_t incidents, zones;
    int64_t inci_marks, wz_marks;
    std::vector<std::string> first_line;
  };
  // Both mark arrays are count + 1 long: 2 incidents give 3 marks, 1 work zone gives 2. The first
  // line names work zones before incidents, hence "0", "2" for the first case.
  for (const Case& c : {Case{2, 0, 3, -1, {"0", "2"}}, Case{0, 1, -1, 2, {"1", "0"}}}) {
    Built b([&](Model& m) {
      m.NOOFINCIDENTS = c.incidents;
      m.NOOFWORKZONES = c.zones;
    });
    const Model& m = b.m;
    ASSERT_EQ(m.IMPACTTYPE.size(), m.MAXVEHICLES);
    for (int64_t v = 1; v <= m.MAXVEHICLES; ++v) {
      // -1 stands for marks that were not made, which keeps them apart from an array of extent 0.
      const IMPACTREC& r = m.IMPACTTYPE(v);
      EXPECT_EQ(r.INCIMODE.allocated() ? r.INCIMODE.size() : -1, c.inci_marks);
      EXPECT_EQ(r.WZMODE.allocated() ? r.WZMODE.size() : -1, c.wz_marks);
      if (r.INCIMODE.allocated()) {
        EXPECT_TRUE(all_equal(r.INCIMODE, 0));
      }
      if (r.WZMODE.allocated()) {
        EXPECT_TRUE(all_equal(r.WZMODE, 0));
      }
    }
    const auto lines = b.t.dir.lines("VehImpact.dat");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(tokens(lines[0]), c.first_line);
  }
}

}  // namespace
}  // namespace mervalton
