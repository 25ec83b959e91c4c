// Signal plans the reader refuses: one fault per row put into the events
// example's "control.dat", and the exact lines each leaves in
// "ErrorLog.dat" before the run stops. The file's lines:
//
//    1  1                          plans
//    2  0.0                        start minutes
//    3  1 1 0 0                    node records, one per node: 1, 10, 20,
//    4  10 1 0 0                   30, 40, 50 (number, control type,
//    5  20 1 0 0                   phases, cycle)
//    6  30 1 0 0
//    7  40 4 2 60
//    8  50 1 0 0
//    9  40 1 0 26 4 2 20 30 0 0    phase 1 of 40: approaches from 20 and 30
//   10  20 40 1 0                  movement records of its approaches
//   11  30 40 1 0
//   12  40 2 0 26 4 1 50 0 0 0     phase 2: the approach from 50
//   13  50 40 2 2 30 20
//
// Rows that add a two-way-stop and yield section make node 20 a yield sign
// (line 5) and append the section from line 14 on. Rows that make 40 a
// dual-ring signal keep lines 1 to 8 and put its eight phase records, with
// no approaches, on lines 9 to 16.
#include <gtest/gtest.h>

#include "control/control_fixture.h"
#include "core/free_format.h"

namespace mervalton::testing {
namespace {

struct Edit {
  size_t line;  // 0: append
  std::string text;
};

struct BadPlan {
  const char* name;
  std::vector<Edit> edits;
  std::vector<std::string> log;
  size_t keep = 0;  // lines kept before the edits, 0 for all
};

std::vector<Edit> yield_section(std::vector<std::string> section) {
  std::vector<Edit> e{{5, "20 2 0 0"}, {0, "yield and two-way stop signs"}};
  for (auto& s : section) e.push_back({0, std::move(s)});
  return e;
}

// Phase p of a dual-ring signal at 40 without approaches: maximum green 0,
// green 10, amber 2, no flags, the given offset.
std::string dual_ring_phase(int p, int32_t offset) {
  return "40 " + std::to_string(p) + " 0 10 2 0 0 0 0 0 0 0 0 " + std::to_string(offset);
}

// Node 40 as a dual-ring signal with the given cycle, and the offset on the
// record of its first phase.
std::vector<Edit> dual_ring(int32_t cycle, int32_t offset) {
  std::vector<Edit> e{{7, "40 7 8 " + std::to_string(cycle)}};
  for (int p = 1; p <= 8; ++p) e.push_back({0, dual_ring_phase(p, p == 1 ? offset : 0)});
  return e;
}

std::vector<BadPlan> cases() {
  const std::string in_file = free_line("Error in control.dat");
  const std::string read_error = free_line("Error when reading control.dat");
  const std::string phasing_error = free_line("Error when reading phasing in control.dat");
  const std::string sign_eof = free_line("end of file when reading 2-way/yield control.dat");
  const std::string sign_error = free_line("Error when reading 2-way/yield in control.dat");
  const std::string not_node = "     is not a node of the network";
  auto bad_type = [&](int32_t node) {
    return std::vector<std::string>{in_file,
                                    free_line("node", node, "     has an invalid control type"),
                                    free_line("the control type should be between 1 and 7")};
  };
  auto no_link = [&](int32_t inbound, const char* fixed_line) {
    return std::vector<std::string>{free_line("error in signal file, link doesnt exist"),
                                    free_line("inbound", inbound, "signal node", 40), fixed_line};
  };
  return {
      // Reading.
      {"NodeRecordNotANumber", {{5, "20 x 0 0"}}, {read_error}},
      {"PhaseRecordMissing", {}, {read_error}, 8},
      {"PhaseRecordNotANumber", {{12, "40 2 0 26 4 1 50 0 0 x"}}, {read_error}},
      {"MovementRecordNotANumber", {{10, "20 40 1 x"}}, {phasing_error}},
      {"MovementRecordMissing", {}, {phasing_error}, 12},
      {"MovementListCutShort", {{13, "50 40 2 3 30 20"}}, {phasing_error}},
      {"SectionMissing", {{5, "20 2 0 0"}}, {sign_eof}},
      {"SignRecordMissing", yield_section({}), {sign_eof}},
      {"MajorRecordMissing", yield_section({"20 1 1"}), {sign_eof}},
      {"SignRecordNotANumber", yield_section({"20 x 1", "10 20", "40 20"}), {sign_error}},
      {"MajorRecordNotANumber", yield_section({"20 1 1", "10 x", "40 20"}), {sign_error}},
      {"MinorRecordMissing", yield_section({"20 1 1", "10 20"}), {sign_error}},
      // What the records say.
      {"ControlTypeZero", {{5, "20 0 0 0"}}, bad_type(20)},
      {"ControlTypeEight", {{5, "20 8 0 0"}}, bad_type(20)},
      {"DualRingWithSevenPhases",
       {{7, "40 7 7 60"}},
       {in_file, free_line("Need to provide for 8 phases for dual ring signals"),
        free_line("Check the number of phases entered for node", 40)}},
      {"SignalShortOfItsPhases",
       {{7, "40 4 3 60"}, {8, "50 4 1 60"}, {0, "50 1 0 26 4 0 0 0 0 0"}},
       {free_line("error in matching signals"),
        free_line("node", 40, "   has missing or incorrect phasing info"),
        free_line("Please check control.dat")}},
      {"ApproachCount",
       {{9, "40 1 0 26 4 3 20 30 0 0"}},
       {free_line("Number of inbound links for node", 40), free_line("is not specified correctly"),
        free_line("Phase", 1), free_line("Read as ", 3, "counted as", 2)}},
      {"ApproachWithoutLink",
       {{9, "40 1 0 26 4 2 20 10 0 0"}},
       no_link(10, "signal node     40 Phase  1 inbound nodes        20        10         0")},
      // The count passes, but the second approach is the empty entry.
      {"ApproachInSecondPlaceEmpty",
       {{9, "40 1 0 26 4 2 20 0 30 0"}},
       no_link(0, "signal node     40 Phase  1 inbound nodes        20         0        30")},
      {"MovementFromAnotherNode",
       {{10, "30 40 1 0"}},
       {"inbound node   30 for node   40 at phase    1 is not correct"}},
      // Numbers that would index past the network or the tables.
      {"NodeRecordNamesNoNode",
       {{5, "25 1 0 0"}},
       {in_file, free_line("node", 25, "     node record at line", int64_t{5}, not_node)}},
      // Record i is node i of "network.dat" (1, 10, 20, 30, 40, 50): a
      // record naming another node, even one of the network, is out of place.
      {"NodeRecordsSwapped",
       {{7, "50 1 0 0"}, {8, "40 4 2 60"}},
       {in_file, free_line("node", 50, "     node record at line", int64_t{7},
                           "     stands in the place of node", 40, "     of network.dat")}},
      {"NodeRecordRepeated",
       {{5, "10 1 0 0"}},
       {in_file, free_line("node", 10, "     node record at line", int64_t{5},
                           "     stands in the place of node", 20, "     of network.dat")}},
      {"NodeRecordNumberOutOfRange",
       {{5, "1000000 1 0 0"}},
       {in_file, free_line("node", 1000000, "     node record at line", int64_t{5}, not_node)}},
      {"NoPhases",
       {{7, "40 4 0 60"}},
       {in_file, free_line("node", 40, "     node record at line", int64_t{7},
                           "     number of phases", 0, "     is not between 1 and 11")}},
      {"TwelvePhases",
       {{7, "40 5 12 60"}},
       {in_file, free_line("node", 40, "     node record at line", int64_t{7},
                           "     number of phases", 12, "     is not between 1 and 11")}},
      {"NoCycle",
       {{7, "40 4 2 0"}},
       {in_file, free_line("node", 40, "     node record at line", int64_t{7}, "     cycle length",
                           0, "     is less than 1 second")}},
      // The offset moves the plan start back by offset mod cycle.
      {"DualRingOffsetWithoutCycle",
       dual_ring(0, 15),
       {in_file, free_line("node", 40, "     phase record at line", int64_t{9}, "     offset", 15,
                           "     cycle length", 0, "     is less than 1 second")},
       8},
      {"DualRingNegativeOffsetWithoutCycle",
       dual_ring(0, -10),
       {in_file, free_line("node", 40, "     phase record at line", int64_t{9}, "     offset", -10,
                           "     cycle length", 0, "     is less than 1 second")},
       8},
      {"DualRingOffsetWithNegativeCycle",
       dual_ring(-90, 30),
       {in_file, free_line("node", 40, "     phase record at line", int64_t{9}, "     offset", 30,
                           "     cycle length", -90, "     is less than 1 second")},
       8},
      {"PhaseRecordNamesNoNode",
       {{9, "45 1 0 26 4 2 20 30 0 0"}},
       {in_file, free_line("node", 45, "     phase record at line", int64_t{9}, not_node)}},
      {"PhaseNumberNine",
       {{9, "40 9 0 26 4 2 20 30 0 0"}},
       {in_file, free_line("node", 40, "     phase record at line", int64_t{9}, "     phase number",
                           9, "     is not between 1 and 8")}},
      {"PhaseNumberZero",
       {{12, "40 0 0 26 4 1 50 0 0 0"}},
       {in_file, free_line("node", 40, "     phase record at line", int64_t{12},
                           "     phase number", 0, "     is not between 1 and 8")}},
      {"MovementPhaseZero",
       {{10, "20 40 0 0"}},
       {in_file, free_line("node", 40, "     movement record at line", int64_t{10},
                           "     phase number", 0, "     is not between 1 and 8")}},
      {"MovementSignalNodeNamesNoNode",
       {{10, "20 45 1 0"}},
       {in_file, free_line("node", 45, "     movement record at line", int64_t{10}, not_node)}},
      {"NegativeMovementCount",
       {{10, "20 40 1 -1"}},
       {in_file, free_line("node", 40, "     movement record at line", int64_t{10},
                           "     number of movements", -1, "     is not between 0 and 11")}},
      {"TwelveMovements",
       {{10, "20 40 1 12 1 1 1 1 1 1 1 1 1 1 1 1"}},
       {in_file, free_line("node", 40, "     movement record at line", int64_t{10},
                           "     number of movements", 12, "     is not between 0 and 11")}},
      // Node 40 is zone 2's destination node: its connector takes the twelfth place.
      {"ElevenMovementsAndAConnector",
       {{10, "20 40 1 11 1 1 1 1 1 1 1 1 1 1 1"}},
       {in_file,
        free_line("node", 40, "     movement record at line", int64_t{10}, "     movements", 11,
                  "     and destination connectors", 1, "     are more than 11")}},
      {"NoMajorApproach",
       yield_section({"20 0 1", "", "40 20"}),
       {in_file, free_line("node", 20, "     sign record at line", int64_t{15},
                           "     number of major approaches", 0, "     is not between 1 and 4")}},
      {"FiveMajorApproaches",
       yield_section({"20 5 0"}),
       {in_file, free_line("node", 20, "     sign record at line", int64_t{15},
                           "     number of major approaches", 5, "     is not between 1 and 4")}},
      {"FiveMinorApproaches",
       yield_section({"20 1 5"}),
       {in_file, free_line("node", 20, "     sign record at line", int64_t{15},
                           "     number of minor approaches", 5, "     is not between 0 and 4")}},
      {"MajorPairIsNoLink",
       yield_section({"20 1 1", "10 40", "40 20"}),
       {in_file, free_line("node", 20, "     major record at line", int64_t{16}, "     approach",
                           10, 40, "     is not a link of the network")}},
      {"MinorPairEndsAtNoNode",
       yield_section({"20 1 1", "10 20", "40 25"}),
       {in_file, free_line("node", 20, "     minor record at line", int64_t{17}, "     approach",
                           40, 25, "     ends at no node of the network")}},
      {"YieldNodeWithoutSignRecord",
       yield_section({"30 1 1", "10 30", "40 30"}),
       {in_file, free_line("node", 20, "     control type", 2,
                           "     has no sign record in the 2-way/yield section ending at line",
                           int64_t{17})}},
  };
}

class ReadSignalsRefuses : public ::testing::TestWithParam<BadPlan> {};

TEST_P(ReadSignalsRefuses, WithItsLines) {
  const BadPlan& k = GetParam();
  ControlRun c;
  std::vector<std::string> lines = plan_file({"0.0"}, {events_plan_body()});
  if (k.keep != 0) lines.resize(k.keep);
  for (const auto& e : k.edits) {
    if (e.line == 0)
      lines.push_back(e.text);
    else
      lines[e.line - 1] = e.text;
  }
  c.control(lines);
  ASSERT_FALSE(c.read());
  EXPECT_EQ(c.run.stopped->lines(), k.log);
  EXPECT_EQ(c.run.error_log(), k.log);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadSignalsRefuses, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Without an offset on its first row a dual-ring node never uses its cycle
// length, so 0 there is no fault; an offset on a later row is never applied.
TEST(ReadSignalsDualRingCycle, UnusedWithoutAnOffset) {
  for (int32_t later_offset : {0, 15}) {
    ControlRun c;
    std::vector<std::string> lines = plan_file({"0.0"}, {events_plan_body()});
    lines.resize(8);
    lines[6] = "40 7 8 0";
    for (int p = 1; p <= 8; ++p) lines.push_back(dual_ring_phase(p, p == 2 ? later_offset : 0));
    c.control(lines);
    ASSERT_TRUE(c.read()) << later_offset;
    EXPECT_EQ(c.m().NODE(c.node(40), 4), 0);
    EXPECT_EQ(c.run.error_log(), std::vector<std::string>{});
  }
}

// A later plan is checked as the first: the first plan (lines 3 to 13) is
// the events plan; the second gives 40 an offset of 30 and no cycle, its
// node records on lines 14 to 19 and its first phase record on line 20.
TEST(ReadSignalsDualRingCycle, LaterPlanRefused) {
  std::vector<std::string> second = {"1 1 0 0",  "10 1 0 0", "20 1 0 0",
                                     "30 1 0 0", "40 7 8 0", "50 1 0 0"};
  for (int p = 1; p <= 8; ++p) second.push_back(dual_ring_phase(p, p == 1 ? 30 : 0));
  ControlRun c;
  c.control(plan_file({"0.0", "10.0"}, {events_plan_body(), second}));
  ASSERT_TRUE(c.read());
  ASSERT_FALSE(c.read_next_plan(2));
  const std::vector<std::string> log = {
      free_line("Error in control.dat"),
      free_line("node", 40, "     phase record at line", int64_t{20}, "     offset", 30,
                "     cycle length", 0, "     is less than 1 second")};
  EXPECT_EQ(c.run.stopped->lines(), log);
  EXPECT_EQ(c.run.error_log(), log);
}

}  // namespace
}  // namespace mervalton::testing
