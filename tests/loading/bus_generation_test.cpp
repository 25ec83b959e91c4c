// Bus creation on the events network (see bus_policy_fixture.h): the bus of
// the example starts at minute 2 on link 1 (1->10, 1320 feet = 0.25 mile,
// 2 lanes: 0.5 lane-mile, room for 125 passenger-car equivalents at 250 per
// lane-mile) and runs 10, 20, 40, where it ends in zone 2, whose virtual
// destination node is internal node 8. Its route list is therefore
// 2, 3, 5, 8 in internal nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "loading/bus_policy_fixture.h"
#include "loading/loading.h"
#include "model/vehicle_index.h"

namespace mervalton {
namespace {

using testing::EventsModel;

const std::string kExampleBus = "1\n1 10 2.0 0.5 3\n10 20 40\n0 2 1\n";

TEST(BusGeneration, CreatesTheBusOnItsLinkWithItsRouteAsPath) {
  EventsModel e(kExampleBus);
  Model& m = e.m;
  m.LOADINGMODE = 1;

  BUS_GENERATION(m, 1, 1.5f);  // half a minute early: not yet
  EXPECT_EQ(m.NGENBUS(1), 0);
  EXPECT_EQ(m.NOOFBUSGENERATED, 0);
  BUS_GENERATION(m, 2, 2.0f);  // another link
  EXPECT_EQ(m.NGENBUS(1), 0);

  BUS_GENERATION(m, 1, 2.0f);
  const int32_t v = 1;  // the first index handed out
  EXPECT_EQ(m.NGENBUS(1), 1);
  EXPECT_EQ(m.NOOFBUSGENERATED, 1);
  EXPECT_EQ(m.BUSID(1), v);
  EXPECT_EQ(m.NOOFGENERATED, 1);
  EXPECT_EQ(m.NEXTVEH, 2);

  EXPECT_EQ(m.VEHCLASS2(v), 7);
  EXPECT_EQ(m.VEHCLASS(v), 1);
  EXPECT_EQ(m.IOC(v), 2);
  EXPECT_EQ(m.MTNUM(v), 2.0f);
  EXPECT_EQ(m.STIME(v), 2.0f);
  EXPECT_EQ(m.TTILNOW(v), 0.0f);
  EXPECT_EQ(m.TTSTOP(v), 0.0f);
  EXPECT_EQ(m.DISTANS(v), 0.0f);
  EXPECT_EQ(m.ICURRNT(v), 1);
  EXPECT_EQ(m.XPAR(v), 0.125f);  // mid-link of 0.25 mile
  EXPECT_EQ(m.ITAG(v), 1);
  EXPECT_EQ(m.NOOFTARGETS, 1);
  EXPECT_EQ(m.ISEC(v), 1);
  EXPECT_EQ(m.NNPATH(v), 4);
  // The route copied position for position; the rest of the ten records
  // the list was set up with stay empty.
  EXPECT_EQ(e.path_nodes(v), (std::vector<int32_t>{2, 3, 5, 8, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(m.JDEST(v), 2);
  EXPECT_EQ(m.DESTVISIT(v), 1);
  EXPECT_EQ(m.NOOFINTDST(v), 1);
  EXPECT_EQ(m.INTDESTZONE(v, 1), 2);

  // Straight onto the link, past the entry queue.
  EXPECT_EQ(e.on_link(1), (std::vector<int32_t>{v}));
  EXPECT_EQ(m.NPAR(1), 1);
  EXPECT_EQ(m.VOLUME(1), 1);
  EXPECT_EQ(m.NTRUCK(1), 1);
  EXPECT_EQ(m.PARTOTAL(1), 2.0f);
  EXPECT_EQ(m.NTRYQ(1), 0);

  // Created once: later calls find it made.
  BUS_GENERATION(m, 1, 2.0f);
  BUS_GENERATION(m, 1, 2.1f);
  EXPECT_EQ(m.NOOFBUSGENERATED, 1);
  EXPECT_EQ(m.NPAR(1), 1);
  EXPECT_EQ(e.on_link(1), (std::vector<int32_t>{v}));
}

// The vehicle index and the counters in the demand-table mode and in the
// vehicle-file modes, whose numbering the bus continues.
TEST(BusGeneration, IndexAndCountersFollowTheLoadingMode) {
  struct Row {
    int32_t mode;
    int32_t indices_taken;  // handed out by the allocator before the bus (mode 1)
    int32_t read;           // vehicles the vehicle-file reader numbered (other modes)
    int32_t v, generated, nextveh, via_end;
  };
  const std::vector<Row> rows = {
      {1, 0, 0, 1, 1, 2, 1}, {1, 3, 0, 4, 4, 2, 4},  // three demand vehicles this interval
      {0, 0, 5, 6, 6, 6, 0}, {2, 0, 5, 6, 6, 6, 0},
      {3, 0, 0, 1, 1, 1, 0},  // read at time 0, nothing listed yet
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "mode " << r.mode << " taken " << r.indices_taken);
    EventsModel e(kExampleBus);
    Model& m = e.m;
    m.LOADINGMODE = r.mode;
    for (int32_t i = 0; i < r.indices_taken; ++i) m.NOOFGENERATED = GET_VEHICLEINDEX(m);
    if (r.mode != 1) {
      m.NEXTVEH = r.read;
      m.NOOFGENERATED = r.read;
    }
    BUS_GENERATION(m, 1, 2.0f);
    EXPECT_EQ(m.BUSID(1), r.v);
    EXPECT_EQ(m.NOOFGENERATED, r.generated);
    EXPECT_EQ(m.NEXTVEH, r.nextveh);
    EXPECT_EQ(m.VIA_End, r.via_end);
    EXPECT_EQ(m.NNPATH(r.v), 4);
  }
}

// Three buses: two on link 1 at minute 2 and one on link 12 (50->40, route
// 40 alone, ending in zone 2).
const std::string kBusesSharingALink =
    "3\n"
    "1 10 2.0 0.5 3\n10 20 40\n0 2 1\n"
    "50 40 2.0 0.5 1\n40\n0\n"
    "1 10 2.02 0.5 1\n10\n0\n";  // ends at 10, in zone 1

TEST(BusGeneration, BusesOfOneLinkAndStepComeInBusNumberOrderOnTheLink) {
  EventsModel e(kBusesSharingALink);
  Model& m = e.m;
  m.LOADINGMODE = 1;
  BUS_GENERATION(m, 1, 2.0f);
  EXPECT_EQ(m.BUSID(1), 1);
  EXPECT_EQ(m.BUSID(3), 2);
  EXPECT_EQ(m.NGENBUS(2), 0);  // its link has not been offered yet
  EXPECT_EQ(e.on_link(1), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(m.PARTOTAL(1), 4.0f);
  EXPECT_EQ(m.NOOFBUSGENERATED, 2);
  EXPECT_EQ(m.JDEST(2), 1);
  EXPECT_EQ(m.NNPATH(2), 2);
  EXPECT_EQ(e.path_nodes(2)[0], 2);
  EXPECT_EQ(e.path_nodes(2)[1], 7);

  BUS_GENERATION(m, 12, 2.0f);
  EXPECT_EQ(m.BUSID(2), 3);
  EXPECT_EQ(m.NOOFBUSGENERATED, m.NOOFBUSES);
  EXPECT_EQ(e.on_link(12), (std::vector<int32_t>{3}));

  // With every bus made, the counter stays at the number of buses.
  for (float t = 2.0f; t < 3.0f; t += 0.1f)
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) BUS_GENERATION(m, l, t);
  EXPECT_EQ(m.NOOFBUSGENERATED, 3);
  EXPECT_EQ(m.NOOFGENERATED, 3);
}

// Which interval start creates a bus. A start within 0.05 minute of an
// interval start is created there; a start that falls between two interval
// starts (further than 0.05 from both) is created at the first interval
// start after it rather than never.
TEST(BusGeneration, CreatedAtTheFirstIntervalStartItsStartTimeAllows) {
  struct Row {
    const char* name;
    float start;
    float step;
    float created_at;  // NaN: never within the calls
  };
  const float never = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Row> rows = {
      {"on an interval start", 2.0f, 0.1f, 2.0f},
      {"0.04 after a start", 2.04f, 0.1f, 2.0f},
      {"0.04 before a start", 1.96f, 0.1f, 2.0f},
      {"0.1 between starts 0.2 apart", 0.1f, 0.2f, 0.2f},
      {"0.05 after one start and before the next", 0.05f, 0.1f, 0.1f},
      {"not a number", never, 0.1f, never},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EventsModel e(kExampleBus);
    Model& m = e.m;
    m.LOADINGMODE = 1;
    m.BUSSTART(1) = r.start;
    float created = never;
    for (int32_t p = 1; p <= 30 && std::isnan(created); ++p) {
      const float t = static_cast<float>(p - 1) * r.step;
      BUS_GENERATION(m, 1, t);
      if (m.NGENBUS(1) == 1) created = t;
    }
    if (std::isnan(r.created_at)) {
      EXPECT_TRUE(std::isnan(created));
      EXPECT_EQ(m.NOOFBUSGENERATED, 0);
    } else {
      EXPECT_FLOAT_EQ(created, r.created_at);
      EXPECT_EQ(m.STIME(m.BUSID(1)), created);  // departs when it is created
    }
  }
}

TEST(BusGeneration, TaggedOnlyInsideTheStatisticsWindow) {
  struct Row {
    float statstart, statend, t;
    int8_t tag;
    int32_t targets;
  };
  const std::vector<Row> rows = {
      {0.0f, 30.0f, 2.0f, 1, 1},
      {2.0f, 30.0f, 2.0f, 1, 1},  // the window includes its start
      {0.0f, 2.0f, 2.0f, 0, 0},   // and excludes its end
      {5.0f, 30.0f, 2.0f, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.statstart << " " << r.statend);
    EventsModel e(kExampleBus);
    Model& m = e.m;
    m.LOADINGMODE = 1;
    m.STATSTART = r.statstart;
    m.STATEND = r.statend;
    BUS_GENERATION(m, 1, r.t);
    EXPECT_EQ(m.ITAG(m.BUSID(1)), r.tag);
    EXPECT_EQ(m.NOOFTARGETS, r.targets);
  }
}

// Link 1 given 0.125 lane-mile: 31.25 passenger-car equivalents at 250 per
// lane-mile (exact in binary), or 25 at a link jam density of 200.
TEST(BusGeneration, AFullLinkHoldsTheBusUntilItHasRoom) {
  struct Row {
    const char* name;
    int32_t maxdenflag;
    float partotal;
    bool created;
  };
  const std::vector<Row> rows = {
      {"exactly 2.0 free", 0, 29.25f, true},
      {"1.5 free", 0, 29.75f, false},
      {"link jam density, exactly 2.0 free", 1, 23.0f, true},
      {"link jam density, 1.0 free", 1, 24.0f, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EventsModel e(kExampleBus);
    Model& m = e.m;
    m.LOADINGMODE = 1;
    m.XL(1) = 0.125f;
    m.MAXDENFLAG = r.maxdenflag;
    m.MAXDENSITY = 250;
    m.MAXDEN_L(1) = 200;
    m.PARTOTAL(1) = r.partotal;
    BUS_GENERATION(m, 1, 2.0f);
    EXPECT_EQ(m.NGENBUS(1) == 1, r.created);
    if (r.created) {
      EXPECT_EQ(m.PARTOTAL(1), r.partotal + 2.0f);
      continue;
    }
    // Held: nothing of it exists yet.
    EXPECT_EQ(m.NOOFBUSGENERATED, 0);
    EXPECT_EQ(m.NOOFGENERATED, 0);
    EXPECT_EQ(m.NPAR(1), 0);
    EXPECT_EQ(m.PARTOTAL(1), r.partotal);
    EXPECT_TRUE(e.on_link(1).empty());
    // Room a step later: the bus starts then.
    m.PARTOTAL(1) -= 1.0f;
    BUS_GENERATION(m, 1, 2.1f);
    EXPECT_EQ(m.NGENBUS(1), 1);
    EXPECT_EQ(m.STIME(m.BUSID(1)), 2.1f);
    EXPECT_EQ(m.NOOFBUSGENERATED, 1);
  }
}

// A route list longer than the ten records a vehicle's path list starts
// with: 10, 20, 10, 20, ... (13 nodes) then 40 and its zone's node.
TEST(BusGeneration, ALongRouteGrowsThePathList) {
  std::string route = "10 20 10 20 10 20 10 20 10 20 10 20 40";
  EventsModel e("1\n1 10 2.0 0.5 13\n" + route + "\n0 0 0 0 0 0 0 0 0 0 0 0 1\n");
  Model& m = e.m;
  m.LOADINGMODE = 1;
  BUS_GENERATION(m, 1, 2.0f);
  const int32_t v = m.BUSID(1);
  EXPECT_EQ(m.NNPATH(v), 14);
  // Writing position 11 grows the list to 16 records, room for the rest.
  EXPECT_EQ(e.path_nodes(v),
            (std::vector<int32_t>{2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 5, 8, 0, 0}));
}

TEST(BusGeneration, FatalCases) {
  struct Row {
    const char* name;
    std::string bus_dat;
    int32_t mode;
    void (*change)(Model&);
    std::vector<std::string> log;
  };
  const std::vector<Row> rows = {
      {"no zone for the last route node",
       kExampleBus,
       1,
       [](Model& m) { m.ICONZONE(5, 2) = 0; },
       {"Error in bus generation", free_line("Check the destination for bus:", 1)}},
      {"a link too short for a bus even when empty",
       kExampleBus,
       1,
       [](Model& m) {
         m.ORIGINAL_XL(1) = 0.004f;  // one PCE of room
         m.XL(1) = 0.004f;
       },
       {"Error!! Possibly wrong setting in vehicle", " type in scenario.dat"}},
      // The route begins at the starting link's upstream node, so from the
      // link's end the bus would have no link to take.
      {"a route that does not begin where the starting link ends",
       "1\n1 10 2.0 0.5 4\n1 10 20 40\n0 0 2 1\n",
       1,
       [](Model&) {},
       {"Error in bus generation",
        free_line("The route does not begin at the end of the starting link for bus:", 1)}},
      // Every index in use, even with departed vehicles: their records
      // still serve the statistics and the later runs.
      {"no vehicle index left in a vehicle-file mode",
       kExampleBus,
       0,
       [](Model& m) {
         m.NEXTVEH = m.MAXVEHICLES;
         m.NOOFGENERATED = m.MAXVEHICLES;
         m.NOTIN(3) = 1;
       },
       {"ERROR", "Number of vehicles in the network > nu_ve",
        "To Resolve :", "Increase nu_ve in the paramter file"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EventsModel e(r.bus_dat);
    Model& m = e.m;
    m.LOADINGMODE = r.mode;
    r.change(m);
    const int32_t generated = m.NOOFGENERATED;
    EXPECT_THROW(BUS_GENERATION(m, 1, 2.0f), RunStopped);
    EXPECT_EQ(e.stop_lines(), r.log);
    EXPECT_LE(m.NOOFGENERATED, m.MAXVEHICLES);
    if (r.mode != 1) {
      EXPECT_EQ(m.NOOFGENERATED, generated);
    }
  }
}

TEST(BusGeneration, TheIndexAllocatorStopsWhenItRunsOutInTheDemandMode) {
  EventsModel e(kExampleBus);
  Model& m = e.m;
  m.LOADINGMODE = 1;
  for (int32_t i = 0; i < m.MAXVEHICLES; ++i) m.NOOFGENERATED = GET_VEHICLEINDEX(m);
  EXPECT_THROW(BUS_GENERATION(m, 1, 2.0f), RunStopped);
  EXPECT_EQ(e.stop_lines(),
            (std::vector<std::string>{free_line("Error in subroutine Get_VehicleIndex."),
                                      free_line("VIA_End > ArrayCapacity")}));
}

}  // namespace
}  // namespace mervalton
