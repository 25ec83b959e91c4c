// The harmonisation walk up a chain of links: rows 1 to 3 hold (l5, flag
// 1), (l6, 0), (l4, 0) with lengths 0.5, 0.8 and 1.0 miles, on the links
// of the junction of link_fixture.h.
#include <gtest/gtest.h>

#include "linkmodel/link_fixture.h"
#include "linkmodel/linkmodel.h"

namespace mervalton {
namespace {

TEST(SpeedHarmonization, WalksUpTheChainUntilTheDistanceOrABreak) {
  struct Case {
    float distance;
    int32_t trigger;
    std::vector<int32_t> changed;
  };
  const Case cases[] = {
      {2.0f, 4, {4, 6, 5}},                     // d = 1.0, 1.8, then past the break of row 1
      {2.0f, 6, {6, 5}},    {1.5f, 4, {4, 6}},  // d = 1.8 after l6
      {1.8f, 4, {4, 6}},                        // exactly the distance ends the walk
      {0.0f, 4, {}},                            // nothing, not even the trigger
      {2.0f, 5, {5}},                           // its row holds the break
      {2.0f, 2, {}},                            // a link no row holds
  };
  for (const Case& c : cases) {
    testing::Junction j;
    Model& m = j.m;
    m.S(5) = 0.5f;
    m.S(6) = 0.8f;
    m.S(4) = 1.0f;
    m.NOOFSHLINKS = 3;
    m.LINKS_FOR_SH.deallocate();
    m.LINKS_FOR_SH.allocate_dims({Dim{1, 3}, Dim{1, 2}}, "LINKS_FOR_SH");
    const int32_t rows[3][2] = {{5, 1}, {6, 0}, {4, 0}};
    for (int32_t r = 1; r <= 3; ++r)
      for (int32_t k = 1; k <= 2; ++k) m.LINKS_FOR_SH(r, k) = rows[r - 1][k - 1];
    m.SH_DISTANCE = c.distance;
    m.FLOWMODELNUM.fill(1);
    SPEED_HARMONIZATION(m, c.trigger, 7);
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
      const bool want = std::find(c.changed.begin(), c.changed.end(), l) != c.changed.end();
      EXPECT_EQ(m.FLOWMODELNUM(l), want ? 7 : 1) << c.distance << " " << c.trigger << " " << l;
    }
  }
}

TEST(SpeedHarmonization, AWalkWithoutABreakStopsAtTheFirstRow) {
  // Without the break flag the walk would run past row 1 short of the
  // distance: it ends there instead.
  testing::Junction j;
  Model& m = j.m;
  m.NOOFSHLINKS = 2;
  m.LINKS_FOR_SH.deallocate();
  m.LINKS_FOR_SH.allocate_dims({Dim{1, 2}, Dim{1, 2}}, "LINKS_FOR_SH");
  m.LINKS_FOR_SH(1, 1) = 5;
  m.LINKS_FOR_SH(2, 1) = 6;
  m.SH_DISTANCE = 100.0f;
  m.FLOWMODELNUM.fill(1);
  SPEED_HARMONIZATION(m, 6, 3);
  EXPECT_EQ(m.FLOWMODELNUM(6), 3);
  EXPECT_EQ(m.FLOWMODELNUM(5), 3);
}

}  // namespace
}  // namespace mervalton
