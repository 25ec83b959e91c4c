// The dispatch and the controllers that grant the whole interval: the green
// of uncontrolled, yield and stop nodes, the queued-approach counts of a
// stop, and the links no controller serves.
#include <gtest/gtest.h>

#include "control/control_fixture.h"

namespace mervalton::testing {
namespace {

// Yield at 20, four-way stop at 30, two-way stop at 10, the fixed-time
// signal at 40.
std::vector<std::string> mixed_plan() {
  auto body = events_plan_body();
  body[1] = "10 6 0 0";
  body[2] = "20 2 0 0";
  body[3] = "30 3 0 0";
  for (const char* l : {"signs", "20 1 1", "10 20", "40 20", "10 1 2", "1 10", "20 10 30 10"})
    body.push_back(l);
  return body;
}

// Every movement of every link entering an unsignalised node gets the
// interval in whole seconds; slots beyond a link's movements and the
// destination connectors get 0.
TEST(IntersectionControl, WholeIntervalGreen) {
  const std::pair<int32_t, int8_t> steps[] = {{6, 6}, {60, 60}, {63, 62}, {125, 124}, {127, 126}};
  ControlRun c;
  c.control(plan_file({"0"}, {mixed_plan()}));
  ASSERT_TRUE(c.read());
  Model& m = c.m();
  for (const auto& [seconds, w] : steps) {
    m.SIMINTERVAL = static_cast<float>(seconds) / 60.0f;
    m.SIMCLOCK = 60.0f * m.SIMINTERVAL;
    m.GREEN.fill(99);
    INTERSECTION_CONTROL(m, 1);
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
      const int32_t to = m.IDNOD(l);
      const bool whole = to <= m.NOOFNODES_FILE && m.NODE(to, 2) != 4;
      for (int32_t s = 1; s <= 11; ++s) {
        const int8_t want = whole && s <= m.LLINK(l, 12) ? w : 0;
        if (to != c.node(40)) {
          EXPECT_EQ(m.GREEN(l, s), want) << seconds << " link " << l << " " << s;
        }
      }
    }
    for (int32_t s = 1; s <= 11; ++s) EXPECT_EQ(m.GREEN(c.link(40, 900002), s), 0);
  }
}

// Node 40 as a four-way stop with three approaches (from 20, 30 and 50):
// each counts the other approaches that have a queue, never its own.
TEST(IntersectionControl, StopCountsTheOtherQueuedApproaches) {
  auto body = events_plan_body();
  body.resize(6);
  body[4] = "40 3 0 0";
  ControlRun c;
  c.control(plan_file({"0"}, {body}));
  ASSERT_TRUE(c.read());
  Model& m = c.m();
  const int32_t from[3] = {c.link(20, 40), c.link(30, 40), c.link(50, 40)};
  struct Case {
    int32_t queues[3];
    int8_t counts[3];
  } cases[] = {{{0, 0, 0}, {0, 0, 0}},
               {{4, 0, 0}, {0, 1, 1}},
               {{4, 1, 0}, {1, 1, 2}},
               {{4, 1, 7}, {2, 2, 2}}};
  for (const auto& k : cases) {
    for (int j = 0; j < 3; ++j) m.VEHICLE_QUEUE(from[j]) = k.queues[j];
    m.SIMCLOCK += 6.0f;
    INTERSECTION_CONTROL(m, 1);
    for (int j = 0; j < 3; ++j)
      EXPECT_EQ(m.TOTAL_COUNT(from[j]), k.counts[j])
          << k.queues[0] << k.queues[1] << k.queues[2] << " approach " << j;
  }
}

// A dual-ring node goes to its controller with the interval number, and
// its links have no green from anyone else.
TEST(IntersectionControl, DualRingNodeIsHandedOn) {
  std::vector<std::string> body = {"1 1 0 0",  "10 1 0 0",  "20 1 0 0",
                                   "30 1 0 0", "40 7 8 80", "50 1 0 0"};
  for (int p = 1; p <= 8; ++p)
    body.push_back("40 " + std::to_string(p) + " 0 10 2 0 0 0 0 0 0 0 0 0");
  ControlRun c;
  c.control(plan_file({"0"}, {body}));
  ASSERT_TRUE(c.read());
  Model& m = c.m();
  m.trace_calls = true;
  m.SIMCLOCK = 6.0f;
  INTERSECTION_CONTROL(m, 3);
  std::vector<std::string> calls;
  for (const std::string& s : m.call_trace)
    if (s.rfind("DUAL_RING_PASS", 0) != 0) calls.push_back(s);  // the controller's own passes
  EXPECT_EQ(calls, (std::vector<std::string>{"INTERSECTION_CONTROL(3)", "DUAL_RING_CONTROL(5,3)"}));
  for (int32_t s = 1; s <= 11; ++s) EXPECT_EQ(m.GREEN(c.link(20, 40), s), 0);
}

}  // namespace
}  // namespace mervalton::testing
