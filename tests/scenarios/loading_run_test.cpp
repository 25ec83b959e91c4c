// The loading stage seen over whole runs of the two examples, in temporary
// copies. Each step is watched from the loader's entry to the step that
// follows it (vehicle movement), so only the loader acts in between.
//
// Both examples: zone 1 loads on 1->10, zone 2 on 50->40, both arterials
// of 2 lanes and 1320 ft = 0.25 mile, so storage = 250 veh/lane-mile x
// 0.5 lane-mile = 125 passenger-car equivalents; entry rate on an empty
// link r = 2000 veh/h/lane x 2 lanes x 0.1 min / 60 = 6.67, n = 7 a step.
// Paths, all four positions: zone 1 (to zone 2) 10 -> 20|30 -> 40 -> its
// virtual destination, zone 2 (to zone 1) 40 -> 20|30 -> 10 -> its virtual
// destination. On events the incident is on 20->40 and the work zone on
// 30->40, so every zone-1 path passes exactly one of them past its first
// link and no zone-2 path passes either; its bus leaves at minute 2.0 on
// 1->10 along 10, 20, 40.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/fortran_math.h"
#include "driver/driver.h"
#include "input/input_fixture.h"
#include "model/network_lookups.h"
#include "model/record_lists.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

constexpr float kStorage = 125.0f;

// Whole-number entry rate of a 2-lane generation link holding p
// passenger-car equivalents: r falls linearly with the storage in use.
int32_t entry_rate(float p) {
  const double r = (1.0 - p / 125.0) * 2000.0 * 2 * 0.1 / 60.0;
  const int32_t n = static_cast<int32_t>(std::floor(r + 0.5));
  return n < 1 ? 0 : n;
}

struct LinkSnapshot {
  int32_t queued = 0, on_link = 0, volume = 0;
  float pce = 0.0f;
  std::vector<int32_t> listed;
};

LinkSnapshot snapshot(const Model& m, int32_t l) {
  LinkSnapshot s{m.NTRYQ(l), m.NPAR(l), m.VOLUME(l), m.PARTOTAL(l), {}};
  for (int32_t k = 1; k <= m.VLG(l); ++k) s.listed.push_back(m.VLG_VHCID(l, k));
  return s;
}

int32_t node_at(Model& m, int32_t v, int32_t k) {
  return NINT(VHCATT_VALUE(m, v, k, 1));
}

// Checks one step of one generation link: the listed vehicles joined the
// queue with their paths, and the queue's head entered within the entry
// rate of the link as it stood before the step (cars only: 1 PCE each).
void check_step(Model& m, int32_t l, const LinkSnapshot& before, int32_t zone, int32_t* max_on) {
  const LinkSnapshot after = snapshot(m, l);
  const int32_t waiting = before.queued + static_cast<int32_t>(before.listed.size());
  const int32_t due = std::min(waiting, entry_rate(before.pce));
  EXPECT_LE(due, 7);
  EXPECT_EQ(after.volume - before.volume, due);
  EXPECT_EQ(after.on_link - before.on_link, due);
  EXPECT_EQ(after.queued, waiting - due);
  EXPECT_LE(after.pce, kStorage);
  *max_on = std::max(*max_on, after.on_link);

  const int32_t first = m.IDNUM(zone == 1 ? 10 : 40);
  const int32_t last_real = m.IDNUM(zone == 1 ? 40 : 10);
  for (int32_t v : before.listed) {
    SCOPED_TRACE("vehicle " + std::to_string(v));
    EXPECT_EQ(m.JORIGIN(v), zone);
    ASSERT_EQ(m.JDEST(v), 3 - zone);
    ASSERT_EQ(m.NNPATH(v), 4);
    EXPECT_EQ(node_at(m, v, 1), first);
    const int32_t middle = node_at(m, v, 2);
    EXPECT_TRUE(middle == m.IDNUM(20) || middle == m.IDNUM(30)) << middle;
    EXPECT_EQ(node_at(m, v, 3), last_real);
    const int32_t dest = m.DESTINATION(m.MASTERDEST(m.JDEST(v)));
    EXPECT_EQ(node_at(m, v, 4), dest);
    EXPECT_EQ(m.NODENUM(dest), 900000 + m.MASTERDEST(m.JDEST(v)));
  }
}

struct Watch {
  TestModel t;
  int32_t interval = 0;
  int32_t l1 = 0, l2 = 0;
  LinkSnapshot s1, s2;
  int32_t max_on_1 = 0, max_on_2 = 0;
  int32_t steps = 0;

  explicit Watch(const std::string& example) { copy_example(t, example); }
};

TEST(LoadingRun, SmallQueuesEachVehicleWithItsPathAndAdmitsWithinTheEntryRate) {
  Watch w("small");
  w.t.m().on_call = [&](Model& m, const std::string& call) {
    if (call == "CHECK_CONTROL_UPDATE") ++w.interval;
    if (call.rfind("VEHICLE_LOADING(", 0) == 0) {
      w.l1 = GETFLINKFROMNODE(m, m.IDNUM(1), m.IDNUM(10));
      w.l2 = GETFLINKFROMNODE(m, m.IDNUM(50), m.IDNUM(40));
      w.s1 = snapshot(m, w.l1);
      w.s2 = snapshot(m, w.l2);
    } else if (call.rfind("VEHICLE_MOVING(", 0) == 0) {
      SCOPED_TRACE("interval " + std::to_string(w.interval));
      ++w.steps;
      check_step(m, w.l1, w.s1, 1, &w.max_on_1);
      check_step(m, w.l2, w.s2, 2, &w.max_on_2);
    }
  };
  ASSERT_EQ(run_program(w.t.m()), 0) << w.t.dir.read("ErrorLog.dat");
  EXPECT_GT(w.steps, 0);
  // n rounds to 0 once 116 of the 125 PCE are in use ((1 - 116/125) x
  // 6.67 = 0.48), so no generation link ever holds more than 116.
  EXPECT_LE(w.max_on_1, 116);
  EXPECT_LE(w.max_on_2, 116);
}

TEST(LoadingRun, EventsBusStartsOnItsRouteAndCarsCarryTheEventsOnTheirPaths) {
  Watch w("events");
  int32_t bus_interval = 0;
  int32_t buses_before = 0;
  int32_t marked_cars[3] = {0, 0, 0};
  w.t.m().on_call = [&](Model& m, const std::string& call) {
    if (call == "CHECK_CONTROL_UPDATE") ++w.interval;
    if (call.rfind("VEHICLE_LOADING(", 0) == 0) {
      w.l1 = GETFLINKFROMNODE(m, m.IDNUM(1), m.IDNUM(10));
      w.l2 = GETFLINKFROMNODE(m, m.IDNUM(50), m.IDNUM(40));
      w.s1 = snapshot(m, w.l1);
      w.s2 = snapshot(m, w.l2);
      buses_before = m.NOOFBUSGENERATED;
      return;
    }
    if (call.rfind("VEHICLE_MOVING(", 0) != 0) return;
    SCOPED_TRACE("interval " + std::to_string(w.interval));
    ASSERT_EQ(m.NOOFINCIDENTS, 1);
    ASSERT_EQ(m.NOOFWORKZONES, 1);
    for (int32_t zone : {1, 2}) {
      for (int32_t v : (zone == 1 ? w.s1 : w.s2).listed) {
        SCOPED_TRACE("vehicle " + std::to_string(v));
        const IMPACTREC& r = m.IMPACTTYPE(v);
        const bool north = node_at(m, v, 2) == m.IDNUM(20);
        const int32_t incident = zone == 1 && north ? 2 : 0;
        const int32_t work_zone = zone == 1 && !north ? 2 : 0;
        EXPECT_EQ(r.INCIMODE(1), incident);
        EXPECT_EQ(r.INCIMODE(2), incident / 2);
        EXPECT_EQ(r.WZMODE(1), work_zone);
        EXPECT_EQ(r.WZMODE(2), work_zone / 2);
        ++marked_cars[zone];
      }
    }
    if (m.NOOFBUSGENERATED == 1 && buses_before == 0) {
      bus_interval = w.interval;
      const int32_t v = m.BUSID(1);
      EXPECT_EQ(m.ISEC(v), w.l1);
      EXPECT_EQ(m.VEHCLASS2(v), 7);
      EXPECT_FLOAT_EQ(m.STIME(v), 2.0f);
      ASSERT_EQ(m.NNPATH(v), 4);
      EXPECT_EQ(node_at(m, v, 1), m.IDNUM(10));
      EXPECT_EQ(node_at(m, v, 2), m.IDNUM(20));
      EXPECT_EQ(node_at(m, v, 3), m.IDNUM(40));
      EXPECT_EQ(node_at(m, v, 4), m.DESTINATION(m.MASTERDEST(2)));
      // Straight onto the link, past the queue: 2 PCE more on 1->10.
      const int32_t cars = static_cast<int32_t>(w.s1.queued + w.s1.listed.size()) - m.NTRYQ(w.l1);
      EXPECT_EQ(m.NPAR(w.l1) - w.s1.on_link, cars + 1);
      EXPECT_FLOAT_EQ(m.PARTOTAL(w.l1) - w.s1.pce, static_cast<float>(cars) + 2.0f);
    }
  };
  ASSERT_EQ(run_program(w.t.m()), 0) << w.t.dir.read("ErrorLog.dat");
  // Interval 21 starts at (21 - 1) x 0.1 = 2.0 minutes.
  EXPECT_EQ(bus_interval, 21);
  EXPECT_GT(marked_cars[1], 0);
  EXPECT_GT(marked_cars[2], 0);
}

}  // namespace
}  // namespace mervalton::testing
