// The congestion-warning response of one vehicle: one draw of the second
// generator at every call, and a new stored path when the draw does not
// exceed the sign's share; and the draw-free re-path by a sign's first
// parameter.
#include <gtest/gtest.h>

#include <memory>

#include "events/events.h"
#include "model/random.h"
#include "movement/movement_fixture.h"

namespace mervalton::testing {
namespace {

//   X=1 -1-> A=2 -2-> B=3 -3-> C=4 -5-> D=5
//                     B=3 -4-> E=6 -6-> F=7 -7-> G=8 -8-> D=5
// Every link takes 2 minutes: from B the best stored path is B, C, D and
// the second B, E, F, G, D. The vehicle is at B on A -> B, on the best path;
// the sign stands on link 2.
struct Divert {
  MoveNet n{[] {
    NetSpec s;
    s.nodes = 8;
    s.links = {{1, 2}, {2, 3}, {3, 4}, {3, 6}, {4, 5}, {6, 7}, {7, 8}, {8, 5}};
    s.dest_nodes = {5};
    s.signs = 1;
    return s;
  }()};
  Model& m = n.m;
  int32_t v = 0;
  const std::vector<int32_t> best{1, 2, 3, 4, 5};
  const std::vector<int32_t> second{1, 2, 3, 6, 7, 8, 5};

  Divert() {
    n.compute_stored_paths(2);
    v = n.add_vehicle(2, 0.0f, best);
    m.ICURRNT(v) = 3;
    m.VMSTYPE(1) = 3;
    m.VMS(1, 1) = 2;
  }
  void back_on_best() {
    VHCATT_CLEAR(m, v, 1);
    for (size_t k = 0; k < best.size(); ++k)
      VHCATT_INSERT(m, v, static_cast<int32_t>(k) + 1, 1, static_cast<float>(best[k]));
    m.NNPATH(v) = static_cast<int32_t>(best.size());
  }
};

TEST(VmsDivert, TheVehicleTakesTheNewPathWhenTheDrawIsAtMostTheShare) {
  // Path mode 1 with the vehicle's own rank 2: a response is a change of
  // path. A twin generator gives the draws the calls must see.
  for (const int32_t share : {0, 50, 100}) {
    SCOPED_TRACE(share);
    Divert d;
    d.m.VMS(1, 2) = share;
    d.m.VMS(1, 3) = 1;
    d.m.IUSERPATH(d.v) = 2;
    auto twin = std::make_unique<Model>();
    twin->CMG_S1 = d.m.CMG_S1;
    twin->CMG_S2 = d.m.CMG_S2;
    int32_t responses = 0;
    for (int32_t call = 1; call <= 200; ++call) {
      d.back_on_best();
      VMS_DIVERT(d.m, 2, d.v, 1);
      const float x = second_generator_draw(*twin);
      ASSERT_EQ(d.m.CMG_S1, twin->CMG_S1) << "one draw per call";
      const bool respond = static_cast<float>(share) * 0.01f >= x;
      EXPECT_EQ(d.n.path(d.v), respond ? d.second : d.best) << call;
      responses += respond ? 1 : 0;
    }
    if (share == 0) {
      EXPECT_EQ(responses, 0);
    } else if (share == 100) {
      EXPECT_EQ(responses, 200);
    } else {
      EXPECT_GT(responses, 70);
      EXPECT_LT(responses, 130);
    }
  }
}

TEST(VmsDivert, ARandomPathModeDrawsTheRank) {
  // Mode 0 takes rank nint(u x 2), 0 taken as 1: the second best path only
  // for u of 0.75 or more, a quarter of the vehicles.
  Divert d;
  d.m.VMS(1, 2) = 100;
  d.m.VMS(1, 3) = 0;
  int32_t seconds = 0;
  for (int32_t call = 1; call <= 400; ++call) {
    d.back_on_best();
    VMS_DIVERT(d.m, 2, d.v, 1);
    seconds += d.n.path(d.v) == d.second ? 1 : 0;
  }
  EXPECT_GT(seconds, 60);
  EXPECT_LT(seconds, 140);
}

TEST(VmsPath, RepathsByTheFirstParameterWithoutADraw) {
  struct Case {
    int32_t mode;
    bool second;  // the path afterwards is the second best
  };
  // Mode 1 is the vehicle's own rank (2 here); ranks above the two stored
  // and negative modes name no path.
  const Case cases[] = {{1, true}, {2, true}, {3, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Divert d;
    d.m.IUSERPATH(d.v) = 2;
    d.m.VMS(1, 2) = c.mode;
    const int32_t s1 = d.m.CMG_S1;
    VMS_PATH(d.m, 2, d.v, 1);
    EXPECT_EQ(d.n.path(d.v), c.second ? d.second : d.best);
    EXPECT_EQ(d.m.CMG_S1, s1);
  }
}

}  // namespace
}  // namespace mervalton::testing
