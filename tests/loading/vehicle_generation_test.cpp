// The start record of a demand-table vehicle, on a single generation link
// of one mile (node 1 to node 2, its zone's destination node 3 beyond).
#include <gtest/gtest.h>

#include <vector>

#include "loading/hand_network.h"
#include "loading/loading.h"

namespace mervalton {
namespace {

using testing::HandNetwork;

struct OneLink : HandNetwork {
  OneLink() : HandNetwork(3, {{1, 2, 100, 1.0f}, {2, 3, 99}}, {3}, 2) {
    m.STATSTART = 5.0f;
    m.STATEND = 10.0f;
  }
};

TEST(VehicleGeneration, StartRecordOfAQueuedDemandVehicle) {
  struct Row {
    float t;
    int32_t type;
    int8_t tag;
    float pce;
  };
  const std::vector<Row> rows = {
      {5.0f, 1, 1, 1.0f},   // queued at the window's start: tagged
      {9.9f, 2, 1, 1.5f},   // a truck
      {10.0f, 5, 0, 1.5f},  // at the window's end: not tagged; a truck with information
      {4.9f, 3, 0, 1.0f},  {7.0f, 4, 1, 1.0f}, {7.0f, 6, 1, 1.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "t " << r.t << " type " << r.type);
    OneLink n;
    Model& m = n.m;
    const int32_t v = 2;
    m.VEHCLASS(v) = 3;
    m.VEHCLASS2(v) = r.type;
    m.JDEST(v) = 1;
    m.DESTVISIT(v) = 4;
    VEHICLE_GENERATION(m, r.t, 1, v);
    EXPECT_EQ(m.XPAR(v), 0.5f);  // the middle of its mile
    EXPECT_EQ(m.ITAG(v), r.tag);
    EXPECT_EQ(m.NOOFTARGETS, r.tag);
    EXPECT_EQ(m.MUC_VEH(3), 1);
    EXPECT_EQ(m.STIME(v), r.t);
    EXPECT_EQ(m.DESTVISIT(v), 1);
    EXPECT_EQ(m.NOOFINTDST(v), 1);
    EXPECT_EQ(m.INTDESTZONE(v, 1), 1);
    EXPECT_EQ(m.MTNUM(v), r.pce);
  }
}

// Vehicle-file vehicles and later runs keep what the file or the first run
// gave them.
TEST(VehicleGeneration, ChangesNothingOutsideTheFirstRunOfTheDemandTables) {
  struct Row {
    int32_t mode, iteration;
  };
  for (const Row& r : std::vector<Row>{{0, 0}, {2, 0}, {3, 0}, {1, 1}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << r.mode << " iteration " << r.iteration);
    OneLink n;
    Model& m = n.m;
    m.LOADINGMODE = r.mode;
    m.ITERATION = r.iteration;
    m.VEHCLASS(1) = 1;
    m.VEHCLASS2(1) = 2;
    m.JDEST(1) = 1;
    m.STIME(1) = 3.0f;
    m.XPAR(1) = 0.1f;
    VEHICLE_GENERATION(m, 6.0f, 1, 1);
    EXPECT_EQ(m.STIME(1), 3.0f);
    EXPECT_EQ(m.XPAR(1), 0.1f);
    EXPECT_EQ(m.ITAG(1), 0);
    EXPECT_EQ(m.NOOFTARGETS, 0);
    EXPECT_EQ(m.MUC_VEH(1), 0);
    EXPECT_EQ(m.MTNUM(1), 1.0f);
  }
}

}  // namespace
}  // namespace mervalton
