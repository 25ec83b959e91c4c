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

#include "core/network_lookups.h"
#include "driver/driver.h"
#include "input/input_fixture.h"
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

TEST(BottleneckRun, NarrowedRoadsQueueAndDischargeAtTheirCapacity) {
  TestModel t;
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

}  // namespace
}  // namespace mervalton::testing
