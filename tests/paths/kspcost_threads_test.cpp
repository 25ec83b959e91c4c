// The path computation on several threads against the same computation on
// one: seeded random networks with several destinations, both occupancy
// classes, K = 1 and 3, one and three path intervals (the sizing of
// predicted travel times), travel risk in a third of the cases. Every entry
// of the stored trees, the numbering and the connectivity marks must be
// the same bit for bit after a full computation, after a re-costing round
// on changed link times and after a second full computation, and so must
// the scalars the computation leaves; a stop in a later destination names
// the same destination as one thread does.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "ksp_random_networks.h"
#include "paths/destination_jobs.h"

namespace mervalton::testing {
namespace {

// A job of the path computation is given the Model read-only: every
// routine it runs takes a const Model&, besides its context and the rows
// of its own slot, so a routine that wrote a table of the Model in place
// of its context's (m.LABEL for c.LABEL) would not build. Each call here
// stops the build should one of them take the Model writable again.
static_assert(requires(const Model& m, KspContext& c, const SlotRows& rows) {
  KSPCOST_INIT(m, c);
  KSPCOST_CALCULATE(m, c);
  KSPCOST_CALCULATE_ZEB(m, c);
  integrate_into(m, c, rows);
  KSPCOST_PRIORITIES(m, c, rows);
  NETWORK_CHECK(m, rows, 1);
  search_slot(m, c, 0, 1, rows);
});

// A static run's storage (every destination in its own slot) on the
// network and tables of the seed; predicted travel times are in force, so
// the computation keeps the tables as filled here.
void build(Model& m, int seed, int32_t P, int32_t K) {
  std::mt19937 rng(static_cast<uint32_t>(seed * 104729 + P * 13 + K));
  const RandomNet net = random_net(rng, 14, 6);
  build_network(m, net.n, net.links);
  const int32_t D = static_cast<int32_t>(net.dests.size());
  set_static_run(m, K, D);
  m.PATHINTMINUTES = 2.0f;
  m.RISKFLAG = seed % 3 == 0 ? 1 : 0;
  m.VEH_TYPE(3) = 1;
  m.PREDICTFLAG = 1;
  m.PREDICT_NOOFINT = P;
  m.PREDICT_STEP = 0;
  // Networks this small would stay on one thread.
  m.ksp_labels_per_thread = 1;
  for (int32_t d = 1; d <= D; ++d) m.DESTINATION(d) = net.dests[static_cast<size_t>(d - 1)];
  ALLOCATE_KSP(m, 0);
  fill_tables(m, rng, seed % 2 == 0);
}

// New link times, penalties and prices, the same in both models.
void change_links(Model& m, int round) {
  for (int32_t b = 1; b <= m.NOOFARCS; ++b) {
    m.TTIMEOFBACKLINK(b) *= 1.0f + 0.25f * static_cast<float>((b + round) % 5);
    m.PENALTY(b, 1 + (b + round) % 11) += 0.5f;
    for (int32_t t = 1; t <= m.NOOFPATHINT; ++t) {
      m.COST(b, 1, 2, t) += 0.25f;
      m.TTIME(b, t) += 0.5f * static_cast<float>((b * t + round) % 3);
    }
  }
}

void expect_same_results(const Model& got, const Model& one) {
  const char* other = "one thread";
  expect_same(got.LABELOUT, one.LABELOUT, "LABELOUT", other);
  expect_same(got.LABELOUTCOST, one.LABELOUTCOST, "LABELOUTCOST", other);
  expect_same(got.PATHPOINTEROUT1, one.PATHPOINTEROUT1, "PATHPOINTEROUT1", other);
  expect_same(got.PATHPOINTEROUT2, one.PATHPOINTEROUT2, "PATHPOINTEROUT2", other);
  expect_same(got.PATHPOINTEROUT3, one.PATHPOINTEROUT3, "PATHPOINTEROUT3", other);
  expect_same(got.PATHPOINTEROUT4, one.PATHPOINTEROUT4, "PATHPOINTEROUT4", other);
  expect_same(got.LABELPOINTEROUT, one.LABELPOINTEROUT, "LABELPOINTEROUT", other);
  // The marks are each context's workspace, of the tree it numbered last;
  // the numbering lists, whose inverse they are, are compared whole.
  expect_same(got.PP, one.PP, "PP", other);
  expect_same(got.TOTALPRIORITY, one.TOTALPRIORITY, "TOTALPRIORITY", other);
  expect_same(got.CONNECTIVITY, one.CONNECTIVITY, "CONNECTIVITY", other);
  EXPECT_EQ(got.CURDESTSLOT, one.CURDESTSLOT);
  EXPECT_EQ(got.CURLT, one.CURLT);
  EXPECT_EQ(got.CURIOC, one.CURIOC);
  EXPECT_EQ(got.KSP_DESTNODE, one.KSP_DESTNODE);
  EXPECT_EQ(got.KSP_BIG, one.KSP_BIG);
  EXPECT_EQ(got.DEQUEHEAD, one.DEQUEHEAD);
  EXPECT_EQ(got.DEQUETAIL, one.DEQUETAIL);
  EXPECT_EQ(got.KSP_BACKLINK, one.KSP_BACKLINK);
  EXPECT_EQ(got.KSP_PENALTY, one.KSP_PENALTY);
  EXPECT_EQ(got.KSP_LINKTIME, one.KSP_LINKTIME);
}

// (seed, path intervals, K)
class PathComputationOnThreads : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(PathComputationOnThreads, LeavesEveryTableAsOneThreadDoes) {
  const auto [seed, P, K] = GetParam();
  PathTestModel serial;
  build(serial.m(), seed, P, K);
  // A re-costing round's pricing rebuilds what it found: here nothing.
  const auto no_pricing = [] {};
  Model& one = serial.m();
  KSPCOST_MAIN(one, 0);
  for (const int32_t threads : {2, 7}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    PathTestModel parallel;
    Model& m = parallel.m();
    build(m, seed, P, K);
    m.threads = threads;
    m.threads_asked = true;
    KSPCOST_MAIN(m, 0);
    expect_same_results(m, one);
    EXPECT_EQ(static_cast<int32_t>(m.ksp_contexts.size()) + 1, std::min(threads, m.NOOFDEST_KSP));
  }

  // The same on both sides from here: a re-costing round on changed link
  // times, then a second computation, whose resets start from what each
  // context's last search left; the threads as many as the default memory
  // bound allows.
  PathTestModel parallel;
  Model& m = parallel.m();
  build(m, seed, P, K);
  m.threads = 3;
  KSPCOST_MAIN(m, 0);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (Model* x : {&one, &m}) {
      change_links(*x, round);
      recost_round(*x, no_pricing);
    }
    expect_same_results(m, one);
    for (Model* x : {&one, &m}) {
      change_links(*x, round);
      x->SIMCLOCK = 60.0f * static_cast<float>(round);
      KSPCOST_MAIN(*x, 0);
    }
    expect_same_results(m, one);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PathComputationOnThreads,
                         ::testing::Combine(::testing::Range(1, 7), ::testing::Values(1, 3),
                                            ::testing::Values(1, 3)));

// The moves a search keeps only spare it forming a move again: without
// them (no memory for them) every table comes out the same.
TEST(PathComputationOnThreads, KeptMovesChangeNoTable) {
  for (const int seed : {1, 2, 3}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    PathTestModel kept, afresh;
    for (PathTestModel* x : {&kept, &afresh}) {
      build(x->m(), seed, 3, 3);
      x->m().threads = 1;
    }
    ASSERT_EQ(static_cast<int64_t>(kept.m().kept_moves.size()), kept_move_count(kept.m()));
    ASSERT_GT(kept.m().kept_moves.size(), 0u);
    std::vector<KspKeptMove>().swap(afresh.m().kept_moves);
    KSPCOST_MAIN(kept.m(), 0);
    KSPCOST_MAIN(afresh.m(), 0);
    expect_same_results(afresh.m(), kept.m());
  }
}

// Further threads whose workspace does not fit leave the computation to
// fewer threads, here to the first alone: the same tables.
TEST(PathComputationOnThreads, WorkspacesThatDoNotFitLeaveFewerThreads) {
  PathTestModel serial, parallel;
  build(serial.m(), 5, 3, 3);
  build(parallel.m(), 5, 3, 3);
  Model& m = parallel.m();
  m.threads = 4;
  m.threads_asked = true;
  m.fail_allocation = [](std::string_view name) { return name == "PATHPOINTER"; };
  KSPCOST_MAIN(serial.m(), 0);
  KSPCOST_MAIN(m, 0);
  EXPECT_TRUE(m.ksp_contexts.empty());
  expect_same_results(m, serial.m());
}

// Threads the system will not start leave the computation to those that
// started, each with a context of its own, and no context is kept that no
// thread can run in: the same tables.
TEST(PathComputationOnThreads, ThreadsThatCannotStartLeaveFewerThreads) {
  for (const int fails_from : {1, 3}) {
    SCOPED_TRACE("start " + std::to_string(fails_from) + " refused");
    PathTestModel serial, parallel;
    build(serial.m(), 5, 3, 3);
    build(parallel.m(), 5, 3, 3);
    Model& m = parallel.m();
    parallel.console->thread_start_fails_from = fails_from;
    m.threads = 6;
    m.threads_asked = true;
    KSPCOST_MAIN(serial.m(), 0);
    KSPCOST_MAIN(m, 0);
    ASSERT_TRUE(m.pool);
    EXPECT_EQ(m.pool->workers(), fails_from - 1);
    EXPECT_EQ(m.ksp_contexts.size(), static_cast<size_t>(fails_from - 1));
    expect_same_results(m, serial.m());
  }
}

template <class A>
int64_t bytes(const A& a) {
  return a.size() * static_cast<int64_t>(sizeof(typename A::value_type));
}

int64_t context_bytes(const KspContext& c) {
  return bytes(c.LABEL) + bytes(c.LABELCOST) + bytes(c.FIRSTLABEL) + bytes(c.LABELPOINTER) +
         bytes(c.FIRSTGOODLABEL) + bytes(c.PATHPOINTER) + bytes(c.DEQUELABEL2) +
         bytes(c.STATUSINDEQUE) + bytes(c.DEQUELABELCOUNTER) + bytes(c.UPCOUNTER) +
         bytes(c.UPDATE) + bytes(c.TRACK) +
         static_cast<int64_t>(c.kept_moves.size() * sizeof(KspKeptMove));
}

int64_t tree_bytes_of(const StoredTrees& t) {
  return bytes(t.LABELOUT) + bytes(t.LABELOUTCOST) + bytes(t.PATHPOINTEROUT1) +
         bytes(t.PATHPOINTEROUT2) + bytes(t.PATHPOINTEROUT3) + bytes(t.PATHPOINTEROUT4) +
         bytes(t.LABELPOINTEROUT);
}

// Unless the user asked for them, further threads take together no more
// memory than the first thread's path computation holds, and a batch of an
// assignment's searches no more than a quarter of it: with a stored tree
// per destination (a simulation run) every thread a loop asks for; with
// one destination slot and twelve intervals (an assignment iteration,
// whose batch gives each thread a tree of its own too) none, since a
// further thread needs nearly as much as the first. Asked for, they are
// all given.
TEST(PathComputationOnThreads, FurtherThreadsTakeNoMoreThanTheFirstHoldsUnlessAsked) {
  PathTestModel simulation;
  Model& s = simulation.m();
  build(s, 2, 1, 2);
  s.threads = 4;
  const ThreadNeeds numbering = numbering_needs(s);
  EXPECT_EQ(threads_for(s, 4, numbering), 4);
  int64_t further = 0;
  for (const auto& c : s.ksp_contexts) further += context_bytes(*c);
  EXPECT_LE(further, context_bytes(s) + tree_bytes_of(s));

  for (const bool asked : {false, true}) {
    PathTestModel assignment;
    Model& m = assignment.m();
    std::mt19937 rng(7);
    const RandomNet net = random_net(rng, 14, 1);
    build_network(m, net.n, net.links);
    m.NOOFKPATHS = 3;
    m.ksp_labels_per_thread = 1;
    allocate_intervals(m, 12, 2.0f);
    m.threads = 8;
    m.threads_asked = asked;
    const ThreadNeeds needs = batch_needs(m);
    EXPECT_EQ(needs.tree_bytes, tree_bytes_of(m));
    const int32_t n = threads_for(m, 8, needs);
    EXPECT_EQ(n, asked ? 8 : 1) << asked;
    // All of what the first holds would have given one further thread.
    if (!asked) {
      ThreadNeeds all = needs;
      all.share = 1;
      EXPECT_EQ(threads_for(m, 8, all), 2);
    }
    further = 0;
    for (int32_t t = 1; t < n; ++t)
      further += context_bytes(*m.ksp_contexts[static_cast<size_t>(t - 1)]) + needs.tree_bytes;
    if (!asked) {
      EXPECT_LE(further, (context_bytes(m) + tree_bytes_of(m)) / 4);
    }
  }
}

// Nodes 1 and 2 have no entering link; destination slots 3 and 5 name them:
//
//   1 -> 3 <- 2      3 -> 4 -> 5 -> 3      3 -> 6 -> 4
//
// The search towards slot 3's destination stops the run with one line
// naming node 1, on any number of threads; slot 5's never writes its own.
TEST(PathComputationOnThreads, AnIsolatedDestinationStopsAtTheFirstOfThem) {
  for (const int32_t threads : {1, 2, 7}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    PathTestModel tm;
    Model& m = tm.m();
    build_network(m, 6, {{1, 3}, {2, 3}, {3, 4}, {3, 6}, {4, 5}, {5, 3}, {6, 4}});
    m.ksp_labels_per_thread = 1;
    for (int32_t b = 1; b <= m.NOOFARCS; ++b) m.TTIMEOFBACKLINK(b) = 1.0f;
    m.PENALTY.fill(0.0f);
    set_static_run(m, 2, 5);
    const int32_t nodes[] = {4, 5, 1, 6, 2};
    for (int32_t d = 1; d <= 5; ++d) m.DESTINATION(d) = nodes[d - 1];
    ALLOCATE_KSP(m, 0);
    m.threads = threads;
    EXPECT_THROW(KSPCOST_MAIN(m, 0), RunStopped);
    EXPECT_EQ(tm.dir.lines("ErrorLog.dat"),
              (std::vector<std::string>{free_line("Unacceptable isolated destination", 1)}));
  }
}

}  // namespace
}  // namespace mervalton::testing
