// Turning movements on the small network of event_fixture.h: the codes of
// MOVE and MOVEIN, the geometric prohibitions, the U-turn corrections with
// their warnings, and every fatal path of "movement.dat".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/run_stop.h"
#include "input/event_fixture.h"
#include "input/input_steps.h"
#include "input/input_tables_state.h"

namespace mervalton {
namespace {

using testing::TestModel;

std::string rec(std::initializer_list<int> fields) {
  std::string s;
  char buf[16];
  for (int v : fields) {
    std::snprintf(buf, sizeof buf, "%7d", v);
    s += buf;
  }
  return s + "\n";
}

// One record per link of "network.dat" (links 1-4 and 6-8), out of order.
std::vector<std::string> valid_records() {
  return {
      rec({10, 20, 30, 40, 0, 0, 0, 1}),  // left onto 3, through onto 4, U-turn onto 2
      rec({20, 10, 0, 0, 0, 0, 0, 0}),    // U-turn prohibited
      rec({20, 30, 0, 0, 0, 0, 0, 1}),    // U-turn onto 6
      rec({20, 40, 0, 0, 0, 0, 0, 0}),
      rec({30, 20, 0, 0, 10, 40, 0, 0}),  // generation link: U-turn forced on (block G)
      rec({30, 40, 0, 0, 0, 0, 0, 1}),    // no reverse link (block N)
      rec({40, 20, 10, 0, 30, 0, 0, 1}),  // freeway: U-turn refused (block F)
  };
}

std::string join(const std::vector<std::string>& r) {
  std::string s;
  for (const auto& l : r) s += l;
  return s;
}

std::vector<int> move_row(const Model& m, int l) {
  std::vector<int> r;
  for (int s = 1; s <= m.LLINK(l, 12); ++s) r.push_back(m.MOVE(l, s));
  return r;
}
std::vector<int> movein_row(const Model& m, int l) {
  std::vector<int> r;
  for (int k = 1; k <= m.INLINK(l, 12); ++k) r.push_back(m.MOVEIN(l, k));
  return r;
}
std::vector<int> geo_row(const Model& m, int l) {
  std::vector<int> r;
  for (int s = 1; s <= m.LLINK(l, 12); ++s) r.push_back(m.GEOPREVENTFOR(l, s));
  return r;
}

struct Movements : ::testing::Test {
  TestModel t;
  Model& m = t.m();
  void SetUp() override {
    testing::open_logs(m);
    testing::build_network(m);
  }
  void run(const std::string& file) {
    testing::put_file(t, MOVEMENT_UNIT, "movement.dat", file);
    input_movements(m);
  }
};

TEST_F(Movements, CodesProhibitionsAndUturns) {
  run(join(valid_records()));
  // Successors of links entering node 20 are 2, 3, 4, 5 (ascending).
  EXPECT_EQ(move_row(m, 1), (std::vector<int>{6, 1, 2, 7}));
  EXPECT_EQ(geo_row(m, 1), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(move_row(m, 6), (std::vector<int>{3, 6, 4, 7}));
  EXPECT_EQ(move_row(m, 8), (std::vector<int>{1, 3, 0, 7}));  // no U-turn on a freeway
  EXPECT_EQ(geo_row(m, 8), (std::vector<int>{0, 0, 1, 0}));
  // A prohibited U-turn: MOVE 0 and prohibited, yet coded 6 in MOVEIN.
  EXPECT_EQ(move_row(m, 2), (std::vector<int>{0}));
  EXPECT_EQ(geo_row(m, 2), (std::vector<int>{1}));
  EXPECT_EQ(movein_row(m, 1), (std::vector<int>{6}));
  EXPECT_EQ(move_row(m, 3), (std::vector<int>{6, 0}));  // successors 6 and 7
  EXPECT_EQ(move_row(m, 7), (std::vector<int>{0}));
  // Predecessors of links leaving node 20 are 1, 6, 8.
  EXPECT_EQ(movein_row(m, 2), (std::vector<int>{6, 3, 1}));
  EXPECT_EQ(movein_row(m, 3), (std::vector<int>{1, 6, 3}));
  EXPECT_EQ(movein_row(m, 4), (std::vector<int>{2, 4, 0}));
  EXPECT_EQ(movein_row(m, 5), (std::vector<int>{7, 7, 7}));
  EXPECT_EQ(movein_row(m, 8), (std::vector<int>{6, 0}));  // prohibited U-turn 20->40->20
  // Backward-star twin: positions 2, 3, 4 are links 1, 6, 8 into node 20;
  // the movement 1 -> 3 sits at link 3's position (5), slot 1.
  EXPECT_EQ(m.GEOPREVENTBACK(m.FORTOBACKLINK(3), 1), 0);
  EXPECT_EQ(m.GEOPREVENTBACK(m.FORTOBACKLINK(4), 3), 1);  // 8 -> 4 stays prohibited
  EXPECT_EQ(m.GEOPREVENTBACK(m.FORTOBACKLINK(4), 2), 0);  // 6 -> 4
  EXPECT_EQ(m.GEOPREVENTBACK(m.FORTOBACKLINK(2), 1), 0);  // U-turn 1 -> 2
  EXPECT_EQ(m.GEOPREVENTBACK(m.FORTOBACKLINK(1), 1), 1);  // prohibited U-turn 2 -> 1

  EXPECT_EQ(m.UTURNFLAG(1), 1);
  EXPECT_EQ(m.UTURNFLAG(2), 0);
  EXPECT_EQ(m.UTURNFLAG(6), 1);
  EXPECT_EQ(m.UTURNFLAG(7), 0);
  EXPECT_EQ(m.UTURNFLAG(8), 0);
  m.units.flush_all();
  EXPECT_EQ(
      t.dir.lines("Warning.dat"),
      (std::vector<std::string>{
          "", "The user prohibited u-turn on a generation link",
          free_line("link", 30, "   -->", 20), "The u-turn has been internally allowed", "", "",
          "A u-turn has been specified on a link where", "a u-turn does not physically exist",
          free_line("Link", 30, "   -->", 40), "The u-turn has been internally prohibited", "", "",
          "A u-turn has been specified on a freeway", free_line("link", 40, "   -->", 20),
          "The u-turn has been internally prohibited", ""}));
}

// A second zone that uses node 20 as its destination node too and
// generates on link 6 as well: the movements onto the destination
// connector keep the first zone's code, and the generation link's U-turn
// is allowed once for each zone that generates on it, its block written
// twice.
TEST_F(Movements, ALinkThatGeneratesForTwoZonesIsReportedForEach) {
  for (auto* a : {&m.NOOFCONSPERZONE, &m.MASTERDEST, &m.NOOFGENLINKSPERZONE}) {
    ASSERT_TRUE(a->deallocate());
    ASSERT_TRUE(a->allocate(2));
  }
  for (auto* a : {&m.CONNOINZONE, &m.LINKNOINZONE}) {
    ASSERT_TRUE(a->deallocate());
    ASSERT_TRUE(a->allocate(2, 1000));
  }
  m.NOOFZONES = 2;
  for (int32_t z = 1; z <= 2; ++z) {
    m.CONNOINZONE(z, 1) = 20;
    m.NOOFCONSPERZONE(z) = 1;
    m.MASTERDEST(z) = 1;
    m.NOOFGENLINKSPERZONE(z) = 1;
    m.LINKNOINZONE(z, 1) = 6;
  }
  run(join(valid_records()));
  EXPECT_EQ(move_row(m, 1), (std::vector<int>{6, 1, 2, 7}));
  EXPECT_EQ(move_row(m, 6), (std::vector<int>{3, 6, 4, 7}));
  EXPECT_EQ(m.UTURNFLAG(6), 1);
  m.units.flush_all();
  const std::vector<std::string> block = {"", "The user prohibited u-turn on a generation link",
                                          free_line("link", 30, "   -->", 20),
                                          "The u-turn has been internally allowed", ""};
  std::vector<std::string> want = block;
  want.insert(want.end(), block.begin(), block.end());
  const std::vector<std::string> got = t.dir.lines("Warning.dat");
  ASSERT_GE(got.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(want.size())),
            want);
}

TEST_F(Movements, ASecondRunGivesTheSameTables) {
  run(join(valid_records()));
  std::vector<std::vector<int>> first;
  for (int l = 1; l <= 8; ++l) first.push_back(move_row(m, l)), first.push_back(movein_row(m, l));
  for (int l = 1; l <= 8; ++l)
    for (int c = 1; c <= 11; ++c) m.MOVE(l, c) = m.MOVEIN(l, c) = 0;  // as the run reset does
  run(join(valid_records()));
  std::vector<std::vector<int>> second;
  for (int l = 1; l <= 8; ++l) second.push_back(move_row(m, l)), second.push_back(movein_row(m, l));
  EXPECT_EQ(first, second);
}

TEST_F(Movements, AUturnSwitchOfTwoIsStoredAndAllowsNothing) {
  auto r = valid_records();
  r[2] = rec({20, 30, 0, 0, 0, 0, 0, 2});
  run(join(r));
  EXPECT_EQ(m.UTURNFLAG(3), 2);
  EXPECT_EQ(move_row(m, 3), (std::vector<int>{0, 0}));
}

TEST_F(Movements, OriginConnectorsLeadStraightOn) {
  m.LINK_IDEN(7) = 100;
  run(join(valid_records()));
  EXPECT_EQ(move_row(m, 7), (std::vector<int>{2}));
  EXPECT_EQ(geo_row(m, 7), (std::vector<int>{1}));
}

struct FatalRow {
  const char* name;
  int record;               // 0-based record to replace, -1 to drop the last
  std::string replacement;  // the new record
  std::vector<std::string> log;
};

TEST_F(Movements, FatalPaths) {
  const std::string head = "INPUT ERROR : movement data file";
  const std::vector<FatalRow> rows = {
      {"short file",
       -1,
       "",
       {free_line("Error! End-of-file while reading"), testing::eof_line("movement.dat")}},
      {"letter", 0, "     10     2x", {"Error when reading movement.dat"}},
      {"no inbound link",
       2,
       rec({20, 50, 0, 0, 0, 0, 0, 0}),
       {head, "check the upstream and down stream", free_line("nodes for line number", 3),
        free_line(2, 3)}},
      {"blank line",
       0,
       "\n",
       {head, "check the upstream and down stream", free_line("nodes for line number", 1),
        free_line(1, 2)}},
      {"left",
       0,
       rec({10, 20, 50, 0, 0, 0, 0, 0}),
       {head, "check the left turning movement", free_line("for line number", 1),
        free_line(0, 50)}},
      {"through",
       0,
       rec({10, 20, 0, 9999999, 0, 0, 0, 0}),
       {head, "check the through movement", free_line("for line number", 1),
        free_line(0, 9999999)}},
      {"right",
       0,
       rec({10, 20, 0, 0, 900001, 0, 0, 0}),  // a connector is a link, so no error...
       {}},
      {"right missing",
       5,
       rec({30, 40, 0, 0, 10, 0, 0, 0}),
       {head, "check the right turning movement", free_line("for line number", 6),
        free_line(0, 10)}},
      {"other",
       0,
       rec({10, 20, 0, 0, 0, -5, 0, 0}),
       {head, "check the other movement", free_line("for line number", 1),
        free_line(10, 20, 0, -5)}},
      {"other_i1",
       6,
       rec({40, 20, 0, 0, 0, 0, 50, 0}),
       {head, "check the other_i1 movement", free_line("for line number", 7),
        free_line(40, 20, 0, 50)}},
      {"u-turn switch too big",
       1,
       rec({20, 10, 0, 0, 0, 0, 0, 300}),
       {head, "check the u-turn switch", free_line("for line number", 2), free_line(20, 10, 300)}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TestModel t2;
    Model& m2 = t2.m();
    testing::open_logs(m2);
    testing::build_network(m2);
    auto r = valid_records();
    if (row.record < 0)
      r.pop_back();
    else
      r[row.record] = row.replacement;
    testing::put_file(t2, MOVEMENT_UNIT, "movement.dat", join(r));
    if (row.log.empty()) {
      EXPECT_NO_THROW(input_movements(m2));
      continue;
    }
    EXPECT_THROW(input_movements(m2), RunStopped);
    m2.units.flush_all();
    EXPECT_EQ(t2.dir.lines("ErrorLog.dat"), row.log);
  }
}

}  // namespace
}  // namespace mervalton
