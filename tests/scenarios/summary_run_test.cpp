// The run summary, Basic Information and link-proportion exports of whole
// runs, in temporary copies of the examples (see their README.txt): the
// small example has six uncontrolled nodes and no sign, ramp or event; the
// events example a fixed-time signal at 40, a ramp meter on 1->10, a speed
// advisory on 10->20, an incident on 20->40 (minutes 5-15, half the
// capacity) and a work zone on 30->40 (minutes 0-10, 30 %).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/free_format.h"
#include "driver/driver.h"
#include "input/input_fixture.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

using Lines = std::vector<std::string>;

bool has(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<int64_t> integers(const std::string& line) {
  std::istringstream in(line);
  std::vector<int64_t> out;
  int64_t v = 0;
  while (in >> v) out.push_back(v);
  return out;
}

// The number on the count line of a group block of "OutMUC.dat".
int32_t group_count(const Lines& mucs, const std::string& title) {
  for (size_t i = 0; i + 2 < mucs.size(); ++i)
    if (mucs[i] == free_line(title)) return std::stoi(mucs[i + 2].substr(34));
  return -1;
}

// The count of the overall report line that starts with `label`.
int32_t report_count(const Lines& summary, const std::string& label) {
  for (const auto& l : summary)
    if (l.rfind(free_line(label), 0) == 0) return std::stoi(l.substr(free_line(label).size()));
  return -1;
}

TEST(SummaryRun, SmallExample) {
  TestModel t;
  copy_example(t, "small");
  Model& m = t.m();
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  const Lines sum = t.dir.lines("SummaryStat.dat");
  for (const char* line :
       {"    Number of Nodes                          :       6",
        "    Number of Metered Ramps :       0", "    No Traffic Management Strategy Was Specified",
        "    No Capacity Reduction Scenario Was Specified "})
    EXPECT_TRUE(has(sum, line)) << line;

  // The summary's groups are the overall report's tagged vehicles, and the
  // class cells hold the arrived ones.
  const Lines mucs = t.dir.lines("OutMUC.dat");
  const int32_t out = group_count(mucs, "Vehicles Outside the Network   ");
  const int32_t in = group_count(mucs, "Vehicles Still in the Network   ");
  EXPECT_EQ(out, report_count(sum, " \tTAGGED VEHICLES (OUT) : "));
  EXPECT_EQ(in, report_count(sum, " \tTAGGED VEHICLES (IN)  : "));
  EXPECT_EQ(group_count(mucs, " For All Vehicles in the Network   "), in + out);
  int32_t cells = 0;
  for (int32_t k = 1; k <= 5; ++k)
    for (int32_t o = 1; o <= 2; ++o) cells += m.NUMBERCLASS(k, o);
  EXPECT_EQ(cells, out);
  EXPECT_GT(out, 0);
  EXPECT_EQ(in + out, m.NOOFGENERATED);  // every vehicle departs inside [0, 30)
}

// With the flow trigger alone, every vehicle counts in the demand list, and
// each west-east vehicle of a block once on 10->20 or 10->30, so the shares
// of those two links sum to 1 per block. With both triggers the density
// export runs second and its files stay: they are those of a density-only
// run.
TEST(SummaryRun, SmallExampleLinkProportions) {
  std::map<std::string, std::string> inc, nonzero;
  for (const std::string triggers : {"flow", "density", "both"}) {
    TestModel t;
    copy_example(t, "small");
    if (triggers != "density") t.dir.write("LinkFlowPOutput.Txt", "");
    if (triggers != "flow") t.dir.write("LinkDensityPOutput.Txt", "");
    Model& m = t.m();
    ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
    inc[triggers] = t.dir.read("LinkProp.inc");
    nonzero[triggers] = t.dir.read("LPnonzero.dat");
    if (triggers != "flow") continue;

    const Lines nz = t.dir.lines("LPnonzero.dat");
    ASSERT_GT(nz.size(), 1u);
    int64_t vehicles = 0;
    for (size_t i = 1; i < nz.size(); ++i) vehicles += integers(nz[i]).at(3);
    EXPECT_EQ(vehicles, m.NOOFGENERATED);

    const Lines props = t.dir.lines("LinkProp.inc");
    ASSERT_GE(props.size(), 2u);
    EXPECT_EQ(integers(nz[0]).at(0), static_cast<int64_t>(props.size() - 2));
    std::map<int, double> first_links;  // block -> summed shares on links 2 and 4
    for (size_t i = 1; i + 1 < props.size(); ++i) {
      const std::string& l = props[i];
      const int o = std::stoi(l.substr(0, 10)), d = std::stoi(l.substr(11, 10));
      const int block = std::stoi(l.substr(22, 10)), link = std::stoi(l.substr(33, 10));
      if (o == 1 && d == 2 && (link == 2 || link == 4))
        first_links[block] += std::stod(l.substr(55));
    }
    ASSERT_FALSE(first_links.empty());
    for (const auto& [block, total] : first_links) EXPECT_NEAR(total, 1.0, 1e-4) << block;
  }
  EXPECT_EQ(inc["both"], inc["density"]);
  EXPECT_EQ(nonzero["both"], nonzero["density"]);
  EXPECT_NE(inc["flow"], inc["density"]);
}

// The events example's Basic Information shows its events, and each
// event's impact block counts the vehicles "VehImpact.dat" marks for it.
TEST(SummaryRun, EventsExample) {
  TestModel t;
  copy_example(t, "events");
  Model& m = t.m();
  ASSERT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  const Lines sum = t.dir.lines("SummaryStat.dat");
  for (const char* line :
       {"       Location   20  --   40   From min   5.0 To min  15.0,   50.0 % Capacity Reduction",
        "       Location   30  --   40   From min   0.0 To min  10.0,   30.0 % Capacity Reduction",
        "    Saturation Flow Rate    1800.000   veh/hr/ln",
        "    VMS #     1    Type:  Speed Advisory",
        "       Location   10  --   20   From min   0.0 To min  30.0",
        "       Speed Threshold   40.0 mph.   Speed Adjustment Percentage:  10.0 %"})
    EXPECT_TRUE(has(sum, line)) << line;

  // Window vehicles per event and mark, from "VehImpact.dat": number, then
  // the work zone's mark and count, then the incident's.
  std::map<std::pair<int, int64_t>, int32_t> marked;  // (kind 0 wz / 1 incident, mark)
  const Lines impact = t.dir.lines("VehImpact.dat");
  for (size_t i = 1; i < impact.size(); ++i) {
    const auto v = integers(impact[i]);
    ASSERT_EQ(v.size(), 5u);
    const float s = m.STIME(static_cast<int32_t>(v[0]));
    if (!(m.STATSTART <= s && s < m.STATEND)) continue;
    if (v[2] > 0 && v[1] != 0) ++marked[{0, v[1]}];
    if (v[4] > 0 && v[3] != 0) ++marked[{1, v[3]}];
  }
  // The block of each event: the count after each heading.
  auto block_counts = [&](const std::string& location) {
    std::map<std::string, int32_t> counts;
    auto it = std::find(sum.begin(), sum.end(), location);
    EXPECT_NE(it, sum.end()) << location;
    std::string heading;
    for (++it; it != sum.end() && it->rfind("  ---", 0) != 0; ++it) {
      if (it->rfind(" -", 0) == 0) heading = *it;
      if (it->rfind("Number of vehicles            = ", 0) == 0)
        counts[heading] = std::stoi(it->substr(32));
    }
    return counts;
  };
  const std::string non = " -Non-Diverted-----------------",
                    div = " -Diverted---------------------",
                    sub = " -Sub stats--------------------";
  int32_t concerned = 0;
  for (int kind : {1, 0}) {
    auto counts = block_counts(kind ? " Incident Location            =               1"
                                    : " Work Zone Location            =               1");
    const int32_t rows[2] = {marked[{kind, 1}], marked[{kind, 2}]};
    EXPECT_EQ(counts[non], rows[0]) << kind;
    EXPECT_EQ(counts[div], rows[1]) << kind;
    EXPECT_EQ(counts[sub], rows[0] + rows[1]) << kind;
    concerned += rows[0] + rows[1];
  }
  EXPECT_GT(concerned, 0);
}

// The small example's six nodes are uncontrolled; the events example's
// signal plan at node 40 is its one pretimed node. The control types come
// from the signal-plan reader.
TEST(SummaryRun, ControlTally) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"small",
       {"    Number of No Control                     :       6",
        "    Number of Pretimed Control               :       0"}},
      {"events",
       {"    Number of No Control                     :       5",
        "    Number of Pretimed Control               :       1"}}};
  for (const auto& [example, lines] : cases) {
    TestModel t;
    copy_example(t, example);
    ASSERT_EQ(run_program(t.m()), 0) << t.dir.read("ErrorLog.dat");
    const Lines sum = t.dir.lines("SummaryStat.dat");
    for (const auto& line : lines) EXPECT_TRUE(has(sum, line)) << example << ": " << line;
  }
}

}  // namespace
}  // namespace mervalton::testing
