// Traffic moving through whole runs of the program: every vehicle the
// examples generate reaches its destination and is accounted for after
// every interval, the bus of the events example dwells at both of its
// stops, a lone car listed in a vehicle file drives its free-flow time, and
// a rerun with the same seed writes the same files byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/fortran_math.h"
#include "driver/driver.h"
#include "model/record_lists.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

int32_t list_length(const Model& m, int32_t head) {
  int32_t n = 0;
  for (int32_t i = head; i != 0 && m.LISTNODE(i).VHCID > 0; i = m.LISTNODE(i).NEXT) ++n;
  return n;
}

// After every interval: each vehicle generated is in an entry queue, on a
// link, dwelling at a stop or out of the network; each link's two counts
// agree with its list; and every car that was on a link at the end of the
// last interval and still is has spent exactly the step there, moving,
// queued or waiting to cross.
struct Accounting {
  std::map<int32_t, float> on_link_time;  // car -> TTILNOW at the last interval's end
  int32_t intervals = 0;
  int32_t most_in_network = 0;
  int32_t out_at_end = 0;  // vehicles out of the network after the last interval

  void check(Model& m, int32_t i) {
    SCOPED_TRACE("interval " + std::to_string(i));
    ++intervals;
    int32_t queued = 0, on_links = 0, dwelling = 0, out = 0;
    std::map<int32_t, float> now;
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
      queued += m.NTRYQ(l);
      on_links += m.NPAR(l);
      dwelling += list_length(m, m.TRIPCHAINLIST(l));
      EXPECT_EQ(m.VOLUME(l), m.NPAR(l)) << "link " << l;
      EXPECT_EQ(list_length(m, m.LINKVEHLIST(l)), m.NPAR(l)) << "link " << l;
      for (int32_t k = m.LINKVEHLIST(l); k != 0 && m.LISTNODE(k).VHCID > 0;
           k = m.LISTNODE(k).NEXT) {
        const int32_t v = m.LISTNODE(k).VHCID;
        if (m.VEHCLASS2(v) != 7) now[v] = m.TTILNOW(v);
      }
    }
    for (int32_t v = 1; v <= m.MAXVEHICLES; ++v) out += m.NOTIN(v) == 1 ? 1 : 0;
    EXPECT_EQ(m.NOOFGENERATED, queued + on_links + dwelling + out);
    for (const auto& [v, minutes] : now) {
      auto before = on_link_time.find(v);
      if (before != on_link_time.end()) {
        EXPECT_NEAR(minutes - before->second, m.SIMINTERVAL, 1e-4f) << "vehicle " << v;
      }
    }
    on_link_time = std::move(now);
    out_at_end = out;
    most_in_network = std::max(most_in_network, on_links);
  }
};

// The small example's 310 trips all reach the other town; once the last
// one is out, with every demand interval behind, the all-targets test ends
// the run before its 30 minutes.
TEST(MovementRun, SmallExampleDeliversEveryTripAndEndsWhenAllHaveArrived) {
  TestModel t;
  copy_example(t, "small");
  Model& m = t.m();
  Accounting acc;
  m.on_interval = [&](Model& mm, int32_t i) { acc.check(mm, i); };
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");

  EXPECT_GT(m.NOOFGENERATED, 0);
  EXPECT_EQ(acc.out_at_end, m.NOOFGENERATED);
  EXPECT_EQ(m.NOOFTARGETS, 0);
  EXPECT_GT(acc.most_in_network, 0);
  EXPECT_LT(m.LASTSIMINT, 300);
  EXPECT_EQ(acc.intervals, m.LASTSIMINT);
  EXPECT_NE(
      t.dir.read("SummaryStat.dat").find("all target vehicles have reached their destinations"),
      std::string::npos);
}

// The same input and seed give the same run: every output file is
// byte-identical.
TEST(MovementRun, RerunIsByteIdentical) {
  TestModel first, second;
  copy_example(first, "small");
  copy_example(second, "small");
  ASSERT_EQ(run_program(first.m()), 0) << first.dir.read("ErrorLog.dat");
  ASSERT_EQ(run_program(second.m()), 0) << second.dir.read("ErrorLog.dat");
  const auto a = outputs(first.dir.path());
  const auto b = outputs(second.dir.path());
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, text] : a) {
    SCOPED_TRACE(name);
    ASSERT_EQ(b.count(name), 1u);
    EXPECT_TRUE(text == b.at(name));
  }
  EXPECT_GT(first.m().NOOFOUT_TAGGED, 0);
}

// On the events example the cars and the bus all leave the network, every
// interval balances, and the bus stands at both stops of its route: half a
// minute at mid-link on 1->10 (the code of route node 20), then half a
// minute before node 20 on 10->20 (the code of route node 40). Each stop
// adds its dwell to the bus's stopped time.
TEST(MovementRun, EventsExampleDeliversCarsAndTheBus) {
  TestModel t;
  copy_example(t, "events");
  Model& m = t.m();
  Accounting acc;
  int32_t bus = 0;
  float bus_stopped = -1.0f, bus_arrival = -1.0f;
  std::vector<int32_t> codes_when_out;
  m.on_interval = [&](Model& mm, int32_t i) {
    acc.check(mm, i);
    if (bus == 0 && mm.NOOFBUSES == 1 && mm.BUSID(1) > 0) bus = mm.BUSID(1);
    if (bus > 0 && bus_arrival < 0.0f && mm.NOTIN(bus) == 1) {
      bus_arrival = mm.ATIME(bus);
      bus_stopped = mm.TTSTOP(bus);
      for (int32_t k = 1; k <= 4; ++k) codes_when_out.push_back(BUSATT_VALUE(mm, 1, k, 2));
    }
  };
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");

  ASSERT_GT(bus, 0);
  // The route's codes 0, 2, 1 and the destination record's 0: both stops
  // were served.
  EXPECT_EQ(codes_when_out, (std::vector<int32_t>{0, 99, 99, 0}));
  EXPECT_GE(bus_stopped, 1.0f - 1e-4f);
  // Three links: half of 1->10 and the two links to node 40, then the two
  // dwells, after its start at minute 2.
  EXPECT_GT(bus_arrival, 2.0f + 1.0f);
  EXPECT_EQ(acc.out_at_end, m.NOOFGENERATED);
}

// One car listed in a vehicle file, alone on the small network, from the
// middle of 1->10 (0.25 mile at 30 mph) over 10->20 and 20->40 (1 mile at
// 45 mph each): 0.25 + 4/3 + 4/3 minutes after its start, 0.125 + 2 miles,
// never stopped. It arrives at the end of 20->40 without entering the
// connector to node 40's zone.
TEST(MovementRun, LoneCarDrivesItsFreeFlowTime) {
  TestModel t;
  copy_example(t, "small");
  t.dir.write("system.dat", "30\n0 2\n10 10 1.0 1\n0\n0\n");
  t.dir.write("vehicle.dat",
              "     1     1   # of vehicles in the file, Max # of stops\n"
              "     #   usec   dsec   stime usrcls vehtype ioc #ONode #IntDe info ribf comp OZ\n"
              "      1      1     10    0.00     1     1     1     4     1     0  0.0000  0.0000"
              "    1\n"
              "           2   0.00\n");
  t.dir.write("path.dat", "     10     20     40\n");
  Model& m = t.m();
  float arrival = -1.0f, travelled = -1.0f, distance = -1.0f, stopped = -1.0f;
  m.on_interval = [&](Model& mm, int32_t) {
    if (arrival < 0.0f && mm.NOTIN(1) == 1) {
      arrival = mm.ATIME(1);
      travelled = mm.TTILNOW(1);
      distance = mm.DISTANS(1);
      stopped = mm.TTSTOP(1);
    }
  };
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  const float expected = 0.25f + 4.0f / 3.0f + 4.0f / 3.0f;
  EXPECT_NEAR(arrival, expected, 1e-4f);
  EXPECT_NEAR(travelled, expected, 1e-4f);
  EXPECT_NEAR(distance, 2.125f, 1e-5f);
  EXPECT_FLOAT_EQ(stopped, 0.0f);
}

// A car with one stop: from the middle of 1->10 to zone 2 (node 40) over
// the south road, the quicker one (0.75 mile twice at 35 mph, 1.2857
// minutes each), a one-minute dwell there, then home to zone 1. The copy
// keeps one stored path per destination, lets traffic that came over
// 30->40 go on to 20 and slows the south road home, so the way home from
// the stop is 40 -> 20 -> 10 (1 mile twice at 45 mph).
//   It reaches node 40 at 0.25 + 2.5714 = 2.8214, in the step of 2.8, and
//   dwells from there: the rest of that step, 0.0786, already counts, so
//   0.9214 is left. Each later step's loading takes 0.1 off while 0.1 does
//   not exceed what is left (2.9: 0.8214, ..., 3.7: 0.0214) and releases
//   the car at 3.8, at the stop line of 30->40. It crosses node 40 in that
//   step and drives 2.6667 minutes home: it arrives at 3.8 + 2.6667.
//   Travel time counts the driving only: 2.8214 + 2.6667 minutes; distance
//   0.125 + 1.5 + 2 miles.
TEST(MovementRun, TripChainDwellsAtItsStopThenGoesHome) {
  TestModel t;
  copy_example(t, "small");
  t.dir.write("system.dat", "30\n0 0\n10 10 1.0 1\n0\n0\n");
  std::string moves = t.dir.read("movement.dat");
  const std::string from_south = "     30     40      0      0      0      0      0      0\n";
  ASSERT_NE(moves.find(from_south), std::string::npos);
  moves.replace(moves.find(from_south), from_south.size(),
                "     30     40      0     20      0      0      0      0\n");
  t.dir.write("movement.dat", moves);
  // One stored path per destination, so that each leg takes the quickest,
  // and a south road home slowed to 25 mph (0.75 / (25 / 60) = 1.8 minutes
  // a link), so that the north road is the quicker way home.
  std::string net = t.dir.read("network.dat");
  ASSERT_EQ(net.rfind("2 6 10 2 0\n", 0), 0u);
  net = "2 6 10 1 0\n" + net.substr(net.find('\n') + 1);
  for (const char* link : {"     40     30", "     30     10"}) {
    const std::string was = std::string(link) + "    0    0   3960  1      1   0  35";
    ASSERT_NE(net.find(was), std::string::npos) << link;
    net.replace(net.find(was), was.size(),
                std::string(link) + "    0    0   3960  1      1   0  25");
  }
  t.dir.write("network.dat", net);
  // One path node only: the run finds the path itself.
  t.dir.write("vehicle.dat",
              "     1     2   # of vehicles in the file, Max # of stops\n"
              "     #   usec   dsec   stime usrcls vehtype ioc #ONode #IntDe info ribf comp OZ\n"
              "      1      1     10    0.00     1     1     1     1     2     0  0.0000  0.0000"
              "    1\n"
              "           2   1.00\n"
              "           1   0.00\n");
  t.dir.write("path.dat", "     10\n");
  Model& m = t.m();
  float arrival = -1.0f, travelled = -1.0f, distance = -1.0f;
  int32_t dwelt_at_interval = 0;
  std::vector<int32_t> home_path;
  m.on_interval = [&](Model& mm, int32_t i) {
    for (int32_t l = 1; l <= mm.NOOFARCS && dwelt_at_interval == 0; ++l)
      if (list_length(mm, mm.TRIPCHAINLIST(l)) == 1) dwelt_at_interval = i;
    if (arrival < 0.0f && mm.NOTIN(1) == 1) {
      arrival = mm.ATIME(1);
      travelled = mm.TTILNOW(1);
      distance = mm.DISTANS(1);
      for (int32_t k = 1; k <= mm.NNPATH(1); ++k)
        home_path.push_back(mm.NODENUM(NINT(VHCATT_VALUE(mm, 1, k, 1))));
    }
  };
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  // The dwell begins in interval 29, the step of 2.8.
  EXPECT_EQ(dwelt_at_interval, 29);
  EXPECT_NEAR(arrival, 3.8f + 8.0f / 3.0f, 1e-4f);
  EXPECT_NEAR(travelled, 0.25f + 1.5f * 60.0f / 35.0f + 8.0f / 3.0f, 1e-4f);
  EXPECT_NEAR(distance, 3.625f, 1e-5f);
  // The path records hold the way out and the way home.
  EXPECT_EQ(home_path, (std::vector<int32_t>{10, 30, 40, 20, 10, 900001}));
}

}  // namespace
}  // namespace mervalton::testing
