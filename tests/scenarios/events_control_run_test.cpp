// The whole program on the events example, watched interval by interval:
// the fixed-time signal at 40 gives its phases their greens cycle after
// cycle, and the meter on 1->10 acts every metering period. The values
// come from the example's files:
//   control.dat: cycle 60 s, offset 0, phase 1 (20->40 and 30->40, which
//     list no turn and so reach only zone 2's connector at 40) and phase 2
//     (50->40 to 30, 20 and the connector), each 26 s green and 4 s amber,
//     stored as 28 s green and 2 s amber;
//   ramp.dat: period 5 minutes (50 steps of 6 s), window 0 to 30 minutes,
//     detector zone 2000 - 1500 = 500 ft on 10->20 (2 lanes), ramp 1->10
//     (2 lanes, 1800 veh/h/lane: 1.0 veh/s unmetered), alpha 0.5, target
//     0.2, at most 0.5 veh/s per lane.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "model/network_lookups.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

struct Movement {
  int32_t from, via, to;  // external nodes
  int phase;              // 0: no phase serves it
};

// Every movement through 40 of the example.
const Movement kAt40[] = {
    {20, 40, 900002, 1}, {30, 40, 900002, 1}, {20, 40, 20, 0}, {20, 40, 30, 0},     {30, 40, 20, 0},
    {30, 40, 30, 0},     {50, 40, 30, 2},     {50, 40, 20, 2}, {50, 40, 900002, 2},
};

int32_t link_of(Model& m, int32_t a, int32_t b) {
  return GETFLINKFROMNODE(m, m.IDNUM(a), m.IDNUM(b));
}

int32_t slot_of(Model& m, const Movement& mv) {
  const int32_t from = link_of(m, mv.from, mv.via);
  const int32_t to = link_of(m, mv.via, mv.to);
  for (int32_t s = 1; s <= m.LLINK(from, 12); ++s)
    if (m.LLINK(from, s) == to) return s;
  return 0;
}

struct MeterCall {
  int32_t interval;
  float occupancy_measure;  // OCCUP before the call
  float rate_before;        // MAXFLOWRATEORIG of 1->10
  float rate_after = -1.0f;
  float occup_after = -1.0f;
};

TEST(EventsControlRun, SignalCyclesAndMeterPeriods) {
  TestModel t;
  copy_example(t, "events");
  Model& m = t.m();

  // greens[k][i - 1]: green of movement k of kAt40 in interval i; whole[i -
  // 1]: false once a movement through an unsignalised node lacked the
  // whole 6 s.
  std::vector<std::vector<int32_t>> greens(std::size(kAt40));
  std::vector<bool> whole;
  std::vector<MeterCall> meter;
  auto record_greens = [&](Model& mm) {
    for (size_t k = 0; k < std::size(kAt40); ++k) {
      const int32_t s = slot_of(mm, kAt40[k]);
      greens[k].push_back(s == 0 ? -1 : mm.GREEN(link_of(mm, kAt40[k].from, 40), s));
    }
    bool ok = true;
    for (int32_t l = 1; l <= mm.NOOFARCS; ++l) {
      const int32_t to = mm.IDNOD(l);
      if (to > mm.NOOFNODES_FILE || to == mm.IDNUM(40)) continue;
      for (int32_t s = 1; s <= 11; ++s) ok = ok && mm.GREEN(l, s) == (s <= mm.LLINK(l, 12) ? 6 : 0);
    }
    whole.push_back(ok);
  };
  m.on_call = [&](Model& mm, const std::string& call) {
    // The green of an interval stands until the next interval's dispatch.
    if (call.rfind("INTERSECTION_CONTROL(", 0) == 0) {
      if (call != "INTERSECTION_CONTROL(1)") record_greens(mm);
      if (!meter.empty() && meter.back().rate_after < 0.0f) {
        meter.back().rate_after = mm.MAXFLOWRATEORIG(link_of(mm, 1, 10));
        meter.back().occup_after = mm.OCCUP(1);
      }
    }
    if (call.rfind("RAMP_METERING(", 0) == 0) {
      const auto i = static_cast<int32_t>(mm.SIMCLOCK / 6.0f + 0.5f);
      meter.push_back({i, mm.OCCUP(1), mm.MAXFLOWRATEORIG(link_of(mm, 1, 10))});
    }
  };
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  const int32_t last = m.LASTSIMINT;
  ASSERT_GE(last, 61);

  // Phase 1 runs 0..28 (green) and 28..30 (amber), phase 2 30..58 and
  // 58..60: in 6-s steps, 6 6 6 6 4 and 6 6 6 6 4, 28 s each per cycle.
  const int32_t phase1[10] = {6, 6, 6, 6, 4, 0, 0, 0, 0, 0};
  const int32_t phase2[10] = {0, 0, 0, 0, 0, 6, 6, 6, 6, 4};
  const int32_t seen = static_cast<int32_t>(greens[0].size());  // intervals 1..last-1
  for (size_t k = 0; k < std::size(kAt40); ++k) {
    const Movement& mv = kAt40[k];
    const std::string name =
        std::to_string(mv.from) + "->" + std::to_string(mv.via) + "->" + std::to_string(mv.to);
    for (int32_t i = 1; i <= seen; ++i) {
      const int32_t want = mv.phase == 1   ? phase1[(i - 1) % 10]
                           : mv.phase == 2 ? phase2[(i - 1) % 10]
                                           : 0;
      ASSERT_EQ(greens[k][static_cast<size_t>(i - 1)], want) << name << " interval " << i;
    }
    for (int32_t c = 1; 10 * c <= seen; ++c) {
      int32_t sum = 0;
      for (int32_t i = 10 * (c - 1) + 1; i <= 10 * c; ++i)
        sum += greens[k][static_cast<size_t>(i - 1)];
      EXPECT_EQ(sum, mv.phase == 0 ? 0 : 28) << name << " cycle " << c;
    }
  }
  for (int32_t i = 1; i <= seen; ++i)
    EXPECT_TRUE(whole[static_cast<size_t>(i - 1)]) << "interval " << i;

  // Metering every 50 intervals from interval 50 on, at the interval start.
  std::vector<int32_t> want_calls;
  for (int32_t i = 50; i <= last; i += 50) want_calls.push_back(i);
  std::vector<int32_t> calls;
  for (const auto& c : meter) calls.push_back(c.interval);
  EXPECT_EQ(calls, want_calls);
  for (const auto& c : meter) {
    if (c.rate_after < 0.0f) continue;  // the run ended in that interval
    EXPECT_EQ(c.occup_after, 0.0f) << c.interval;
    // Feet of travel in the zone per foot of zone, per lane and interval
    // of the period: / 500 / (2 x 50).
    const float occupancy = c.occupancy_measure / 500.0f / 100.0f;
    float rate = 2.0f * (c.rate_before / 2.0f + 0.5f * (0.2f - occupancy));
    rate = std::max(std::min(rate, 1.0f), 0.14f);
    EXPECT_NEAR(c.rate_after, rate, 1e-6f) << c.interval;
    EXPECT_GE(c.rate_after, 0.14f);
    EXPECT_LE(c.rate_after, 1.0f);
  }
}

// Traffic from zone 2 enters at 50 and meets the signal at the end of
// 50->40, which phase 2 alone serves (6 6 6 6 4 s in the second half of
// each 10-interval cycle). A vehicle leaves 50->40 only in an interval in
// which its movement has green: during phase 1 the queue can only grow,
// and phase 2 lets it go.
TEST(EventsControlRun, ApproachFrom50MovesOnlyOnItsGreen) {
  TestModel t;
  copy_example(t, "events");
  Model& m = t.m();

  // on[i - 1]: the vehicles on 50->40 as interval i starts.
  std::vector<std::vector<int32_t>> on;
  auto vehicles_on = [](Model& mm, int32_t l) {
    std::vector<int32_t> out;
    for (int32_t k = mm.LINKVEHLIST(l); k != 0 && mm.LISTNODE(k).VHCID > 0; k = mm.LISTNODE(k).NEXT)
      out.push_back(mm.LISTNODE(k).VHCID);
    std::sort(out.begin(), out.end());
    return out;
  };
  m.on_call = [&](Model& mm, const std::string& call) {
    if (call.rfind("INTERSECTION_CONTROL(", 0) == 0)
      on.push_back(vehicles_on(mm, link_of(mm, 50, 40)));
  };
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");

  int32_t left_on_green = 0, held_at_red = 0;
  for (size_t i = 1; i + 1 <= on.size(); ++i) {  // interval i, from on[i - 1] to on[i]
    std::vector<int32_t> left;
    std::set_difference(on[i - 1].begin(), on[i - 1].end(), on[i].begin(), on[i].end(),
                        std::back_inserter(left));
    const bool green = (i - 1) % 10 >= 5;
    if (green) {
      left_on_green += static_cast<int32_t>(left.size());
    } else {
      EXPECT_TRUE(left.empty()) << "interval " << i << ": vehicle " << left.front()
                                << " crossed at red";
      held_at_red += static_cast<int32_t>(on[i].size());
    }
  }
  EXPECT_GT(left_on_green, 0);
  EXPECT_GT(held_at_red, 0);
}

// The meter of the example retuned so that it holds the ramp as hard as it
// may: a gain of 1000 towards a target occupancy of 0 sends the rate to the
// 0.14 vehicle-per-second floor as soon as the detector sees a vehicle,
// and a window of 0 to 10 minutes lets the unmetered 1.0 vehicle per second
// (2 lanes of 1800 per hour) return at the first call after it, at 15
// minutes. Held at 0.14, the ramp queues what the unmetered rate would
// have let through.
TEST(EventsControlRun, AMeterAtItsFloorQueuesTheRampUntilItsWindowEnds) {
  TestModel t;
  copy_example(t, "events");
  t.dir.write("ramp.dat", "1 5\n7 10 20 2000 1500 1 10 1000.0 0.0 0.5\n    0.00   10.00\n");
  Model& m = t.m();

  std::vector<MeterCall> meter;
  std::vector<int32_t> queue;  // queue[i - 1]: vehicles queued on 1->10 as interval i starts
  m.on_call = [&](Model& mm, const std::string& call) {
    if (call.rfind("INTERSECTION_CONTROL(", 0) == 0) {
      queue.push_back(mm.VEHICLE_QUEUE(link_of(mm, 1, 10)));
      if (!meter.empty() && meter.back().rate_after < 0.0f)
        meter.back().rate_after = mm.MAXFLOWRATEORIG(link_of(mm, 1, 10));
    }
    if (call.rfind("RAMP_METERING(", 0) == 0) {
      const auto i = static_cast<int32_t>(mm.SIMCLOCK / 6.0f + 0.5f);
      meter.push_back({i, mm.OCCUP(1), mm.MAXFLOWRATEORIG(link_of(mm, 1, 10))});
    }
  };
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  ASSERT_GE(meter.size(), 3u);
  ASSERT_EQ(meter[0].interval, 50);
  ASSERT_GT(meter[0].occupancy_measure, 0.0f);
  EXPECT_FLOAT_EQ(meter[0].rate_before, 1.0f);
  EXPECT_FLOAT_EQ(meter[0].rate_after, 0.14f);
  EXPECT_FLOAT_EQ(meter[1].rate_after, 0.14f);  // 10 minutes: still in the window
  EXPECT_EQ(meter[2].interval, 150);
  EXPECT_FLOAT_EQ(meter[2].rate_after, 1.0f);

  // While metered (intervals 51..150) the ramp's queue grows beyond any it
  // had unmetered (intervals 1..50).
  const auto peak = [&](size_t from, size_t to) {
    int32_t q = 0;
    for (size_t i = from; i <= to && i <= queue.size(); ++i) q = std::max(q, queue[i - 1]);
    return q;
  };
  EXPECT_GT(peak(52, 150), peak(1, 50));
}

// The same floor meter with 800 vehicles from zone 1 in each demand slice
// (the example has 80 and 100), so that a queue stands on the ramp through
// the whole window. Metered at
// 0.14 vehicle per second, a 6 s step may pass 0.84 vehicles: the link
// total rounds to 1 and the movement's 0.84 to 1 or 0 (1 with probability
// 0.84), so at most one vehicle leaves 1->10 in each metered step
// (intervals 51 to 150: the meter acts after the movement of interval 50,
// and the call at interval 150 puts the rate back after its movement).
// Over the 100 steps the meter lets 100 x 0.84 = 84 go on average, a
// binomial count of spread sqrt(100 x 0.84 x 0.16) = 3.7: the run stays
// within four spreads of 84. Unmetered afterwards the queue drains at up to
// 6 a step (2 lanes of 1800 an hour).
TEST(EventsControlRun, AStandingQueuePassesTheMeterAtTheMeteredRate) {
  TestModel t;
  copy_example(t, "events");
  t.dir.write("ramp.dat", "1 5\n7 10 20 2000 1500 1 10 1000.0 0.0 0.5\n    0.00   10.00\n");
  t.dir.write("demand.dat",
              "2 1.0\n0.0 10.0 20.0\nStart Time =   0.0\n    0.0000  800.0000\n   60.0000    "
              "0.0000\nStart Time =  10.0\n    0.0000  800.0000\n   70.0000    0.0000\n");
  Model& m = t.m();

  std::vector<int32_t> out, queued;  // out[i - 1]: vehicles that left 1->10 in interval i
  m.on_call = [&](Model& mm, const std::string& call) {
    if (call.rfind("LINK_PERFORMANCE(", 0) == 0) {
      out.push_back(mm.OUTFLOW(link_of(mm, 1, 10)));
      queued.push_back(mm.VEHICLE_QUEUE(link_of(mm, 1, 10)));
    }
  };
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  ASSERT_GE(out.size(), 160u);

  int32_t passed = 0, most_unmetered = 0;
  for (size_t i = 51; i <= 150; ++i) {
    EXPECT_LE(out[i - 1], 1) << "interval " << i;
    EXPECT_GT(queued[i - 1], 0) << "interval " << i;  // the queue stands
    passed += out[i - 1];
  }
  EXPECT_GE(passed, 84 - 15);
  EXPECT_LE(passed, 84 + 15);
  for (size_t i = 151; i <= 160; ++i) most_unmetered = std::max(most_unmetered, out[i - 1]);
  EXPECT_GT(most_unmetered, 1);
}

}  // namespace
}  // namespace mervalton::testing
