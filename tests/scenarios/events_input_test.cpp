// The events example read through the input reader: the turning movements,
// capacity tables, ramp meter, message sign, bus, incident, work zone, toll
// and weather of examples/events (see its README.txt). Every expected value
// was derived by hand from the example's files.
//
//   nodes (external -> internal):  1->1  10->2  20->3  30->4  40->5  50->6,
//   virtual destinations 900001->7 (zone 1, node 10), 900002->8 (zone 2, node 40)
//
//        1 ---> 10 <====> 20 <====> 40 <--- 50      north: 2 lanes, 45 mph
//                 \<===> 30 <====>/                 south: 1 lane, 35 mph
//
// Every link is of type 3 (no freeway class), so each link that has a
// reverse link has a U-turn link; no record of "movement.dat" allows one.
// Links ordered by (upstream, downstream) internal node:
//    1: 1->10 (1,2)     2: 10->20 (2,3)    3: 10->30 (2,4)    4: 10->900001 (2,7)
//    5: 20->10 (3,2)    6: 20->40 (3,5)    7: 30->10 (4,2)    8: 30->40 (4,5)
//    9: 40->20 (5,3)   10: 40->30 (5,4)   11: 40->900002 (5,8) 12: 50->40 (6,5)
// Successors (LLINK) in link order, and predecessors (INLINK):
//    1: 2 3 4   2: 5 6   3: 7 8   5: 2 3 4   6: 9 10 11   7: 2 3 4
//    8: 9 10 11   9: 5 6   10: 7 8   12: 9 10 11   (4 and 11 end in a zone)
//    into 2, 3, 4: 1 5 7   into 5, 6: 2 9   into 7, 8: 3 10
//    into 9, 10, 11: 6 8 12
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "input/input_tables_state.h"
#include "model/record_lists.h"
#include "model/storage.h"
#include "scenarios/events_fixture.h"

namespace mervalton::testing {
namespace {

std::vector<int> row(const FArray<int8_t, 2>& a, int32_t l, int32_t n) {
  std::vector<int> r;
  for (int32_t c = 1; c <= n; ++c) r.push_back(a(l, c));
  return r;
}

// Movement codes: 1 left, 2 through, 3 right, 6 U-turn, 7 onto the
// connector of the node's first zone. `earlier_uturn` is what UTURNFLAG
// held before the reading.
void expect_movements(Model& m, int earlier_uturn = 0) {
  const std::vector<std::vector<int>> succ = {
      {},        {2, 3, 4},   {5, 6}, {7, 8}, {}, {2, 3, 4},  {9, 10, 11},
      {2, 3, 4}, {9, 10, 11}, {5, 6}, {7, 8}, {}, {9, 10, 11}};
  // "1 10: through 20, right 30", "10 20: through 40", "10 30: through
  // 40", "50 40: left 30, through 20", "40 20: through 10", "40 30: through
  // 10"; the other records name nothing. The connector of zone 1 leaves
  // node 10 and that of zone 2 node 40.
  const std::vector<std::vector<int>> move = {{},        {2, 3, 7}, {0, 2},    {0, 2},    {},
                                              {0, 0, 7}, {0, 0, 7}, {0, 0, 7}, {0, 0, 7}, {2, 0},
                                              {2, 0},    {},        {2, 1, 7}};
  for (int32_t l = 1; l <= 12; ++l) {
    SCOPED_TRACE(l);
    const int32_t n = static_cast<int32_t>(succ[l].size());
    ASSERT_EQ(m.LLINK(l, 12), n);
    EXPECT_EQ(m.MOVE(l, 12), n);
    for (int32_t s = 1; s <= n; ++s) EXPECT_EQ(m.LLINK(l, s), succ[l][s - 1]) << s;
    EXPECT_EQ(row(m.MOVE, l, n), move[l]);
    for (int32_t s = 1; s <= n; ++s)
      EXPECT_EQ(m.GEOPREVENTFOR(l, s), move[l][s - 1] == 0 ? 1 : 0) << s;
    // No U-turn asked for. The generation links 1->10 and 50->40 have no
    // reverse link, so no correction allows one and their switch keeps its
    // value, as do the connectors, which no record names.
    const bool one_way = l == 1 || l == 4 || l == 11 || l == 12;
    EXPECT_EQ(m.UTURNFLAG(l), one_way ? earlier_uturn : 0);
  }

  // Seen from the outbound link: the reverse link is coded 6 whatever the
  // switch says, so each two-way link shows its U-turn in MOVEIN only.
  const std::vector<std::vector<int>> pred = {
      {},      {},      {1, 5, 7},  {1, 5, 7},  {1, 5, 7},  {2, 9}, {2, 9},
      {3, 10}, {3, 10}, {6, 8, 12}, {6, 8, 12}, {6, 8, 12}, {}};
  const std::vector<std::vector<int>> movein = {
      {},     {},     {2, 6, 0}, {3, 0, 6}, {7, 7, 7}, {6, 2}, {2, 6},
      {6, 2}, {2, 6}, {6, 0, 2}, {0, 6, 1}, {7, 7, 7}, {}};
  // The allowed movements, in backward-star form.
  const std::vector<std::vector<int>> geoback = {
      {},     {},     {0, 1, 1}, {0, 1, 1}, {0, 0, 0}, {1, 0}, {0, 1},
      {1, 0}, {0, 1}, {1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {}};
  for (int32_t o = 1; o <= 12; ++o) {
    SCOPED_TRACE(o);
    const int32_t n = static_cast<int32_t>(pred[o].size());
    ASSERT_EQ(m.INLINK(o, 12), n);
    EXPECT_EQ(m.MOVEIN(o, 12), n);
    for (int32_t k = 1; k <= n; ++k) EXPECT_EQ(m.INLINK(o, k), pred[o][k - 1]) << k;
    EXPECT_EQ(row(m.MOVEIN, o, n), movein[o]);
    for (int32_t k = 1; k <= n; ++k)
      EXPECT_EQ(m.GEOPREVENTBACK(m.FORTOBACKLINK(o), k), geoback[o][k - 1]) << k;
  }

  // The opposing approach of A->B with its through movement onto B->C is
  // C->B: 1->10 goes on to 20, so 20->10 opposes it; links without a
  // through movement have none.
  const int opp[] = {0, 5, 9, 10, 0, 0, 0, 0, 0, 2, 3, 0, 6};
  const int opp_lanes[] = {0, 2, 2, 1, 0, 0, 0, 0, 0, 2, 1, 0, 2};
  for (int32_t l = 1; l <= 12; ++l) {
    EXPECT_EQ(m.OPP_LINKP(l), opp[l]) << l;
    EXPECT_EQ(m.OPP_LANE(l), opp_lanes[l]) << l;
  }
}

void expect_capacity_tables(Model& m) {
  // Every green-to-cycle block of "leftcap.dat" holds the same rows: with a
  // bay, 800 - 50 per opposing lane, less 100 per opposing-flow class
  // after the first.
  for (int32_t c = 1; c <= 5; ++c)
    for (int32_t k = 1; k <= 3; ++k)
      for (int32_t j = 1; j <= 7; ++j)
        EXPECT_EQ(m.LEFTCAPWB(c, k, j), 800 - 50 * k - 100 * (j - 1)) << c << k << j;
  // Without a bay, 750 - 20 per own flow class - 40 per opposing lane, less
  // 50 per opposing-flow class after the first. The block of ratio 0.3 lists
  // the own flow classes 1 to 3, each further block one more; the classes a
  // block leaves out take the values of its last class.
  for (int32_t c = 1; c <= 5; ++c)
    for (int32_t k = 1; k <= 3; ++k)
      for (int32_t f = 1; f <= 7; ++f)
        for (int32_t j = 1; j <= 7; ++j)
          EXPECT_EQ(m.LEFTCAPWOB(c, k, f, j), 750 - 20 * std::min(f, c + 2) - 40 * k - 50 * (j - 1))
              << c << k << f << j;

  // Four-way stop: 4 rows of 3 columns; the labels take the first 12 columns.
  const int four[4][3] = {{550, 450, 600}, {500, 400, 550}, {450, 350, 500}, {400, 300, 450}};
  ASSERT_EQ(m.STOPCAP4W_ROWS, 4);
  ASSERT_EQ(m.STOPCAP4W_COLS, 3);
  for (int32_t r = 1; r <= 4; ++r)
    for (int32_t c = 1; c <= 3; ++c) EXPECT_EQ(m.STOPCAP4W(r, c), four[r - 1][c - 1]) << r << c;
  // Two-way stop and yield: conflicting flow, then left, through, right.
  const int two[3][4] = {{0, 600, 700, 800}, {500, 400, 500, 600}, {1000, 200, 300, 400}};
  const int yield[3][4] = {{0, 800, 900, 1000}, {500, 500, 600, 700}, {1000, 300, 400, 500}};
  ASSERT_EQ(m.STOPCAP2W_ROWS, 3);
  ASSERT_EQ(m.YIELDCAP_ROWS, 3);
  for (int32_t r = 1; r <= 3; ++r) {
    EXPECT_EQ(m.STOPCAP2WIND(r), two[r - 1][0]) << r;
    EXPECT_EQ(m.YIELDCAPIND(r), yield[r - 1][0]) << r;
    for (int32_t c = 1; c <= 3; ++c) {
      EXPECT_EQ(m.STOPCAP2W(r, c), two[r - 1][c]) << r << c;
      EXPECT_EQ(m.YIELDCAP(r, c), yield[r - 1][c]) << r << c;
    }
  }
}

void expect_controls_and_events(Model& m) {
  // "control.dat": one plan from minute 0; the last plan never ends (twice
  // the 30-minute horizon).
  EXPECT_EQ(m.NOOFSIGPLANS, 1);
  EXPECT_EQ(m.STRTSIG(1), 0.0f);
  EXPECT_EQ(m.STRTSIG(2), 60.0f);
  EXPECT_EQ(m.CURSIGPLAN, 1);

  // Ramp meter 7: detector on 10->20 (file position 2) between 2000 and
  // 1500 feet from its end, metering the ramp 1->10 (position 1).
  ASSERT_EQ(m.NOOFRAMPS, 1);
  EXPECT_EQ(m.RAMPUPDATEMIN, 5);
  const int detector[] = {7, 2, 3, 2000, 1500, 1, 2};
  for (int32_t c = 1; c <= 7; ++c) EXPECT_EQ(m.DETECTOR(1, c), detector[c - 1]) << c;
  EXPECT_FLOAT_EQ(m.RAMP_PAR(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(m.RAMP_PAR(1, 2), 0.2f);
  EXPECT_FLOAT_EQ(m.RAMP_PAR(1, 3), 0.5f);
  EXPECT_EQ(m.RAMP_START(1), 0.0f);
  EXPECT_EQ(m.RAMP_END(1), 30.0f);
  EXPECT_EQ(m.DETECTOR_LENGTH(1), 500.0f);
  EXPECT_EQ(m.DET_LINK(1), 2);
  EXPECT_EQ(m.DETECTOR_RAMP(1), 1);
  for (int32_t l = 1; l <= 12; ++l) EXPECT_EQ(m.LINK_DETECTOR(l), l == 2 ? 1 : 0) << l;

  // A speed advisory on 10->20 (link 2): below 40 mph, 10 %, minutes 0-30.
  ASSERT_EQ(m.NOOFVMS, 1);
  EXPECT_EQ(m.VMSTYPE(1), 1);
  EXPECT_EQ(m.VMS(1, 1), 2);
  EXPECT_EQ(m.VMS(1, 2), 40);
  EXPECT_EQ(m.VMS(1, 3), 10);
  EXPECT_EQ(m.VMS_START(1), 0.0f);
  EXPECT_EQ(m.VMS_END(1), 30.0f);
  EXPECT_EQ(m.NOOFVSL, 0);
  EXPECT_EQ(m.RISKFLAG, 0);

  // The bus leaves 1->10 (link 1) at minute 2 along 10, 20, 40 (internal
  // 2, 3, 5), stops at 20, ends at 40 and leaves at the virtual
  // destination node of zone 2 (8).
  ASSERT_EQ(m.NOOFBUSES, 1);
  EXPECT_EQ(m.NOBUSNODE(1), 3);
  EXPECT_EQ(m.BUSSTART(1), 2.0f);
  EXPECT_EQ(m.BUSDWELL(1), 0.5f);
  EXPECT_EQ(m.BUSLINK(1), 1);
  EXPECT_EQ(m.LASTBUSSTART, 2.0f);
  const int route[4][2] = {{2, 0}, {3, 2}, {5, 1}, {8, 0}};
  for (int32_t k = 1; k <= 4; ++k) {
    EXPECT_EQ(BUSPATH(m, 1, k), route[k - 1][0]) << k;
    EXPECT_EQ(BUSSTOP(m, 1, k), route[k - 1][1]) << k;
  }

  // The incident on 20->40 (link 6), minutes 5 to 15, half the capacity.
  ASSERT_EQ(m.NOOFINCIDENTS, 1);
  EXPECT_EQ(m.INCIL(1), 6);
  EXPECT_EQ(m.INCI(1, 1), 5.0f);
  EXPECT_EQ(m.INCI(1, 2), 15.0f);
  EXPECT_EQ(m.INCI(1, 3), 0.5f);
  EXPECT_EQ(m.INCI(1, 4), 0.0f);

  // The work zone on 30->40, kept by its internal node pair (4, 5).
  ASSERT_EQ(m.NOOFWORKZONES, 1);
  const WORKZONE_REC& z = m.WORKZONE(1);
  EXPECT_EQ(z.WZ_UNODE, 4);
  EXPECT_EQ(z.WZ_DNODE, 5);
  EXPECT_EQ(z.WZ_START, 0.0f);
  EXPECT_EQ(z.WZ_END, 10.0f);
  EXPECT_FLOAT_EQ(z.WZ_CAPREDUCTION, 0.3f);
  EXPECT_EQ(z.WZ_SPEEDLIMIT, 25);
  EXPECT_EQ(z.WZ_DISCHARGE, 1200);
  EXPECT_EQ(z.WZ_SAVEDRATE, 0.0f);

  // No flat tolls; 0.5 on 10->20 for every class in minutes 0-30. A value
  // of time of 10 per hour turns the zero flat tolls into 0 minutes.
  EXPECT_EQ(m.TOLLVALUE1, 0.0f);
  EXPECT_EQ(m.VALUEOFTIME, 10.0f);
  EXPECT_EQ(m.FREEWAYBIAS, 0.0f);
  EXPECT_EQ(m.TOLLTIME_ALL, 0.0f);
  EXPECT_EQ(m.TOLLTIME_HOTLOV, 0.0f);
  EXPECT_EQ(m.TOLLTIME_HOTHOV, 0.0f);
  EXPECT_EQ(m.NOOFTOLLLINKS, 1);
  EXPECT_EQ(m.TOLLFLAG, 1);
  ASSERT_EQ(m.LINKTOLLS.size(1), 2);
  const LINKTOLLS_REC& toll = m.LINKTOLLS(1);
  EXPECT_EQ(toll.TOLL_UNODE, 2);
  EXPECT_EQ(toll.TOLL_DNODE, 3);
  EXPECT_EQ(toll.TOLL_NOOFPERIODS, 1);
  EXPECT_EQ(toll.TOLLS[0].TOLL_START, 0.0f);
  EXPECT_EQ(toll.TOLLS[0].TOLL_END, 30.0f);
  EXPECT_EQ(toll.TOLLS[0].TOLL_TYPE, 0);
  EXPECT_EQ(toll.TOLLS[0].TOLL_AMOUNT, 0.5f);
  EXPECT_EQ(toll.TOLLS[1].TOLL_END, 0.0f);
  EXPECT_EQ(m.LINKTOLLS(2).TOLL_NOOFPERIODS, 0);  // the last record is never filled

  // Weather: every factor a constant 1; one network period (visibility 8,
  // light rain, minutes 0-30) and one heavier period on 10->30 (internal
  // 2->4) from minute 5 to 20.
  EXPECT_EQ(m.WEATHERFLAG, 1);
  for (int32_t k = 1; k <= 18; ++k) {
    EXPECT_EQ(m.WAF(k, 1), 1.0f) << k;
    for (int32_t c = 2; c <= 6; ++c) EXPECT_EQ(m.WAF(k, c), 0.0f) << k << c;
  }
  EXPECT_EQ(m.NOOFNETWEATHER, 1);
  EXPECT_EQ(m.WEATHER_VISIBILITY, 8.0f);
  EXPECT_FLOAT_EQ(m.WEATHER_RAIN, 0.1f);
  EXPECT_EQ(m.WEATHER_SNOW, 0.0f);
  EXPECT_EQ(m.WEATHER_ST, 0.0f);
  EXPECT_EQ(m.WEATHER_ET, 30.0f);
  EXPECT_FALSE(m.NETWORK_VISIBILITY.allocated());
  EXPECT_EQ(m.NOOFLINKWEATHERS, 1);
  ASSERT_EQ(m.LINKWEATHERS.size(1), 2);
  const LINKWEATHERS_REC& w = m.LINKWEATHERS(1);
  EXPECT_EQ(w.LW_UNODE, 2);
  EXPECT_EQ(w.LW_DNODE, 4);
  EXPECT_EQ(w.LW_NOOFPERIODS, 1);
  EXPECT_EQ(w.WEATHERS[0].LW_START, 5.0f);
  EXPECT_EQ(w.WEATHERS[0].LW_END, 20.0f);
  EXPECT_EQ(w.WEATHERS[0].LW_VISIBILITY, 4.0f);
  EXPECT_FLOAT_EQ(w.WEATHERS[0].LW_RAIN, 0.3f);
  EXPECT_EQ(w.WEATHERS[0].LW_SNOW, 0.0f);
  EXPECT_EQ(w.WEATHERS[1].LW_VISIBILITY, 10.0f);  // not read: clear
  EXPECT_EQ(m.LINKWEATHERS(2).LW_NOOFPERIODS, 0);
  EXPECT_FALSE(m.SNOWACCUFLAG);

  // Ten simulation intervals of 0.1 minute per path-search interval.
  EXPECT_FLOAT_EQ(m.PATHINTMINUTES, 1.0f);
}

bool asked_the_question(InputRun& run) {
  const auto& written = run.t.console->written;
  return std::find(written.begin(), written.end(),
                   "There are warning messages recorded in warning.dat") != written.end();
}

TEST(EventsExampleInput, MovementsAndOpposingApproaches) {
  InputRun run("events");
  ASSERT_TRUE(read_events(run)) << (run.stopped ? run.stopped->what() : "");
  EXPECT_TRUE(run.error_log().empty());
  EXPECT_TRUE(run.warnings().empty());
  EXPECT_FALSE(asked_the_question(run));
  expect_movements(run.m());
}

TEST(EventsExampleInput, CapacityTables) {
  InputRun run("events");
  ASSERT_TRUE(read_events(run)) << (run.stopped ? run.stopped->what() : "");
  expect_capacity_tables(run.m());
}

TEST(EventsExampleInput, ControlsEventsTollsAndWeather) {
  InputRun run("events");
  ASSERT_TRUE(read_events(run)) << (run.stopped ? run.stopped->what() : "");
  expect_controls_and_events(run.m());
}

// The tables and values a later run keeps from the first, cleared so that
// only a fresh reading can give them back.
void forget_kept_values(Model& m) {
  m.GEOPREVENTFOR.fill(1);
  m.UTURNFLAG.fill(5);
  m.BUSSTART.fill(0.0f);
  m.BUSDWELL.fill(0.0f);
  m.NOBUSNODE.fill(0);
  m.BUSLINK.fill(0);
  m.LASTBUSSTART = 0.0f;
  for (int32_t k = 1; k <= 4; ++k) BUSATT_INSERT(m, 1, k, 1, 0), BUSATT_INSERT(m, 1, k, 2, 0);
  m.TOLLVALUE1 = m.VALUEOFTIME = m.FREEWAYBIAS = -1.0f;
  m.NOOFTOLLLINKS = m.TOLLFLAG = 0;
  m.LINKTOLLS.fill(LINKTOLLS_REC{});
  m.WAF.fill(0.0f);
  m.NOOFNETWEATHER = m.NOOFLINKWEATHERS = 0;
  m.WEATHER_VISIBILITY = m.WEATHER_RAIN = m.WEATHER_ET = 0.0f;
  m.LINKWEATHERS.fill(LINKWEATHERS_REC{});
}

// The next run of an iterative assignment on the same model: the run's
// arrays released, the standing units closed and connected again (the
// weather files too), the run reset; every file, the optional ones
// included, is read from its start and gives the same tables, in the kept
// ones as well.
TEST(EventsExampleInput, ASecondRunReadsEveryFileAfresh) {
  InputRun run("events");
  ASSERT_TRUE(read_events(run)) << (run.stopped ? run.stopped->what() : "");
  Model& m = run.m();
  DEALLOCATE_KOLT(m);
  forget_kept_values(m);
  CLOSEFILE(m);
  OPENFILE(m);
  m.ITERATION = 1;
  INIT(m);
  try {
    INPUT(m);
  } catch (const RunStopped& e) {
    FAIL() << e.what();
  }
  m.units.flush_all();
  EXPECT_TRUE(run.warnings().empty());
  EXPECT_FALSE(asked_the_question(run));
  expect_movements(m, 5);
  expect_capacity_tables(m);
  expect_controls_and_events(m);
}

}  // namespace
}  // namespace mervalton::testing
