// Re-entry of stored vehicles in a later run: which vehicles an interval
// releases, how they are tagged, and which events of their paths they are
// marked for.
//
//   1 --L1--> 2 --L2--> 3 --L3--> 4 --L4--> 5 (destination node of zone 1)
//
// Every vehicle is generated on L1; its path holds the nodes 2 3 4 5.
#include <gtest/gtest.h>

#include "driver/driver.h"
#include "model/record_lists.h"
#include "test_support.h"
#include "tiny_network.h"

namespace mervalton::testing {
namespace {

struct ReentryRun : TestModel {
  explicit ReentryRun(std::vector<float> starts) {
    Model& mm = m();
    const int32_t n = static_cast<int32_t>(starts.size());
    mm.ITERATION = 1;
    mm.NEXTVEH = 1;
    mm.NOOFGENERATED_PREV = n;
    mm.STATSTART = 0.5f;
    mm.STATEND = 1.0f;

    TinyNetwork net{.nodes = 5};
    for (int32_t k = 1; k <= 4; ++k) net.links.push_back({.from = k, .to = k + 1, .miles = 0.4f});
    set_network_counts(mm, net);
    allocate_topology(mm);
    mm.S.allocate(4);
    lay_out_network(mm, net);
    mm.DESTINATION.allocate(1);
    mm.DESTINATION(1) = 5;
    mm.MASTERDEST.allocate(1);
    mm.MASTERDEST(1) = 1;
    mm.VLG.allocate(4);
    mm.VLG_VHCID.allocate(4, 1000);

    for (auto* a : {&mm.ICURRNT, &mm.ISEC, &mm.VEHCLASS, &mm.JDEST, &mm.NNPATH}) a->allocate(n);
    mm.STIME.allocate(n);
    mm.XPAR.allocate(n);
    mm.ITAG.allocate(n);
    mm.IOC.allocate(n);
    mm.IMPACTTYPE.allocate(n);
    VHCATT_2DSETUP(mm, n);
    for (int32_t v = 1; v <= n; ++v) {
      mm.STIME(v) = starts[v - 1];
      mm.ISEC(v) = 1;
      mm.JDEST(v) = 1;
      mm.VEHCLASS(v) = 1;
      mm.ICURRNT(v) = 3;
      mm.NNPATH(v) = 4;
      VHCATT_SETUP(mm, v, 10);
      for (int k = 1; k <= 4; ++k) VHCATT_INSERT(mm, v, k, 1, static_cast<float>(k + 1));
    }
  }
  std::vector<int32_t> released(float t0) {
    Model& mm = m();
    mm.VLG.fill(0);
    reenter_stored_vehicles(mm, t0);
    std::vector<int32_t> ids;
    for (int k = 1; k <= mm.VLG(1); ++k) ids.push_back(mm.VLG_VHCID(1, k));
    return ids;
  }
};

// Only a difference above 0.01 minute holds a vehicle back; the release is
// one forward scan, so vehicles come in index order.
TEST(Reentry, ReleasesTheVehiclesOfTheIntervalStart) {
  ReentryRun r({0.0f, 0.0f, 0.51f, 0.52f, 1.0f});
  r.m().units.open(511, "Warning.dat", OpenStatus::Unknown, UnitUse::Output);
  EXPECT_EQ(r.released(0.0f), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(r.released(0.5f), (std::vector<int32_t>{3}));
  EXPECT_EQ(r.m().NEXTVEH, 4);
  EXPECT_EQ(r.m().NOOFREENTERED, 3);
  Model& m = r.m();
  EXPECT_EQ(m.ICURRNT(1), 1);
  EXPECT_FLOAT_EQ(m.XPAR(1), 0.2f);  // middle of its 0.4-mile link
  // Tagged when starting within [0.5, 1.0).
  EXPECT_EQ(m.ITAG(1), 0);
  EXPECT_EQ(m.ITAG(3), 1);
  EXPECT_EQ(m.NOOFTARGETS, 1);
  // Vehicle 4 starts at 0.52, no interval start: it and vehicle 5 stay out,
  // and the warning log says so once.
  EXPECT_TRUE(r.released(1.0f).empty());
  EXPECT_TRUE(r.released(1.5f).empty());
  EXPECT_EQ(m.NEXTVEH, 4);
  m.units.close_all();
  EXPECT_EQ(r.dir.lines("Warning.dat").size(), 1u);
}

// A vehicle that sequential loading left without a path never entered the
// first run: it is passed over untagged, and the vehicles after it go on.
TEST(Reentry, AVehicleLeftWithoutAPathIsPassedOver) {
  ReentryRun r({0.5f, 0.5f, 0.5f});
  Model& m = r.m();
  m.NNPATH(2) = -1;
  m.ITAG(2) = 1;
  EXPECT_EQ(r.released(0.5f), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(m.ITAG(2), 0);
  EXPECT_EQ(m.NOOFTARGETS, 2);
  EXPECT_EQ(m.NEXTVEH, 4);
  EXPECT_EQ(m.NOOFREENTERED, 2);
}

TEST(Reentry, NothingLeftChangesNothing) {
  ReentryRun r({0.0f});
  r.released(0.0f);
  EXPECT_EQ(r.m().NOOFTARGETS, 0);
  EXPECT_TRUE(r.released(0.5f).empty());
  EXPECT_EQ(r.m().NEXTVEH, 2);
  EXPECT_EQ(r.m().NOOFTARGETS, 0);
}

// The link of path positions 1-2 (L2) is never compared; L3 and L4 are.
TEST(Reentry, MarksTheIncidentsAndWorkZonesOnThePath) {
  ReentryRun r({0.0f});
  Model& m = r.m();
  m.NOOFINCIDENTS = 3;
  m.INCIL.allocate(3);
  m.INCIL(1) = 2;
  m.INCIL(2) = 3;
  m.INCIL(3) = 4;
  m.IMPACTTYPE(1).INCIMODE.allocate(4);
  m.NOOFWORKZONES = 1;
  m.WORKZONE.allocate(1);
  m.WORKZONE(1).WZ_UNODE = 3;
  m.WORKZONE(1).WZ_DNODE = 4;
  m.IMPACTTYPE(1).WZMODE.allocate(2);
  r.released(0.0f);
  const auto& inc = m.IMPACTTYPE(1).INCIMODE;
  EXPECT_EQ(inc(1), 0);
  EXPECT_EQ(inc(2), 2);
  EXPECT_EQ(inc(3), 2);
  EXPECT_EQ(inc(4), 2);  // two incidents on the path
  EXPECT_EQ(m.IMPACTTYPE(1).WZMODE(1), 2);
  EXPECT_EQ(m.IMPACTTYPE(1).WZMODE(2), 1);
}

}  // namespace
}  // namespace mervalton::testing
