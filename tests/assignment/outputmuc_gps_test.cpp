// The vehicle counts of the routing-policy form at the end of the first
// run: each user-equilibrium and system-optimal vehicle in its class's cell
// counter and on the cell's entry 1, by the cell rule of the cell lists.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assignment/assignment.h"
#include "assignment_fixture.h"

namespace mervalton::testing {
namespace {

// Two zones, two destinations (zone z is destination z), 0.5-minute steps
// and assignment intervals of 10 steps (L = 5 minutes), 13 intervals; every
// class present.
struct Counting : AssignmentModel {
  Counting() {
    Model& mm = m();
    mm.GPSFLAG = 1;
    mm.UEFLAG = 1;
    mm.SOFLAG = 1;
    mm.VEH_TYPE.fill(0);
    mm.VEH_TYPE(1) = 1;
    mm.VEH_TYPE(3) = 1;
    mm.NOOFARCS = 0;
    mm.NOOFZONES = 2;
    mm.NOOFDEST = 2;
    mm.NOOFASSIGNINT = 13;
    mm.MAXITERATIONS = 1;
    mm.MUCPATHCAP_LOV = 10;
    mm.MUCPATHCAP_HOV = 10;
    mm.SIMINTERVAL = 0.5f;
    mm.ASSIGNINTERVAL = 10;
    mm.STARTTIME = 0.0f;
    mm.MASTERDEST.allocate(2);
    mm.MASTERDEST(1) = 1;
    mm.MASTERDEST(2) = 2;
    ALLOCATE_MUC_GPS(mm);
  }
  // Vehicle records for n vehicles, all of user class 3, IOC 1, zone 1 to
  // zone 2, departing at 0.
  void vehicles(int32_t n) {
    Model& mm = m();
    mm.NOOFGENERATED = n;
    for (auto* a : {&mm.VEHCLASS, &mm.JORIGIN, &mm.JDEST}) a->allocate(n);
    mm.IOC.allocate(n);
    mm.STIME.allocate(n);
    for (int32_t v = 1; v <= n; ++v) set(v, 3, 1, 1, 2, 0.0f);
  }
  void set(int32_t v, int32_t cls, int8_t ioc, int32_t o, int32_t dz, float stime) {
    Model& mm = m();
    mm.VEHCLASS(v) = cls;
    mm.IOC(v) = ioc;
    mm.JORIGIN(v) = o;
    mm.JDEST(v) = dz;
    mm.STIME(v) = stime;
  }
};

TEST(OutputmucGps, EachVehicleCountsInItsClassAndCellOnEntryOne) {
  Counting s;
  Model& m = s.m();
  s.vehicles(9);
  // Three system-optimal low-occupancy cars in one cell.
  s.set(1, 2, 1, 1, 2, 0.0f);
  s.set(2, 2, 1, 1, 2, 2.4f);
  s.set(3, 2, 1, 1, 2, 1.0f);
  // A user-equilibrium HOV 0.6 L after the start: interval 2; q exactly
  // 0.5 (2.5 minutes) is interval 2 as well, and an IOC of 3 is high.
  s.set(4, 3, 2, 2, 1, 3.0f);
  s.set(5, 3, 3, 2, 1, 2.5f);
  // Just below q = 0.5: interval 1.
  s.set(6, 3, 2, 2, 1, 2.4999f);
  // Not counted: a departure before the start, a user class 1 vehicle.
  s.set(7, 3, 1, 1, 1, -1.0f);
  s.set(8, 1, 1, 1, 1, 0.0f);
  // A system-optimal HOV at 7.5 minutes: interval 3.
  s.set(9, 2, 2, 1, 1, 7.5f);
  m.SOPOLICY_LOV(1, 2, 1, 1).NODESUM = 77;
  m.SOPOLICY_LOV(1, 2, 1, 1).PROB = 1.0f;

  OUTPUTMUC_GPS(m);

  EXPECT_EQ(m.SONXZ_LOV(1, 2, 1), 3);
  EXPECT_EQ(m.SOPOLICY_LOV(1, 2, 1, 1).NUMVEH, 3);
  EXPECT_EQ(m.SOPOLICY_LOV(1, 2, 1, 1).NODESUM, 77);
  EXPECT_EQ(m.SOPOLICY_LOV(1, 2, 1, 1).PROB, 1.0f);
  EXPECT_EQ(m.SOPOLICY_LOV(1, 2, 1, 2).NUMVEH, 0);
  EXPECT_EQ(m.UENXZ_HOV(2, 1, 2), 2);
  EXPECT_EQ(m.UEPOLICY_HOV(2, 1, 2, 1).NUMVEH, 2);
  EXPECT_EQ(m.UENXZ_HOV(2, 1, 1), 1);
  EXPECT_EQ(m.SONXZ_HOV(1, 1, 3), 1);
  EXPECT_EQ(m.SOPOLICY_HOV(1, 1, 3, 1).NUMVEH, 1);
  int64_t total = 0;
  for (auto* a : {&m.UENXZ_LOV, &m.SONXZ_LOV, &m.UENXZ_HOV, &m.SONXZ_HOV})
    for (int32_t v : *a) total += v;
  EXPECT_EQ(total, 7);  // vehicles 7 and 8 nowhere
}

TEST(OutputmucGps, ACellCountsPast127) {
  Counting s;
  Model& m = s.m();
  s.vehicles(128);
  OUTPUTMUC_GPS(m);
  EXPECT_EQ(m.UENXZ_LOV(1, 2, 1), 128);
  EXPECT_EQ(m.UEPOLICY_LOV(1, 2, 1, 1).NUMVEH, 128);
}

TEST(OutputmucGps, AVehicleWithNowhereToCountIsLeftOut) {
  Counting s;
  Model& m = s.m();
  s.vehicles(4);
  s.set(1, 3, 1, 0, 2, 0.0f);    // origin zone 0
  s.set(2, 3, 1, 1, 2, 100.0f);  // interval 21, beyond the 13
  s.set(3, 3, 1, 1, 2, std::nanf(""));
  s.set(4, 2, 2, 1, 2, 0.0f);  // system-optimal HOV, whose tables we take away
  m.SONXZ_HOV.deallocate();
  m.SOPOLICY_HOV.deallocate();
  OUTPUTMUC_GPS(m);
  for (auto* a : {&m.UENXZ_LOV, &m.SONXZ_LOV, &m.UENXZ_HOV})
    for (int32_t v : *a) EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace mervalton::testing
