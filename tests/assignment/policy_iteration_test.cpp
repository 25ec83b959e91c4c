// Whole calls of the four routing-policy members with the path search and
// the policy writer replaced by stand-ins that record their calls, on one
// planted fixture: what each member searches, reads, changes, opens and
// hands the writer, where it stops, and its work storage's failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_stop.h"
#include "model/call_trace.h"
#include "policy_fixture.h"

namespace mervalton::testing {
namespace {

void recorded_search(Model& m, int32_t mode) {
  note_call(m, "search", mode, m.CURDEST);
}

// What the writer found when it was called.
struct WriterSaw {
  int unit = 0;  // set by the test: the member's unit
  std::string open_on;
  int64_t testpath_size = 0;
  bool testpath_clear = false;
};
WriterSaw saw;

void recorded_writer(Model& m, int member, FArray<int32_t, 1>& testpath) {
  note_call(m, "writer", static_cast<int32_t>(member));
  const UnitFile* f = m.units.find(saw.unit);
  saw.open_on = f ? f->name() : "";
  saw.testpath_size = testpath.size();
  saw.testpath_clear = true;
  for (int64_t i = 1; i <= testpath.size(); ++i) saw.testpath_clear &= testpath(i) == 0;
}

struct Binding {
  const AssignmentClass* member;
  int32_t mode;
  int32_t ioc;
  const char* file;
  int unit;
  int id;
};

const std::vector<Binding> kBindings = {
    {&assignment_class(kUELOV), 3, 1, "RPUELOV.dat", 158, kUELOV},
    {&assignment_class(kSOHOV), 2, 2, "RPSOHOV.dat", 159, kSOHOV},
    {&assignment_class(kUEHOV), 3, 2, "RPUEHOV.dat", 159, kUEHOV},
    {&assignment_class(kSOLOV), 2, 1, "RPSOLOV.dat", 158, kSOLOV},
};

// Every class's cell (1, 1, 1) holds 4 vehicles on path B, entry 1 of
// both pools; each class's cumulative probabilities read 0.25 before.
void seed_all(PolicyNet& n) {
  n.pool_path(1, kPathB);
  n.pool_path(2, kPathB);
  for (int c = 0; c < 4; ++c) {
    n.vehicles(c, 4);
    n.entry(c, 1, 1, 1.0f, 4);
    (n.mm.*assignment_class(c).policy.accuprob).fill(0.25f);
  }
}

TEST(PolicyIteration, EachMemberSearchesReadsAndChangesOnlyItsOwn) {
  for (const Binding& b : kBindings) {
    SCOPED_TRACE(b.file);
    PolicyNet n;
    Model& m = n.mm;
    m.trace_calls = true;
    seed_all(n);
    // Path A is the cheapest at the member's occupancy, B at the other.
    n.plant(kPathA, 1, 5.0f, 1, b.ioc);
    n.plant(kPathB, 1, 5.0f, 1, 3 - b.ioc);
    saw = WriterSaw{};
    saw.unit = b.unit;
    policy_iteration(m, *b.member, recorded_search, recorded_writer);

    EXPECT_EQ(m.call_trace,
              (std::vector<std::string>{"search(" + std::to_string(b.mode) + ",1)",
                                        "writer(" + std::to_string(static_cast<int>(b.id)) + ")"}));
    EXPECT_EQ(saw.open_on, b.file);
    EXPECT_EQ(saw.testpath_size, 1000);
    EXPECT_TRUE(saw.testpath_clear);
    EXPECT_FALSE(m.units.is_open(b.unit));
    EXPECT_TRUE(n.dir.exists(b.file));
    // Step 1/2 with 4 vehicles: 2 stay on B, 2 go to A; 2 + 2 of violation.
    for (int c = 0; c < 4; ++c) {
      SCOPED_TRACE(c);
      if (c == b.member->id) {
        EXPECT_EQ(n.entries(c), (std::vector<std::pair<int32_t, float>>{{2, 0.5f}, {2, 0.5f}}));
        EXPECT_EQ(n.cumulative(c, 4), (std::vector<float>{0.5f, 1.0f, 0.0f, 0.0f}));
        EXPECT_EQ(n.slot_of(c, 2), 2);
      } else {
        EXPECT_EQ(n.entries(c), (std::vector<std::pair<int32_t, float>>{{4, 1.0f}}));
        EXPECT_EQ(n.cumulative(c, 1), std::vector<float>{0.25f});
      }
    }
    EXPECT_EQ(n.pool_count(b.ioc), 2);
    EXPECT_EQ(n.pool_count(3 - b.ioc), 1);
    EXPECT_EQ(m.TOTVIOLATION, 4.0f);
    EXPECT_TRUE(n.console->written.empty());
    EXPECT_TRUE(n.warnings().empty());
  }
}

// Two destinations: 1 the node 5, 2 the node 3. The search stand-in
// leaves only the labels of the destination it is called for, as the
// search does in its one destination slot: to 5 path A, to 3 the path
// 6, 1, 2, 3 (sum 12). Each cell is traced right after its own
// destination's search, so each gains the path of its own destination,
// in its own pair's pool, and nothing is left without a path.
PolicyNet* two_dest_net = nullptr;
void search_current_destination(Model& m, int32_t) {
  m.PATHPOINTEROUT1.fill(0);
  m.PATHPOINTEROUT4.fill(0);
  for (auto* a : {&m.PATHPOINTEROUT2, &m.PATHPOINTEROUT3}) a->fill(0);
  m.LABELOUTCOST.fill(3000000.0f);
  if (m.CURDEST == 1)
    two_dest_net->plant(kPathA, 1, 5.0f);
  else
    two_dest_net->plant({6, 1, 2, 3}, 1, 5.0f);
}

TEST(PolicyIteration, EachDestinationsCellsReadTheSearchOfTheirDestination) {
  PolicyNet n;
  Model& m = n.mm;
  two_dest_net = &n;
  m.NOOFDEST = 2;
  m.DESTINATION.deallocate();
  m.DESTINATION.allocate(2);
  m.DESTINATION(1) = 5;
  m.DESTINATION(2) = 3;
  const PolicyTables& c = assignment_class(kUELOV).policy;
  (m.*c.path).deallocate();
  (m.*c.path).allocate(2, 2, 1, 4);
  (m.*c.policy).deallocate();
  (m.*c.policy).allocate(2, 2, 1, 4);
  (m.*c.nxz).deallocate();
  (m.*c.nxz).allocate(2, 2, 1);
  (m.*c.num).deallocate();
  (m.*c.num).allocate(2, 2, 1);
  (m.*c.accuprob).deallocate();
  (m.*c.accuprob).allocate(2, 2, 1, 4);
  const MucPool& pool = *muc_pool(1);
  (m.*pool.num).deallocate();
  (m.*pool.num).allocate(2, 2);
  (m.*pool.att).deallocate();
  (m.*pool.att).allocate(2, 2, 10);
  (m.*pool.array).deallocate();
  (m.*pool.array).allocate(2, 2, 10);
  // Entry 1 of each cell on the pair's other path, 4 vehicles each.
  const std::vector<std::vector<int32_t>> seeded = {kPathB, {6, 1, 3}};
  for (int32_t d = 1; d <= 2; ++d) {
    const std::vector<int32_t>& p = seeded[static_cast<size_t>(d - 1)];
    ASSERT_EQ(mucpool_add(m, 1, 1, d, p.data(), static_cast<int32_t>(p.size()), sum_of(p)), 1);
    (m.*c.num)(1, d, 1) = 1;
    (m.*c.nxz)(1, d, 1) = 4;
    (m.*c.path)(1, d, 1, 1) = 1;
    (m.*c.policy)(1, d, 1, 1) = POLICYENTRY{static_cast<int32_t>(p.size()), sum_of(p), 1.0f, 4};
  }
  policy_iteration(m, assignment_class(kUELOV), search_current_destination,
                   [](Model&, int, FArray<int32_t, 1>&) {});
  two_dest_net = nullptr;
  EXPECT_TRUE(n.warnings().empty());
  // Step 1/2 of 4 vehicles: 2 and 2, half the probability each.
  const std::vector<int32_t> sums = {kSumA, 6 + 1 + 2 + 3};
  const std::vector<std::vector<int32_t>> gained = {kPathA, {6, 1, 2, 3}};
  for (int32_t d = 1; d <= 2; ++d) {
    SCOPED_TRACE(d);
    ASSERT_EQ((m.*c.num)(1, d, 1), 2);
    const POLICYENTRY& e = (m.*c.policy)(1, d, 1, 2);
    EXPECT_EQ(e.NODESUM, sums[static_cast<size_t>(d - 1)]);
    EXPECT_EQ(e.NUMVEH, 2);
    EXPECT_EQ(e.PROB, 0.5f);
    EXPECT_EQ((m.*c.policy)(1, d, 1, 1).NUMVEH, 2);
    EXPECT_EQ((m.*pool.num)(1, d), 2);
    const FArray<int32_t, 1>& nodes = (m.*pool.array)(1, d, 2).P;
    EXPECT_EQ(std::vector<int32_t>(nodes.data(), nodes.data() + nodes.size()),
              gained[static_cast<size_t>(d - 1)]);
    EXPECT_EQ((m.*c.accuprob)(1, d, 1, 2), 1.0f);
  }
  EXPECT_EQ(m.TOTVIOLATION, 8.0f);
}

// Cell (1, 1, 1) holds no vehicle and its cheapest label leads nowhere.
// The high-occupancy equilibrium member ends the program there, with
// nothing on the error log, before its file is written; the others go on.
TEST(PolicyIteration, AnUntraceableCellStopsOnlyTheHighOccupancyEquilibriumMember) {
  for (const Binding& b : kBindings) {
    SCOPED_TRACE(b.file);
    PolicyNet n;
    Model& m = n.mm;
    m.trace_calls = true;
    n.dir.write(b.file, "kept\n");
    n.pool_path(b.ioc, kPathB);
    n.entry(b.member->id, 1, 1, 1.0f, 0);
    n.plant({6, 1}, 1, 5.0f, 1, b.ioc);
    bool stopped = false;
    try {
      policy_iteration(m, *b.member, recorded_search, recorded_writer);
    } catch (const RunStopped& e) {
      stopped = true;
      EXPECT_TRUE(e.lines().empty());
    }
    EXPECT_EQ(stopped, b.member->stop_on_untraceable);
    std::vector<std::string> calls = {"search(" + std::to_string(b.mode) + ",1)"};
    if (!stopped) calls.push_back("writer(" + std::to_string(static_cast<int>(b.id)) + ")");
    EXPECT_EQ(m.call_trace, calls);
    const bool ue = b.mode == 3;
    EXPECT_EQ(n.warnings(), (std::vector<std::string>{
                                ue ? " in UE assignment" : " in SO assignment",
                                "origin   1 destination   1 time   1", " has no MUC path"}));
    EXPECT_EQ(n.cumulative(b.member->id, 1), std::vector<float>{1.0f * !stopped});
    EXPECT_EQ(m.units.is_open(b.unit), stopped);
    m.units.close(b.unit);
    EXPECT_EQ(n.dir.read(b.file), "kept\n");
    EXPECT_TRUE(n.error_log().empty());
  }
}

TEST(PolicyIteration, WorkStorageIsMadeInOrderAndAFailureStopsWithTheMembersLine) {
  const std::vector<std::string> arrays = {"AUX", "AUXPROB", "TESTPATH", ""};
  struct Failure {
    const char* line;
    bool log;  // else the console
  };
  const std::string aux = " allocate aux error - insufficient memory";
  const std::string auxprob = " allocate auxprob error - insufficient memory";
  const std::string testpath = " allocate testpath error - insufficient memory";
  const std::string ue = " allocate tmpuepath error - insufficient memory";
  const std::string so = " allocate tmpsopath error - insufficient memory";
  const std::string console_aux = " allocate aux error";
  const std::vector<std::vector<std::pair<std::string, bool>>> lines = {
      {{aux, true}, {auxprob, true}, {testpath, true}, {ue, true}},
      {{console_aux, false}, {console_aux, false}, {testpath, true}, {so, true}},
      {{console_aux, false}, {console_aux, false}, {testpath, true}, {ue, true}},
      {{aux, true}, {auxprob, false}, {testpath, true}, {so, true}},
  };
  for (size_t i = 0; i < kBindings.size(); ++i) {
    const AssignmentClass& k = *kBindings[i].member;
    SCOPED_TRACE(k.file);
    {
      // In order, before the first search; nothing else is made here.
      PolicyNet n;
      n.mm.trace_calls = true;
      n.plant(kPathA, 1, 5.0f, 1, k.ioc);
      n.pool_path(k.ioc, kPathA);
      n.record_allocations();
      policy_iteration(n.mm, k, recorded_search, recorded_writer);
      EXPECT_EQ(n.made, (std::vector<std::string>{"AUX", "AUXPROB", "TESTPATH", k.work_path_name}));
    }
    for (size_t a = 0; a < arrays.size(); ++a) {
      const std::string name = arrays[a].empty() ? k.work_path_name : arrays[a];
      SCOPED_TRACE(name);
      PolicyNet n;
      n.mm.trace_calls = true;
      n.record_allocations(name);
      EXPECT_THROW(policy_iteration(n.mm, k, recorded_search, recorded_writer), RunStopped);
      EXPECT_TRUE(n.mm.call_trace.empty());
      const auto& [line, log] = lines[i][a];
      EXPECT_EQ(n.error_log(), log ? std::vector<std::string>{line} : std::vector<std::string>{});
      EXPECT_EQ(n.console->written,
                log ? std::vector<std::string>{} : std::vector<std::string>{line});
    }
  }
}

// A new pool path whose node vector cannot be made: the occupancy's line
// on the error log, the pause, then the end of the program, as the path
// has nowhere to go.
TEST(PolicyIteration, ANewPoolPathThatCannotBeMadeStopsAfterItsLineAndThePause) {
  for (const Binding& b : kBindings) {
    SCOPED_TRACE(b.file);
    PolicyNet n;
    n.pool_path(b.ioc, kPathB);
    n.entry(b.member->id, 1, 1, 1.0f, 0);
    n.plant(kPathA, 1, 5.0f, 1, b.ioc);
    n.record_allocations(b.ioc == 1 ? "MUCPATH_LOV_ARRAY.P" : "MUCPATH_HOV_ARRAY.P");
    EXPECT_THROW(policy_iteration(n.mm, *b.member, recorded_search, recorded_writer), RunStopped);
    EXPECT_EQ(n.error_log(), std::vector<std::string>{
                                 b.ioc == 1 ? " allocate P() in mucpath_lov_array vector, error"
                                            : " allocate P() in mucpath_hov_array vector, error"});
    EXPECT_EQ(n.console->written, std::vector<std::string>{" Press Enter to continue"});
    EXPECT_EQ(n.pool_count(b.ioc), 1);
  }
}

TEST(PolicyIteration, AMemberWithoutTablesReturnsAtOnce) {
  for (const Binding& b : kBindings) {
    SCOPED_TRACE(b.file);
    PolicyNet n;
    n.mm.trace_calls = true;
    (n.mm.*assignment_class(b.member->id).policy.nxz).deallocate();
    policy_iteration(n.mm, *b.member, recorded_search, recorded_writer);
    EXPECT_TRUE(n.mm.call_trace.empty());
    EXPECT_FALSE(n.dir.exists(b.file));
  }
}

// Zone 2 has no generation link and zone 1's count reads negative: both
// cells keep their entries, and their cumulative probabilities are 0
// after the call. With no destination nothing is searched, and the
// policies still go to the writer.
TEST(PolicyIteration, SkippedCellsAndNoDestinationLeaveTheCumulativeAtZero) {
  for (const Binding& b : kBindings) {
    SCOPED_TRACE(b.file);
    for (int32_t dests : {1, 0}) {
      PolicyNet n;
      Model& m = n.mm;
      m.trace_calls = true;
      m.NOOFDEST = dests;
      const int c = b.member->id;
      n.pool_path(b.ioc, kPathB);
      n.pool_path(b.ioc, kPathB, 2);
      n.entry(c, 1, 1, 1.0f, 4, 1, 1);
      n.entry(c, 1, 1, 1.0f, 4, 1, 2);
      (m.*assignment_class(c).policy.num)(1, 1, 1) = -1;
      (m.*assignment_class(c).policy.accuprob).fill(0.25f);
      n.plant(kPathA, 1, 5.0f, 1, b.ioc);
      policy_iteration(m, *b.member, recorded_search, recorded_writer);
      std::vector<std::string> calls;
      if (dests) calls.push_back("search(" + std::to_string(b.mode) + ",1)");
      calls.push_back("writer(" + std::to_string(static_cast<int>(b.id)) + ")");
      EXPECT_EQ(m.call_trace, calls);
      for (int32_t z : {1, 2}) {
        EXPECT_EQ(n.at(c, 1, 1, z).NUMVEH, 4);
        EXPECT_EQ(n.at(c, 1, 1, z).PROB, 1.0f);
        EXPECT_EQ(n.cumulative(c, 1, 1, z), std::vector<float>{0.0f});
      }
      EXPECT_EQ(n.count(c, 1, 1), -1);
      EXPECT_EQ(n.pool_count(b.ioc), 1);
      EXPECT_EQ(m.TOTVIOLATION, 0.0f);
    }
  }
}

// The work storage goes in its order; a release that finds nothing stops
// the run with the member's console line and nothing on the error log.
TEST(PolicyIteration, ReleasingTheWorkStorage) {
  struct Case {
    const AssignmentClass* member;
    std::string aux_line, auxprob_line;
  };
  const std::vector<Case> cases = {
      {&assignment_class(kUELOV), " deallocate aux error", " deallocate auxprob error"},
      {&assignment_class(kSOHOV), " del aux error", " deallocate auxprob error"},
      {&assignment_class(kUEHOV), " deallocate aux error", " deallocate auxprob error"},
      {&assignment_class(kSOLOV), " del aux error", " deall auxprob error"},
  };
  for (const Case& c : cases) {
    for (int missing : {0, 1, 2}) {  // none, AUX, AUXPROB
      SCOPED_TRACE(c.aux_line + " " + std::to_string(missing));
      AssignmentModel t;
      PolicyCall call;
      FArray<float, 1>& aux = call.aux;
      FArray<float, 1>& auxprob = call.auxprob;
      FArray<int32_t, 1>& testpath = call.testpath;
      FArray<int32_t, 1>& tracepath = call.path;
      if (missing != 1) aux.allocate(4);
      if (missing != 2) auxprob.allocate(4);
      testpath.allocate(1000);
      tracepath.allocate(1000);
      const std::vector<std::string> expected =
          missing == 0 ? std::vector<std::string>{}
                       : std::vector<std::string>{missing == 1 ? c.aux_line : c.auxprob_line};
      try {
        release_policy_call(t.m(), *c.member, call);
        EXPECT_EQ(missing, 0) << "no stop";
        for (bool held :
             {aux.allocated(), auxprob.allocated(), testpath.allocated(), tracepath.allocated()})
          EXPECT_FALSE(held);
      } catch (const RunStopped& e) {
        EXPECT_EQ(e.lines(), expected);
        // Nothing after the failed release is touched.
        EXPECT_EQ(auxprob.allocated(), missing == 1);
        EXPECT_TRUE(testpath.allocated());
        EXPECT_TRUE(tracepath.allocated());
      }
      EXPECT_EQ(t.console->written, expected);
      EXPECT_EQ(t.error_log(), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace mervalton::testing
