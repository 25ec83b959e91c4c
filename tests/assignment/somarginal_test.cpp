// The marginal movement penalties of the system-optimal search, on series
// whose group times are linear in the group flows, so that every slope is
// known exactly and every penalty follows by hand: the slopes' cap and
// their sticky negative value, the penalty's clip, the groups by movement
// code, the origin connectors' penalties, the stops; and the form on the
// aggregation-interval means against the per-interval form.
//
//          5 (zone 1's virtual origin)
//          | 4 (origin connector)
//          v
//          1 --5--> 3
//          |        ^
//          1        2 (left turn out of link 1)
//          v        |
//          2 -------+
//          |
//          3 (through out of link 1)
//          v
//          4
//
// Links (number: from -> to): 1: 1 -> 2, the zone's generation link; 2:
// 2 -> 3; 3: 2 -> 4; 4: 5 -> 1; 5: 1 -> 3. Backward-star positions: 1 link 4
// (node 1), 2 link 1 (node 2), 3 link 2 and 4 link 5 (node 3), 5 link 3
// (node 4). Every movement enters from approach slot 1, so the penalty of
// link 1 -> 2 is PENALTYMG(k, 3, 1) and of 1 -> 3 PENALTYMG(k, 5, 1).
//
// Link 1's series, t = 1 .. n: flows x1 = t^2 (left) and x2 = q t (others);
// the link time 0; its left slot's penalty T1 = 1 + x1 / 2 + x2 / 4, its
// through slot's T2 = 2 + x1 / 8 + b2 x2; spill-back D. Every other link is
// empty with time 0, so its empty slots count in no group.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "assignment/assignment.h"
#include "assignment_fixture.h"
#include "tiny_network.h"

namespace mervalton::testing {
namespace {

constexpr float kKspBig = 3000000.0f;

struct Series {
  float q = 3.0f;      // step of the other vehicles' flow per interval
  float b2 = 2.0f;     // T2 per vehicle of x2
  float d = 2.0f;      // spill-back, vehicles
  int8_t move1 = 1;    // code of link 1's slot 1 (its left turn)
  int8_t movein = 1;   // code of the movement 1 -> 2
  float slot5 = 0.0f;  // penalty of the empty slot 5, times T2
};

struct Marginal : AssignmentModel {
  explicit Marginal(int32_t n, int32_t agg, int32_t nagg) {
    Model& mm = m();
    const TinyNetwork net{.nodes = 5,
                          .links = {{.from = 1, .to = 2, .type = 5},
                                    {.from = 2, .to = 3, .type = 5},
                                    {.from = 2, .to = 4, .type = 5},
                                    {.from = 5, .to = 1, .type = 100},
                                    {.from = 1, .to = 3, .type = 5}}};
    set_network_counts(mm, net);
    mm.NOOFSIMINT = n;
    mm.AGGINTERVAL = agg;
    mm.NOOFAGGINT = nagg;
    mm.NOOFZONES = 1;
    mm.KSP_BIG = kKspBig;
    allocate_topology(mm);
    lay_out_network(mm, net);
    // The movement codes: out of link 1 a left onto 2 and a through onto
    // 3, out of the connector a through onto 1 and a right onto 5; each
    // link's one predecessor enters by the same movement.
    for (auto* a : {&mm.MOVE, &mm.MOVEIN}) a->allocate(5, 12);
    const int8_t out_of_1[] = {1, 2}, out_of_4[] = {2, 3};
    for (int32_t k = 1; k <= 2; ++k) {
      mm.MOVE(1, k) = out_of_1[k - 1];
      mm.MOVE(4, k) = out_of_4[k - 1];
    }
    const int8_t entered_by[] = {2, 1, 2, 0, 3};  // links 1..5; link 4 has no predecessor
    for (int32_t l = 1; l <= 5; ++l) {
      mm.MOVEIN(l, 1) = entered_by[l - 1];
      mm.MOVEIN(l, 12) = static_cast<int8_t>(mm.INLINK(l, 12));
    }
    mm.ORIGIN.allocate(1);
    mm.ORIGIN(1) = 5;
    mm.NOOFGENLINKSPERZONE.allocate(1);
    mm.NOOFGENLINKSPERZONE(1) = 1;
    mm.LINKNOINZONE.allocate(1, 1000);
    mm.LINKNOINZONE(1, 1) = 1;

    mm.TRAVELTIME_SIM.allocate(5, n);
    mm.DIFFMG_SIM.allocate(5, n);
    mm.PENALTYENTRY_SIM.allocate(5, n);
    mm.OPENALTYMG_SIM.allocate(5, n, 11);
    mm.MOVETURNMG_SIM.allocate(5, n, 2);
    mm.PENALTYMG.allocate(nagg, 5, 11);
    mm.PENALTYMG.fill(5.0f);  // a value the last call left
  }

  void linear(const Series& c) {
    Model& mm = m();
    mm.MOVE(1, 1) = c.move1;
    mm.MOVEIN(2, 1) = c.movein;
    for (int32_t t = 1; t <= mm.NOOFSIMINT; ++t) {
      const float ft = static_cast<float>(t);
      const float x1 = ft * ft, x2 = c.q * ft;
      const float t2 = 2.0f + x1 / 8.0f + c.b2 * x2;
      put(t, x1, x2, 1.0f + x1 / 2.0f + x2 / 4.0f, t2, c.d);
      mm.OPENALTYMG_SIM(1, t, 5) = c.slot5 * t2;
      mm.PENALTYENTRY_SIM(1, t) = 0.5f * ft;
    }
  }
  void put(int32_t t, float x1, float x2, float t1, float t2, float d) {
    Model& mm = m();
    mm.MOVETURNMG_SIM(1, t, 1) = x1;
    mm.MOVETURNMG_SIM(1, t, 2) = x2;
    mm.OPENALTYMG_SIM(1, t, 1) = t1;
    mm.OPENALTYMG_SIM(1, t, 2) = t2;
    mm.DIFFMG_SIM(1, t) = d;
  }

  // Every entry of PENALTYMG is 0 but those of the two movements out of
  // link 1, which hold the given values by aggregation interval.
  void expect_penalties(const std::vector<float>& left, const std::vector<float>& through) {
    Model& mm = m();
    for (int32_t k = 1; k <= mm.NOOFAGGINT; ++k)
      for (int32_t b = 1; b <= 5; ++b)
        for (int32_t a = 1; a <= 11; ++a) {
          float want = 0.0f;
          if (a == 1 && b == 3) want = left.at(static_cast<size_t>(k - 1));
          if (a == 1 && b == 5) want = through.at(static_cast<size_t>(k - 1));
          EXPECT_EQ(mm.PENALTYMG(k, b, a), want) << k << " " << b << " " << a;
        }
  }
};

// Six intervals in blocks of two (four aggregation intervals, as a run has
// one more than its whole blocks): slopes LL 1/2, LS 1/4, SL 1/8, SS b2 at
// t = 2 .. 5 and 0 at both ends; a block's penalty is the mean of
// LL x1 + SL x2 / 2 + SL D (left) or SS x2 + LS x1 / 2 + LS D (through).
// Worked for the first case, block 1 (only t = 2 has slopes):
//   left (0.5 * 4 + 0.0625 * 6 + 0.125 * 2) / 2 = 1.3125,
//   through (2 * 6 + 0.125 * 4 + 0.25 * 2) / 2 = 6.5.
TEST(SomarginalSiminterval, PenaltiesFromExactSlopesByGroup) {
  struct Case {
    const char* name;
    Series series;
    std::vector<float> left, through;
  };
  const std::vector<float> left = {1.3125f, 7.15625f, 6.84375f, 0.0f};
  const std::vector<float> through = {6.5f, 23.0625f, 16.8125f, 0.0f};
  Series u_turn;
  u_turn.move1 = 6;
  u_turn.movein = 6;
  Series right_turn_in;
  right_turn_in.movein = 3;
  // An empty slot whose time is above 0.001 counts in group 2: with 3 T2
  // there the group's time doubles, and so do SS and SL.
  Series empty_slot;
  empty_slot.slot5 = 3.0f;
  // A connector code (7) on the left slot puts it in group 2: no left time,
  // the others' time (T1 + T2) / 2, so SL = 5/16, SS = 9/8, LL = LS = 0.
  Series connector_code;
  connector_code.move1 = 7;
  Series slope_cap;  // b2 = 250 on x2 = t / 4: SS = 100
  slope_cap.q = 0.25f;
  slope_cap.b2 = 250.0f;
  Series heavy_spillback;  // D = 1000: the through penalty passes 99.999
  heavy_spillback.d = 1000.0f;
  const std::vector<Case> cases = {
      {"left turn and through", Series{}, left, through},
      {"U-turn codes", u_turn, left, through},
      {"right turn into link 2 takes group 2", right_turn_in, through, through},
      {"empty slot",
       empty_slot,
       {1.625f, 8.0625f, 7.4375f, 0.0f},
       {12.5f, 44.0625f, 31.8125f, 0.0f}},
      {"connector code on the left slot",
       connector_code,
       {0.78125f, 2.265625f, 1.484375f, 0.0f},
       {3.375f, 11.8125f, 8.4375f, 0.0f}},
      // block 1 through: (100 * 0.5 + 0.125 * 4 + 0.25 * 2) / 2 = 25.5
      {"slope above 100",
       slope_cap,
       {1.140625f, 6.5546875f, 6.4140625f, 0.0f},
       {25.5f, 89.5625f, 64.3125f, 0.0f}},
      // block 1 left: (0.5 * 4 + 0.0625 * 6 + 0.125 * 1000) / 2 = 63.6875
      {"penalty above 99.999",
       heavy_spillback,
       {63.6875f, 99.999f, 69.21875f, 0.0f},
       {99.999f, 99.999f, 99.999f, 0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Marginal f(6, 2, 4);
    f.linear(c.series);
    SOMARGINAL_SIMINTERVAL(f.m());
    f.expect_penalties(c.left, c.through);
  }
}

// A slope that turns negative keeps its value for the link's later
// intervals. Five intervals, each its own aggregation interval; T1 = 1 + 4 x2
// (LS = 4), T2 = 20, 17, 14, 5, 2: at t = 2 SS = -1, at t = 3 the estimate
// would be SS = 4 (SL = -3) but SS stays -1. The through penalty is
// SS x2 + 2 x1 = 2, 9, 20 at t = 2, 3, 4 (54 at t = 3 if SS were replaced);
// the left one, SL x2 / 2, is never above 0.
TEST(SomarginalSiminterval, NegativeSlopeSticks) {
  Marginal f(5, 1, 6);
  Model& m = f.m();
  const float t2[] = {20.0f, 17.0f, 14.0f, 5.0f, 2.0f};
  for (int32_t t = 1; t <= 5; ++t) {
    const float ft = static_cast<float>(t);
    f.put(t, ft * ft, 3.0f * ft, 1.0f + 12.0f * ft, t2[t - 1], 0.0f);
  }
  SOMARGINAL_SIMINTERVAL(m);
  f.expect_penalties({0, 0, 0, 0, 0, 0}, {0, 2, 9, 20, 0, 0});
}

// Fewer than three intervals give no slope: every penalty is 0, whatever
// the series, and the last call's values are gone.
TEST(SomarginalSiminterval, NoSlopeWithoutThreeIntervals) {
  for (int32_t n : {1, 2}) {
    SCOPED_TRACE(n);
    Marginal f(n, 1, n + 1);
    f.linear(Series{});
    SOMARGINAL_SIMINTERVAL(f.m());
    f.expect_penalties(std::vector<float>(static_cast<size_t>(n) + 1, 0.0f),
                       std::vector<float>(static_cast<size_t>(n) + 1, 0.0f));
  }
}

// A zone's virtual origin may only be left onto the zone's own generation
// links, at their entry delay; the connector's other movements get the
// search's unreachable cost, and slots past its successors are not touched.
TEST(SomarginalSiminterval, OriginConnectorMovementsRepriced) {
  Marginal f(6, 2, 4);
  Model& m = f.m();
  f.linear(Series{});
  for (int32_t t = 1; t <= 6; ++t)
    for (int32_t k = 1; k <= 3; ++k) m.OPENALTYMG_SIM(4, t, k) = 0.75f;
  SOMARGINAL_SIMINTERVAL(m);
  for (int32_t t = 1; t <= 6; ++t) {
    EXPECT_EQ(m.OPENALTYMG_SIM(4, t, 1), 0.5f * static_cast<float>(t));
    EXPECT_EQ(m.OPENALTYMG_SIM(4, t, 2), kKspBig);
    EXPECT_EQ(m.OPENALTYMG_SIM(4, t, 3), 0.75f);
    EXPECT_EQ(m.OPENALTYMG_SIM(1, t, 1),
              1.0f + 0.5f * static_cast<float>(t * t) + 0.75f * static_cast<float>(t));
  }
}

TEST(SomarginalSiminterval, FaultsStopOrAreSkipped) {
  const std::string no_connector =
      " cannot find corresponding movement from a connector to current generation link";
  struct Case {
    const char* name;
    std::function<void(Marginal&)> edit;
    bool stops;
    std::string log_line;  // the error log's line, if any
    std::vector<std::string> console;
    std::vector<std::string> made;
  };
  const std::vector<std::string> all = {"MARGINAL", "MARGINAL_TMP", "TIMEPENAL", "XP",
                                        "SLOPESS",  "SLOPELL",      "SLOPELS",   "SLOPESL"};
  const std::vector<Case> cases = {
      // Link 2 begins at node 2, which no link from node 5 reaches.
      {"generation link without an origin connector",
       [](Marginal& f) { f.m().LINKNOINZONE(1, 1) = 2; },
       true,
       "",
       {no_connector},
       all},
      // The connector 5 -> 1 exists but leads onto link 5 only.
      {"connector without the generation link among its successors",
       [](Marginal& f) { f.m().LLINK(4, 1) = 5; },
       true,
       "",
       {no_connector},
       all},
      {"work array not made",
       [](Marginal& f) { f.record_allocations("XP"); },
       true,
       " allocate xp error - insufficient memory",
       {},
       {"MARGINAL", "MARGINAL_TMP", "TIMEPENAL", "XP"}},
      // Link 4 does not end at node 2, where link 3 begins: once per
      // aggregation interval, and the movement keeps 0.
      {"inbound link not in the backward star", [](Marginal& f) { f.m().INLINK(3, 1) = 4; }, false,
       "", std::vector<std::string>(4, " somargin match error"), all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Marginal f(6, 2, 4);
    Model& m = f.m();
    f.linear(Series{});
    f.record_allocations();
    c.edit(f);
    try {
      SOMARGINAL_SIMINTERVAL(m);
      EXPECT_FALSE(c.stops);
      f.expect_penalties({1.3125f, 7.15625f, 6.84375f, 0.0f}, {0, 0, 0, 0});
    } catch (const RunStopped&) {
      EXPECT_TRUE(c.stops);
    }
    EXPECT_EQ(f.console->written, c.console);
    EXPECT_EQ(f.made, c.made);
    const std::vector<std::string> log =
        c.log_line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.log_line};
    EXPECT_EQ(f.error_log(), log);
  }
}

// The form on the aggregation means, fed the per-interval series as means of
// one interval each and given no origin connector, gives what the
// per-interval form gives: the same slopes, and a negative externality
// clipped to 0 where the other floors its sum. Its own work arrays make it
// repeatable.
TEST(Somarginal, EqualsThePerIntervalFormOnIntervalsOfOne) {
  const std::vector<std::function<void(Marginal&)>> series = {
      [](Marginal& f) { f.linear(Series{}); },
      [](Marginal& f) {
        Series heavy;
        heavy.d = 1000.0f;
        f.linear(heavy);
      },
      [](Marginal& f) {
        const float t2[] = {20.0f, 17.0f, 14.0f, 5.0f, 2.0f, 2.0f};
        for (int32_t t = 1; t <= 6; ++t) {
          const float ft = static_cast<float>(t);
          f.put(t, ft * ft, 3.0f * ft, 1.0f + 12.0f * ft, t2[t - 1], 0.0f);
        }
      },
  };
  for (size_t i = 0; i < series.size(); ++i) {
    SCOPED_TRACE(i);
    Marginal f(6, 1, 6);
    Model& m = f.m();
    m.LINK_IDEN(4) = 5;
    m.NOOFZONES = 0;
    series[i](f);
    SOMARGINAL_SIMINTERVAL(m);
    std::vector<float> per_interval(m.PENALTYMG.begin(), m.PENALTYMG.end());
    m.TRAVELTIME.allocate(5, 6);
    m.DIFFMG.allocate(5, 6);
    m.OPENALTYMG.allocate(5, 6, 11);
    m.MOVETURNMG.allocate(5, 6, 2);
    for (int32_t l = 1; l <= 5; ++l)
      for (int32_t t = 1; t <= 6; ++t) {
        m.TRAVELTIME(l, t) = m.TRAVELTIME_SIM(l, t);
        m.DIFFMG(l, t) = m.DIFFMG_SIM(l, t);
        for (int32_t k = 1; k <= 11; ++k) m.OPENALTYMG(l, t, k) = m.OPENALTYMG_SIM(l, t, k);
        for (int32_t g = 1; g <= 2; ++g) m.MOVETURNMG(l, t, g) = m.MOVETURNMG_SIM(l, t, g);
      }
    for (int call = 1; call <= 2; ++call) {
      m.PENALTYMG.fill(5.0f);
      SOMARGINAL(m);
      EXPECT_EQ(std::vector<float>(m.PENALTYMG.begin(), m.PENALTYMG.end()), per_interval);
    }
    if (i == 2) f.expect_penalties({0, 0, 0, 0, 0, 0}, {0, 2, 9, 20, 35, 0});
  }
}

TEST(Somarginal, WorkArrayNotMadeStopsWithItsLine) {
  Marginal f(6, 1, 6);
  Model& m = f.m();
  for (auto* a : {&m.TRAVELTIME, &m.DIFFMG}) a->allocate(5, 6);
  m.OPENALTYMG.allocate(5, 6, 11);
  m.MOVETURNMG.allocate(5, 6, 2);
  f.record_allocations("TIMEPENAL_TEMP");
  const std::string line = " allocate TimePenal_temp error - insufficient memory";
  EXPECT_THROW(SOMARGINAL(m), RunStopped);
  EXPECT_EQ(f.made, (std::vector<std::string>{"MARGINAL", "TIMEPENAL", "TIMEPENAL_TEMP"}));
  EXPECT_EQ(f.error_log(), std::vector<std::string>{line});
}

}  // namespace
}  // namespace mervalton::testing
