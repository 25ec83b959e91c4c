// The second O-D pattern, on two zones in 0.1-minute steps. Its switch is
// off in the program; here the tests turn it on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "demand/demand.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

struct Pattern : TestModel {
  Pattern() {
    Model& mm = m();
    mm.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
    mm.RUNMODE = 3;
    mm.NOOFZONES = 2;
    mm.SIMINTERVAL = 0.1f;
    for (auto* a : {&mm.ZDEM, &mm.ZFDEM, &mm.ZDEMT, &mm.ZFDEMT, &mm.ZDEMH, &mm.ZFDEMH})
      EXPECT_TRUE(a->allocate(2, 2));
    for (auto* a :
         {&mm.ZTDEMGEN, &mm.ZTDEMGENT, &mm.ZTDEMGENH, &mm.EXPGENZ, &mm.EXPGENZT, &mm.EXPGENZH})
      EXPECT_TRUE(a->allocate(2));
    // What the demand step left: cars 300 from zone 1 to 2, 150 each way
    // from zone 2; trucks 30 from zone 1 to itself. Every other table
    // holds a value of its own.
    trips({{0, 300}, {150, 150}}, {{30, 0}, {0, 0}});
    float k = 1.0f;
    for (auto* a : {&mm.ZFDEM, &mm.ZFDEMT, &mm.ZDEMH, &mm.ZFDEMH})
      for (float& x : *a) x = (k += 1.0f);
    for (auto* a :
         {&mm.ZTDEMGEN, &mm.ZTDEMGENT, &mm.ZTDEMGENH, &mm.EXPGENZ, &mm.EXPGENZT, &mm.EXPGENZH})
      for (float& x : *a) x = (k += 1.0f);
  }
  void trips(const std::vector<std::vector<float>>& cars,
             const std::vector<std::vector<float>>& trucks) {
    for (int32_t i = 1; i <= 2; ++i)
      for (int32_t j = 1; j <= 2; ++j) {
        m().ZDEM(i, j) = cars[i - 1][j - 1];
        m().ZDEMT(i, j) = trucks[i - 1][j - 1];
      }
  }
  // Every table's bytes, to compare exactly (signed zeros and NaNs too).
  std::string bytes() {
    Model& mm = m();
    std::string s;
    auto add = [&s](const auto& a) {
      s.append(reinterpret_cast<const char*>(a.data()), static_cast<size_t>(a.size()) * 4);
    };
    for (const auto* a : {&mm.ZDEM, &mm.ZFDEM, &mm.ZDEMT, &mm.ZFDEMT, &mm.ZDEMH, &mm.ZFDEMH})
      add(*a);
    for (const auto* a :
         {&mm.ZTDEMGEN, &mm.ZTDEMGENT, &mm.ZTDEMGENH, &mm.EXPGENZ, &mm.EXPGENZT, &mm.EXPGENZH})
      add(*a);
    return s;
  }
  std::vector<float> row(const FArray<float, 2>& a, int32_t i) { return {a(i, 1), a(i, 2)}; }
  std::vector<std::string> error_log() {
    m().units.flush_all();
    return dir.lines("ErrorLog.dat");
  }
};

TEST(OdPattern, OffTheTablesPassThroughUnchanged) {
  Pattern p;
  Model& m = p.m();
  m.ZDEM(1, 1) = -0.0f;
  m.EXPGENZ(2) = std::nanf("");
  m.ODPPERIOD = 0;  // not looked at while off
  const std::string before = p.bytes();
  DEMAND_GENERATION_FROM_ODP(m, 7);
  EXPECT_EQ(p.bytes(), before);
  EXPECT_EQ(m.ODPSTART, 0.0f);
  EXPECT_EQ(m.ODPEND, 0.0f);
  EXPECT_FALSE(m.ZDEM_ODP.allocated());
}

// A period's first call builds the car and truck tables from the trips
// they hold, one period's worth spread over its 150 intervals.
TEST(OdPattern, TheFirstCallOfAPeriodRebuildsTheCarAndTruckTables) {
  Pattern p;
  Model& m = p.m();
  m.ODPFLAG = true;
  m.ODPPERIOD = 150;
  const std::vector<float> hov_before(m.ZDEMH.begin(), m.ZDEMH.end());
  const std::vector<float> truck_shares(m.ZFDEMT.begin(), m.ZFDEMT.end());
  DEMAND_GENERATION_FROM_ODP(m, 1);
  EXPECT_EQ(m.ZTDEMGEN(1), 300.0f);
  EXPECT_EQ(m.ZTDEMGEN(2), 300.0f);
  EXPECT_EQ(m.ZTDEMGENT(1), 30.0f);
  EXPECT_EQ(m.ZTDEMGENT(2), 0.0f);
  // Cars and trucks together: 300 / 150 + 30 / 150; trucks alone.
  EXPECT_EQ(m.EXPGENZ(1), 2.2f);
  EXPECT_EQ(m.EXPGENZ(2), 2.0f);
  EXPECT_EQ(m.EXPGENZT(1), 0.2f);
  EXPECT_EQ(m.EXPGENZT(2), 0.0f);
  EXPECT_EQ(p.row(m.ZFDEM, 1), (std::vector<float>{0, 1}));
  EXPECT_EQ(p.row(m.ZFDEM, 2), (std::vector<float>{0.5f, 1}));
  // The trips themselves stay; HOVs and truck shares are not touched.
  EXPECT_EQ(p.row(m.ZDEM, 1), (std::vector<float>{0, 300}));
  EXPECT_EQ(p.row(m.ZDEMT, 1), (std::vector<float>{30, 0}));
  EXPECT_EQ(std::vector<float>(m.ZDEMH.begin(), m.ZDEMH.end()), hov_before);
  EXPECT_EQ(std::vector<float>(m.ZFDEMT.begin(), m.ZFDEMT.end()), truck_shares);
  EXPECT_EQ(m.ODPSTART, 0.0f);
  EXPECT_EQ(m.ODPEND, 15.0f);
}

// Periods of 15 minutes counted from time 0; a period opens at the first
// call whose clock passes the end of the one in force. Before each call the
// demand step leaves other trips (the car total 10 x the call number); a
// call inside a period hands on its first call's tables.
TEST(OdPattern, PeriodsOpenWhenTheClockPassesTheirEnd) {
  struct Row {
    const char* name;
    std::vector<int32_t> calls;
    std::vector<int32_t> built_by;  // per call, the call whose trips it hands on
    std::vector<std::pair<float, float>> window;
  };
  const std::vector<Row> rows = {
      {"from interval 1",
       {1, 2, 150, 151, 152},
       {1, 1, 1, 151, 151},
       {{0, 15}, {0, 15}, {0, 15}, {15, 30}, {15, 30}}},
      {"first call late", {400, 401}, {400, 400}, {{30, 45}, {30, 45}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Pattern p;
    Model& m = p.m();
    m.ODPFLAG = true;
    m.ODPPERIOD = 150;
    for (size_t k = 0; k < r.calls.size(); ++k) {
      const int32_t t = r.calls[k];
      SCOPED_TRACE(t);
      p.trips({{0, 15.0f * static_cast<float>(t)}, {0, 0}}, {{0, 0}, {0, 0}});
      m.EXPGENZ.fill(-1.0f);
      DEMAND_GENERATION_FROM_ODP(m, t);
      const float built = 15.0f * static_cast<float>(r.built_by[k]);
      EXPECT_EQ(m.ZTDEMGEN(1), built);
      EXPECT_EQ(m.EXPGENZ(1), built / 150.0f);
      EXPECT_EQ(m.ZDEM(1, 2), built);
      EXPECT_EQ(m.ODPSTART, r.window[k].first);
      EXPECT_EQ(m.ODPEND, r.window[k].second);
    }
  }
}

TEST(OdPattern, SharesNeedATotalAboveTheThreshold) {
  Pattern p;
  Model& m = p.m();
  m.ODPFLAG = true;
  m.ODPPERIOD = 1;
  p.trips({{0.0005f, 0}, {0.00050001f, 0}}, {{0, 0}, {0, 0}});
  DEMAND_GENERATION_FROM_ODP(m, 1);
  EXPECT_EQ(p.row(m.ZFDEM, 1), (std::vector<float>{0, 0}));
  EXPECT_EQ(p.row(m.ZFDEM, 2), (std::vector<float>{1, 1}));
}

// Run mode 1 scales the car and truck trips by the zone-pair factors;
// other modes never read them (here they do not even exist).
TEST(OdPattern, RunMode1ScalesTheTrips) {
  for (int32_t mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    Pattern p;
    Model& m = p.m();
    m.RUNMODE = mode;
    m.ODPFLAG = true;
    m.ODPPERIOD = 150;
    if (mode == 1) {
      ASSERT_TRUE(m.CCA_SCALE.allocate(2, 2));
      m.CCA_SCALE.fill(1.0f);
      m.CCA_SCALE(1, 2) = 0.5f;
      m.CCA_SCALE(1, 1) = 2.0f;
    }
    DEMAND_GENERATION_FROM_ODP(m, 1);
    EXPECT_EQ(m.ZDEM(1, 2), mode == 1 ? 150.0f : 300.0f);
    EXPECT_EQ(m.ZDEMT(1, 1), mode == 1 ? 60.0f : 30.0f);
    EXPECT_EQ(m.EXPGENZ(1), mode == 1 ? 1.4f : 2.2f);  // (150 + 60) / 150
  }
}

TEST(OdPattern, APeriodOfNoIntervalStops) {
  Pattern p;
  Model& m = p.m();
  m.ODPFLAG = true;
  m.ODPPERIOD = 0;
  const std::string before = p.bytes();
  EXPECT_THROW(DEMAND_GENERATION_FROM_ODP(m, 1), RunStopped);
  EXPECT_EQ(p.error_log(),
            (std::vector<std::string>{free_line("The O-D pattern period of", 0,
                                                "simulation intervals must be at least 1")}));
  EXPECT_EQ(p.bytes(), before);
}

TEST(OdPattern, NoMemoryForThePatternStopsBeforeAnyTableChanges) {
  Pattern p;
  Model& m = p.m();
  m.ODPFLAG = true;
  m.ODPPERIOD = 150;
  m.fail_allocation = [](std::string_view name) { return name == "ZDEMT_ODP"; };
  const std::string before = p.bytes();
  EXPECT_THROW(DEMAND_GENERATION_FROM_ODP(m, 1), RunStopped);
  EXPECT_EQ(
      p.error_log(),
      (std::vector<std::string>{free_line("allocate zdemT_odp error - insufficient memory")}));
  EXPECT_EQ(p.bytes(), before);
}

}  // namespace
}  // namespace mervalton::testing
