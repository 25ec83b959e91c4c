// The interval loop: which steps of an interval come before which, so
// that each works on what the earlier ones left, under the flags that
// govern them; the early ends and what they leave behind, the progress
// line and the signal-plan switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver_fixture.h"

namespace mervalton::testing {
namespace {

// A first run of the demand-table mode in 0.5-minute steps, with no events,
// paths recomputed every interval, a long statistics window.
struct LoopRun : TestModel {
  LoopRun() {
    Model& mm = m();
    mm.trace_calls = true;
    mm.LOADINGMODE = 1;
    mm.SIMINTERVAL = 0.5f;
    mm.SIMHORIZON = 10.0f;
    mm.STATSTART = 0.0f;
    mm.STATEND = 100.0f;
    mm.NOOFVEHICLES = 1000000;
    mm.KSPINTERVAL = 1;
    mm.KSPUPDATEINTERVAL = 1;
    mm.REPORTPERIOD = 1000;
    mm.GUISTATPERIOD = 10;
    mm.CURSIGPLAN = 1;
    mm.NEXTVEH = 1;
    no_demand_slices(mm);
    // The row pointer of a signal plan for a network without nodes.
    mm.KGPOINT.allocate(1);
  }
  int32_t run(int32_t first, int32_t last) {
    int32_t lastsim = -1;
    m().units.open(666, "SummaryStat.dat", OpenStatus::Unknown, UnitUse::Output);
    LOOP(m(), first, last, lastsim);
    m().units.close_all();
    return lastsim;
  }
};

// The calls of the chain come in its order, whatever else is called
// between them: each is looked for after the one before it.
::testing::AssertionResult in_order(const std::vector<std::string>& trace,
                                    const std::vector<std::string>& chain) {
  auto at = trace.begin();
  for (const std::string& c : chain) {
    at = std::find(at, trace.end(), c);
    if (at == trace.end()) {
      auto failure = ::testing::AssertionFailure() << c << " does not follow";
      for (const std::string& p : chain) {
        if (p == c) break;
        failure << " " << p;
      }
      failure << " in";
      for (const std::string& t : trace) failure << " " << t;
      return failure;
    }
    ++at;
  }
  return ::testing::AssertionSuccess();
}

// The calls recorded after the first `call`.
std::vector<std::string> calls_after(const std::vector<std::string>& trace,
                                     const std::string& call) {
  auto at = std::find(trace.begin(), trace.end(), call);
  return at == trace.end() ? std::vector<std::string>{}
                           : std::vector<std::string>(at + 1, trace.end());
}

// Calls of the routine named, whatever their arguments.
int64_t calls_of(const std::vector<std::string>& trace, const std::string& routine) {
  return std::count_if(trace.begin(), trace.end(), [&](const std::string& c) {
    return c == routine || c.rfind(routine + "(", 0) == 0;
  });
}

// What interval 1 of a first run must do before what: each chain is one
// dependency between the steps, the later calls working on what the
// earlier ones left.
TEST(Loop, OneIntervalOfTheFirstRun) {
  LoopRun r;
  r.run(1, 1);
  const auto& t = r.m().call_trace;
  // The online updates first, the control file before the network file,
  // so that the interval works on what they brought in.
  EXPECT_TRUE(
      in_order(t, {"CHECK_CONTROL_UPDATE", "CHECK_NETWORK_UPDATE", "PENALTY_CALCULATION(1)"}));
  // The signal timings set the capacities, and these limit the step's
  // node transfer.
  EXPECT_TRUE(
      in_order(t, {"INTERSECTION_CONTROL(1)", "GET_LINK_CAPACITY", "VEHICLE_TRANSFER(1,0,0.5)"}));
  // The search runs on the first interval's penalties and the tolls, and
  // the vehicles generated after it take its paths.
  EXPECT_TRUE(in_order(t, {"PENALTY_CALCULATION(1)", "LINK_PRICING", "KSPCOST_MAIN(0)",
                           "DEMAND_GENERATION(1)", "VEHICLE_ATT_GENERATION"}));
  // The interval's vehicles are loaded and moved by its own step.
  EXPECT_TRUE(in_order(t, {"VEHICLE_ATT_GENERATION", "VEHICLE_LOADING(0)", "VEHICLE_MOVING(0)"}));
  // The flow model, the penalties and the link statistics follow the
  // movement and the transfer they measure; the positions are recorded
  // after the step.
  EXPECT_TRUE(in_order(t, {"VEHICLE_MOVING(0)", "VEHICLE_TRANSFER(1,0,0.5)", "FLOW_MODEL_UPDATE(0)",
                           "PENALTY_CALCULATION(1)", "VEHICLE_LOCATION(1)"}));
  EXPECT_TRUE(
      in_order(t, {"FLOW_MODEL_UPDATE(0)", "LINK_PERFORMANCE(1,0,0.5)", "VEHICLE_LOCATION(1)"}));
  // One search and one step; the status block after the last interval.
  EXPECT_EQ(calls_of(t, "KSPCOST_MAIN"), 1);
  EXPECT_EQ(calls_of(t, "VEHICLE_MOVING"), 1);
  EXPECT_EQ(calls_of(t, "PENALTY_CALCULATION"), 2);  // interval 1's and the step's
  EXPECT_EQ(t.back(), "GUI_STAT(2)");
  // Nothing of the features this run does not have, and no vehicle file
  // in the demand-table mode.
  for (const char* absent :
       {"READ_VEHICLES", "KSPCOST_UPDATE", "LINK_RISK", "INCI_CHECK", "WZ_CHECK", "SNOWACCU_CHECK",
        "VMS_MAIN", "REVERSIBLE_LANE", "CALAVG", "READ_SIGNALS", "RAMP_METERING"})
    EXPECT_EQ(calls_of(t, absent), 0) << absent;
}

// A later run of an iterative assignment with every event kind, message
// signs, reversible lanes and risk: re-costing of both occupancy classes of
// the one destination instead of a full search, signs before the step,
// costs accumulated after it.
TEST(Loop, OneIntervalOfALaterRunWithEveryFeature) {
  LoopRun r;
  Model& m = r.m();
  m.ITERATION = 1;
  m.MAXITERATIONS = 2;
  m.UEFLAG = 1;
  m.NOOFINCIDENTS = 1;
  m.NOOFWORKZONES = 1;
  ASSERT_TRUE(m.WORKZONE.allocate(1) && m.WZSTARTFLAG.allocate(1));  // not yet started
  m.NOOFVMS = 1;  // a sign of no type the dispatch acts on
  ASSERT_TRUE(m.VMSTYPE.allocate(1) && m.VMS.allocate(1, 4) && m.VMS_START.allocate(1) &&
              m.VMS_END.allocate(1));
  ASSERT_TRUE(m.INCI.allocate(1, 4) && m.INCISTARTFLAG.allocate(1));  // nor the incident
  m.RISKFLAG = 1;
  m.REVLANEFLAG = 1;
  m.KSPINTERVAL = 2;
  m.NOOFDEST_KSP = 2;
  m.DESTINATION.allocate(2);
  m.DESTINATION(1) = 0;  // a destination without a node is skipped
  m.DESTINATION(2) = 7;
  m.NOOFLT = 1;
  m.NOOFIOC = 2;
  r.run(1, 1);
  const auto& t = m.call_trace;
  // Incidents and work zones change the capacities of the interval they
  // act in, at its end time.
  EXPECT_TRUE(in_order(t, {"CHECK_CONTROL_UPDATE", "CHECK_NETWORK_UPDATE", "INCI_CHECK(0.5)",
                           "WZ_CHECK(0.5)", "GET_LINK_CAPACITY"}));
  // Interval 1's penalties in every run, and the step's.
  EXPECT_EQ(calls_of(t, "PENALTY_CALCULATION"), 2);
  // Off the search period, each class of the destination with a node is
  // re-costed on the capacities, with its own risk and prices.
  EXPECT_TRUE(in_order(t, {"GET_LINK_CAPACITY", "LINK_RISK", "LINK_PRICING", "KSPCOST_UPDATE(2)",
                           "LINK_RISK", "LINK_PRICING", "KSPCOST_UPDATE(2)"}));
  EXPECT_EQ(calls_of(t, "KSPCOST_UPDATE"), 2);
  EXPECT_EQ(calls_of(t, "KSPCOST_MAIN"), 0);
  // A later run generates nothing: its vehicles re-enter.
  for (const char* absent : {"DEMAND_GENERATION", "VEHICLE_ATT_GENERATION", "READ_VEHICLES"})
    EXPECT_EQ(calls_of(t, absent), 0) << absent;
  // The signs act on the step that follows the paths' refresh; the
  // reversible lanes change before anything is loaded.
  EXPECT_TRUE(in_order(t, {"KSPCOST_UPDATE(2)", "VMS_MAIN(0)", "REVERSIBLE_LANE(0)",
                           "VEHICLE_LOADING(0)", "VEHICLE_MOVING(0)"}));
  // The experienced costs are averaged from what the step measured.
  EXPECT_TRUE(in_order(
      t, {"VEHICLE_TRANSFER(1,0,0.5)", "FLOW_MODEL_UPDATE(0)", "PENALTY_CALCULATION(1)",
          "LINK_PERFORMANCE(1,0,0.5)", "VEHICLE_LOCATION(1)", "CALAVG(1)", "GUI_STAT(2)"}));
}

// The reversible facility compares its window with the sign windows, in
// minutes: it is handed each interval's start, not the interval's number.
TEST(Loop, TheReversibleLanesGetTheStartOfEachInterval) {
  LoopRun r;
  r.m().REVLANEFLAG = 1;
  r.run(1, 3);
  std::vector<std::string> calls;
  for (const std::string& c : r.m().call_trace)
    if (c.rfind("REVERSIBLE_LANE", 0) == 0) calls.push_back(c);
  EXPECT_EQ(calls, (std::vector<std::string>{"REVERSIBLE_LANE(0)", "REVERSIBLE_LANE(0.5)",
                                             "REVERSIBLE_LANE(1)"}));
}

// Snow is updated in an interval only when some network weather period,
// a single one as well, brings snow.
TEST(Loop, SnowIsCheckedWhenAWeatherPeriodBringsSnow) {
  const struct {
    const char* name;
    bool snow_model;
    std::vector<float> periods;  // snow intensity of each network period
    bool checked;
  } cases[] = {
      {"one period with snow", true, {5.0f}, true},    {"one period without", true, {0.0f}, false},
      {"the second of two", true, {0.0f, 3.0f}, true}, {"none of two", true, {0.0f, 0.0f}, false},
      {"no snow model", false, {5.0f}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopRun r;
    Model& m = r.m();
    m.SNOWACCUFLAG = c.snow_model;
    m.NOOFNETWEATHER = static_cast<int32_t>(c.periods.size());
    if (c.periods.size() == 1) {
      m.WEATHER_SNOW = c.periods[0];
      m.WEATHER_ET = 100.0f;
    } else {
      for (auto* a : {&m.NETWORK_SNOW, &m.NETWORK_ST, &m.NETWORK_ET})
        ASSERT_TRUE(a->allocate(m.NOOFNETWEATHER));
      for (int32_t p = 1; p <= m.NOOFNETWEATHER; ++p) {
        m.NETWORK_SNOW(p) = c.periods[static_cast<size_t>(p - 1)];
        m.NETWORK_ET(p) = 100.0f;
      }
    }
    r.run(1, 1);
    const auto& t = m.call_trace;
    EXPECT_EQ(std::count(t.begin(), t.end(), "SNOWACCU_CHECK(0.5)"), c.checked ? 1 : 0);
  }
}

// Which routines bring in the first run's vehicles, and which loads them
// in the step, by loading mode.
TEST(Loop, FirstRunFlavours) {
  struct Case {
    const char* name;
    std::function<void(Model&)> set;
    std::vector<std::string> expected;  // after the capacities, in order, then the movement
    std::vector<const char*> absent;
  };
  const std::vector<Case> cases = {
      {"vehicle file",
       [](Model& m) {
         m.LOADINGMODE = 2;
         m.KSPINTERVAL = 1000;
         // The list's one vehicle is not yet due.
         std::ofstream(m.path_of("vehicle.dat")) << "1 101 102 1000.0 1 1 1 1 1 0 0.0 0.0 1\n";
         m.units.open(500, "vehicle.dat", OpenStatus::Old, UnitUse::Input);
       },
       {"READ_VEHICLES(0)", "VEHICLE_LOADING(0)"},
       {"DEMAND_GENERATION", "VEHICLE_ATT_GENERATION", "VEHICLE_LOADING_SEQ"}},
      {"sequential loading",
       [](Model& m) {
         m.SEQLOADFLAG = 1;
         m.KSPINTERVAL = 1000;
       },
       {"DEMAND_GENERATION(1)", "VEHICLE_ATT_GENERATION", "VEHICLE_LOADING_SEQ(0)"},
       {"READ_VEHICLES", "VEHICLE_LOADING"}},
      {"iterative assignment",
       [](Model& m) {
         m.MAXITERATIONS = 3;
         m.SOFLAG = 1;
         m.KSPINTERVAL = 1000;
       },
       {"DEMAND_GENERATION(1)", "VEHICLE_ATT_GENERATION", "VEHICLE_LOADING(0)"},
       {"READ_VEHICLES", "VEHICLE_LOADING_SEQ"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopRun r;
    c.set(r.m());
    r.run(1, 1);
    const auto& t = r.m().call_trace;
    std::vector<std::string> chain = {"GET_LINK_CAPACITY"};
    chain.insert(chain.end(), c.expected.begin(), c.expected.end());
    chain.push_back("VEHICLE_MOVING(0)");
    EXPECT_TRUE(in_order(t, chain));
    for (const std::string& e : c.expected) EXPECT_EQ(std::count(t.begin(), t.end(), e), 1) << e;
    for (const char* a : c.absent) EXPECT_EQ(calls_of(t, a), 0) << a;
    // Only the iterative run makes the assignment storage.
    EXPECT_EQ(r.m().PENALTYENTRY.allocated(), r.m().MAXITERATIONS > 0);
  }
}

// Sequential loading makes its batches at the path-calculation periods
// only, but serves the entry queues, releases and buses in every interval.
TEST(Loop, SequentialLoadingLoadsInEveryInterval) {
  LoopRun r;
  r.m().SEQLOADFLAG = 1;
  r.m().KSPINTERVAL = 3;
  r.run(1, 4);
  std::vector<std::string> loads;
  for (const auto& c : r.m().call_trace)
    if (c.rfind("VEHICLE_LOADING", 0) == 0) loads.push_back(c);
  EXPECT_EQ(loads,
            (std::vector<std::string>{"VEHICLE_LOADING_SEQ(0)", "VEHICLE_LOADING_SEQ(0.5)",
                                      "VEHICLE_LOADING_SEQ(1)", "VEHICLE_LOADING_SEQ(1.5)"}));
}

TEST(Loop, EndsEarlyWhenEveryTargetHasArrived) {
  LoopRun r;
  r.m().STATEND = 1.0f;  // window over from the interval starting at 1.0
  EXPECT_EQ(r.run(1, 20), 3);
  EXPECT_EQ(r.dir.lines("sim_terminate.dat"),
            std::vector<std::string>{"    10.00000               3"});
  const std::vector<std::string> box = {
      " " + std::string(50, '*'), " The program reached the end of simulation because:",
      " all target vehicles have reached their destinations", " " + std::string(50, '*')};
  // After the progress line of interval 1.
  auto tail = [&](std::vector<std::string> v) {
    return std::vector<std::string>(v.end() - 4, v.end());
  };
  EXPECT_EQ(r.console->written.size(), 5u);
  EXPECT_EQ(tail(r.console->written), box);
  EXPECT_EQ(tail(r.dir.lines("SummaryStat.dat")), box);
  // The end test comes after the step of its interval, and the loop is
  // left at once: only the status block after the loop follows.
  EXPECT_EQ(calls_after(r.m().call_trace, "VEHICLE_LOCATION(3)"),
            std::vector<std::string>{"GUI_STAT(3)"});
}

TEST(Loop, FullRunAndEmptyRange) {
  LoopRun r;
  EXPECT_EQ(r.run(1, 4), 4);
  EXPECT_EQ(r.dir.lines("sim_terminate.dat").at(0), "    10.00000               5");
  LoopRun none;
  EXPECT_EQ(none.run(5, 4), 4);
  EXPECT_EQ(none.dir.lines("sim_terminate.dat").at(0), "    10.00000               5");
  EXPECT_EQ(none.m().call_trace, std::vector<std::string>{"GUI_STAT(5)"});
}

// The targets have not changed for 100 intervals after the demand ended.
TEST(Loop, EndsWhenNoTargetLeavesFor100Intervals) {
  LoopRun r;
  r.m().NOOFTARGETS = 4;
  r.m().SIMHORIZON = 100.0f;
  EXPECT_EQ(r.run(1, 200), 101);
  const auto& w = r.console->written;
  ASSERT_EQ(w.size(), 6u);  // the progress line of interval 1, then the box
  EXPECT_EQ(w[3], " there are no target vehicles getting out of network");
  EXPECT_EQ(w[4], " for   50.00000     minutes");
}

TEST(Loop, ProgressLine) {
  LoopRun r;
  Model& m = r.m();
  m.REPORTPERIOD = 2;
  m.on_call = [](Model& mm, const std::string& call) {
    if (call == "VEHICLE_ATT_GENERATION") {
      mm.NOOFGENERATED += 12;
      mm.NOOFOUT_UNTAGGED += 3;
      mm.NOOFOUT_TAGGED += 4;
      mm.NOOFTARGETS = 5;
    }
  };
  r.run(1, 2);
  // Interval 1 (T = 0.0) and interval 2; the counts are changes since the
  // line before.
  const std::vector<std::string> expected = {
      " T:   0.0 Tot Veh:      12 Gen:     12 Out_n:      3 Out_t:     4 In_v:      5",
      " T:   1.0 Tot Veh:      24 Gen:     12 Out_n:      3 Out_t:     4 In_v:      5"};
  EXPECT_EQ(r.console->written, expected);
  EXPECT_EQ(r.dir.lines("SummaryStat.dat"), expected);
}

int read_signals_interval(float step, float plan_start, int32_t last) {
  LoopRun r;
  Model& m = r.m();
  m.SIMINTERVAL = step;
  m.NOOFSIGPLANS = 2;
  m.STRTSIG.allocate(3);
  m.STRTSIG(1) = 0.0f;
  m.STRTSIG(2) = plan_start;
  m.STRTSIG(3) = 2.0f * m.SIMHORIZON;
  m.NOOFTARGETS = 1;  // no early end
  int interval = 0;
  int reads = 0;
  // READ_SIGNALS comes before the capacities of its interval.
  m.on_call = [&, count = 0](Model&, const std::string& call) mutable {
    if (call.rfind("GET_LINK_CAPACITY", 0) == 0) ++count;
    if (call == "READ_SIGNALS") {
      ++reads;
      interval = count + 1;
    }
  };
  r.run(1, last);
  EXPECT_EQ(reads, 1);
  return interval;
}

TEST(Loop, SignalPlanIsReadInTheIntervalThatStartsAtItsTime) {
  // 6-second steps: the plan of minute 10.0 in interval 101 (start 10.0).
  EXPECT_EQ(read_signals_interval(0.1f, 10.0f, 110), 101);
  // 1-minute steps: interval 11.
  EXPECT_EQ(read_signals_interval(1.0f, 10.0f, 15), 11);
  // 0.75-minute steps do not meet minute 10: the first interval past it,
  // which starts at 10.5 (interval 15).
  EXPECT_EQ(read_signals_interval(0.75f, 10.0f, 20), 15);
}

// The first run's policy paths are recorded at the first interval of each
// assignment interval, into that interval's cells. One zone whose best
// stored path changes at the end of every assignment interval:
//   origin 5 -> 2 -> 1, then 5 -> 3 -> 1, then 5 -> 4 -> 1 (destination 1).
// Intervals 1, AI + 1 and 2 AI + 1 must give cells 1, 2 and 3 the three
// paths, whatever the assignment interval's length.
TEST(Loop, PolicyPathsOfEachAssignmentIntervalGoIntoItsCells) {
  for (int32_t ai : {1, 2, 3}) {
    SCOPED_TRACE(ai);
    LoopRun r;
    Model& m = r.m();
    m.GPSFLAG = 1;
    m.MAXITERATIONS = 1;
    m.UEFLAG = 1;
    m.ASSIGNINTERVAL = ai;
    m.NOOFASSIGNINT = 4;
    m.KSPINTERVAL = 1000;
    m.KSPUPDATEINTERVAL = 1000;
    m.MUCPATHCAP_LOV = 10;
    m.MUCPATHCAP_HOV = 10;
    // The vehicle-file mode with no vehicle due: nothing is generated.
    m.LOADINGMODE = 2;
    std::ofstream(m.path_of("vehicle.dat")) << "1 101 102 1000.0 1 1 1 1 1 0 0.0 0.0 1\n";
    m.units.open(500, "vehicle.dat", OpenStatus::Old, UnitUse::Input);
    m.NOOFZONES = 1;
    m.NOOFDEST = m.NOOFDEST_KSP = 1;
    m.NOOFNODES = 5;
    for (auto* a : {&m.ORIGIN, &m.DESTINATION, &m.NOOFGENLINKSPERZONE}) a->allocate(1);
    m.ORIGIN(1) = 5;
    m.DESTINATION(1) = 1;
    m.NOOFGENLINKSPERZONE(1) = 1;
    m.BACKPOINTR.allocate(6);
    m.BACKPOINTR.fill(1);
    for (auto* a : {&m.PATHPOINTEROUT2, &m.PATHPOINTEROUT3, &m.LABELPOINTEROUT})
      a->allocate(1, 1, 1, 5, 1, 1, 1);
    m.PATHPOINTEROUT1.allocate(1, 1, 1, 5, 1, 1, 1);
    m.LABELPOINTEROUT(1, 1, 1, 5, 1, 1, 1) = 1;
    for (int32_t n = 2; n <= 5; ++n) {
      m.PATHPOINTEROUT1(1, 1, 1, n, 1, 1, 1) = n == 5 ? 2 : 1;
      m.PATHPOINTEROUT2(1, 1, 1, n, 1, 1, 1) = 1;
      m.PATHPOINTEROUT3(1, 1, 1, n, 1, 1, 1) = 1;
    }
    m.on_interval = [ai](Model& mm, int32_t i) {
      if (i % ai == 0) ++mm.PATHPOINTEROUT1(1, 1, 1, 5, 1, 1, 1);
    };
    r.run(1, 3 * ai);
    for (int32_t t = 1; t <= 3; ++t) {
      SCOPED_TRACE(t);
      EXPECT_EQ(m.NUMUEPATH_LOV(1, 1, t), 1);
      ASSERT_EQ(m.UEPATH_LOV(1, 1, t, 1), t);
      EXPECT_EQ(m.UEPOLICY_LOV(1, 1, t, 1).NODESUM, 5 + (t + 1) + 1);
    }
    EXPECT_EQ(m.NUMUEPATH_LOV(1, 1, 4), 0);
  }
}

}  // namespace
}  // namespace mervalton::testing
