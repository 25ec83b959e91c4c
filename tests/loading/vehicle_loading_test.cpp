// The vehicle loader on a three-link line drawn by hand:
//
//   a(1) --1--> b(2) --2--> c(3) --3--> D(4)
//
//   link 1: arterial, 0.25 mile, 1 lane: 62.5 passenger-car equivalents of
//           storage at 250 per lane-mile; entry rate 2000 x 1 x 0.1 / 60
//           = 3.33 vehicles per 6-second step, so n = 3 on an empty link
//   link 2: freeway, its capacity per step c set by each test
//   link 3: destination connector
//
// Vehicles come with their paths (vehicle-and-path-file loading, mode 2),
// so the loader gives none and only queues, releases and admits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "demand/demand.h"
#include "draw_script.h"
#include "loading/bus_policy_fixture.h"
#include "loading/hand_network.h"
#include "loading/loading.h"
#include "model/linklist.h"

namespace mervalton {
namespace {

using testing::HandNetwork;

struct ThreeLinks : HandNetwork {
  ThreeLinks() : HandNetwork(4, {{1, 2, 3, 0.25f}, {2, 3, 1, 0.25f}, {3, 4, 99}}, {4}, 20) {
    m.LOADINGMODE = 2;
    for (int32_t v = 1; v <= 20; ++v) m.JDEST(v) = 1;
  }
  // Lists vehicles first..last for loading on link l in this interval.
  void list(int32_t l, int32_t first, int32_t last) {
    for (int32_t v = first; v <= last; ++v) list_new_vehicle(m, l, v, 0.0f);
  }
  // Capacity per step of the freeway link 2, in vehicles: c = rate x 0.1 x 60.
  void capacity(float c) {
    m.MAXFLOWRATE(2) = c / 6.0f;
    ASSERT_NEAR(static_cast<double>(m.MAXFLOWRATE(2)) * m.SIMINTERVAL * 60.0, c, 1e-6);
  }
  std::vector<int32_t> walk(int32_t head) const {
    std::vector<int32_t> out;
    for (int32_t i = head; i != 0 && m.LISTNODE(i).VHCID != 0; i = m.LISTNODE(i).NEXT)
      out.push_back(m.LISTNODE(i).VHCID);
    return out;
  }
  std::vector<int32_t> queue(int32_t l) const { return walk(m.ENTQUEVEHLIST(l)); }
  std::vector<int32_t> on_link(int32_t l) const { return walk(m.LINKVEHLIST(l)); }
  // One simulation interval's loading: the lists are cleared first, as the
  // interval loop clears them.
  void step(float t0) {
    VEHICLE_LOADING(m, t0);
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) m.VLG(l) = 0;
  }
};

using Ids = std::vector<int32_t>;

// Freeway links take their capacity per step, rounded half away from zero,
// and carry no fraction over: 0.4 a step never admits anyone.
TEST(VehicleLoading, AFreewayLinkAdmitsItsRoundedCapacity) {
  struct Row {
    float c;
    Ids first_step;
    int32_t after_ten_steps;  // on the link
  };
  const std::vector<Row> rows = {
      {3.4f, {1, 2, 3}, 5},
      {3.5f, {1, 2, 3, 4}, 5},
      {0.4f, {}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.c);
    ThreeLinks n;
    Model& m = n.m;
    n.capacity(r.c);
    n.list(2, 1, 5);
    n.step(0.0f);
    EXPECT_EQ(n.on_link(2), r.first_step);
    EXPECT_EQ(m.NPAR(2), static_cast<int32_t>(r.first_step.size()));
    EXPECT_EQ(m.NTRYQ(2), 5 - static_cast<int32_t>(r.first_step.size()));
    // The queue gives its head first; nothing is reordered.
    Ids rest;
    for (int32_t v = static_cast<int32_t>(r.first_step.size()) + 1; v <= 5; ++v) rest.push_back(v);
    EXPECT_EQ(n.queue(2), rest);
    EXPECT_EQ(m.ENTRY_SERVICE(2, 1), static_cast<float>(r.first_step.size()));
    for (int32_t s = 2; s <= 10; ++s) n.step(0.1f * static_cast<float>(s - 1));
    EXPECT_EQ(m.NPAR(2), r.after_ten_steps);
    EXPECT_EQ(m.NPAR(2) + m.NTRYQ(2), 5);
  }
}

// Elsewhere the entry rate falls with the share of the storage in use:
// r = (1 - PARTOTAL / 62.5) x 3.33, rounded; below 1 it is 0.
TEST(VehicleLoading, TheEntryRateFallsWithTheStorageInUse) {
  struct Row {
    float partotal;
    int32_t admitted;
  };
  const std::vector<Row> rows = {
      {0.0f, 3},    // r = 3.33
      {51.25f, 1},  // 82 % in use: r = 0.6
      {55.0f, 0},   // 88 %: r = 0.4
      {62.5f, 0},   // full: r = 0
      {70.0f, 0},   // over: r < 0
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.partotal);
    ThreeLinks n;
    Model& m = n.m;
    m.PARTOTAL(1) = r.partotal;
    n.list(1, 1, 4);
    n.step(0.0f);
    EXPECT_EQ(m.NPAR(1), r.admitted);
    EXPECT_EQ(m.NTRYQ(1), 4 - r.admitted);
    EXPECT_EQ(m.PARTOTAL(1), r.partotal + static_cast<float>(r.admitted));
    EXPECT_EQ(m.VOLUME(1), r.admitted);
    // A queue that cannot move records 0 in the ring.
    EXPECT_EQ(m.ENTRY_SERVICE(1, 1), static_cast<float>(r.admitted));
  }
}

// The storage counts passenger-car equivalents. Link 2 is given 0.04
// lane-mile: 10 equivalents.
TEST(VehicleLoading, TheStorageStopsAtTheFirstVehicleThatDoesNotFit) {
  // Four due (c = 3.5), the fourth car would make 10.5: two enter of four,
  // and the slot still records the four due.
  {
    ThreeLinks n;
    Model& m = n.m;
    n.capacity(3.5f);
    m.XL(2) = 0.04f;
    m.PARTOTAL(2) = 7.5f;
    n.list(2, 1, 5);
    n.step(0.0f);
    EXPECT_EQ(n.on_link(2), (Ids{1, 2}));
    EXPECT_EQ(n.queue(2), (Ids{3, 4, 5}));
    EXPECT_EQ(m.PARTOTAL(2), 9.5f);
    EXPECT_EQ(m.ENTRY_SERVICE(2, 1), 4.0f);
  }
  // A truck of 1.5 at the head with 1.25 left keeps the car behind it
  // waiting, though the car would fit.
  {
    ThreeLinks n;
    Model& m = n.m;
    n.capacity(3.5f);
    m.XL(2) = 0.04f;
    m.PARTOTAL(2) = 8.75f;
    m.MTNUM(1) = 1.5f;
    m.VEHCLASS2(1) = 2;
    n.list(2, 1, 2);
    n.step(0.0f);
    EXPECT_TRUE(n.on_link(2).empty());
    EXPECT_EQ(m.NTRYQ(2), 2);
    EXPECT_EQ(m.ENTRY_SERVICE(2, 1), 2.0f);
    // Room for it later: the truck enters and counts as one.
    m.PARTOTAL(2) = 7.0f;
    n.step(0.1f);
    EXPECT_EQ(n.on_link(2), (Ids{1, 2}));
    EXPECT_EQ(m.NTRUCK(2), 1);
    EXPECT_EQ(m.PARTOTAL(2), 9.5f);
  }
}

// With nothing queued the ring records what the link could have taken: n
// on link 1, the rounded capacity on the freeway link; the destination
// connector is left alone. ENTRYRATE is the mean of the last ten slots.
TEST(VehicleLoading, AnIdleLinkRecordsItsEntryRate) {
  ThreeLinks n;
  Model& m = n.m;
  n.capacity(3.4f);
  n.step(0.0f);
  EXPECT_EQ(m.ENTRY_SERVICE(1, 1), 3.0f);
  EXPECT_FLOAT_EQ(m.ENTRYRATE(1), 0.3f);
  EXPECT_EQ(m.ENTRY_SERVICE(2, 1), 3.0f);
  EXPECT_EQ(m.INENTRY(1), 2);
  for (int32_t s = 2; s <= 10; ++s) n.step(0.1f * static_cast<float>(s - 1));
  EXPECT_EQ(m.INENTRY(1), 1);  // slot 10 done: back to 1
  EXPECT_FLOAT_EQ(m.ENTRYRATE(1), 3.0f);
  EXPECT_FLOAT_EQ(m.ENTRYRATE(2), 3.0f);
  EXPECT_EQ(m.INENTRY(3), 1);
  EXPECT_EQ(m.ENTRYRATE(3), 0.0f);
}

// In a run (link marks made), a slot given the value it holds keeps the
// ring's mean as it stands, but only once the mean was taken over the
// ring: here the ring is full of 3 before the first step, as the origin
// reader fills a connector's, its mean still 0 from the allocation.
TEST(VehicleLoading, ARingRepeatingItsSlotKeepsItsMeanOnceTaken) {
  ThreeLinks n;
  Model& m = n.m;
  start_link_marks(m, m.NOOFARCS);
  for (int32_t s = 1; s <= 10; ++s) m.ENTRY_SERVICE(1, s) = 3.0f;
  ASSERT_EQ(m.ENTRYRATE(1), 0.0f);
  for (int32_t s = 1; s <= 12; ++s) {
    n.step(0.1f * static_cast<float>(s - 1));
    EXPECT_EQ(m.ENTRYRATE(1), 3.0f) << s;
  }
  EXPECT_EQ(m.INENTRY(1), 3);
  // Two queued: both enter, and slot 3 takes 2.
  n.list(1, 1, 2);
  n.step(1.2f);
  EXPECT_EQ(m.ENTRY_SERVICE(1, 3), 2.0f);
  EXPECT_FLOAT_EQ(m.ENTRYRATE(1), 2.9f);
  EXPECT_EQ(m.INENTRY(1), 4);
}

// Every lane blocked (no lane-miles left): no storage, so nothing enters,
// and the rate is 0 rather than a division by zero.
TEST(VehicleLoading, ALinkWithoutStorageTakesNothing) {
  ThreeLinks n;
  Model& m = n.m;
  m.XL(1) = 0.0f;
  n.list(1, 1, 2);
  n.step(0.0f);
  EXPECT_EQ(m.NPAR(1), 0);
  EXPECT_EQ(m.NTRYQ(1), 2);
  EXPECT_EQ(m.ENTRY_SERVICE(1, 1), 0.0f);
  // Empty, it records its entry rate, 0.
  ThreeLinks e;
  e.m.XL(1) = 0.0f;
  e.step(0.0f);
  EXPECT_EQ(e.m.ENTRY_SERVICE(1, 1), 0.0f);
  EXPECT_EQ(e.m.ENTRYRATE(1), 0.0f);
}

// Trip-chain stops at the end of link 1: vehicles 11 (dwell left 0.05
// minute), 12 (exactly one step, 0.1), 13 (0) and 14 (0.3), in that order;
// vehicles 1 and 2 are listed in the same interval. 11 and 13 leave their
// stop now, each to the front in turn, so 13 heads the queue; 12 waits one
// step more.
TEST(VehicleLoading, TripChainReturnsEnterAheadOfTheListedVehicles) {
  ThreeLinks n;
  Model& m = n.m;
  const float dwell[] = {0.05f, 0.1f, 0.0f, 0.3f};
  for (int32_t v = 11; v <= 14; ++v) {
    m.REMAINDWELL(v) = dwell[v - 11];
    m.DESTVISIT(v) = 1;
    m.NOOFINTDST(v) = 2;
    m.INTDESTZONE(v, 2) = 1;
    m.XPAR(v) = 0.25f;
    TRIPCHAIN_INSERT(m, 1, v);
  }
  n.list(1, 1, 2);
  n.step(0.0f);
  // Three enter: 13, 11 and then the first listed vehicle.
  EXPECT_EQ(n.on_link(1), (Ids{13, 11, 1}));
  EXPECT_EQ(n.queue(1), (Ids{2}));
  EXPECT_EQ(n.walk(m.TRIPCHAINLIST(1)), (Ids{12, 14}));
  EXPECT_EQ(m.REMAINDWELL(12), 0.0f);
  EXPECT_FLOAT_EQ(m.REMAINDWELL(14), 0.2f);
  for (int32_t v : {11, 13}) {
    EXPECT_EQ(m.DESTVISIT(v), 2);
    EXPECT_EQ(m.JDEST(v), 1);
    EXPECT_EQ(m.XPAR(v), 0.0f);  // at the end of the link, where it stopped
  }
  n.step(0.1f);
  EXPECT_EQ(n.on_link(1), (Ids{13, 11, 1, 12, 2}));
  EXPECT_EQ(n.walk(m.TRIPCHAINLIST(1)), (Ids{14}));
  EXPECT_EQ(m.NTRYQ(1), 0);
}

// A negative admission count can only come from a negative capacity; it
// ends the run naming the link downstream node first.
TEST(VehicleLoading, ANegativeAdmissionCountStopsTheRun) {
  ThreeLinks n;
  n.m.MAXFLOWRATE(2) = -1.0f;
  n.list(2, 1, 1);
  EXPECT_THROW(n.step(0.0f), RunStopped);
  EXPECT_EQ(n.error_log(),
            (std::vector<std::string>{"Error, oversaturation on generation link    103->    102"}));
}

// A queue whose head disagrees with its count: the console says so and the
// link takes no one from it in this step.
TEST(VehicleLoading, AQueueHeadThatDisagreesWithTheCountEndsTheLinksAdmission) {
  {
    ThreeLinks n;
    Model& m = n.m;
    m.NTRYQ(1) = 2;  // but nobody queued
    n.step(0.0f);
    EXPECT_EQ(n.t.console->written, (std::vector<std::string>{free_line("error in finding j1")}));
    EXPECT_EQ(m.NPAR(1), 0);
    EXPECT_EQ(m.NTRYQ(1), 2);
    EXPECT_EQ(m.ENTRY_SERVICE(1, 1), 2.0f);
  }
  {
    ThreeLinks n;
    Model& m = n.m;
    m.LISTNODE(m.ENTQUEVEHLIST(1)).VHCID = -5;
    m.NTRYQ(1) = 1;
    n.step(0.0f);
    EXPECT_EQ(n.t.console->written,
              (std::vector<std::string>{free_line("error in loading from entry queue")}));
    EXPECT_EQ(m.NPAR(1), 0);
    EXPECT_EQ(m.NTRYQ(1), 1);
  }
}

// Paths and event marks at loading, on a line whose one stored path from
// link 1 is c e h D (K = 1):
//
//   b(1) --1--> c(2) --2--> e(3) --3--> h(4) --4--> D(5)
//
// Incident 1 lies on link 3 (e->h), on the path; incident 2 on link 2
// (c->e), the first link after the generation link, which the marking
// never compares.
struct Marks : HandNetwork {
  static constexpr int32_t v = 1;
  Marks() : HandNetwork(5, {{1, 2}, {2, 3}, {3, 4}, {4, 5, 99}}, {5}, 3, 2) {
    allocate_tables(1);
    put(2, 1, 1, 3, 1, 1);
    put(3, 1, 1, 4, 1, 1);
    put(4, 1, 1, 5, 1, 1);
    m.INCIL(1) = 3;
    m.INCIL(2) = 2;
    m.JDEST(v) = 1;
    m.ISEC(v) = 1;
    m.DESTVISIT(v) = 1;
    m.INTDESTZONE(v, 1) = 1;
    m.VEHCLASS(v) = 1;
    m.VEHCLASS2(v) = 1;
  }
  std::vector<int32_t> marks() const {
    const auto& a = m.IMPACTTYPE(v).INCIMODE;
    return std::vector<int32_t>(a.begin(), a.end());
  }
  void set_marks(const std::vector<int32_t>& k) {
    for (int32_t i = 1; i <= 3; ++i) m.IMPACTTYPE(v).INCIMODE(i) = k[static_cast<size_t>(i - 1)];
  }
};

TEST(VehicleLoading, GivesPathsAndMarksTheEventsOnThem) {
  struct Row {
    const char* name;
    int32_t mode, iteration, cls;
    std::vector<int32_t> marks_before, marks_after;
    Ids path;  // after loading
  };
  const Ids kPath = {2, 3, 4, 5};
  const Ids kOld = {2, 3, 9, 5};  // an earlier path (node 9 does not exist: no link matches)
  const std::vector<Row> rows = {
      {"first run from the demand tables", 1, 0, 1, {0, 0, 0}, {2, 0, 1}, kPath},
      // The vehicle-file reader gave this vehicle a path and its marks; the
      // loader's new path replaces them rather than adding to them.
      {"first run from a vehicle file", 0, 0, 1, {2, 0, 1}, {2, 0, 1}, kPath},
      {"a later run's en-route vehicle: marks of its old path go",
       1,
       1,
       4,
       {0, 2, 1},
       {2, 0, 1},
       kPath},
      {"a later run's other vehicles keep path and marks", 1, 1, 1, {0, 2, 1}, {0, 2, 1}, kOld},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Marks n;
    Model& m = n.m;
    m.LOADINGMODE = r.mode;
    m.ITERATION = r.iteration;
    m.VEHCLASS(Marks::v) = r.cls;
    m.PATHINDEXMODE = 0;
    for (int32_t k = 1; k <= 4; ++k)
      VHCATT_INSERT(m, Marks::v, k, 1, static_cast<float>(kOld[static_cast<size_t>(k - 1)]));
    m.NNPATH(Marks::v) = 4;
    n.set_marks(r.marks_before);
    testing::script_draws(m, {0.3f});
    list_new_vehicle(m, 1, Marks::v, 2.0f);
    VEHICLE_LOADING(m, 2.0f);
    EXPECT_EQ(n.path(Marks::v), r.path);
    EXPECT_EQ(n.marks(), r.marks_after);
    // One draw for the random slot of each path given, none otherwise.
    EXPECT_EQ(testing::draws_taken(m), r.path == kPath ? 1 : 0);
    EXPECT_EQ(m.NPAR(1), 1);
  }
}

// The loaders start the buses on their links in the first run only: the
// events example's bus leaves 1->10 (link 1) at minute 2.
TEST(VehicleLoading, StartsTheBusesOfTheFirstRun) {
  const std::string bus = "1\n1 10 2.0 0.5 3\n10 20 40\n0 2 1\n";
  {
    testing::EventsModel e(bus);
    Model& m = e.m;
    m.LOADINGMODE = 1;
    VEHICLE_LOADING(m, 1.9f);
    EXPECT_EQ(m.NOOFBUSGENERATED, 0);
    VEHICLE_LOADING(m, 2.0f);
    EXPECT_EQ(m.NOOFBUSGENERATED, 1);
    EXPECT_EQ(e.on_link(1), (Ids{m.BUSID(1)}));
    EXPECT_EQ(m.NTRYQ(1), 0);
  }
  {
    testing::EventsModel e(bus);
    e.m.LOADINGMODE = 1;
    e.m.ITERATION = 1;
    VEHICLE_LOADING(e.m, 2.0f);
    EXPECT_EQ(e.m.NOOFBUSGENERATED, 0);
  }
}

}  // namespace
}  // namespace mervalton
