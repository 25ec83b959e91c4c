// The whole program on a four-leg junction under a dual-ring signal
// (input/): node 5 with the roads to 1 (west), 2 (north), 3 (east) and
// 4 (south), one lane of 1800 vehicles an hour each, every trip straight
// across: 100 each way west-east and 15 each way north-south in each of the
// first two ten-minute periods. Ring 1 serves the west approach in phase 2
// and the north one in phase 4, ring 2 the east approach in phase 6 and the
// south one in phase 8, each with minimum green 10 s and maximum 42 s as
// stored (8 and 40 read, plus half of the 4-second amber); phases 1, 3, 5
// and 7 have no approach and run their 6-second minimum.
//
// Every approach's second movement (the one "OutGreen.dat" reports) is the
// link to node 2, which its phase serves: the west approach's left, the
// east approach's right, the south approach's through and the north
// approach's U-turn, listed in its movement record for that reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

// The blocks of a link series: a blank line, the time, then the values of
// the links in file order, ten of 8 columns a line.
std::vector<std::vector<float>> blocks(const std::vector<std::string>& lines, int links) {
  std::vector<std::vector<float>> out;
  for (size_t i = 0; i + 2 < lines.size(); ++i) {
    if (!lines[i].empty() || lines[i + 1].size() != 8) continue;
    std::vector<float> b;
    for (int p = 1; p <= links; ++p) {
      const size_t row = i + 2 + static_cast<size_t>((p - 1) / 10);
      b.push_back(std::stof(lines[row].substr(static_cast<size_t>((p - 1) % 10) * 8, 8)));
    }
    out.push_back(b);
  }
  return out;
}

TEST(DualRingRun, HeavyApproachesGetTheLongerGreens) {
  TestModel t;
  const auto input =
      std::filesystem::path(MERVALTON_SOURCE_DIR) / "tests/scenarios/dual_ring/input";
  std::filesystem::copy(
      input, t.dir.path(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  Model& m = t.m();
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");

  // Links in file order: 1->5, 2->5, 3->5, 4->5, then the four exits (into
  // uncontrolled nodes, green all the time). Each block holds the mean
  // green per 6-second interval over ten intervals.
  const auto series = blocks(t.dir.lines("OutGreen.dat"), 8);
  ASSERT_GE(series.size(), 20u);
  float total[5] = {};
  for (const auto& b : series) {
    for (int p = 1; p <= 4; ++p) total[p] += b[static_cast<size_t>(p - 1)];
    // A ring's two approaches share its time: their greens add up to no
    // more than the interval and the rounding of its passes.
    EXPECT_LE(b[0] + b[1], 7.0f);
    EXPECT_LE(b[2] + b[3], 7.0f);
  }
  // West and east each carry six times the traffic of north and south.
  EXPECT_GT(total[1], 1.5f * total[2]);
  EXPECT_GT(total[3], 1.5f * total[4]);
  EXPECT_GT(total[2], 0.0f);
  EXPECT_GT(total[4], 0.0f);
}

}  // namespace
}  // namespace mervalton::testing
