// The link costs and risk factors are kept from one call to the next while
// nothing they come from changes: whatever comes between two calls, each
// leaves what a build from scratch would.
#include "events/kept_cost_tables.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "events_fixture.h"
#include "input/event_fixture.h"
#include "input/input_steps.h"
#include "paths/paths.h"

namespace mervalton {
namespace {

using testing::EventsNet;

constexpr float kHov = 99999.0f;

// Tolls at 12 an hour: 2.0 on l3 (102 -> 103) from minute 0 to 60 for
// every class, 2.0 x 60 / 12 = 10 minutes; 1.0 on the toll lane l5
// (104 -> 101) from minute 20 to 60 for lone drivers, 5 minutes. A
// travel-risk sign of 50 x 20 / 100 = 10.0 on l3 from minute 0 to 60.
void price(EventsNet& n) {
  n.tolls({{3, {TOLLPERIOD{0.0f, 60.0f, 0, 2.0f}}}, {5, {TOLLPERIOD{20.0f, 60.0f, 1, 1.0f}}}});
  n.signs({{3, 6, 50, 20, 0.0f, 60.0f}});
}

void refresh(EventsNet& n) {
  LINK_RISK(n.m);
  LINK_PRICING(n.m);
}

std::vector<uint32_t> bits(const FArray<float, 4>& a) {
  std::vector<uint32_t> b;
  for (float v : a) b.push_back(std::bit_cast<uint32_t>(v));
  return b;
}

// One element of the costs or the factors: link, class, path interval.
struct Probe {
  bool risk;
  int32_t link, ioc, interval;
  float expected;
};

struct Change {
  const char* name;
  std::function<void(EventsNet&)> before;  // the state of the first call
  std::function<void(EventsNet&)> change;  // what comes between the two calls
  Probe probe;                             // an element the change moves, its new value by hand
};

// The first call at minute 10 (t0 = 600 s) of the first run unless
// `before` says otherwise. Path intervals of 0.5 x 10 = 5 minutes, so
// p(x) = nint(x / 5) + 1, at most 12.
const Change kChanges[] = {
    // The clock, in the first run: the tolls and signs in force at t0.
    {"TheClockPassesTheEndOfAToll",
     nullptr,
     [](EventsNet& n) { n.interval_starting(3600.0f); },  // minute 60: it ends
     {false, 3, 2, 1, 0.0f}},
    {"TheClockPassesTheEndOfASign",
     nullptr,
     [](EventsNet& n) { n.interval_starting(3600.0f); },
     {true, 3, 1, 1, 0.0f}},
    {"TheClockReachesTheStartOfATollPeriod",
     nullptr,
     [](EventsNet& n) { n.interval_starting(1200.0f); },  // minute 20: the l5 toll starts
     {false, 5, 1, 7, 5.0f}},
    // The assignment: periods over their path intervals, p(20) = 5.
    {"AnIterationBegins", nullptr, [](EventsNet& n) { n.m.ITERATION = 1; }, {false, 5, 1, 5, 5.0f}},
    {"AnIterationBeginsForTheSigns",
     nullptr,
     [](EventsNet& n) { n.m.ITERATION = 1; },
     {true, 3, 2, 12, 10.0f}},
    // Intervals of 0.5 x 20 = 10 minutes: p(20) = 3.
    {"ThePathIntervalsLengthen",
     [](EventsNet& n) { n.m.ITERATION = 1; },
     [](EventsNet& n) { n.m.AGGINTERVAL = 20; },
     {false, 5, 1, 3, 5.0f}},
    // Steps of 1 minute, intervals of 10: p(20) = 3 again.
    {"TheStepLengthens",
     [](EventsNet& n) { n.m.ITERATION = 1; },
     [](EventsNet& n) { n.m.SIMINTERVAL = 1.0f; },
     {false, 5, 1, 3, 5.0f}},
    // The toll table.
    {"AnotherValueOfTime",
     nullptr,
     [](EventsNet& n) { n.m.VALUEOFTIME = 24.0f; },
     {false, 3, 1, 1, 5.0f}},  // 2.0 x 60 / 24
    {"TheTollTableIsReadAgainIntoTheSameStorage",
     nullptr,
     [](EventsNet& n) {
       // 4.0 on l3 now: 4.0 x 60 / 12 = 20 minutes.
       testing::put_file(n.t, PRICING_UNIT, "pricing.dat",
                         "0.0 0.0 0.0 12.0\n0.0 2\n1 102 103 1\n0 60 0 4.0\n"
                         "2 104 101 1\n20 60 1 1.0\n");
       input_tolls(n.m);
     },
     {false, 3, 2, 1, 20.0f}},
    {"FewerTolledLinks",
     [](EventsNet& n) { n.interval_starting(1200.0f); },
     [](EventsNet& n) { n.m.NOOFTOLLLINKS = 1; },
     {false, 5, 1, 1, 0.0f}},
    // Flat costs: 1.5 minutes on every ordinary link.
    {"TheTollsGiveWayToFlatCosts",
     nullptr,
     [](EventsNet& n) {
       n.m.TOLLFLAG = 0;
       n.m.TOLLTIME_ALL = 1.5f;
     },
     {false, 1, 2, 1, 1.5f}},
    {"AnotherFlatCost",
     [](EventsNet& n) { n.m.TOLLFLAG = 0; },
     [](EventsNet& n) { n.m.TOLLTIME_HOTHOV = 3.0f; },
     {false, 5, 2, 1, 3.0f}},
    // The network, as the input writes it again: l1 becomes a
    // high-occupancy lane, closed to lone drivers.
    {"ALinkBecomesAHighOccupancyLane",
     nullptr,
     [](EventsNet& n) {
       n.m.LINK_IDEN(1) = 8;
       ++n.m.network_version;  // as every writer of the link types does
     },
     {false, 1, 1, 1, kHov}},
    // The search arrays made again, zero-filled, wherever they now lie.
    {"TheCostsAreMadeAgain",
     nullptr,
     [](EventsNet& n) {
       n.m.COST.deallocate();
       n.m.COST.allocate(n.m.NOOFARCS, 1, 2, EventsNet::kIntervals);
     },
     {false, 2, 1, 1, kHov}},
    {"TheFactorsAreMadeAgain",
     nullptr,
     [](EventsNet& n) {
       n.m.RISK.deallocate();
       n.m.RISK.allocate(n.m.NOOFARCS, 1, 2, EventsNet::kIntervals);
     },
     {true, 3, 1, 1, 10.0f}},
    // The system-optimal searches clear the costs; the next call lays them
    // again, the high-occupancy penalty included.
    {"TheSystemOptimalSearchClearsTheCosts",
     nullptr,
     [](EventsNet& n) { clear_link_costs(n.m); },
     {false, 4, 1, 1, kHov}},
    // The signs: the shoulder schedule moves windows, the event reload
    // reads the table again.
    {"ASignWindowMovesOn",
     nullptr,
     [](EventsNet& n) { n.m.VMS_START(1) = 20.0f; },
     {true, 3, 1, 1, 0.0f}},
    {"ASignFactorChanges",
     nullptr,
     [](EventsNet& n) { n.m.VMS(1, 3) = 40; },
     {true, 3, 2, 1, 20.0f}},  // 50 x 40 / 100
    {"ASignMovesToAnotherLink",
     nullptr,
     [](EventsNet& n) { n.m.VMS(1, 1) = 1; },
     {true, 1, 1, 1, 10.0f}},
    {"ASignIsNoLongerATravelRiskSign",
     nullptr,
     [](EventsNet& n) { n.m.VMSTYPE(1) = 1; },
     {true, 3, 1, 1, 0.0f}},
    {"TheSignsAreReadAgain",
     nullptr,
     [](EventsNet& n) {
       n.signs({{1, 1, 50, 20, 0.0f, 60.0f}, {5, 6, 30, 1, 0.0f, 60.0f}});
     },
     {true, 5, 2, 1, 0.3f}},  // 30 x 1 / 100
};

void PrintTo(const Change& c, std::ostream* os) {
  *os << c.name;
}

class KeptCostTablesChange : public ::testing::TestWithParam<Change> {};

TEST_P(KeptCostTablesChange, IsInTheNextCallsTables) {
  const Change& c = GetParam();
  EventsNet n;
  price(n);
  n.interval_starting(600.0f);
  if (c.before) c.before(n);
  refresh(n);
  auto at = [&](const Probe& p) {
    return p.risk ? n.risk(p.link, p.ioc, p.interval) : n.cost(p.link, p.ioc, p.interval);
  };

  c.change(n);
  // Kept as they lie, the arrays would be wrong here.
  ASSERT_NE(at(c.probe), c.probe.expected);
  refresh(n);
  EXPECT_EQ(at(c.probe), c.probe.expected);
  // Every element as a build from scratch leaves it.
  const std::vector<uint32_t> cost = bits(n.m.COST), risk = bits(n.m.RISK);
  forget_kept_cost_tables(n.m);
  refresh(n);
  EXPECT_EQ(cost, bits(n.m.COST));
  EXPECT_EQ(risk, bits(n.m.RISK));
}

INSTANTIATE_TEST_SUITE_P(EachInput, KeptCostTablesChange, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// A call with the inputs of the last build keeps the arrays as they lie:
// so a write that bypasses the builders is not undone. The checked build
// rebuilds every kept array and stops on such a write.
TEST(KeptCostTables, ACallWithTheSameInputsKeepsTheArrays) {
  EventsNet n;
  price(n);
  n.interval_starting(600.0f);
  refresh(n);
  ASSERT_EQ(n.cost(3, 1, 1), 10.0f);
  n.m.COST(n.m.FORTOBACKLINK(3), 1, 1, 1) = 0.0f;
#ifdef MERVALTON_CHECK_BOUNDS
  EXPECT_DEATH(LINK_PRICING(n.m), "array COST: kept from an earlier build");
#else
  LINK_PRICING(n.m);
  EXPECT_EQ(n.cost(3, 1, 1), 0.0f);
#endif
}

}  // namespace
}  // namespace mervalton
