// The program from start to end: one simulation, the assignment iterations,
// the files an outside process waits for, and a fatal stop in the middle of
// a run. The model of each run comes from a stand-in for the input.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "driver/driver.h"
#include "driver_fixture.h"
#include "model/record_lists.h"

namespace mervalton::testing {
namespace {

int count_of(const std::vector<std::string>& t, const std::string& s) {
  return static_cast<int>(std::count(t.begin(), t.end(), s));
}

// A horizon of 1 minute in 0.5-minute steps: two intervals.
TEST(Main, OneSimulationEndsWithItsPeriodAndNoMarker) {
  DriverRun r(system_dat("1.0", 0));
  EXPECT_EQ(run_program(r.m()), 0);
  EXPECT_FALSE(r.dir.exists("Executing"));
  // F8.1 of 2 intervals x 0.5 minutes.
  EXPECT_EQ(r.dir.read("SimPeriod.opt"), "     1.0\n");
  // The horizon (G15.7 of 1.0) and the interval after the last.
  EXPECT_EQ(r.dir.lines("sim_terminate.dat"),
            std::vector<std::string>{"    1.000000               3"});
  for (const char* f : {"RPSOLOV.dat", "RPSOHOV.dat", "RPUELOV.dat", "RPUEHOV.dat"}) {
    EXPECT_TRUE(r.dir.exists(f)) << f;
    EXPECT_EQ(r.dir.read(f), "") << f;
  }
  EXPECT_FALSE(r.dir.exists("fort.182"));
  // The run summary block of the one run, and no violation block.
  const auto mucs = r.dir.lines("OutMUC.dat");
  EXPECT_EQ(count_of(mucs, " **  Summaries for MUC Iteration Procedures  **"), 1);
  EXPECT_EQ(count_of(mucs, " Iteration Number                             0"), 1);
  EXPECT_EQ(
      std::count_if(mucs.begin(), mucs.end(),
                    [](const std::string& l) { return l.rfind(" Total Violation=", 0) == 0; }),
      0);
  EXPECT_EQ(count_of(r.m().call_trace, "INPUT"), 1);
  EXPECT_EQ(r.m().LASTSIMINT, 2);
  // The banner on the console, its first line of asterisks.
  EXPECT_EQ(r.console->written.at(0), std::string(15, ' ') + std::string(52, '*'));
}

TEST(Main, ReadsSystemDatOnce) {
  DriverRun r(system_dat("30.5", 0, 3, "2 3 1.5 7", "6 1 2 3 4 5 6", 1));
  EXPECT_EQ(run_program(r.m()), 0);
  const Model& m = r.m();
  EXPECT_FLOAT_EQ(m.SIMHORIZON, 30.5f);
  EXPECT_EQ(m.MAXITERATIONS, 0);
  EXPECT_EQ(m.LOADINGMODE, 3);
  EXPECT_EQ(m.AGGINTERVAL, 2);
  EXPECT_EQ(m.ASSIGNINTERVAL, 3);
  EXPECT_FLOAT_EQ(m.MUCTHRESHOLD, 1.5f);
  EXPECT_EQ(m.CONVTHRESHOLD, 7);
  EXPECT_EQ(m.SEQLOADFLAG, 1);
  // Six classes in a table of five: the first five are kept, the count is
  // reported and the program goes on.
  EXPECT_EQ(m.NOOFPL_UC, 6);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(m.PL_UC(k), k);
  // Interval counts: ANINT(30.5 / 0.5 / 3) + 1 and ANINT(30.5 / 0.5 / 2) + 1.
  EXPECT_EQ(m.NOOFASSIGNINT, 21);
  EXPECT_EQ(m.NOOFAGGINT, 32);
  EXPECT_EQ(r.dir.lines("ErrorLog.dat").at(2),
            " Number of user classes  for partial vehicle loading is out of bound");
}

TEST(Main, PartialLoadingCountsOutOfRangeAreReported) {
  struct Case {
    int mode;
    std::string classes;
    bool reported;
  };
  for (const Case& c : {Case{3, "0", true}, Case{1, "2 1 2", true}, Case{3, "5 1 2 3 4 5", false},
                        Case{1, "0", false}}) {
    SCOPED_TRACE(c.classes);
    DriverRun r(system_dat("1.0", 0, c.mode, "1 1 1.0 0", c.classes));
    EXPECT_EQ(run_program(r.m()), 0);
    const auto log = r.dir.read("ErrorLog.dat");
    EXPECT_EQ(log.find("Number of user classes  for partial vehicle loading is out of bound") !=
                  std::string::npos,
              c.reported);
  }
}

TEST(Main, BadSequentialLoadingFlagStopsBeforeTheFirstRun) {
  DriverRun r(system_dat("1.0", 0, 1, "1 1 1.0 0", "0", 2));
  EXPECT_EQ(run_program(r.m()), 1);
  EXPECT_EQ(r.dir.lines("ErrorLog.dat").back(),
            " Flag for the sequential loading mode is incorrect");
  EXPECT_EQ(count_of(r.m().call_trace, "INPUT"), 0);
  EXPECT_FALSE(r.dir.exists("Executing"));
}

TEST(Main, ZeroAggregationIntervalStops) {
  for (const char* intervals : {"0 1 1.0 0", "1 0 1.0 0", "-2 1 1.0 0"}) {
    DriverRun r(system_dat("1.0", 0, 1, intervals));
    EXPECT_EQ(run_program(r.m()), 1);
    EXPECT_EQ(r.dir.lines("ErrorLog.dat").back(),
              " Aggregation and assignment intervals in system.dat must be at least 1");
  }
}

TEST(Main, ShortSystemDatStopsWithAReadError) {
  DriverRun r;
  r.dir.write("system.dat", "1.0\n0 1\n");
  EXPECT_EQ(run_program(r.m()), 1);
  ASSERT_FALSE(r.console->written.empty());
  EXPECT_NE(r.console->written.back().find("system.dat"), std::string::npos);
  EXPECT_FALSE(r.dir.exists("Executing"));
}

TEST(Main, FatalStopInTheMiddleOfARunLeavesNoMarker) {
  DriverRun r(system_dat("2.0", 0));
  r.m().on_call = [](Model& m, const std::string& call) {
    if (call == "VEHICLE_MOVING(1)") STOP_RUN(m, free_line("stopped at the third interval"));
  };
  EXPECT_EQ(run_program(r.m()), 1);
  EXPECT_FALSE(r.dir.exists("Executing"));
  EXPECT_FALSE(r.dir.exists("SimPeriod.opt"));
  EXPECT_EQ(
      r.dir.lines("ErrorLog.dat"),
      (std::vector<std::string>{" Do not consider snow accumulation", " Do not consider snowplow",
                                " stopped at the third interval"}));
  // What the run wrote before the stop is on disk.
  EXPECT_NE(r.dir.read("SummaryStat.dat").find("Loading Information"), std::string::npos);
}

// Three stored vehicles: two starting at 0.0 on link 1, one at 0.5 on
// link 2; both links 0.3 miles long.
void make_vehicles(Model& m) {
  if (!m.STIME.allocated()) {
    for (auto* a :
         {&m.ICURRNT, &m.ISEC, &m.VEHCLASS, &m.JDEST, &m.NNPATH, &m.VEHCLASS2, &m.JORIGIN})
      a->allocate(3);
    m.VEHCLASS2.fill(1);
    m.STIME.allocate(3);
    m.XPAR.allocate(3);
    m.ITAG.allocate(3);
    m.IOC.allocate(3);
    m.S.allocate(2);
    m.S.fill(0.3f);
    m.STIME(1) = 0.0f, m.STIME(2) = 0.0f, m.STIME(3) = 0.5f;
    m.ISEC(1) = 1, m.ISEC(2) = 1, m.ISEC(3) = 2;
    m.VEHCLASS.fill(3);
    m.NOOFGENERATED = 3;
    VHCATT_2DSETUP(m, 3);  // empty path lists, as the node sums read them
  }
  if (!m.VLG.allocated()) {
    m.VLG.allocate(2);
    m.VLG_VHCID.allocate(2, 1000);
  }
}

struct IterationRun : DriverRun {
  explicit IterationRun(const std::string& system) : DriverRun(system) {
    extra_input = [](Model& m) {
      m.UEFLAG = 1;
      m.MUC_VEH(3) = 3;
      make_vehicles(m);
    };
    m().on_call = [this](Model& m, const std::string& call) {
      if (call == "UEASSIGN_LOV") m.TOTVIOLATION += 100.0f;
      if (call.rfind("VEHICLE_LOADING(", 0) == 0 && m.ITERATION > 0) {
        std::string s = call + ":";
        for (int l = 1; l <= 2; ++l)
          for (int k = 1; k <= m.VLG(l); ++k)
            s += " " + std::to_string(l) + "<-" + std::to_string(m.VLG_VHCID(l, k));
        loads.push_back(s);
        xpar.push_back(m.XPAR(3));
      }
    };
  }
  std::vector<std::string> loads;
  std::vector<float> xpar;
};

TEST(Main, IteratesUntilTheLimitAndReentersStoredVehicles) {
  IterationRun r(system_dat("1.0", 2, 1, "1 1 1.0 0"));
  EXPECT_EQ(run_program(r.m()), 0);
  const auto& t = r.m().call_trace;
  EXPECT_EQ(count_of(t, "INPUT"), 3);
  EXPECT_EQ(count_of(t, "BUILD_VEHICLE_NODESUM"), 1);
  EXPECT_EQ(count_of(t, "ALLOCATE_KSP(1)"), 2);
  EXPECT_EQ(count_of(t, "UEASSIGN_LOV"), 2);
  // The storage of each iteration is released by its equilibrium phase.
  EXPECT_EQ(count_of(t, "DEALLOCATE_KSP1"), 1 + 2);  // first run's own, then each iteration's
  // Only the first run computes paths during the run.
  EXPECT_EQ(count_of(t, "ALLOCATE_KSP(0)"), 1);
  // Only the equilibrium class's policies are written; the others stay as
  // the first run emptied them.
  EXPECT_EQ(r.dir.lines("RPUELOV.dat").at(0), " Time           1");
  EXPECT_EQ(r.dir.read("RPSOLOV.dat"), "");

  // One line per iteration: I12 and G15.7 of 100.
  EXPECT_EQ(r.dir.lines("fort.182"),
            (std::vector<std::string>{" " + std::string(11, ' ') + "1" + "   100.0000    ",
                                      " " + std::string(11, ' ') + "2" + "   100.0000    "}));
  const std::vector<std::string> block = {" ",
                                          " ",
                                          " " + std::string(52, '-'),
                                          " Total Violation=   100.0000    ",
                                          " " + std::string(52, '-'),
                                          " ",
                                          " " + std::string(52, '=')};
  // The run summary block of the first run, then per iteration the
  // violation block followed by the summary block of the new run.
  const auto mucs = r.dir.lines("OutMUC.dat");
  std::vector<std::string> order;
  for (size_t i = 0; i < mucs.size(); ++i) {
    if (mucs[i].rfind(" Iteration Number", 0) == 0) order.push_back(mucs[i]);
    if (mucs[i] == block[3]) {
      ASSERT_GE(i, 3u);
      ASSERT_LE(i + 4, mucs.size());
      EXPECT_EQ(std::vector<std::string>(mucs.begin() + i - 3, mucs.begin() + i + 4), block);
      order.push_back("violation");
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{
                       " Iteration Number                             0", "violation",
                       " Iteration Number                             1", "violation",
                       " Iteration Number                             2"}));

  // In each later run the stored vehicles enter at their start times: the
  // two of minute 0 on link 1 in interval 1, the third in interval 2, in
  // the middle of its 0.3-mile link.
  EXPECT_EQ(r.loads, (std::vector<std::string>{
                         "VEHICLE_LOADING(0): 1<-1 1<-2", "VEHICLE_LOADING(0.5): 2<-3",
                         "VEHICLE_LOADING(0): 1<-1 1<-2", "VEHICLE_LOADING(0.5): 2<-3"}));
  EXPECT_FLOAT_EQ(r.xpar.back(), 0.15f);
  EXPECT_EQ(r.m().NEXTVEH, 4);
  EXPECT_EQ(r.m().NOOFTARGETS, 3);
  EXPECT_EQ(r.m().ITAG(3), 1);
  EXPECT_FALSE(r.dir.exists("Executing"));
}

TEST(Main, StopsIteratingOnceTheViolationIsNotAboveTheThreshold) {
  IterationRun r(system_dat("1.0", 5, 1, "1 1 1.0 100"));
  EXPECT_EQ(run_program(r.m()), 0);
  EXPECT_EQ(count_of(r.m().call_trace, "INPUT"), 2);
  EXPECT_EQ(r.dir.lines("fort.182").size(), 1u);
}

TEST(Main, NoIterationWhenTheThresholdIsAtTheStartValue) {
  IterationRun r(system_dat("1.0", 5, 1, "1 1 1.0 29000"));
  EXPECT_EQ(run_program(r.m()), 0);
  EXPECT_EQ(count_of(r.m().call_trace, "INPUT"), 1);
  EXPECT_FALSE(r.dir.exists("fort.182"));
}

// Flags set but no vehicle loaded in either class: neither phase runs, and
// the storage of the iteration is still released before the next run.
TEST(Main, SearchStorageIsReleasedWhenNeitherPhaseRuns) {
  IterationRun r(system_dat("1.0", 1, 1, "1 1 1.0 0"));
  r.extra_input = [](Model& m) {
    m.UEFLAG = 1;
    make_vehicles(m);
  };
  EXPECT_EQ(run_program(r.m()), 0);
  const auto t = r.trace_between("ALLOCATE_KSP(1)", "DEALLOCATE_KSP2");
  EXPECT_EQ(t, (std::vector<std::string>{"ALLOCATE_KSP(1)", "LINK_PRICING", "DEALLOCATE_KSP1",
                                         "DEALLOCATE_KSP2"}));
}

}  // namespace
}  // namespace mervalton::testing
