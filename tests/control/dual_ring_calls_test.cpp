// Calls for service and dual-entry activation on a bare phase table: node 1
// owns rows 1 to 8 (phases 1 to 8 in order), node 2 rows 9 and 10, node 3
// none. Links 1 to 3 carry the discharge rates.
#include <gtest/gtest.h>

#include <cmath>

#include "control/control.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

struct Table {
  TestModel t;
  Model& m = t.m();
  Table() {
    m.KGPOINT.allocate(4);
    m.KGPOINT(1) = 1;
    m.KGPOINT(2) = 9;
    m.KGPOINT(3) = 11;
    m.KGPOINT(4) = 11;
    m.NSIGN.allocate(10, 14);
    m.DUAL_ENTRY.allocate(10);
    m.DUAL_ENTRY_ACT.allocate(10);
    m.CALL_FOR_SERVICE.allocate(8);
    m.MAXFLOWRATE.allocate(3);
    for (int32_t r = 1; r <= 8; ++r) m.NSIGN(r, 1) = r;
    m.NSIGN(9, 1) = 1;
    m.NSIGN(10, 1) = 2;
    m.MAXFLOWRATE(1) = 0.5f;
    m.MAXFLOWRATE(2) = 0.0f;
  }
};

// Demand calls first and sets the discharge time; an activation calls
// without demand and leaves the time alone; anything else clears the call.
TEST(DualRingCalls, CallsFromDemandAndActivation) {
  Table f;
  Model& m = f.m;
  struct Case {
    const char* what;
    float cma;
    int32_t link, act, call_before;
    float time_before;
    int32_t call;
    float time;
  } cases[] = {
      {"demand", 3.0f, 1, 0, 0, 0.0f, 1, 6.0f},
      {"demand over activation", 3.0f, 1, 1, 0, 0.0f, 1, 6.0f},
      {"activation alone keeps the time", 0.0f, 1, 1, 0, 9.5f, 1, 9.5f},
      {"no demand, no activation clears", 0.0f, 1, 0, 1, 9.5f, 0, 9.5f},
      {"activation flag 2 is none", 0.0f, 1, 2, 1, 0.0f, 0, 0.0f},
      {"link that discharges nothing", 2.0f, 2, 0, 0, 0.0f, 1, INFINITY},
      {"nothing at all", 0.0f, 1, 0, 0, 0.0f, 0, 0.0f},
      {"fractional rate", 1.0f, 3, 0, 0, 0.0f, 1, 4.0f},
  };
  m.MAXFLOWRATE(3) = 0.25f;
  for (int32_t p = 1; p <= 8; ++p) {
    const Case& c = cases[p - 1];
    m.CMA(p) = c.cma;
    m.CMALINK(p) = c.link;
    m.DUAL_ENTRY_ACT(p) = c.act;
    m.CALL_FOR_SERVICE(p) = c.call_before;
    m.CMA_TIME(p) = c.time_before;
  }
  CHECK_CALL_FOR_SERVICE(m, 1);
  for (int32_t p = 1; p <= 8; ++p) {
    const Case& c = cases[p - 1];
    EXPECT_EQ(m.CALL_FOR_SERVICE(p), c.call) << c.what;
    EXPECT_EQ(m.CMA_TIME(p), c.time) << c.what;
    EXPECT_EQ(m.DUAL_ENTRY_ACT(p), c.act) << c.what;
  }

  // Rows 9 and 10 carry phases 1 and 2 again: node 2 recomputes only those,
  // and a node without rows changes nothing.
  for (int32_t p = 1; p <= 8; ++p) m.CALL_FOR_SERVICE(p) = 7;
  m.CMA(1) = 0.0f;
  m.DUAL_ENTRY_ACT(9) = 1;
  CHECK_CALL_FOR_SERVICE(m, 3);
  for (int32_t p = 1; p <= 8; ++p) EXPECT_EQ(m.CALL_FOR_SERVICE(p), 7);
  CHECK_CALL_FOR_SERVICE(m, 2);
  EXPECT_EQ(m.CALL_FOR_SERVICE(1), 1);
  EXPECT_EQ(m.CALL_FOR_SERVICE(2), 1);  // phase 2's demand of 3
  for (int32_t p = 3; p <= 8; ++p) EXPECT_EQ(m.CALL_FOR_SERVICE(p), 7);
}

// Two rows of one phase number: the later row's outcome stands.
TEST(DualRingCalls, LaterRowOfAPhaseWins) {
  Table f;
  Model& m = f.m;
  m.NSIGN(2, 1) = 1;
  m.CMA(1) = 0.0f;
  m.DUAL_ENTRY_ACT(1) = 1;
  m.DUAL_ENTRY_ACT(2) = 0;
  CHECK_CALL_FOR_SERVICE(m, 1);
  EXPECT_EQ(m.CALL_FOR_SERVICE(1), 0);
}

// Every dual-entry row of the range is activated, none is excluded; other
// flag values leave the row as it was, and an empty range does nothing.
TEST(DualRingCalls, ActivationOfARange) {
  Table f;
  Model& m = f.m;
  const int32_t entry[8] = {1, 1, 2, 0, -1, 1, 0, 1};
  const int32_t before[8] = {0, 0, 0, 1, 1, 1, 0, 0};
  const int32_t after[8] = {1, 1, 0, 1, 1, 1, 0, 0};
  for (int32_t r = 1; r <= 8; ++r) {
    m.DUAL_ENTRY(r) = entry[r - 1];
    m.DUAL_ENTRY_ACT(r) = before[r - 1];
  }
  CHECKDUALENTRYACTIVATION(m, 8, 7);
  EXPECT_EQ(m.DUAL_ENTRY_ACT(8), 0);
  CHECKDUALENTRYACTIVATION(m, 1, 7);
  for (int32_t r = 1; r <= 8; ++r) EXPECT_EQ(m.DUAL_ENTRY_ACT(r), after[r - 1]) << "row " << r;
}

TEST(DualRingCalls, ResetClearsOnlyTheNodesRows) {
  Table f;
  Model& m = f.m;
  for (int32_t r = 1; r <= 10; ++r) m.DUAL_ENTRY_ACT(r) = 1;
  RESET_DUAL_ENTRY_ACT(m, 3);
  RESET_DUAL_ENTRY_ACT(m, 1);
  for (int32_t r = 1; r <= 8; ++r) EXPECT_EQ(m.DUAL_ENTRY_ACT(r), 0);
  EXPECT_EQ(m.DUAL_ENTRY_ACT(9), 1);
  EXPECT_EQ(m.DUAL_ENTRY_ACT(10), 1);
}

}  // namespace
}  // namespace mervalton::testing
