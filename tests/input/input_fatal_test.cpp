// Fatal input errors: the small example with one fault put in per row, and
// the exact lines each fault leaves in "ErrorLog.dat" before the run stops.
// Line numbers are those of the example's files: "network.dat" has its
// header on line 1, the six nodes on lines 2-7 and the links from line 8
// (link 1 is 1->10, link 2 is 10->20).
#include <gtest/gtest.h>

#include "core/fixed_layout.h"
#include "core/free_format.h"
#include "input/input_fixture.h"

namespace mervalton::testing {
namespace {

// Each row of the table pairs a fault, given as edits to input files, with the log it must leave,
// and one parameterised test plays every row. For a row the test takes a fresh copy of the small
// example, applies the edits in order, runs the reader once and compares the whole error log. The
// edits must be on disk before the run, because the run opens the files and decides at that point
// whether the optional ones exist. Rows share no state, so their order does not matter.
struct Edit {
  std::string file;
  size_t line;       // 0: the whole file becomes `text`
  std::string text;  // for a whole file: its contents
};

// A row passes only if the log holds exactly these lines, so its fault has to be the first one the
// reader stops at. The edits must therefore keep valid whatever is checked earlier.
struct FatalCase {
  // Becomes the last part of the test's name, so it must be unique in the table and use only
  // characters that GoogleTest allows there.
  const char* name;
  std::vector<Edit> edits;
  // In the order written; a blank line in the log is an empty string here, as at both ends of the
  // LinkType row.
  std::vector<std::string> log;
};

// Builds a link line for "network.dat" in fixed columns, so a row can put one bad value in an
// otherwise well-formed record. `flow` fills two neighbouring columns, and the fields without a
// parameter are 0. For example, (1, 10, 5, 1320, 2, 1, 30, 1800, 3) is link 1 with only its bay
// value out of range, 5 where at most 4 is accepted.
std::string link_record(int up, int down, int bay, int length, int lanes, int model, int speed,
                        int flow, int type) {
  char buf[128];
  // The widths add up to 68 characters, well inside the buffer. They are minimum widths: a value
  // wider than its column, such as a five-digit speed, would push all later fields to the right.
  std::snprintf(buf, sizeof buf, "%7d%7d%5d%5d%7d%3d%7d%4d%4d%6d%6d%3d%4d", up, down, bay, 0,
                length, lanes, model, 0, speed, flow, flow, type, 0);
  return buf;
}

// The second line of an end-of-file message: the name padded with blanks to 20 characters, so
// "network.dat" gets nine. The argument is compared as log text, so it must be spelled as the log
// spells it, whatever the file on disk is called.
std::string eof_line(const char* name) {
  std::string s(name);
  // This would also cut a name longer than 20 characters.
  s.resize(20, ' ');
  return free_line(s);
}

// Some rows need a second edit to reach their check. HovStartTimes makes link 1 type 8, because
// vehicle type 3 without such a lane would already stop the run with the lines of
// HighOccupancyWithoutLanes. LoadingWeights first rewrites the zone's header in "origin.dat", then
// gives its one link the weight 0.5, so the sum misses 1.0.
std::vector<FatalCase> cases() {
  const std::string eof = free_line("Error! End-of-file while reading");
  return {
      {"EmptyNetwork", {{"network.dat", 0, ""}}, {eof, eof_line("network.dat")}},
      {"EmptyTruckTable", {{"GradeLengthPCE.dat", 0, ""}}, {eof, eof_line("GradeLenghPCE.dat")}},
      {"NoShortestPath",
       {{"network.dat", 1, "2 6 10 0 0"}},
       {"INPUT ERROR: ", "The number of shortest paths to be solved must be",
        "at least 1. Check the first record, fourth field", "in network.dat input file"}},
      {"SuperZoneFlag",
       {{"network.dat", 1, "2 6 10 2 2"}},
       {"INPUT ERROR: ", "The Super Zone Aggregation Flag must be either",
        "0 or 1. Check the first record, fifth field", "in network.dat input file"}},
      {"SuperZoneFileMissing",
       {{"network.dat", 1, "2 6 10 2 1"}},
       {"Error when opening SuperZone.dat"}},
      {"NothingToLoad",
       {{"demand.dat", 1, "2 0.0"}},
       {"INPUT ERROR : ", "Total number of vehicles to be loaded is zero",
        "Please check the following files depending on", "the demand generation mode", "demand.dat",
        "vehicle.dat", "bus.dat"}},
      {"PathIndexMode",
       {{"scenario.dat", 1, "0.2 1.0 12345 2 0"}},
       {"INPUT ERROR : scenario data file", "Path index is out of the possible range",
        "the value should be either 0 or 1"}},
      {"PathSearchPeriods",
       {{"scenario.dat", 4, "10 10"}},
       {"INPUT ERROR : scenario.dat ", "The number of simulation intervals for",
        "calculating the K-shortest paths is less than", "that for updating then K-shortest paths.",
        "The calculation interval must be greater than", "the updating interval"}},
      {"StatisticsAfterHorizon",
       {{"scenario.dat", 5, "30 40"}},
       {"Simulation period is shorter than start time", "For collecting statistics",
        "Please correct"}},
      {"NoVehicleType",
       {{"scenario.dat", 6, "0"}},
       {"Input Error: scenario.dat", "The number of vehicles to be used in the network",
        "must be at least 1", free_line(0, "   vehicle types is specified")}},
      {"ClassFractionSum",
       {{"scenario.dat", 7, "    1    0 1.000  1 0.999 0.000 0.000 0.000 0.000"}},
       {"Error! scenario.dat",
        free_line("The MUC Fractions for vehicle type", 1, " do not sum up to 1.0")}},
      {"DemandFractionSum",
       {{"scenario.dat", 7, "    1    0 0.900  1 1.000 0.000 0.000 0.000 0.000"}},
       {"Error! scenario.dat", "The specified fractions for demand.dat do not sum up to 1.0",
        "Check the demand generation flag and corresponding   demand fractions"}},
      {"HighOccupancyWithoutLanes",
       {{"scenario.dat", 6, "2"},
        {"scenario.dat", 8, "    3    1 0.000  0 0.000 0.000 0.000 0.000 0.000"}},
       {"INPUT ERROR : Found scenario.dat with HOV",
        "vehicles, but no HOV/HOT lanes are specified in", "network.dat",
        "check the link identification for all links", "the ID for HOT lanes is 6 or 9",
        "the ID for HOV lanes is 8 or 10"}},
      {"UnreadableLink",
       {{"network.dat", 8, "      1     10    0    0   13x0  2      1   0  30  1800  1800  3   0"}},
       {free_line("error in reading link No. ", 1, ":from", 1, "to", 10)}},
      {"NoLanes",
       {{"network.dat", 9, link_record(10, 20, 0, 5280, 0, 1, 45, 1800, 3)}},
       {"Error in network.dat", free_line("Number of lanes of link ", 10, 20, "is 0"),
        fixed_line(FixedLayout("('Check Saturation Flow for link #',I4)"), 2)}},
      {"FlowModelBeyondFile",
       {{"network.dat", 8, link_record(1, 10, 0, 1320, 2, 3, 30, 1800, 3)}},
       {"Error in specifying the traffic flow model number", free_line("for link:", 1),
        free_line("Upstream Node:", 1), free_line("Downstream Node:", 10),
        "The associated traffic model number in network.dat",
        free_line("for the above link is:", int8_t{3}),
        "It cannot be greater than the total number of",
        "traffic models specified in TrafficFlowModel.dat", free_line("which is:", 1)}},
      {"BayLanes",
       {{"network.dat", 8, link_record(1, 10, 5, 1320, 2, 1, 30, 1800, 3)}},
       {"INPUT ERROR : network.dat file", free_line("check the bay index for link number", 1),
        "the value should be between 0 and 4", free_line("the value entered is", 5)}},
      {"LinkType",
       {{"network.dat", 8, link_record(1, 10, 0, 1320, 2, 1, 30, 1800, 11)}},
       {"", "INPUT ERROR in network.dat",
        free_line("check the link identification for link number", 1),
        free_line("upstream node:", 1), free_line("downstream node:", 10),
        "the value must be between 1 and 10", ""}},
      {"LinkToUnlistedNode",
       {{"network.dat", 8, link_record(77, 10, 0, 1320, 2, 1, 30, 1800, 3)}},
       {"INPUT ERROR : network.dat file", free_line("link number", 1, ":from", 77, "to", 10),
        "names a node that is not in the node records"}},
      {"NodeNumberOfVirtualNode",
       {{"network.dat", 2, "900001 1"}},
       {"INPUT ERROR : network.dat file", free_line("node record", 1, "node number", 900001),
        "the number is taken by a virtual zone node"}},
      {"NodeListedTwice",
       {{"network.dat", 3, "1 1"}},
       {"INPUT ERROR : network.dat file",
        free_line("node number", 1, "is given in node records", 1, "and", 2)}},
      {"MaxDensityMismatch",
       {{"MaxDensity.dat", 0, "1 10 200\n10 30 200\n"}},
       {"Error in reading MaxDensity.dat", free_line("Link: %d, Node %d -> Node %d", 2, 10, 30),
        "does not match network.dat"}},
      {"FewerDestinationRecords",
       {{"destination.dat", 0, "    1    1     10\n"}},
       {"Error when reading destination.dat", "More zones are specified in network.dat than in",
        "destination.dat"}},
      {"ZoneWithoutDestination",
       {{"destination.dat", 2, "    2    0"}},
       {"Error in reading destination.dat", "Each zone needs to have at least one dest",
        free_line("Please check zone", 2)}},
      {"ZoneTwice",
       {{"destination.dat", 2, "    1    1     40"}},
       {"Error when reading destination.dat", "Same zone number is specified twice",
        free_line("on lines", 1, " and", 2), "Check destination.dat for duplication",
        "of zone numbers"}},
      {"UnknownDestinationNode",
       {{"destination.dat", 2, "    2    1     77"}},
       {"Error when reading destination.dat", free_line("The destination node:", 77),
        free_line("for zone:", 2, " does not exist"),
        "Check network.dat for the list of existing nodes"}},
      {"OriginZoneNumbering",
       {{"origin.dat", 3, "3 1 0"}},
       {"Error in origin.dat", "Incorrect number of generation links for", free_line("zone", 1)}},
      {"MissingGenerationLink",
       {{"origin.dat", 4, "50 20 1.0"}},
       {"Error in origin.dat", free_line("Link", 50, "  ->", 20, "   does not exit for zone", 2),
        "If the link does in fact exist in network.dat, then check if the number of",
        "generation links is mis-specified for any of the zones"}},
      {"LoadingWeights",
       {{"origin.dat", 1, "1 1 1"}, {"origin.dat", 2, "1 10 0.5"}},
       {"Error in origin.dat", free_line("The sum of loading weights in zone", 1, "is not 1.0")}},
      {"OriginRecordUnreadable", {{"origin.dat", 2, "1 x 1.0"}}, {"Error when reading origin.dat"}},
      {"DemandStartTimes",
       {{"demand.dat", 2, "0.0 10.0 10.0"}},
       {"INPUT ERROR : demand data file",
        free_line("check the start of the", 2, "th demand interval"),
        free_line("and the", 3, "th interval.")}},
      // A truck or HOV table of its own is checked as the main one is.
      {"TruckStartTimes",
       {{"scenario.dat", 6, "2"},
        {"scenario.dat", 8, "    2    1 0.000  0"},
        {"demand_truck.dat", 0,
         "1 1.0\n5.0 5.0\nStart\n    0.0000    1.0000\n    1.0000    0.0000\n"}},
       {"INPUT ERROR : demand data file demand_truck.dat",
        free_line("check the start of the", 1, "th demand interval"),
        free_line("and the", 2, "th interval.")}},
      {"HovStartTimes",
       {{"network.dat", 8, link_record(1, 10, 0, 1320, 2, 1, 30, 1800, 8)},  // an HOV lane
        {"scenario.dat", 6, "2"},
        {"scenario.dat", 8, "    3    1 0.000  0"},
        {"demand_HOV.dat", 0,
         "2 1.0\n0.0 5.0 4.0\nStart\n    0.0000    1.0000\n    1.0000    0.0000\n"
         "Start\n    0.0000    1.0000\n    1.0000    0.0000\n"}},
       {"INPUT ERROR : demand data file demand_HOV.dat",
        free_line("check the start of the", 2, "th demand interval"),
        free_line("and the", 3, "th interval.")}},
      {"DemandRow",
       {{"demand.dat", 5, "   60.0000       x.0"}},
       {"Error when reading demand.dat", "Fewer zones are specified in network.dat than",
        "Provided for in demand.dat"}},
      {"FlowModelType",
       {{"TrafficFlowModel.dat", 2, "1 3"}},
       {"Error in Traffic Flow Model Type", "Currenlty, only two types are supported",
        "Please see user's manual for details"}},
      // "LinkVolume.dat" is written at the period of "OutFlow.dat", also with
      // that series switched off.
      {"LinkVolumePeriod",
       {{"output_option.dat", 10, "0 0"}},
       {"INPUT ERROR : output_option.dat", free_line("the output period of record", 10, "is", 0),
        "it must be at least 1"}},
  };
}

class InputFatal : public ::testing::TestWithParam<FatalCase> {};

// The fixture catches the stop, keeps it in `stopped` and flushes the units before returning, so
// the log can be read back from disk here.
TEST_P(InputFatal, WritesItsLinesAndStops) {
  const FatalCase& c = GetParam();
  // Constructing this copies the example's ".dat" files into the run's own directory, so the edits
  // never touch the example itself.
  InputRun run;
  for (const Edit& e : c.edits) {
    if (e.line == 0)
      run.t.dir.write(e.file, e.text);
    else
      run.set_line(e.file, e.line, e.text);
  }
  // False means that the reader threw RunStopped; input that is read to its end returns true and
  // fails the row.
  EXPECT_FALSE(run.run());
  ASSERT_TRUE(run.stopped.has_value());
  // Whole lists are compared, so an extra, missing or reordered line fails as surely as a changed
  // word.
  EXPECT_EQ(run.error_log(), c.log);
}

// The generator replaces GoogleTest's default numbering with the row's name, so a failing fault
// can be recognised, or selected by a filter, without counting rows.
INSTANTIATE_TEST_SUITE_P(Faults, InputFatal, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mervalton::testing
