// Incidents on the network of events_fixture.h: when they start and end,
// the capacity of their links while several are active, and the warning
// for a near-total block of a generation link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/free_format.h"
#include "events_fixture.h"

namespace mervalton {
namespace {

using testing::EventsNet;

// The checks of interval k, as the interval loop makes them.
void check_interval(EventsNet& n, int32_t k) {
  const float t = static_cast<float>(k) * n.m.SIMINTERVAL;
  if (n.m.NOOFINCIDENTS > 0) INCI_CHECK(n.m, t);
  if (n.m.NOOFWORKZONES > 0) WZ_CHECK(n.m, t);
}

TEST(Incidents, ActiveFromTheFirstCheckAtOrPastTheStartToTheFirstAtOrPastTheEnd) {
  // Checks every 0.5 minutes. Each incident has a link of its own; the
  // numbering does not follow the starts.
  EventsNet n(4);
  n.incident(1, 3, 1.0f, 2.0f, 0.5f);  // starts at its start, ends at its end
  n.incident(2, 1, 0.0f, 0.7f, 0.5f);  // from time 0: active in interval 1
  n.incident(3, 4, 1.2f, 1.4f, 0.5f);  // between two checks: never
  n.incident(4, 5, 2.0f, 1.0f, 0.5f);  // ends before it starts: never
  const std::vector<std::vector<bool>> active = {
      // intervals 1..5 (t = 0.5 .. 2.5)
      {false, true, true, false, false},
      {true, false, false, false, false},
      {false, false, false, false, false},
      {false, false, false, false, false},
  };
  for (int32_t k = 1; k <= 5; ++k) {
    check_interval(n, k);
    for (int32_t i = 1; i <= 4; ++i) {
      const int32_t l = n.m.INCIL(i);
      const bool on = active[i - 1][k - 1];
      EXPECT_EQ(n.m.INCISTARTFLAG(i), on) << "incident " << i << " interval " << k;
      EXPECT_EQ(n.m.XL(l), on ? 0.5f * n.full_lane_miles(l) : n.full_lane_miles(l))
          << i << " " << k;
      EXPECT_EQ(n.m.MAXFLOWRATEORIG(l), (on ? 0.5f : 1.0f) * n.m.INPUT_FLOW_RATE_ORIG(l))
          << i << " " << k;
    }
  }
  EXPECT_EQ(n.m.NOOFACTINCIDENTS, 2);
  EXPECT_TRUE(n.warnings().empty());
}

TEST(Incidents, TheStrongestActiveIncidentGovernsItsLink) {
  // All on l3 (3 lanes, 0.5 mile, 1.5 vehicles a second). Intervals of
  // 0.5 minutes; the factor is 1 - the highest active severity.
  struct Step {
    int32_t k;
    float factor;
  };
  const struct Case {
    const char* name;
    std::vector<std::vector<float>> incidents;  // start, end, severity
    std::vector<Step> steps;
  } cases[] = {
      {"a stronger one on top, ending first, then a weaker one starting under it",
       {{0.5f, 5.0f, 0.3f}, {1.0f, 2.5f, 0.6f}, {1.5f, 2.0f, 0.2f}},
       {{1, 0.7f}, {2, 0.4f}, {3, 0.4f}, {4, 0.4f}, {5, 0.7f}, {9, 0.7f}, {10, 1.0f}}},
      // two ending at one check: the first's end re-applies the second,
      // whose own end then restores the link
      {"two ending together", {{0.5f, 1.5f, 0.6f}, {0.5f, 1.5f, 0.2f}}, {{1, 0.4f}, {3, 1.0f}}},
      // a weak incident left alone does not govern the link
      {"only a weak one left",
       {{0.5f, 1.5f, 0.6f}, {0.5f, 5.0f, 0.01f}},
       {{2, 0.4f}, {3, 1.0f}, {9, 1.0f}}},
      // three at once: whatever their numbers, the highest
      {"three active", {{0.5f, 5.0f, 0.2f}, {0.5f, 5.0f, 0.6f}, {0.5f, 5.0f, 0.3f}}, {{1, 0.4f}}},
      // capped so the link is never emptied; a negative severity adds room
      {"severity above 1", {{0.5f, 5.0f, 1.5f}}, {{1, 1.0f - 0.999f}, {10, 1.0f}}},
      {"negative severity", {{0.5f, 5.0f, -0.5f}}, {{1, 1.5f}, {10, 1.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventsNet n(static_cast<int32_t>(c.incidents.size()));
    for (size_t i = 0; i < c.incidents.size(); ++i) {
      const auto& v = c.incidents[i];
      n.incident(static_cast<int32_t>(i + 1), 3, v[0], v[1], v[2]);
    }
    int32_t k = 0;
    for (const Step& s : c.steps) {
      while (k < s.k) check_interval(n, ++k);
      EXPECT_FLOAT_EQ(n.m.XL(3), 1.5f * s.factor) << "interval " << k;
      EXPECT_FLOAT_EQ(n.m.MAXFLOWRATEORIG(3), 1.5f * s.factor) << "interval " << k;
    }
  }
}

TEST(Incidents, EndingRestoresTheNetworkRateAndCapsTheStoredSeverity) {
  EventsNet n(1);
  n.incident(1, 3, 0.5f, 1.0f, 1.2f);
  n.m.MAXFLOWRATEORIG(3) = 0.2f;  // an online change before the incident
  check_interval(n, 1);
  EXPECT_FLOAT_EQ(n.m.XL(3), 1.5f * (1.0f - 0.999f));
  check_interval(n, 2);
  EXPECT_EQ(n.m.XL(3), 1.5f);
  EXPECT_EQ(n.m.MAXFLOWRATEORIG(3), 1.5f);
  EXPECT_EQ(n.m.INCI(1, 3), 0.999f);
}

TEST(Incidents, ANearTotalBlockOfAGenerationLinkIsReportedPerZone) {
  EventsNet n(3);
  n.generation_link(3, {2, 1});
  n.generation_link(1, {1});
  n.incident(1, 3, 0.5f, 5.0f, 0.995f);
  n.incident(2, 1, 0.5f, 5.0f, 0.99f);  // exactly 0.99: no report
  n.incident(3, 4, 0.5f, 5.0f, 1.0f);   // no generation link
  check_interval(n, 1);
  const std::vector<std::string> block_zone = {"", "The user completely blocked a generation link",
                                               free_line("Link", 102, "   -->", 103),
                                               "Please check incident.dat"};
  std::vector<std::string> expected = block_zone;
  expected.push_back(free_line("Please check origin.dat for zone", 1));
  expected.insert(expected.end(), block_zone.begin(), block_zone.end());
  expected.push_back(free_line("Please check origin.dat for zone", 2));
  EXPECT_EQ(n.warnings(), expected);
  // reported and applied all the same
  EXPECT_FLOAT_EQ(n.m.XL(3), 1.5f * (1.0f - 0.995f));
}

}  // namespace
}  // namespace mervalton
