// Variable speed limits: the weather in force on the sign's link, looked up
// in its table, sets the link's limit; clear weather or no matching line
// leaves the limit in force.
#include <gtest/gtest.h>

#include <functional>

#include "events/events.h"
#include "events/sign_network.h"

namespace mervalton::testing {
namespace {

// Sign 1 on link 2 (102 -> 103, 60 mph in "network.dat", 55 in force),
// table 1.
struct VslNet : SignNetwork {
  VslNet() : SignNetwork(1) {
    sign(1, 7, 2, 0, 1, 0.0f, 100.0f);
    m.SPEEDLIMIT_ORG(2) = 60;
    m.SPEEDLIMIT(2) = 55;
  }
  // Table 1 line: visibility lower..upper, rain, snow, reduction.
  void line(int32_t k, float vl, float vu, float rl, float ru, float sl, float su, float cut) {
    m.VSL_NUM_LINE(1) = k;
    m.VSL_V_L(1, k) = vl;
    m.VSL_V_U(1, k) = vu;
    m.VSL_R_L(1, k) = rl;
    m.VSL_R_U(1, k) = ru;
    m.VSL_S_L(1, k) = sl;
    m.VSL_S_U(1, k) = su;
    m.VSL_SPEED(1, k) = cut;
  }
  void network(float vis, float rain, float snow, float st = 0.0f, float et = 100.0f) {
    m.NOOFNETWEATHER = 1;
    m.WEATHER_VISIBILITY = vis;
    m.WEATHER_RAIN = rain;
    m.WEATHER_SNOW = snow;
    m.WEATHER_ST = st;
    m.WEATHER_ET = et;
  }
  // One record per (upstream, downstream) internal node pair, one period each.
  void link_weather(std::vector<std::pair<int32_t, int32_t>> ends, float vis, float rain,
                    float snow, float st = 0.0f, float et = 100.0f) {
    m.NOOFLINKWEATHERS = static_cast<int32_t>(ends.size());
    m.LINKWEATHERS.deallocate();
    ASSERT_TRUE(m.LINKWEATHERS.allocate(m.NOOFLINKWEATHERS + 1));
    for (int32_t r = 1; r <= m.NOOFLINKWEATHERS; ++r) {
      LINKWEATHERS_REC& rec = m.LINKWEATHERS(r);
      rec.LW_UNODE = ends[static_cast<size_t>(r - 1)].first;
      rec.LW_DNODE = ends[static_cast<size_t>(r - 1)].second;
      rec.LW_NOOFPERIODS = rec.LW_UNODE == 0 ? 0 : 1;
      rec.WEATHERS[0] = {st, et, vis, rain, snow};
    }
  }
  // A dry line for any visibility below 10 that takes `cut` off.
  void dry_line(int32_t k, float cut) { line(k, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, cut); }
};

TEST(Vsl, TheWeatherOnTheLinkPicksTheLineOfTheTable) {
  struct Case {
    const char* name;
    std::function<void(VslNet&)> set;
    int32_t limit;
  };
  const Case cases[] = {
      {"no weather input is clear", [](VslNet& n) { n.dry_line(1, 12.5f); }, 55},
      {"visibility 10, dry, is clear even for a line up to 10",
       [](VslNet& n) {
         n.network(10.0f, 0.0f, 0.0f);
         n.dry_line(1, 12.5f);
       },
       55},
      {"visibility 9.9, dry: 60 - 12.5 truncates to 47",
       [](VslNet& n) {
         n.network(9.9f, 0.0f, 0.0f);
         n.dry_line(1, 12.5f);
       },
       47},
      {"no rain does not match a rain range from 0",
       [](VslNet& n) {
         n.network(5.0f, 0.0f, 0.0f);
         n.line(1, 0.0f, 10.0f, 0.0f, 0.5f, 0.0f, 0.0f, 20.0f);
       },
       55},
      {"rain 0.2 does not match a dry line",
       [](VslNet& n) {
         n.network(5.0f, 0.2f, 0.0f);
         n.dry_line(1, 20.0f);
       },
       55},
      {"rain 0.2 matches its range, a negative cut raises the limit",
       [](VslNet& n) {
         n.network(5.0f, 0.2f, 0.0f);
         n.line(1, 0.0f, 10.0f, 0.0f, 0.5f, 0.0f, 0.0f, -5.0f);
       },
       65},
      {"snow needs its range",
       [](VslNet& n) {
         n.network(5.0f, 0.0f, 1.0f);
         n.line(1, 0.0f, 10.0f, 0.0f, 0.0f, 0.5f, 2.0f, 15.0f);
       },
       45},
      {"a cut as large as the limit gives the minimum speed",
       [](VslNet& n) {
         n.network(5.0f, 0.0f, 0.0f);
         n.dry_line(1, 60.0f);
       },
       10},
      {"a cut leaving half a mile an hour gives the minimum speed",
       [](VslNet& n) {
         n.network(5.0f, 0.0f, 0.0f);
         n.dry_line(1, 59.5f);
       },
       10},
      {"of two matching lines the later decides",
       [](VslNet& n) {
         n.network(5.0f, 0.0f, 0.0f);
         n.dry_line(1, 10.0f);
         n.dry_line(2, 20.0f);
       },
       40},
      {"a table without lines",
       [](VslNet& n) {
         n.network(5.0f, 0.0f, 0.0f);
         n.m.VSL_NUM_LINE(1) = 0;
       },
       55},
      {"a network period without visibility is off",
       [](VslNet& n) {
         n.network(0.0f, 0.3f, 0.0f);
         n.dry_line(1, 10.0f);
       },
       55},
      {"a network period that starts later",
       [](VslNet& n) {
         n.network(5.0f, 0.0f, 0.0f, 2.0f, 10.0f);
         n.dry_line(1, 10.0f);
       },
       55},
      {"a network period that ends now",
       [](VslNet& n) {
         n.network(5.0f, 0.0f, 0.0f, 0.0f, 1.0f);
         n.dry_line(1, 10.0f);
       },
       55},
      {"a network period that starts now",
       [](VslNet& n) {
         n.network(5.0f, 0.0f, 0.0f, 1.0f, 10.0f);
         n.dry_line(1, 10.0f);
       },
       50},
      {"a link period without visibility applies",
       [](VslNet& n) {
         n.link_weather({{2, 3}}, 0.0f, 0.0f, 0.0f);
         n.line(1, 0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 30.0f);
       },
       30},
      {"a clear link period replaces wet network weather",
       [](VslNet& n) {
         n.network(5.0f, 0.3f, 0.0f);
         n.link_weather({{2, 3}}, 10.0f, 0.0f, 0.0f);
         n.line(1, 0.0f, 10.0f, 0.0f, 0.5f, 0.0f, 0.0f, 10.0f);
       },
       55},
      {"weather of another link and an empty record do not apply",
       [](VslNet& n) {
         n.link_weather({{1, 2}, {0, 0}}, 5.0f, 0.0f, 0.0f);
         n.dry_line(1, 10.0f);
       },
       55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VslNet n;
    c.set(n);
    VSL(n.m, 1, 1.0f);
    EXPECT_EQ(n.m.SPEEDLIMIT(2), c.limit);
    EXPECT_EQ(n.m.SPEEDLIMIT_ORG(2), 60);
    EXPECT_EQ(n.m.SPEEDLIMIT(1), 45);
  }
}

TEST(Vsl, TheCutIsTestedAgainstTheLimitOfTheNetworkFile) {
  // A 40-mph cut of a 60-mph link under lasting weather gives 20 in every
  // interval; testing it against the limit in force would give the minimum
  // speed from the second interval on.
  VslNet n;
  n.network(5.0f, 0.0f, 0.0f);
  n.dry_line(1, 40.0f);
  for (int32_t i = 1; i <= 3; ++i) {
    VSL(n.m, 1, static_cast<float>(i - 1) * 0.1f);
    EXPECT_EQ(n.m.SPEEDLIMIT(2), 20) << i;
  }
  // Weather that clears keeps the last limit.
  n.m.WEATHER_ET = 0.3f;
  VSL(n.m, 1, 0.3f);
  EXPECT_EQ(n.m.SPEEDLIMIT(2), 20);
}

TEST(Vsl, AWorkZoneInEffectKeepsTheLowerLimit) {
  // The zone on 102 -> 103 has 25 mph, or 55 mph; the weather gives 47.
  for (const auto& [zone, expected] : {std::pair{25, 25}, std::pair{55, 47}}) {
    VslNet n;
    n.network(5.0f, 0.0f, 0.0f);
    n.dry_line(1, 13.0f);
    n.m.NOOFWORKZONES = 1;
    n.m.WORKZONE(1).WZ_UNODE = 2;
    n.m.WORKZONE(1).WZ_DNODE = 3;
    n.m.WORKZONE(1).WZ_SPEEDLIMIT = zone;
    VSL(n.m, 1, 1.0f);
    EXPECT_EQ(n.m.SPEEDLIMIT(2), 47);  // not in effect yet
    n.m.WZSTARTFLAG(1) = true;
    VSL(n.m, 1, 1.0f);
    EXPECT_EQ(n.m.SPEEDLIMIT(2), expected);
  }
}

}  // namespace
}  // namespace mervalton::testing
