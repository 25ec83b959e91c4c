// The experienced costs of an iterative run, accumulated over a scripted
// series of interval states on three links: the means stored by each
// closing interval, the per-interval copies for system-optimal users, the
// interval left open at the end of a run, the sums cleared for the next
// run, and the stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assignment/assignment.h"
#include "assignment_fixture.h"

namespace mervalton::testing {
namespace {

// What a table holds in an entry that no interval of these runs closes.
constexpr float kEarlier = -7.0f;

// Interval s of a run whose link times are raised by `base` minutes:
//   link time of link l:              base + 0.5 l + s
//   penalty of l's movement slot k:   l k + s; slot 3 of link 2 prevented
//                                     throughout, slot 2 of link 1 at s = 2
//   penalty into backlink b, slot a:  2 b + a + s
//   entry delay:                      0.25 s l; link 3 has no entry service (99)
//   vehicles:                         l - 1 turning left, s + 1 others
//   asking to enter / free storage:   link 1 10/0, 0/20, 0/0 in turn;
//                                     link 2 6/3; link 3 0/-2
struct Sums : AssignmentModel {
  explicit Sums(int32_t agg, int32_t soflag = 1) {
    Model& mm = m();
    mm.NOOFARCS = 3;
    mm.AGGINTERVAL = agg;
    mm.SOFLAG = soflag;
    mm.NOOFSIMINT = 7;
    mm.NOOFAGGINT = 8;
    for (auto* a : {&mm.STATMPT, &mm.LINK_ENTRY_TIME}) a->allocate(3);
    for (auto* a : {&mm.NPAR, &mm.LINFREE}) a->allocate(3);
    mm.INTOO.allocate(3);
    for (auto* a : {&mm.OPENALTY, &mm.PENALTY, &mm.TURNVEHSO}) a->allocate(3, 11);
    const int32_t n = mm.NOOFAGGINT, s = mm.NOOFSIMINT;
    mm.TRAVELTIME.allocate(3, n);
    mm.PENALTYENTRY.allocate(3, n);
    mm.DIFFMG.allocate(3, n);
    mm.TRAVELPENALTY.allocate(3, n, 11);
    mm.OPENALTYMG.allocate(3, n, 11);
    mm.MOVETURNMG.allocate(3, n, 2);
    for (auto* a : {&mm.TRAVELTIME, &mm.PENALTYENTRY, &mm.DIFFMG}) a->fill(kEarlier);
    for (auto* a : {&mm.TRAVELPENALTY, &mm.OPENALTYMG, &mm.MOVETURNMG}) a->fill(kEarlier);
    if (soflag == 1) {
      mm.TRAVELTIME_SIM.allocate(3, s);
      mm.PENALTYENTRY_SIM.allocate(3, s);
      mm.DIFFMG_SIM.allocate(3, s);
      mm.OPENALTYMG_SIM.allocate(3, s, 11);
      mm.MOVETURNMG_SIM.allocate(3, s, 2);
    }
  }

  void script(int32_t s, float base) {
    Model& mm = m();
    const float fs = static_cast<float>(s);
    for (int32_t l = 1; l <= 3; ++l) {
      const float fl = static_cast<float>(l);
      mm.STATMPT(l) = base + 0.5f * fl + fs;
      for (int32_t k = 1; k <= 11; ++k) {
        mm.OPENALTY(l, k) = fl * static_cast<float>(k) + fs;
        mm.PENALTY(l, k) = 2.0f * fl + static_cast<float>(k) + fs;
      }
      mm.LINK_ENTRY_TIME(l) = l == 3 ? 99.0f : 0.25f * fs * fl;
      mm.TURNVEHSO(l, 1) = fl - 1.0f;
      mm.NPAR(l) = l + s;
    }
    mm.OPENALTY(2, 3) = 99999.0f;
    if (s == 2) mm.OPENALTY(1, 2) = 99999.0f;
    const int32_t asked[] = {10, 0, 0}, room[] = {0, 20, 0};
    mm.INTOO(1).NTRAN = asked[(s - 1) % 3];
    mm.LINFREE(1) = room[(s - 1) % 3];
    mm.INTOO(2).NTRAN = 6;
    mm.LINFREE(2) = 3;
    mm.INTOO(3).NTRAN = 0;
    mm.LINFREE(3) = -2;
  }

  void run(int32_t from, int32_t to, float base = 0.0f) {
    for (int32_t s = from; s <= to; ++s) {
      script(s, base);
      CALAVG(m(), s);
    }
  }
};

// Aggregation interval t of AGGINTERVAL a covers s = (t-1) a + 1 .. t a, so
// the mean of s over it is (t-1) a + (a+1)/2; each mean below is the
// script's formula at that s, or the sum of the block divided by a.
TEST(Calavg, MeansOfEachClosedIntervalAndTheRawValuesOfEveryInterval) {
  for (int32_t agg : {1, 3}) {
    SCOPED_TRACE(agg);
    Sums f(agg);
    Model& m = f.m();
    f.run(1, 7);
    const int32_t closed = 7 / agg;  // 7 and 2: s = 7 leaves an interval open when a = 3
    EXPECT_EQ(m.CURAGGINT, closed);
    for (int32_t t = 1; t <= m.NOOFAGGINT; ++t) {
      SCOPED_TRACE(t);
      const float ms = static_cast<float>((t - 1) * agg) + static_cast<float>(agg + 1) / 2.0f;
      for (int32_t l = 1; l <= 3; ++l) {
        SCOPED_TRACE(l);
        const float fl = static_cast<float>(l);
        if (t > closed) {
          EXPECT_EQ(m.TRAVELTIME(l, t), kEarlier);
          EXPECT_EQ(m.OPENALTYMG(l, t, 1), kEarlier);
          EXPECT_EQ(m.TRAVELPENALTY(l, t, 1), kEarlier);
          EXPECT_EQ(m.MOVETURNMG(l, t, 2), kEarlier);
          EXPECT_EQ(m.DIFFMG(l, t), kEarlier);
          EXPECT_EQ(m.PENALTYENTRY(l, t), kEarlier);
          continue;
        }
        EXPECT_EQ(m.TRAVELTIME(l, t), 0.5f * fl + ms);
        for (int32_t k = 1; k <= 11; ++k) {
          float want = fl * static_cast<float>(k) + ms;
          if (l == 2 && k == 3) want = 99999.0f;
          // Prevented in one of the block's intervals: large but finite.
          if (l == 1 && k == 2 && t == (agg == 1 ? 2 : 1))
            want = agg == 1 ? 99999.0f : (3.0f + 99999.0f + 5.0f) / 3.0f;
          EXPECT_EQ(m.OPENALTYMG(l, t, k), want) << k;
          EXPECT_EQ(m.TRAVELPENALTY(l, t, k), 2.0f * fl + static_cast<float>(k) + ms) << k;
        }
        EXPECT_EQ(m.PENALTYENTRY(l, t), l == 3 ? 99.0f : 0.25f * ms * fl);
        EXPECT_EQ(m.MOVETURNMG(l, t, 1), fl - 1.0f);
        EXPECT_EQ(m.MOVETURNMG(l, t, 2), ms + 1.0f);
      }
      if (t > closed) continue;  // checked above: still the earlier value
      // Link 1: 10 asking into no room, then none asking into room for 20:
      // with a = 3 the block's sums give max(0, 10 - 20) / 3 = 0, with a = 1
      // the first interval keeps its excess of 10.
      EXPECT_EQ(m.DIFFMG(1, t), agg == 1 && t % 3 == 1 ? 10.0f : 0.0f);
      EXPECT_EQ(m.DIFFMG(2, t), 3.0f);
      EXPECT_EQ(m.DIFFMG(3, t), 2.0f);  // an overfull link has negative room
    }
    for (int32_t s = 1; s <= 7; ++s) {
      SCOPED_TRACE(s);
      const float fs = static_cast<float>(s);
      for (int32_t l = 1; l <= 3; ++l) {
        const float fl = static_cast<float>(l);
        EXPECT_EQ(m.TRAVELTIME_SIM(l, s), 0.5f * fl + fs);
        EXPECT_EQ(m.OPENALTYMG_SIM(l, s, 4), fl * 4.0f + fs);
        EXPECT_EQ(m.PENALTYENTRY_SIM(l, s), l == 3 ? 99.0f : 0.25f * fs * fl);
        EXPECT_EQ(m.MOVETURNMG_SIM(l, s, 1), fl - 1.0f);
        EXPECT_EQ(m.MOVETURNMG_SIM(l, s, 2), fs + 1.0f);
      }
      EXPECT_EQ(m.OPENALTYMG_SIM(2, s, 3), 99999.0f);
      EXPECT_EQ(m.DIFFMG_SIM(1, s), s % 3 == 1 ? 10.0f : 0.0f);
      EXPECT_EQ(m.DIFFMG_SIM(2, s), 3.0f);
      EXPECT_EQ(m.DIFFMG_SIM(3, s), 2.0f);
    }
    // What the sums hold after s = 7: nothing when it closed an interval,
    // else interval 7 alone.
    const bool open = agg == 3;
    EXPECT_EQ(m.ASTMPT(2), open ? 8.0f : 0.0f);
    EXPECT_EQ(m.APEN(1, 1), open ? 10.0f : 0.0f);
    EXPECT_EQ(m.APENAL(3, 2), open ? 13.0f : 0.0f);
    EXPECT_EQ(m.ALET(3), open ? 99.0f : 0.0f);
    EXPECT_EQ(m.DIFF(2, 2), open ? 8.0f : 0.0f);
    EXPECT_EQ(m.LFR(1), open ? 10.0f : 0.0f);
    EXPECT_EQ(m.LINT(3), open ? -2.0f : 0.0f);
  }
}

// Without system-optimal users the per-interval tables do not exist and are
// not written; the means are.
TEST(Calavg, WithoutSystemOptimalUsersOnlyTheMeansAreKept) {
  Sums f(3, 0);
  Model& m = f.m();
  f.run(1, 3);
  EXPECT_FALSE(m.TRAVELTIME_SIM.allocated());
  EXPECT_FALSE(m.OPENALTYMG_SIM.allocated());
  EXPECT_EQ(m.TRAVELTIME(1, 1), 2.5f);
  EXPECT_EQ(m.MOVETURNMG(3, 1, 1), 2.0f);
}

// A run that ends one interval into an aggregation interval leaves that
// interval in the sums; the next run's first mean is its own three
// intervals alone, and the sums made in the first call serve every run.
TEST(Calavg, NextRunStartsFromEmptySumsWithoutMakingThemAgain) {
  Sums f(3);
  Model& m = f.m();
  f.record_allocations();
  m.ITERATION = 0;
  f.run(1, 4);
  EXPECT_EQ(m.TRAVELTIME(1, 1), 2.5f);
  m.ITERATION = 1;
  f.run(1, 3, 100.0f);
  EXPECT_EQ(m.CURAGGINT, 1);
  for (int32_t l = 1; l <= 3; ++l) {
    const float fl = static_cast<float>(l);
    EXPECT_EQ(m.TRAVELTIME(l, 1), 100.0f + 0.5f * fl + 2.0f);
    EXPECT_EQ(m.OPENALTYMG(l, 1, 1), fl + 2.0f);
    EXPECT_EQ(m.DIFFMG(2, 1), 3.0f);
  }
  EXPECT_EQ(f.made,
            (std::vector<std::string>{"ASTMPT", "APEN", "ALET", "DIFF", "APENAL", "LINT", "LFR"}));
}

TEST(Calavg, StopsWithTheirLines) {
  struct Case {
    const char* name;
    std::string fail_at;
    bool more_left_turners_than_vehicles;
    std::string line;
    size_t made;
  };
  const std::vector<Case> cases = {
      {"time sums not made", "ASTMPT", false, " allocate astmpt error - insufficent memory", 1},
      {"free storage sums not made", "LINT", false, " allocate lint error - insufficient memory",
       6},
      // 2 vehicles on link 3, 3 of them counted as turning left.
      {"groups disagree with the count", "", true, " error in avg, turnveh", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sums f(3);
    Model& m = f.m();
    f.record_allocations(c.fail_at);
    f.script(1, 0.0f);
    if (c.more_left_turners_than_vehicles) {
      m.NPAR(3) = 2;
      m.TURNVEHSO(3, 1) = 3.0f;
    }
    try {
      CALAVG(m, 1);
      ADD_FAILURE() << "no stop";
    } catch (const RunStopped& e) {
      EXPECT_EQ(e.lines(), std::vector<std::string>{c.line});
    }
    EXPECT_EQ(f.made.size(), c.made);
    EXPECT_EQ(f.error_log(), std::vector<std::string>{c.line});
  }
}

}  // namespace
}  // namespace mervalton::testing
