// Traffic on short corridors stepped by the movement walk and the node
// transfer, with the capacities of every step set as the interval loop sets
// them: a lone car's free-flow trip, and a bottleneck that a steady stream
// overloads, checked every step for conservation, discharge, storage and
// the time every vehicle spends.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "control/control.h"
#include "linkmodel/linkmodel.h"
#include "movement/movement_fixture.h"

namespace mervalton {
namespace {

using testing::MoveNet;
using testing::NetSpec;

//   1 -1-> 2 -2-> 3 -3-> 4 -4-> (5)     link 4 the destination connector
NetSpec corridor() {
  NetSpec s;
  s.nodes = 5;
  s.links = {{1, 2}, {2, 3}, {3, 4}, {4, 5}};
  s.dest_nodes = {5};
  s.vehicles = 200;
  return s;
}

// Every node uncontrolled, as a signal plan without signals leaves them.
void uncontrolled_nodes(MoveNet& n) {
  for (int32_t i = 1; i <= n.m.NOOFNODES_FILE; ++i) {
    n.m.NODE(i, 1) = i;
    n.m.NODE(i, 2) = 1;
  }
}

// The green and capacities the interval loop grants before step i.
void interval_capacities(Model& m, int32_t i) {
  INTERSECTION_CONTROL(m, i);
  GET_LINK_CAPACITY(m);
}

void make_connector(MoveNet& n, int32_t l) {
  n.m.LINK_IDEN(l) = 99;
  n.set_link(l, 0.05f, 10, 100.0f / 60.0f);
  n.m.LINK_IDEN(l) = 99;
}

// Starting in the middle of link 1, a lone car drives 0.5 mile at 0.5,
// 0.6 at 0.75 and 0.9 at 0.6 mile per minute: 1.0 + 0.8 + 1.5 minutes.
// It arrives at the end of link 3 without travelling the connector.
TEST(Corridor, LoneCarAtFreeFlow) {
  MoveNet n(corridor());
  Model& m = n.m;
  n.set_link(2, 0.6f, 1, 0.75f);
  n.set_link(3, 0.9f, 1, 0.6f);
  make_connector(n, 4);
  uncontrolled_nodes(n);
  const int32_t v = n.add_vehicle(1, 0.5f, {2, 3, 4, 5});
  for (int32_t i = 1; i <= 60 && m.NOTIN(v) == 0; ++i) {
    interval_capacities(m, i);
    n.step(static_cast<float>(i - 1) * m.SIMINTERVAL);
  }
  ASSERT_EQ(m.NOTIN(v), 1);
  EXPECT_NEAR(m.ATIME(v), 3.3f, 1e-4f);
  EXPECT_NEAR(m.TTILNOW(v), 3.3f, 1e-4f);
  EXPECT_NEAR(m.DISTANS(v), 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(m.TTSTOP(v), 0.0f);
  EXPECT_EQ(m.ICURRNT(v), 3);
}

// A stream of two cars per step enters the two-lane link 1, which leads
// into link 2: one lane, 0.05 mile (room for 12 cars) and a service rate
// of 0.1 car per second, so one car per 6-second step may leave it. The
// queue forms on link 2, fills it and backs up onto link 1.
TEST(Corridor, BottleneckQueueFormsAndBacksUp) {
  MoveNet n(corridor());
  Model& m = n.m;
  // Saturation flow equal to the service rate: a car that waited takes
  // one whole car of capacity, as one that did not.
  n.set_link(1, 0.5f, 2, 0.5f);
  m.MAXFLOWRATEORIG(1) = m.SATFLOWRATE(1) = 1.0f;
  n.set_link(2, 0.05f, 1, 0.5f);
  m.MAXFLOWRATEORIG(2) = m.SATFLOWRATE(2) = 0.1f;
  n.set_link(3, 0.5f, 1, 0.5f);
  make_connector(n, 4);
  uncontrolled_nodes(n);
  PENALTY_CALCULATION(m, 1);  // discharge rates of the links

  std::map<int32_t, float> start;
  int32_t arrived = 0;
  int32_t max_queue_2 = 0, max_queue_1 = 0;
  for (int32_t i = 1; i <= 400; ++i) {
    const float t = static_cast<float>(i - 1) * m.SIMINTERVAL;
    if (i <= 30) {
      for (int k = 0; k < 2; ++k) {
        const int32_t v = n.add_vehicle(1, m.S(1), {2, 3, 4, 5});
        m.STIME(v) = t;
        start[v] = t;
      }
    }
    interval_capacities(m, i);
    const float cap_1 = m.CAPTOT(1), cap_2 = m.CAPTOT(2);
    const float minutes_before = m.TOTVEHMINUTES;
    int32_t on_lists = 0;
    for (int32_t l = 1; l <= 4; ++l) on_lists += m.NPAR(l);
    n.step(t);
    SCOPED_TRACE(i);

    // Conservation, and the counts agree with the lists.
    int32_t in_network = 0;
    for (int32_t l = 1; l <= 4; ++l) {
      EXPECT_EQ(m.NPAR(l), static_cast<int32_t>(n.on_link(l).size()));
      EXPECT_EQ(m.VOLUME(l), m.NPAR(l));
      in_network += m.NPAR(l);
      // Storage is never exceeded.
      EXPECT_LE(m.PARTOTAL(l), 250.0f * m.XL(l));
    }
    arrived = 0;
    for (const auto& [v, s0] : start) arrived += m.NOTIN(v);
    EXPECT_EQ(in_network + arrived, m.NOOFGENERATED);
    // No link discharges more than its capacity of the step.
    EXPECT_LE(static_cast<float>(m.OUTFLOW(1)), cap_1);
    EXPECT_LE(static_cast<float>(m.OUTFLOW(2)), cap_2);
    // Every vehicle on a list spent the whole step, but those that arrived.
    EXPECT_LE(m.TOTVEHMINUTES - minutes_before,
              static_cast<float>(on_lists) * m.SIMINTERVAL + 1e-3f);
    max_queue_2 = std::max(max_queue_2, m.VEHICLE_QUEUE(2));
    max_queue_1 = std::max(max_queue_1, m.VEHICLE_QUEUE(1));
    for (int32_t l = 1; l <= 4; ++l) m.OUTFLOW(l) = 0;
  }
  EXPECT_EQ(arrived, 60);
  EXPECT_GE(max_queue_2, 10);
  EXPECT_GT(max_queue_1, 0);
  // Each trip's time, waits included, is its arrival less its departure.
  float total = 0.0f;
  for (const auto& [v, s0] : start) {
    EXPECT_NEAR(m.TTILNOW(v), m.ATIME(v) - s0, 1e-3f) << v;
    total += m.TTILNOW(v);
  }
  EXPECT_NEAR(m.TOTVEHMINUTES, total, 1e-2f);
  // The bottleneck lets one car through per step: the 60th crosses its
  // end at least 59 step starts after the step in which the first did.
  float first = 1e9f, last = 0.0f;
  for (const auto& [v, s0] : start) {
    first = std::min(first, m.ATIME(v));
    last = std::max(last, m.ATIME(v));
  }
  EXPECT_GE(last - first, 58.0f * m.SIMINTERVAL - 1e-4f);
}

}  // namespace
}  // namespace mervalton
