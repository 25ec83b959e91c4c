// The sequential loader on a network whose path tables hold one
// destination at a time, searched for real:
//
//   b(1) --1--> c(2) --2--> e(3) --4--> D1(5)
//                 \--3--> g(4) --5--> D2(6)
//   h(7) --6--> D3(8)          (zone 3 cannot be reached from c)
//
//   links 1: 1->2  2: 2->3  3: 2->4  4: 3->5  5: 4->6  6: 7->8
//   (4, 5, 6 destination connectors), every link one minute. Link 1 is
//   an arterial of one lane: 3 vehicles enter per 6-second step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/free_format.h"
#include "demand/demand.h"
#include "loading/hand_network.h"
#include "loading/loading.h"
#include "paths/paths.h"

namespace mervalton {
namespace {

using testing::HandNetwork;
using Ids = std::vector<int32_t>;

struct Sequential : HandNetwork {
  Sequential()
      : HandNetwork(8, {{1, 2}, {2, 3}, {2, 4}, {3, 5, 99}, {4, 6, 99}, {7, 8, 99}}, {5, 6, 8},
                    20) {
    m.SEQLOADFLAG = 1;
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) m.TTIMEOFBACKLINK(m.FORTOBACKLINK(l)) = 1.0f;
    m.PENALTY.fill(0.0f);
    allocate_tables(2);
    KSPCOST_MAIN(m, 0);  // the driver's computation, towards CURDEST = 1
    for (int32_t v = 1; v <= 20; ++v) {
      m.VEHCLASS(v) = 1;
      m.VEHCLASS2(v) = 1;
    }
  }
  // Lists vehicles on link 1 heading for the zones given, numbered from 1.
  void list(const std::vector<int32_t>& zones) {
    int32_t v = 0;
    for (int32_t z : zones) {
      m.JDEST(++v) = z;
      list_new_vehicle(m, 1, v, 0.0f);
    }
  }
  Ids queue(int32_t l) const {
    Ids out;
    for (int32_t i = m.ENTQUEVEHLIST(l); i != 0 && m.LISTNODE(i).VHCID != 0; i = m.LISTNODE(i).NEXT)
      out.push_back(m.LISTNODE(i).VHCID);
    return out;
  }
  Ids on_link(int32_t l) const {
    Ids out;
    for (int32_t i = m.LINKVEHLIST(l); i != 0 && m.LISTNODE(i).VHCID != 0; i = m.LISTNODE(i).NEXT)
      out.push_back(m.LISTNODE(i).VHCID);
    return out;
  }
  void clear_lists() {
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) m.VLG(l) = 0;
  }
};

const Ids kToD1 = {2, 3, 5};
const Ids kToD2 = {2, 4, 6};

// A batch joins the queue destination by destination, in listing order
// within each: destination indices 2, 1, 2, 1 queue as 2, 4, 1, 3.
TEST(VehicleLoadingSeq, QueuesTheBatchDestinationByDestination) {
  Sequential n;
  Model& m = n.m;
  m.XL(1) = 0.0f;  // nobody enters, so the queue shows the order
  n.list({2, 1, 2, 1});
  VEHICLE_LOADING_SEQ(m, 0.0f);
  EXPECT_EQ(n.queue(1), (Ids{2, 4, 1, 3}));
  EXPECT_EQ(m.NTRYQ(1), 4);
  for (int32_t v : {1, 3}) EXPECT_EQ(n.path(v), kToD2);
  for (int32_t v : {2, 4}) EXPECT_EQ(n.path(v), kToD1);
  EXPECT_EQ(m.CURDEST, 2);  // the tables were last built towards destination 2
  for (int32_t v = 1; v <= 4; ++v) {
    EXPECT_EQ(m.STIME(v), 0.0f);
    EXPECT_EQ(m.ITAG(v), 1);
  }
  EXPECT_EQ(m.NOOFTARGETS, 4);
  EXPECT_TRUE(n.warnings().empty());
}

// Vehicles for zone 3 have no path: each is reported and left out with its
// tag taken back; the vehicles after them, of their pass and of others,
// are queued.
TEST(VehicleLoadingSeq, AVehicleWithoutAPathIsWarnedAndTheRestQueued) {
  Sequential n;
  Model& m = n.m;
  m.XL(1) = 0.0f;
  n.list({2, 3, 1, 3, 2});
  VEHICLE_LOADING_SEQ(m, 0.0f);
  EXPECT_EQ(n.queue(1), (Ids{3, 1, 5}));
  EXPECT_EQ(n.warnings(),
            (std::vector<std::string>{free_line("Vehicle", 2, "has no path from link", 101, "->",
                                                102, "to zone", 3, "and is not loaded"),
                                      free_line("Vehicle", 4, "has no path from link", 101, "->",
                                                102, "to zone", 3, "and is not loaded")}));
  for (int32_t v : {2, 4}) {
    EXPECT_EQ(m.NNPATH(v), -1);
    EXPECT_EQ(m.ITAG(v), 0);
  }
  EXPECT_EQ(m.NOOFTARGETS, 3);
  EXPECT_EQ(m.NTRYQ(1), 3);
}

// Admission runs once per call, whatever the number of passes: three of
// the five enter in the batch's step, the other two in the next step's
// call, which has nothing listed.
TEST(VehicleLoadingSeq, AdmitsOncePerCallAndInEveryCall) {
  Sequential n;
  Model& m = n.m;
  n.list({1, 2, 1, 2, 1});
  VEHICLE_LOADING_SEQ(m, 0.0f);
  EXPECT_EQ(n.on_link(1), (Ids{1, 3, 5}));
  EXPECT_EQ(n.queue(1), (Ids{2, 4}));
  EXPECT_EQ(m.INENTRY(1), 2);  // the ring moved one slot
  n.clear_lists();
  VEHICLE_LOADING_SEQ(m, 0.1f);
  EXPECT_EQ(n.on_link(1), (Ids{1, 3, 5, 2, 4}));
  EXPECT_EQ(m.NTRYQ(1), 0);
  EXPECT_EQ(m.NPAR(1) + m.NTRYQ(1), 5);
}

// No destination: nothing at all happens.
TEST(VehicleLoadingSeq, WithoutDestinationsACallDoesNothing) {
  Sequential n;
  Model& m = n.m;
  n.list({1});
  m.NOOFDEST = 0;
  VEHICLE_LOADING_SEQ(m, 0.0f);
  EXPECT_EQ(m.NTRYQ(1), 0);
  EXPECT_EQ(m.NPAR(1), 0);
  EXPECT_EQ(m.INENTRY(1), 1);
}

}  // namespace
}  // namespace mervalton
