// The small example turned into a bottleneck: both roads east from 10
// (10->20 and 10->30) narrowed to one lane of 1900 vehicles per hour
// (service and saturation flow), the entry link 1->10 widened to four
// lanes, and 1000 trips west->east in the first ten minutes, well above
// what the two lanes can take. In 6-second steps each lane may discharge
// NINT(6 x 1900 / 3600) = NINT(3.17) = 3 vehicles, never more; the links
// beyond (two lanes each) take whatever they let through, so a queue left
// on either at the end of a step was held by that lane alone. The queue
// and outflow series are written every step.
//
// Flow model 1 of "TrafficFlowModel.dat" (breakpoint 30, intercept 50 mph,
// minimum 5 mph, jam 200, exponent 2): at density k a link moves at its
// speed limit up to k = 30, at min(limit, 45 (1 - k / 200)^2 + 5) mph up to
// k = 200 and at 5 mph beyond.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "input/input_fixture.h"
#include "model/network_lookups.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

struct Step {
  int32_t outflow = 0, queue = 0;
};

// The narrowed links: end nodes and place in "network.dat".
struct Narrowed {
  int32_t from, to, position;
};
constexpr Narrowed kNarrowed[] = {{10, 20, 2}, {10, 30, 4}};

// The values of link position p in each block of a link series file: a
// blank line, the time, then ten values of 8 columns a line.
std::vector<float> series_of(const std::vector<std::string>& lines, int32_t p) {
  std::vector<float> out;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (!lines[i].empty() || lines[i + 1].size() != 8) continue;
    const size_t row = i + 2 + static_cast<size_t>((p - 1) / 10);
    if (row >= lines.size()) break;
    out.push_back(std::stof(lines[row].substr(static_cast<size_t>((p - 1) % 10) * 8, 8)));
  }
  return out;
}

float curve_mph(float k, float limit) {
  if (k <= 30.0f) return limit;
  if (k <= 200.0f) return std::min(limit, 45.0f * std::pow(1.0f - k / 200.0f, 2.0f) + 5.0f);
  return std::min(limit, 5.0f);
}

// The small example with the narrowed roads and the demand above, the
// queues and outflows written every step.
void make_bottleneck(TestModel& t) {
  copy_example(t, "small");
  auto network = t.dir.lines("network.dat");
  const std::string rows[][2] = {
      {"      1     10    0    0   1320  2      1   0  30  1800  1800  3   0",
       "      1     10    0    0   1320  4      1   0  30  1800  1800  3   0"},
      {"     10     20    0    0   5280  2      1   0  45  1800  1800  3   0",
       "     10     20    0    0   5280  1      1   0  45  1900  1900  3   0"},
      {"     10     30    0    0   3960  1      1   0  35  1800  1800  3   0",
       "     10     30    0    0   3960  1      1   0  35  1900  1900  3   0"}};
  for (const auto& [was, now] : rows) {
    auto it = std::find(network.begin(), network.end(), was);
    ASSERT_NE(it, network.end()) << was;
    *it = now;
  }
  std::string text;
  for (const auto& l : network) text += l + "\n";
  t.dir.write("network.dat", text);
  auto demand = t.dir.lines("demand.dat");
  ASSERT_EQ(demand.at(3), "    0.0000   80.0000");
  demand[3] = "    0.0000 1000.0000";
  text.clear();
  for (const auto& l : demand) text += l + "\n";
  t.dir.write("demand.dat", text);
  // Queues (record 3) and outflows (record 10) every step.
  auto options = t.dir.lines("output_option.dat");
  options[2] = "1 1";
  options[9] = "1 1";
  text.clear();
  for (const auto& l : options) text += l + "\n";
  t.dir.write("output_option.dat", text);
}

TEST(BottleneckRun, NarrowedRoadsQueueAndDischargeAtTheirCapacity) {
  TestModel t;
  make_bottleneck(t);
  ASSERT_FALSE(HasFatalFailure());
  Model& m = t.m();
  std::vector<Step> steps[2];
  int32_t off_curve = 0, over_storage = 0;
  m.on_call = [&](Model& mm, const std::string& call) {
    if (call.rfind("LINK_PERFORMANCE(", 0) != 0) return;
    for (int k = 0; k < 2; ++k) {
      const int32_t b =
          GETFLINKFROMNODE(mm, mm.IDNUM(kNarrowed[k].from), mm.IDNUM(kNarrowed[k].to));
      steps[k].push_back({mm.OUTFLOW(b), mm.VEHICLE_QUEUE(b)});
    }
    for (int32_t l = 1; l <= mm.NOOFARCS; ++l) {
      if (mm.LINK_IDEN(l) >= 99) continue;
      const float limit = static_cast<float>(mm.SPEEDLIMIT(l));
      if (std::fabs(mm.V(l) * 60.0f - curve_mph(mm.C(l), limit)) > 1e-3f) ++off_curve;
      const float jam = static_cast<float>(mm.MAXDENFLAG == 1 ? mm.MAXDEN_L(l) : mm.MAXDENSITY);
      if (static_cast<float>(mm.NPAR(l)) > jam * mm.XL(l)) ++over_storage;
    }
  };
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  EXPECT_EQ(off_curve, 0);
  EXPECT_EQ(over_storage, 0);

  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(kNarrowed[k].position);
    int32_t saturated = 0, peak = 0;
    for (size_t i = 0; i < steps[k].size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_LE(steps[k][i].outflow, 3);
      peak = std::max(peak, steps[k][i].queue);
      // A queue left at the end of a step was held by the lane's capacity.
      if (steps[k][i].queue > 0) {
        ++saturated;
        EXPECT_EQ(steps[k][i].outflow, 3);
      }
    }
    EXPECT_GT(saturated, 50);
    EXPECT_GT(peak, 10);

    // The series files give the same queue and outflow, step by step, at
    // the link's place in "network.dat".
    const auto queues = series_of(t.dir.lines("OutLinkQue.dat"), kNarrowed[k].position);
    const auto flows = series_of(t.dir.lines("OutFlow.dat"), kNarrowed[k].position);
    ASSERT_EQ(queues.size(), steps[k].size());
    ASSERT_EQ(flows.size(), steps[k].size());
    for (size_t i = 0; i < steps[k].size(); ++i) {
      EXPECT_FLOAT_EQ(queues[i], static_cast<float>(steps[k][i].queue)) << i + 1;
      EXPECT_FLOAT_EQ(flows[i], static_cast<float>(steps[k][i].outflow)) << i + 1;
    }
  }
}

// An incident or a work zone on the narrowed 10->20 from minute 13 to 15.5
// (steps 130 to 154), with the queue of the demand above standing before,
// during and after it. Saturation and service flow are both 1900 an hour,
// 0.5278 vehicles a second; while no event acts a waiting vehicle takes
// one crossing, and 3 leave in each step that ends with a queue.
//   incident of severity 0.5: the rate is 0.2639, a step's total
//     NINT(6 x 0.2639) = NINT(1.58) = 2, the movement's 1.58 is 1 or 2 (2
//     with probability 0.58). Taken at the rate before the incident, a
//     waiting vehicle still takes one crossing, so 1 or 2 leave, on average
//     SATFLOWRATE x 6 x 0.5 = 1.58: over the 25 steps a binomial count of
//     mean 25 x 1.58 = 39.6 and spread sqrt(25 x 0.58 x 0.42) = 2.5, and
//     the run stays within four spreads. Taken at the lowered rate, a
//     crossing would cost half a vehicle and 3 or 4 would leave.
//   work zone of 1200 an hour per lane: the rate is 1200 / 3600 x 1 =
//     0.3333, 6 x 0.3333 = 2 whole vehicles for the total and the
//     movement; SATFLOWRATE x 6 x 0.3333 / 0.5278 = 2 leave in every step
//     (at the lowered rate a crossing would cost 0.63 and 3 would leave).
TEST(BottleneckRun, AQueueBehindAnIncidentOrAWorkZoneLeavesAtTheLoweredRate) {
  const struct Case {
    const char* name;
    const char* incidents;
    const char* work_zones;
    float lowered;   // vehicles per second while the event acts
    int32_t fewest;  // per step with a queue left
    int32_t most;
  } cases[] = {
      {"incident", "1\n10 20 13.0 15.5 0.5\n", "0\n", 1900.0f / 3600.0f * 0.5f, 1, 2},
      {"work zone", "0\n", "1\n10 20 13.0 15.5 0.3 45 1200\n", 1200.0f / 3600.0f, 2, 2},
  };
  constexpr float kFull = 1900.0f / 3600.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestModel t;
    make_bottleneck(t);
    ASSERT_FALSE(HasFatalFailure());
    t.dir.write("incident.dat", c.incidents);
    t.dir.write("WorkZone.dat", c.work_zones);
    Model& m = t.m();
    std::vector<Step> steps;
    std::vector<float> rates;  // MAXFLOWRATEORIG of 10->20 at each step's capacity update
    m.on_call = [&](Model& mm, const std::string& call) {
      const int32_t l = GETFLINKFROMNODE(mm, mm.IDNUM(10), mm.IDNUM(20));
      if (call == "GET_LINK_CAPACITY") rates.push_back(mm.MAXFLOWRATEORIG(l));
      if (call.rfind("LINK_PERFORMANCE(", 0) == 0)
        steps.push_back({mm.OUTFLOW(l), mm.VEHICLE_QUEUE(l)});
    };
    ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
    ASSERT_EQ(rates.size(), steps.size());

    int32_t lowered = 0, left = 0, full_before = 0, full_after = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(i + 1);
      const bool during = i + 1 >= 130 && i + 1 <= 154;
      EXPECT_FLOAT_EQ(rates[i], during ? c.lowered : kFull);
      if (steps[i].queue == 0) continue;
      if (!during) {
        EXPECT_EQ(steps[i].outflow, 3);
        (i + 1 < 130 ? full_before : full_after) += 1;
        continue;
      }
      ++lowered;
      left += steps[i].outflow;
      EXPECT_GE(steps[i].outflow, c.fewest);
      EXPECT_LE(steps[i].outflow, c.most);
    }
    // The queue stands through the event and on both sides of it.
    EXPECT_EQ(lowered, 25);
    EXPECT_GE(full_before, 10);
    EXPECT_GE(full_after, 5);
    // One more than the fewest leaves with the probability of the step's
    // fraction of a vehicle.
    const float p = 6.0f * c.lowered - static_cast<float>(c.fewest);
    const float mean = static_cast<float>(lowered) * (static_cast<float>(c.fewest) + p);
    const float spread = std::sqrt(std::max(0.0f, static_cast<float>(lowered) * p * (1.0f - p)));
    EXPECT_NEAR(static_cast<float>(left), mean, 4.0f * spread + 0.5f);
  }
}

}  // namespace
}  // namespace mervalton::testing
