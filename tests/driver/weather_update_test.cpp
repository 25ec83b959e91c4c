// The 18 weather factors per link at an interval start: network periods
// (one in scalars, several in tables), link periods overriding them, the
// clamping to 0.1 .. 1.0 and the connectors left clear.
#include <gtest/gtest.h>

#include "driver/loop_steps.h"
#include "exchange_fixture.h"

namespace mervalton {
namespace {

using testing::TestModel;

// Links 1 (1->2) and 2 (2->3) are real; link 3 (3->1) is a destination
// connector. Every coefficient table row k gives the factor
// 0.5 + 0.01 k - 0.02 v + 0.1 r + 0.05 s + 0.01 r v - 0.01 s v.
struct WeatherFixture : ::testing::Test {
  TestModel t;
  Model& m = t.m();
  void SetUp() override {
    testing::make_network(m, 3, {{1, 2}, {2, 3}, {3, 1}}, {5, 1, 99});
    ASSERT_TRUE(m.WAF.allocate(18, 6));
    for (int32_t k = 1; k <= 18; ++k)
      set_row(k, {0.5f + 0.01f * k, -0.02f, 0.1f, 0.05f, 0.01f, -0.01f});
  }
  void set_row(int32_t k, std::array<float, 6> c) {
    for (int32_t j = 1; j <= 6; ++j) m.WAF(k, j) = c[j - 1];
  }
  void network_period(float vis, float rain, float snow, float st, float et) {
    m.NOOFNETWEATHER = 1;
    m.WEATHER_VISIBILITY = vis;
    m.WEATHER_RAIN = rain;
    m.WEATHER_SNOW = snow;
    m.WEATHER_ST = st;
    m.WEATHER_ET = et;
  }
  void network_periods(std::vector<std::array<float, 5>> p) {
    const auto n = static_cast<int32_t>(p.size());
    m.NOOFNETWEATHER = n;
    ASSERT_TRUE(m.NETWORK_VISIBILITY.allocate(n) && m.NETWORK_RAIN.allocate(n) &&
                m.NETWORK_SNOW.allocate(n) && m.NETWORK_ST.allocate(n) && m.NETWORK_ET.allocate(n));
    for (int32_t i = 1; i <= n; ++i) {
      m.NETWORK_VISIBILITY(i) = p[i - 1][0];
      m.NETWORK_RAIN(i) = p[i - 1][1];
      m.NETWORK_SNOW(i) = p[i - 1][2];
      m.NETWORK_ST(i) = p[i - 1][3];
      m.NETWORK_ET(i) = p[i - 1][4];
    }
  }
  float waf(int32_t l, int32_t k) const { return m.LINKWAF(l, k); }
};

// Visibility 10, rain 1, snow 2 gives 0.5 + 0.01 k - 0.2 + 0.1 + 0.1 + 0.1
// - 0.2 = 0.4 + 0.01 k.
float clear_day(int32_t k) {
  return 0.4f + 0.01f * static_cast<float>(k);
}

TEST_F(WeatherFixture, NetworkWindowStartInclusiveEndExclusive) {
  network_period(10.0f, 1.0f, 2.0f, 10.0f, 20.0f);
  struct Case {
    float t0;
    bool active;
  };
  for (const Case c :
       {Case{9.0f, false}, Case{10.0f, true}, Case{19.0f, true}, Case{20.0f, false}}) {
    m.LINKWAF.fill(0.5f);  // nothing carries over from the previous interval
    loop_weather_update(m, c.t0);
    for (int32_t k = 1; k <= 18; ++k) {
      EXPECT_NEAR(waf(1, k), c.active ? clear_day(k) : 1.0f, 1e-6f) << c.t0 << " k " << k;
      EXPECT_NEAR(waf(2, k), c.active ? clear_day(k) : 1.0f, 1e-6f);
      EXPECT_EQ(waf(3, k), 1.0f) << "connectors stay clear";
    }
  }
}

TEST_F(WeatherFixture, ClampsAndZeroVisibility) {
  set_row(1, {1.2f, 0, 0, 0, 0, 0});
  set_row(2, {0.05f, 0, 0, 0, 0, 0});
  network_period(10.0f, 1.0f, 2.0f, 0.0f, 60.0f);
  loop_weather_update(m, 5.0f);
  EXPECT_EQ(waf(1, 1), 1.0f);
  EXPECT_EQ(waf(1, 2), 0.1f);
  EXPECT_NEAR(waf(1, 3), clear_day(3), 1e-6f);

  // Visibility 0 switches the period off, whatever its rain and snow.
  m.WEATHER_VISIBILITY = 0.0f;
  loop_weather_update(m, 5.0f);
  for (int32_t k = 1; k <= 18; ++k) EXPECT_EQ(waf(1, k), 1.0f);
}

TEST_F(WeatherFixture, LastActiveOverlappingPeriodDecides) {
  // Period 2 (visibility 5, no rain or snow: 0.4 + 0.01 k) overlaps period
  // 1 and stands; period 3 has not begun.
  network_periods({{10.0f, 1.0f, 2.0f, 0.0f, 30.0f},
                   {5.0f, 0.0f, 0.0f, 10.0f, 30.0f},
                   {1.0f, 0.0f, 0.0f, 25.0f, 30.0f}});
  loop_weather_update(m, 15.0f);
  for (int32_t k = 1; k <= 18; ++k) {
    EXPECT_NEAR(waf(2, k), 0.4f + 0.01f * k, 1e-6f);
    EXPECT_EQ(waf(3, k), 1.0f);
  }
}

TEST_F(WeatherFixture, LinkWeatherOverridesItsLinkOnly) {
  network_period(10.0f, 1.0f, 2.0f, 0.0f, 60.0f);
  // Link 2 and the connector have their own weather: visibility 1 and snow
  // 4 give 0.5 + 0.01 k - 0.02 + 0.2 - 0.04 = 0.64 + 0.01 k; the clear
  // connector gets 0.5 + 0.01 k; a pair without a link changes nothing.
  m.NOOFLINKWEATHERS = 3;
  ASSERT_TRUE(m.LINKWEATHERS.allocate(3));
  LINKWEATHERS_REC& own = m.LINKWEATHERS(1);
  own.LW_UNODE = 2;
  own.LW_DNODE = 3;
  own.LW_NOOFPERIODS = 2;
  own.WEATHERS[0] = {0.0f, 5.0f, 1.0f, 0.0f, 4.0f};  // over before t0 = 5
  own.WEATHERS[1] = {5.0f, 10.0f, 1.0f, 0.0f, 4.0f};
  LINKWEATHERS_REC& conn = m.LINKWEATHERS(2);
  conn.LW_UNODE = 3;
  conn.LW_DNODE = 1;
  conn.LW_NOOFPERIODS = 1;
  conn.WEATHERS[0] = {0.0f, 10.0f, 0.0f, 0.0f, 0.0f};  // no visibility test here
  LINKWEATHERS_REC& none = m.LINKWEATHERS(3);
  none.LW_UNODE = 1;
  none.LW_DNODE = 3;
  none.LW_NOOFPERIODS = 1;
  none.WEATHERS[0] = {0.0f, 10.0f, 0.0f, 0.0f, 0.0f};

  loop_weather_update(m, 5.0f);
  for (int32_t k = 1; k <= 18; ++k) {
    EXPECT_NEAR(waf(1, k), clear_day(k), 1e-6f);
    EXPECT_NEAR(waf(2, k), 0.64f + 0.01f * k, 1e-6f);
    EXPECT_NEAR(waf(3, k), 0.5f + 0.01f * k, 1e-6f);
  }
}

TEST_F(WeatherFixture, FactorIsFormedInDoubleAndRoundedOnce) {
  // Row 7 under visibility 10, rain 1, snow 2: summed term by term in
  // float it comes out at 0.469999969, in double and rounded once at the
  // float nearest 0.47.
  network_period(10.0f, 1.0f, 2.0f, 0.0f, 60.0f);
  loop_weather_update(m, 0.0f);
  double x = 0.0;
  const double terms[6] = {1.0, 10.0, 1.0, 2.0, 10.0, 20.0};
  for (int32_t j = 1; j <= 6; ++j) x += static_cast<double>(m.WAF(7, j)) * terms[j - 1];
  EXPECT_EQ(waf(1, 7), static_cast<float>(x));
  EXPECT_EQ(waf(1, 7), 0.47f);
}

}  // namespace
}  // namespace mervalton
