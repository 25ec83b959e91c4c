// Speeds from density on one link (l3 of the junction, a quarter mile on
// one lane, 1320 feet): the regimes of the two-regime curve and their
// edges, the moving part behind a queue, blocked links, freeway bias, work
// zones, snow, harmonisation events, and the guards that keep travel
// times finite.
#include <gtest/gtest.h>

#include <cmath>

#include "linkmodel/link_fixture.h"
#include "linkmodel/linkmodel.h"
#include "model/constants.h"

namespace mervalton {
namespace {

using testing::Junction;

constexpr int32_t kL = 3;

// Model 1: breakpoint 30, intercept 60, minimum 10, jam 200, exponent 2;
// model 2: single regime, minimum 0, jam 200, exponent 1; model 3 the
// connector model. Every link runs model 1 at 50 + 5 mph.
struct FlowLink : Junction {
  FlowLink() {
    m.NOOFFLOWMODELS = 2;
    m.MGREENS.deallocate();
    m.FLOWMODELTYPE.deallocate();
    m.MGREENS.allocate_dims({Dim{1, 3}}, "MGREENS");
    m.FLOWMODELTYPE.allocate_dims({Dim{1, 3}}, "FLOWMODELTYPE");
    m.MGREENS(1) = {30, 60, 10, 200, 2.0f};
    m.MGREENS(2) = {0, 0, 0, 200, 1.0f};
    m.MGREENS(3) = {300, 100, 100, 300, 1.0f};
    m.FLOWMODELTYPE(1) = 1;
    m.FLOWMODELTYPE(2) = 2;
    m.FLOWMODELTYPE(3) = 1;
    m.QVEHLENGTH = 21.12f;
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
      m.FLOWMODELNUM(l) = 1;
      m.SPEEDLIMIT(l) = 50;
      m.VFADJUST(l) = 5;
      m.CMAX(l) = 200.0f;
    }
  }
  float time() { return m.TTIMEOFBACKLINK(m.FORTOBACKLINK(kL)); }
};

// Model 1 in its congested regime at density k, miles per minute.
float congested(float k, float intercept = 60.0f) {
  return (intercept - 10.0f) / 60.0f * powf(1.0f - k / 200.0f, 2.0f) + 10.0f / 60.0f;
}

TEST(FlowModelUpdate, SpeedFollowsTheCurveInEachRegime) {
  struct Case {
    float partotal;  // on 0.25 lane-miles
    float speed;
  };
  const float vf = 55.0f / 60.0f;
  const Case cases[] = {
      {0.0f, vf},                  // empty
      {7.5f, vf},                  // exactly at the breakpoint 30
      {25.0f, congested(100.0f)},  // 100: 22.5 mph
      {50.0f, 10.0f / 60.0f},      // exactly at jam
  };
  for (const Case& c : cases) {
    FlowLink j;
    j.m.PARTOTAL(kL) = c.partotal;
    FLOW_MODEL_UPDATE(j.m, 0.0f);
    EXPECT_FLOAT_EQ(j.m.V(kL), c.speed) << c.partotal;
    EXPECT_FLOAT_EQ(j.m.VTMP(kL), c.speed) << c.partotal;
    EXPECT_FLOAT_EQ(j.m.C(kL), c.partotal / 0.25f);
    // Travel time of the moving part: its lane-miles over its speed.
    EXPECT_FLOAT_EQ(j.time(), 0.25f / c.speed) << c.partotal;
    EXPECT_FLOAT_EQ(j.m.STATMPT(kL), j.time());
  }
}

TEST(FlowModelUpdate, BeyondJamTheMinimumSpeedAndASingleRegimeCurveFromZero) {
  // Weather halves the jam density to 100; 150 is beyond it.
  FlowLink j;
  j.m.LINKWAF(kL, 4) = 0.5f;
  j.m.PARTOTAL(kL) = 37.5f;
  FLOW_MODEL_UPDATE(j.m, 0.0f);
  EXPECT_FLOAT_EQ(j.m.V(kL), 10.0f / 60.0f);
  // Model 2 at 50 of 200: vf x (1 - 0.25) = 41.25 mph.
  FlowLink k;
  k.m.FLOWMODELNUM(kL) = 2;
  k.m.PARTOTAL(kL) = 12.5f;
  FLOW_MODEL_UPDATE(k.m, 0.0f);
  EXPECT_FLOAT_EQ(k.m.V(kL), 55.0f / 60.0f * 0.75f);
}

TEST(FlowModelUpdate, TheMovingPartBehindAQueue) {
  // 20 vehicles, 10 of them queued (trucks of 1.5): 211.2 feet of queue.
  // Moving part: (25 - 15) pce over 0.25 - 0.04 lane-miles.
  FlowLink j;
  j.m.PARTOTAL(kL) = 25.0f;
  j.m.VEHICLE_QUEUE(kL) = 10;
  j.m.VEHICLE_QUEUE_PCE(kL) = 15.0f;
  FLOW_MODEL_UPDATE(j.m, 0.0f);
  const float free_len = 0.25f - 10.0f * 21.12f / 5280.0f;
  EXPECT_FLOAT_EQ(j.m.CTMP(kL), 10.0f / free_len);
  EXPECT_FLOAT_EQ(j.m.VTMP(kL), congested(10.0f / free_len));
  EXPECT_FLOAT_EQ(j.m.V(kL), congested(100.0f));
  EXPECT_FLOAT_EQ(j.time(), free_len / j.m.VTMP(kL));
}

TEST(FlowModelUpdate, AQueueFillingTheLinkOrAStandingMovingPartKeepsTimesFiniteAndPositive) {
  // 63 queued vehicles take 1330.56 of 1320 feet: the moving part keeps
  // the room of one queued vehicle, 21.12 feet, and runs at free flow.
  FlowLink j;
  j.m.PARTOTAL(kL) = j.m.VEHICLE_QUEUE_PCE(kL) = 63.0f;
  j.m.VEHICLE_QUEUE(kL) = 63;
  FLOW_MODEL_UPDATE(j.m, 0.0f);
  EXPECT_EQ(j.m.CTMP(kL), 0.0f);
  EXPECT_FLOAT_EQ(j.time(), (21.12f / 5280.0f) / (55.0f / 60.0f));

  // Model 2 has no minimum speed: beyond its weather-lowered jam density
  // the moving part stands, and its time is that of a closed link.
  FlowLink k;
  k.m.FLOWMODELNUM(kL) = 2;
  k.m.LINKWAF(kL, 4) = 0.5f;
  k.m.PARTOTAL(kL) = 37.5f;
  FLOW_MODEL_UPDATE(k.m, 0.0f);
  EXPECT_EQ(k.m.VTMP(kL), 0.0f);
  EXPECT_EQ(k.time(), BIGPENALTY * 10.0f);
  EXPECT_EQ(k.m.STATMPT(kL), BIGPENALTY * 10.0f);
}

TEST(FlowModelUpdate, BlockedLinksFreewayBiasAndSnow) {
  struct Case {
    float xl;      // usable lane-miles of 0.25
    int32_t type;  // LINK_IDEN
    float bias;
    float snow;  // 0: not modelled
    float speed, time;
  };
  const float vf = 55.0f / 60.0f;
  const float big = BIGPENALTY * 10.0f;
  const Case cases[] = {
      {0.025f, 3, 0.0f, 0.0f, vf, big},         // ratio 0.1: blocked
      {0.026f, 3, 0.0f, 0.0f, vf, 0.25f / vf},  // just usable, still a quarter mile
      {0.025f, 1, 0.2f, 0.0f, vf, big * 0.8f},  // bias on the closed time too
      {0.25f, 2, 0.2f, 0.0f, vf, 0.25f / vf * 0.8f},
      {0.25f, 3, 0.2f, 0.0f, vf, 0.25f / vf},  // no bias off freeways
      {0.25f, 3, 0.0f, 0.5f, vf / 2.0f, 0.25f / (vf / 2.0f)},
  };
  for (const Case& c : cases) {
    FlowLink j;
    j.m.XL(kL) = c.xl;
    j.m.PARTOTAL(kL) = 0.5f;  // below the breakpoint; 0 when blocked
    j.m.LINK_IDEN(kL) = c.type;
    j.m.FREEWAYBIAS = c.bias;
    if (c.snow > 0.0f) {
      j.m.SNOWACCUFLAG = true;
      j.m.SPEEDREDUCTION.deallocate();
      j.m.SPEEDREDUCTION.allocate_dims({Dim{1, j.m.NOOFARCS}}, "SPEEDREDUCTION");
      j.m.SPEEDREDUCTION.fill(c.snow);
    }
    FLOW_MODEL_UPDATE(j.m, 0.0f);
    EXPECT_FLOAT_EQ(j.m.V(kL), c.speed) << c.xl << " " << c.type;
    EXPECT_FLOAT_EQ(j.time(), c.time) << c.xl << " " << c.type;
    if (c.xl == 0.025f) {
      EXPECT_EQ(j.m.C(kL), 0.0f);
    }
  }
}

// Lane space taken from a link (an incident, a work zone, snow, a dwelling
// bus) narrows it and leaves its length. l3 made two lanes of a quarter
// mile, 0.5 lane-miles, at 55 mph (11/12 mile a minute); a queued vehicle
// takes 21.12 feet = 0.004 mile of one of the lanes left, and the queue
// alone (pce 1 each) leaves the moving part empty, at free flow.
TEST(FlowModelUpdate, ACutInLaneSpaceNarrowsTheLinkAndNeverShortensIt) {
  struct Case {
    float xl;
    int32_t queued;
    float miles;  // length of the moving part
  };
  const Case cases[] = {
      {0.5f, 0, 0.25f},   // uncut: 0.25 / (11/12) = 0.2727 minutes
      {0.25f, 0, 0.25f},  // half cut, one lane left: the same, not 0.1364
      {0.4f, 0, 0.25f},   // a fifth cut: 1.6 lanes left of the same length
      {0.5f, 5, 0.24f},   // 0.02 lane-miles of queue over 2 lanes: 0.01 mile
      {0.25f, 5, 0.23f},  // the same queue on the one lane left: 0.02 mile
  };
  const float vf = 55.0f / 60.0f;
  for (const Case& c : cases) {
    FlowLink j;
    j.m.NLANES(kL) = 2;
    j.m.XL(kL) = c.xl;
    j.m.PARTOTAL(kL) = j.m.VEHICLE_QUEUE_PCE(kL) = static_cast<float>(c.queued);
    j.m.VEHICLE_QUEUE(kL) = c.queued;
    FLOW_MODEL_UPDATE(j.m, 0.0f);
    ASSERT_FLOAT_EQ(j.m.VTMP(kL), vf) << c.xl << " " << c.queued;
    EXPECT_FLOAT_EQ(j.time(), c.miles / vf) << c.xl << " " << c.queued;
    EXPECT_FLOAT_EQ(j.m.STATMPT(kL), c.miles / vf) << c.xl << " " << c.queued;
  }
}

TEST(FlowModelUpdate, AWorkZoneLowersTheInterceptOfTheLinkSpeedOnly) {
  // Speed drop 10 on an intercept of 60: 50 for V, 60 for VTMP.
  FlowLink j;
  j.m.NOOFWORKZONES = 2;
  j.m.WORKZONE.deallocate();
  j.m.WZSTARTFLAG.deallocate();
  j.m.WORKZONE.allocate_dims({Dim{1, 2}}, "WORKZONE");
  j.m.WZSTARTFLAG.allocate_dims({Dim{1, 2}}, "WZSTARTFLAG");
  for (int32_t z = 1; z <= 2; ++z) {
    j.m.WORKZONE(z).WZ_UNODE = 2;
    j.m.WORKZONE(z).WZ_DNODE = 3;
    j.m.WZSTARTFLAG(z) = true;
  }
  j.m.WORKZONE(1).WZ_SPEEDDROP = 30;
  j.m.WORKZONE(2).WZ_SPEEDDROP = 10;  // the highest-numbered zone counts
  j.m.PARTOTAL(kL) = 25.0f;
  FLOW_MODEL_UPDATE(j.m, 0.0f);
  EXPECT_FLOAT_EQ(j.m.V(kL), congested(100.0f, 50.0f));
  EXPECT_FLOAT_EQ(j.m.VTMP(kL), congested(100.0f));
  // At free flow the zone changes nothing through the curve.
  j.m.PARTOTAL(kL) = 5.0f;
  FLOW_MODEL_UPDATE(j.m, 0.0f);
  EXPECT_FLOAT_EQ(j.m.V(kL), 55.0f / 60.0f);
}

TEST(FlowModelUpdate, AnUnknownModelTypeIsLoggedAndTheLinkSpeedKept) {
  FlowLink j;
  j.m.FLOWMODELTYPE(1) = 3;
  j.m.PARTOTAL(kL) = 25.0f;
  j.m.V(kL) = 0.5f;
  FLOW_MODEL_UPDATE(j.m, 0.0f);
  EXPECT_EQ(j.m.V(kL), 0.5f);
  EXPECT_EQ(j.m.VTMP(kL), 0.0f);
  EXPECT_EQ(j.time(), BIGPENALTY * 10.0f);
  EXPECT_EQ(j.error_log(), (std::vector<std::string>{" error in flow_model_update",
                                                     " error in flow_model_update"}));
}

TEST(FlowModelUpdate, HarmonisationEventsFireOnceWithinTheirMargin) {
  // Event on l3 at 30.0 with a margin of 1.0: not at t = 29.0, at every
  // step after. Its chain row holds l3 alone; a second event on l3 listed
  // later decides the model.
  for (float t : {29.0f, 29.1f, 45.0f}) {
    FlowLink j;
    j.m.SHFLAG = 1;
    j.m.SH_TIMEMARGIN = 1.0f;
    j.m.SH_DISTANCE = 2.0f;
    j.m.NOOFSHLINKS = 1;
    j.m.LINKS_FOR_SH.deallocate();
    j.m.LINKS_FOR_SH.allocate_dims({Dim{1, 1}, Dim{1, 2}}, "LINKS_FOR_SH");
    j.m.LINKS_FOR_SH(1, 1) = kL;
    j.m.LINKS_FOR_SH(1, 2) = 1;
    j.m.NOOFSHEVENTS = 2;
    j.m.TIME_SH.deallocate();
    j.m.LINK_SH.deallocate();
    j.m.FLOWMODEL_SH.deallocate();
    j.m.TIME_SH.allocate_dims({Dim{1, 2}}, "TIME_SH");
    j.m.LINK_SH.allocate_dims({Dim{1, 2}}, "LINK_SH");
    j.m.FLOWMODEL_SH.allocate_dims({Dim{1, 2}}, "FLOWMODEL_SH");
    j.m.TIME_SH(1) = j.m.TIME_SH(2) = 30.0f;
    j.m.LINK_SH(1) = j.m.LINK_SH(2) = kL;
    j.m.FLOWMODEL_SH(1) = 3;
    j.m.FLOWMODEL_SH(2) = 2;
    FLOW_MODEL_UPDATE(j.m, t);
    EXPECT_EQ(j.m.FLOWMODELNUM(kL), t > 29.0f ? 2 : 1) << t;
  }
}

}  // namespace
}  // namespace mervalton
