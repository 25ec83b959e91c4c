// Whole iterations of the four classes with the path search replaced by a
// stand-in that only records its calls, on labels planted beforehand: what
// each class searches, reads, reports, holds open and stops on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_stop.h"
#include "model/call_trace.h"
#include "pathflow_fixture.h"

namespace mervalton::testing {
namespace {

void recorded_search(Model& m, int32_t mode) {
  note_call(m, "search", mode, m.CURDEST);
}

struct Binding {
  const AssignmentClass* cls;
  int32_t mode;
  const char* file;
  const char* phase;
  bool stops;
  bool skips_empty;
  const char* work_path_message;
};

const std::vector<Binding> kBindings = {
    {&assignment_class(kUELOV), 3, "RPUELOV.dat", " in UE assignment", false, true,
     " allocate tmpuepath error - insufficient memory"},
    {&assignment_class(kSOLOV), 2, "RPSOLOV.dat", " in SO assignment", false, false,
     " allocate tmpsopath error - insufficient memory"},
    {&assignment_class(kUEHOV), 3, "RPUEHOV.dat", " in UE assignment", true, false,
     " allocate tmpuepath error - insufficient memory"},
    {&assignment_class(kSOHOV), 2, "RPSOHOV.dat", " in SO assignment", false, false,
     " allocate tmpsopath error - insufficient memory"},
};

// Zone 1's cell holds no vehicle of the class; its cheapest label at the
// class's occupancy leads nowhere, while the other occupancy has path A.
TEST(PathFlowIteration, EachClassSearchesReadsReportsAndStopsAsItsOwn) {
  for (const Binding& b : kBindings) {
    SCOPED_TRACE(b.file);
    PathFlowNet n(2);
    Model& m = n.mm;
    m.trace_calls = true;
    n.dir.write(b.file, "kept\n");
    n.cells(b.cls->id, {});
    n.plant({6, 1}, 1, 5.0f, 1, b.cls->ioc);
    n.plant(kPathA, 1, 4.0f, 1, 3 - b.cls->ioc);
    bool stopped = false;
    try {
      pathflow_iteration(m, *b.cls, recorded_search);
    } catch (const RunStopped& e) {
      stopped = true;
      EXPECT_TRUE(e.lines().empty());
    }
    EXPECT_EQ(stopped, b.stops);
    EXPECT_EQ(m.call_trace, std::vector<std::string>{"search(" + std::to_string(b.mode) + ",1)"});
    EXPECT_EQ(n.console->written,
              std::vector<std::string>{" TDSP calculation & vehicle assignment for destination:" +
                                       std::string(11, ' ') + "1"});
    const std::vector<std::string> warned = {b.phase, "origin   1 destination   1 time   1",
                                             " has no MUC path"};
    EXPECT_EQ(n.warnings(), b.skips_empty ? std::vector<std::string>{} : warned);
    // The policy file is held open without a byte written; the stop writes
    // nothing to the error log.
    EXPECT_EQ(m.units.is_open(b.cls->pathflow.unit), stopped);
    m.units.close(b.cls->pathflow.unit);
    EXPECT_EQ(n.dir.read(b.file), "kept\n");
    EXPECT_TRUE(n.error_log().empty());
  }
}

TEST(PathFlowIteration, AWorkPathThatCannotBeMadeStopsWithItsLine) {
  for (const Binding& b : kBindings) {
    PathFlowNet n(1);
    n.record_allocations(b.cls->work_path_name);
    EXPECT_THROW(pathflow_iteration(n.mm, *b.cls, recorded_search), RunStopped);
    EXPECT_EQ(n.error_log(), std::vector<std::string>{b.work_path_message});
  }
}

TEST(PathFlowIteration, AnAbsentClassReturnsAtOnce) {
  PathFlowNet n(1);
  n.mm.trace_calls = true;
  n.mm.ODT_NUM_VEH_SOHOV.deallocate();
  n.mm.TOTVIOLATION = 3.0f;
  pathflow_iteration(n.mm, assignment_class(kSOHOV), recorded_search);
  EXPECT_TRUE(n.mm.call_trace.empty());
  EXPECT_TRUE(n.console->written.empty());
  EXPECT_FALSE(n.dir.exists("RPSOHOV.dat"));
  EXPECT_EQ(n.mm.TOTVIOLATION, 3.0f);
}

// One cell with two low- and two high-occupancy equilibrium vehicles, all
// on path B; the labels of low occupancy lead over B, those of high
// occupancy over A. ITERATION 0, which the driver never assigns in, gives
// a step of 1: every vehicle moves.
TEST(PathFlowIteration, EachOccupancyMovesOntoItsOwnLabelsAndTheViolationAddsUp) {
  PathFlowNet n(4);
  Model& m = n.mm;
  m.ITERATION = 0;
  for (int32_t v = 1; v <= 4; ++v) n.give(v, kPathB);
  n.cells(kUELOV, {{{1, 1, 1}, {1, 2}}});
  n.cells(kUEHOV, {{{1, 1, 1}, {3, 4}}});
  n.plant(kPathB, 1, 9.0f, 1, 1);
  n.plant(kPathA, 1, 5.0f, 1, 2);
  pathflow_iteration(m, assignment_class(kUELOV), recorded_search);
  pathflow_iteration(m, assignment_class(kUEHOV), recorded_search);
  EXPECT_EQ(m.VHCATT_ARRAY(1).NODESUM, 12);
  EXPECT_EQ(m.VHCATT_ARRAY(2).NODESUM, 12);
  EXPECT_EQ(m.VHCATT_ARRAY(3).NODESUM, 11);
  EXPECT_EQ(m.XPAR(4), 0.2f);
  // The high-occupancy cell's 2 vehicles leave B for A: 2 + 2.
  EXPECT_EQ(m.TOTVIOLATION, 4.0f);
  // Both files exist afterwards, empty.
  EXPECT_EQ(n.dir.read("RPUELOV.dat"), "");
  EXPECT_EQ(n.dir.read("RPUEHOV.dat"), "");
}

}  // namespace
}  // namespace mervalton::testing
