// Vehicles from the demand tables on the events network, with the draws of
// the shared generator scripted. Zone 1 loads on 1->10 (link 1, by
// lane-miles: its one link takes every vehicle); zone 2 on three links with
// the weights 0.2, 0.3 and 0.5 of "origin.dat":
//
//        1 ---> 10 <====> 20 <====> 40 <--- 50
//                 \<===> 30 <====>/
//
//   link 12 50->40 (0.2), link 8 30->40 (0.3), link 6 20->40 (0.5)
//   cumulative shares 0.2, 0.5, 1.0: a share of 0.5 takes link 8
//
// Tables set by hand: cars E = (0.25, 2.0), zone 1 sends to zone 2 only
// (shares 0, 1), zone 2 to both equally (0.5, 1); trucks E = (0, 1.0), all
// to zone 1; HOVs E = (1.0, 0), all to zone 2. Car classes with cumulative
// fractions 0, 0.5, 0.5, 0.9999999, 0.9999999 (only classes 2 and 4 have
// a share, and they sum to just below 1); trucks and HOVs all class 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "demand/demand.h"
#include "draw_script.h"
#include "paths/paths.h"
#include "scenarios/events_fixture.h"

namespace mervalton::testing {
namespace {

constexpr int32_t kLink1_10 = 1;
constexpr int32_t kLink20_40 = 6;
constexpr int32_t kLink30_40 = 8;
constexpr int32_t kLink50_40 = 12;

const std::vector<std::string> kOrigins = {"1 1 0",     "1 10 1.0",  "2 3 1",
                                           "50 40 0.2", "30 40 0.3", "20 40 0.5"};

void set_row(FArray<float, 2>& D, FArray<float, 2>& F, int32_t i, std::vector<float> d,
             std::vector<float> f) {
  for (int32_t j = 1; j <= 2; ++j) {
    D(i, j) = d[j - 1];
    F(i, j) = f[j - 1];
  }
}

struct Generation {
  InputRun run{"events"};
  Model& m = run.m();

  explicit Generation(const std::vector<std::string>& origins = kOrigins) {
    run.write_lines("origin.dat", origins);
    EXPECT_TRUE(read_events(run)) << (run.stopped ? run.stopped->what() : "");
    m.ITERATION = 0;
    m.NOOFGENERATED = 0;
    m.RIBF_DEFAULT = 0.2f;
    m.COM_FRAC = 0.75f;
    const float car[5] = {0.0f, 0.5f, 0.5f, 0.9999999f, 0.9999999f};
    for (int32_t c = 1; c <= 5; ++c) {
      m.MUC_FRAC(1, c) = car[c - 1];
      m.MUC_FRAC(2, c) = 1.0f;
      m.MUC_FRAC(3, c) = 1.0f;
    }
    m.VEH_TYPE(2) = 1;
    m.VEH_TYPE(3) = 0;
    m.EXPGENZ(1) = 0.25f;
    m.EXPGENZ(2) = 2.0f;
    set_row(m.ZDEM, m.ZFDEM, 1, {0, 5}, {0, 1});
    set_row(m.ZDEM, m.ZFDEM, 2, {4, 4}, {0.5f, 1});
    m.EXPGENZT(1) = 0.0f;
    m.EXPGENZT(2) = 1.0f;
    set_row(m.ZDEMT, m.ZFDEMT, 1, {0, 0}, {0, 0});
    set_row(m.ZDEMT, m.ZFDEMT, 2, {3, 0}, {1, 1});
    m.EXPGENZH(1) = 1.0f;
    m.EXPGENZH(2) = 0.0f;
    set_row(m.ZDEMH, m.ZFDEMH, 1, {0, 2}, {0, 1});
    set_row(m.ZDEMH, m.ZFDEMH, 2, {0, 0}, {0, 0});
    m.VLG.fill(0);
  }
  std::vector<int32_t> listed(int32_t l) const {
    std::vector<int32_t> out;
    for (int32_t k = 1; k <= m.VLG(l); ++k) out.push_back(m.VLG_VHCID(l, k));
    return out;
  }
  std::vector<std::string> error_log() {
    m.units.flush_all();
    return run.t.dir.lines("ErrorLog.dat");
  }
};

TEST(GenerationLinks, SharesFromWeightsOrLaneMiles) {
  Generation g;
  ASSERT_EQ(g.m.NOOFGENLINKSPERZONE(1), 1);
  ASSERT_EQ(g.m.NOOFGENLINKSPERZONE(2), 3);
  EXPECT_EQ(g.m.LINKNOINZONE(1, 1), kLink1_10);
  EXPECT_EQ(g.m.LINKNOINZONE(2, 1), kLink50_40);
  EXPECT_EQ(g.m.LINKNOINZONE(2, 2), kLink30_40);
  EXPECT_EQ(g.m.LINKNOINZONE(2, 3), kLink20_40);
  EXPECT_FALSE(g.m.LOADWEIGHTID(1));
  EXPECT_TRUE(g.m.LOADWEIGHTID(2));
}

struct Made {
  int32_t origin, vclass, type, ioc, dest, link;
};

// One call per row; the vehicles are numbered in creation order: the car
// pass by zone, then the truck pass, then the HOV pass.
TEST(VehicleGeneration, ScriptedDrawsGiveCountsClassesDestinationsAndLinks) {
  struct Row {
    const char* name;
    bool trucks, hovs;
    std::vector<float> draws;
    std::vector<Made> made;
  };
  const std::vector<Row> rows = {
      // Every draw 0: E = 0.25 gives one vehicle (0.25 > 0), the class is 1
      // although it has no share, the destination zone 1 (F(i, 1) >= 0)
      // and the link each zone's first.
      {"all draws 0",
       true,
       false,
       {0, 0, 0, 0,           // car zone 1: R1, R2 R3 R4
        0, 0, 0, 0, 0, 0, 0,  // car zone 2: R1, two vehicles
        0, 0, 0, 0, 0},       // truck zone 1: R1; zone 2: R1, one truck
       {{1, 1, 1, 1, 1, kLink1_10},
        {2, 1, 1, 1, 1, kLink50_40},
        {2, 1, 1, 1, 1, kLink50_40},
        {2, 1, 2, 1, 1, kLink50_40}}},
      // Every draw 1.0: 0.25 > 1.0 fails, so zone 1 makes none. A class
      // draw above C(5) = 0.9999999 takes the last class with a share (4,
      // en-route information: type + 3); the share 1.0 the last link.
      {"all draws 1.0",
       true,
       false,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       {{2, 4, 4, 1, 2, kLink20_40}, {2, 4, 4, 1, 2, kLink20_40}, {2, 1, 2, 1, 1, kLink20_40}}},
      // Boundaries: the upper end of each share interval is inclusive.
      {"boundaries",
       true,
       false,
       {0.2499999f, 0.5f, 0.5f, 0.7f,         // zone 1: one car, class 2, zone 2
        0.9f, 0.5000001f, 0.5f, 0.5f,         // zone 2: class 4, zone 1 (F = 0.5), link 8
        0.9999999f, 0.5000001f, 0.2f,         // class 4 (C(4) = u), zone 2, link 12
        0.5f, 0.5f, 0.3f, 0.3f, 0.5000001f},  // trucks: zone 2's one on link 6
       {{1, 2, 1, 1, 2, kLink1_10},
        {2, 4, 4, 1, 1, kLink30_40},
        {2, 4, 4, 1, 2, kLink50_40},
        {2, 1, 2, 1, 1, kLink20_40}}},
      // Without trucks no truck draw is taken, though their tables hold
      // data; HOVs take occupancy 2. A draw equal to the fraction 0.25
      // makes no vehicle.
      {"HOVs, no trucks",
       false,
       true,
       {0.25f,                // car zone 1: none
        0, 0, 0, 0, 0, 0, 0,  // car zone 2: two
        0, 0, 0.6f, 0,        // HOV zone 1: one, to zone 2
        0},                   // HOV zone 2: none
       {{2, 1, 1, 1, 1, kLink50_40}, {2, 1, 1, 1, 1, kLink50_40}, {1, 1, 3, 2, 2, kLink1_10}}},
  };
  // Run mode 3 (tables the pattern step may have rewritten) scans the
  // share rows instead of halving them: the same vehicles.
  for (const auto& [r, runmode] : [&] {
         std::vector<std::pair<Row, int32_t>> v;
         for (const Row& r : rows)
           for (int32_t mode : {0, 3}) v.emplace_back(r, mode);
         return v;
       }()) {
    SCOPED_TRACE(std::string(r.name) + ", run mode " + std::to_string(runmode));
    Generation g;
    Model& m = g.m;
    m.RUNMODE = runmode;
    m.VEH_TYPE(2) = r.trucks ? 1 : 0;
    m.VEH_TYPE(3) = r.hovs ? 1 : 0;
    script_draws(m, r.draws);
    VEHICLE_ATT_GENERATION(m);

    const int32_t passes = 1 + (r.trucks ? 1 : 0) + (r.hovs ? 1 : 0);
    const int32_t n = static_cast<int32_t>(r.made.size());
    EXPECT_EQ(draws_taken(m), passes * 2 + 3 * n);
    EXPECT_EQ(static_cast<size_t>(draws_taken(m)), r.draws.size());
    EXPECT_EQ(m.NOOFGENERATED, n);
    std::vector<int32_t> by_type(8, 0);
    std::vector<std::vector<int32_t>> lists(m.NOOFARCS + 1);
    for (int32_t v = 1; v <= n; ++v) {
      SCOPED_TRACE(v);
      const Made& e = r.made[v - 1];
      EXPECT_EQ(m.JORIGIN(v), e.origin);
      EXPECT_EQ(m.VEHCLASS(v), e.vclass);
      EXPECT_EQ(m.VEHCLASS2(v), e.type);
      EXPECT_EQ(m.IOC(v), e.ioc);
      EXPECT_EQ(m.JDEST(v), e.dest);
      EXPECT_EQ(m.ISEC(v), e.link);
      // Only en-route users get switching parameters.
      EXPECT_EQ(m.INFO(v), e.vclass == 4 ? 1 : 0);
      EXPECT_EQ(m.RIBF(v), e.vclass == 4 ? 0.2f : 0.0f);
      EXPECT_EQ(m.COMPLIANCE(v), e.vclass == 4 ? 0.75f : 0.0f);
      ++by_type[e.type];
      lists[e.link].push_back(v);
    }
    for (int32_t t = 1; t <= 7; ++t) EXPECT_EQ(m.NUMOF_VEH_TYPE(t), by_type[t]) << "type " << t;
    // Each link lists its vehicles in creation order, and every vehicle
    // is listed once.
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) EXPECT_EQ(g.listed(l), lists[l]) << "link " << l;
    EXPECT_TRUE(g.error_log().empty());
  }
}

// An all-zero share row (an origin whose total was too small for shares)
// sends its vehicles nowhere: the count draw is taken, no vehicle made.
TEST(VehicleGeneration, AZeroShareRowMakesNoVehicle) {
  Generation g;
  Model& m = g.m;
  m.VEH_TYPE(2) = 0;
  set_row(m.ZDEM, m.ZFDEM, 2, {0.0001f, 0}, {0, 0});
  script_draws(m, {0.1f, 0.5f, 0.5f, 0.5f, 0.0f});
  VEHICLE_ATT_GENERATION(m);
  EXPECT_EQ(m.NOOFGENERATED, 1);  // zone 1's car only
  EXPECT_EQ(m.JORIGIN(1), 1);
  EXPECT_EQ(draws_taken(m), 2 + 3);
}

// The connectivity check and the stops. Path tables whose labels are all
// empty make the diagnostic walk of a car link report it isolated.
TEST(VehicleGeneration, UnconnectedLinksAndZonesWithoutLinksStopTheRun) {
  const std::string car_tail = " for passenger cars defined in demand.dat";
  const std::string truck_tail = " for trucks defined in demand_truck.dat";
  auto isolated = [](const char* u, const char* d) {
    return free_line("please check link ", std::stoi(u), "-> ", std::stoi(d),
                     " which might be isoloated");
  };
  struct Row {
    const char* name;
    std::vector<std::string> origins;
    void (*change)(Model&);
    std::vector<float> draws;
    std::vector<std::string> log;
    int32_t generated;  // vehicles made before the stop
  };
  const std::vector<Row> rows = {
      // Car pass: 50->40 cannot reach zone 1; every pair is reported with
      // its walk, every car is made, and the run stops before the trucks.
      {"car link cut from one destination",
       kOrigins,
       [](Model& m) { m.CONNECTIVITY(kLink50_40, 1) = 0; },
       {0.5f, 0, 0, 0, 0, 0, 0, 0},
       {"link    50 -->   40 is not connected to super destination    1" + car_tail,
        isolated("50", "40")},
       2},
      // A zone without cars to make is tested all the same.
      {"zone with no expected cars",
       kOrigins,
       [](Model& m) {
         m.EXPGENZ(2) = 0.0f;
         m.CONNECTIVITY(kLink30_40, 2) = 0;
       },
       {0.5f, 0.5f},
       {"link    30 -->   40 is not connected to super destination    2" + car_tail,
        isolated("30", "40")},
       0},
      // A destination zone of a super zone is tested through its
      // destination index but named by its zone.
      {"destination in a super zone",
       kOrigins,
       [](Model& m) {
         m.MASTERDEST(2) = 1;
         m.CONNECTIVITY(kLink1_10, 1) = 0;
       },
       {0.5f, 0.5f, 0, 0, 0, 0, 0, 0},
       {"link     1 -->   10 is not connected to super destination    2" + car_tail,
        isolated("1", "10")},
       2},
      // Trucks: the run stops after the first link with an unconnected
      // destination, all of that link's destinations reported, no walk.
      {"truck link cut from both destinations",
       kOrigins,
       [](Model& m) {
         m.EXPGENZ(2) = 0.0f;
         m.ZDEM(2, 1) = m.ZDEM(2, 2) = 0.0f;  // no car demand to test
         m.ZDEMT(2, 2) = 1.0f;
         m.CONNECTIVITY(kLink50_40, 1) = 0;
         m.CONNECTIVITY(kLink50_40, 2) = 0;
         m.CONNECTIVITY(kLink30_40, 1) = 0;  // never reached
       },
       {0.5f, 0.5f, 0.5f, 0.5f},
       {"link    50 -->   40 is not connected to super destination    1" + truck_tail,
        "link    50 -->   40 is not connected to super destination    2" + truck_tail},
       0},
      // A zone with cars to make and no link: reported, none of its cars
      // made; the other zones' are, and the run stops after the pass.
      {"cars from a zone without links",
       {"1 1 0", "1 10 1.0", "2 0 0"},
       [](Model&) {},
       {0.1f, 0.5f, 0.5f, 0.5f, 0.5f},
       {free_line("No generation link is found for zone ", 2,
                  ", which has positive demand to be generated.")},
       1},
      // A negative count of links gives the zone none, as 0 does (it drew
      // its cars onto link position -1 before).
      {"cars from a zone with a negative count of links",
       {"1 1 0", "1 10 1.0", "2 -1 0"},
       [](Model&) {},
       {0.1f, 0.5f, 0.5f, 0.5f, 0.5f},
       {free_line("No generation link is found for zone ", 2,
                  ", which has positive demand to be generated.")},
       1},
      // The same for trucks: every pass reports it and stops after it.
      {"trucks from a zone without links",
       {"1 1 0", "1 10 1.0", "2 0 0"},
       [](Model& m) { m.EXPGENZ(2) = 0.0f; },
       {0.5f, 0.5f, 0.5f, 0.5f},
       {free_line("No generation link is found for zone ", 2,
                  ", which has positive demand to be generated.")},
       0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Generation g(r.origins);
    Model& m = g.m;
    ALLOCATE_KSP(m, 0);
    m.LABELOUT.fill(KSP_EMPTY_COST);
    r.change(m);
    script_draws(m, r.draws);
    EXPECT_THROW(VEHICLE_ATT_GENERATION(m), RunStopped);
    EXPECT_EQ(g.error_log(), r.log);
    EXPECT_EQ(m.NOOFGENERATED, r.generated);
    EXPECT_EQ(static_cast<size_t>(draws_taken(m)), r.draws.size());
  }
}

// The links are tested again only when the demand step says the tables
// changed: a destination that gains demand in a new slice is caught then.
TEST(VehicleGeneration, TheConnectivityTestFollowsTheDemandTables) {
  Generation g;
  Model& m = g.m;
  m.VEH_TYPE(2) = 0;
  m.EXPGENZ(1) = 0.0f;
  m.EXPGENZ(2) = 0.0f;
  ALLOCATE_KSP(m, 0);
  m.LABELOUT.fill(KSP_EMPTY_COST);
  m.CONNECTIVITY(kLink1_10, 1) = 0;  // zone 1 has no demand to itself yet
  VEHICLE_ATT_GENERATION(m);
  m.ZDEM(1, 1) = 1.0f;
  VEHICLE_ATT_GENERATION(m);  // the same tables as far as the demand step knows
  EXPECT_TRUE(g.error_log().empty());
  ++m.demand_tables_stamp;
  EXPECT_THROW(VEHICLE_ATT_GENERATION(m), RunStopped);
  EXPECT_EQ(g.error_log().at(0),
            "link     1 -->   10 is not connected to super destination    1 for passenger cars "
            "defined in demand.dat");
}

}  // namespace
}  // namespace mervalton::testing
