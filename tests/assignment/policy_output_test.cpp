// The policy file each routing-policy member rewrites at the end of its
// iteration, on policies and pools set by hand: whole files compared with
// bytes checked against the layout, every member on its own class, pool
// and unit, and the checks of each policy path with their console lines.
#include "assignment/policy_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "assignment/assignment.h"
#include "assignment/policy_store.h"
#include "assignment_fixture.h"

namespace mervalton::testing {
namespace {

// Two zones. Internal nodes 1..200 are the nodes of the network file,
// external 100 + n up to 150 and 10000 + n above. Zone z's virtual origin
// is node 200 + z (external 800000 + z), destination d's virtual node
// 202 + d (900000 + d). Every class and both pools exist; every cell starts
// with no entry, as after the first run's recording; four entries a cell.
struct PolicyFiles : AssignmentModel {
  explicit PolicyFiles(int32_t dests = 1, int32_t intervals = 1) {
    Model& mm = m();
    mm.GPSFLAG = 1;
    mm.UEFLAG = 1;
    mm.SOFLAG = 1;
    mm.VEH_TYPE.fill(0);
    mm.VEH_TYPE(1) = 1;
    mm.VEH_TYPE(3) = 1;
    mm.NOOFARCS = 0;
    mm.NOOFZONES = 2;
    mm.NOOFDEST = dests;
    mm.NOOFASSIGNINT = intervals;
    mm.MAXITERATIONS = 3;
    mm.MUCPATHCAP_LOV = 10;
    mm.MUCPATHCAP_HOV = 10;
    mm.NOOFNODES_FILE = 200;
    mm.NOOFNODES = 204;
    mm.NODENUM.allocate(204);
    for (int32_t n = 1; n <= 200; ++n) mm.NODENUM(n) = n <= 150 ? 100 + n : 10000 + n;
    mm.NODENUM(201) = 800001;
    mm.NODENUM(202) = 800002;
    mm.NODENUM(203) = 900001;
    mm.NODENUM(204) = 900002;
    ALLOCATE_MUC_GPS(mm);
    for (auto* num : {&mm.NUMUEPATH_LOV, &mm.NUMSOPATH_LOV, &mm.NUMUEPATH_HOV, &mm.NUMSOPATH_HOV})
      num->fill(0);
    testpath.allocate(1000);
  }

  struct Tables {
    FArray<int32_t, 3>& num;
    FArray<int32_t, 3>& nxz;
    FArray<int32_t, 4>& path;
    FArray<POLICYENTRY, 4>& policy;
  };
  Tables tables(int member) {
    Model& mm = m();
    switch (member) {
      case kUELOV:
        return {mm.NUMUEPATH_LOV, mm.UENXZ_LOV, mm.UEPATH_LOV, mm.UEPOLICY_LOV};
      case kSOHOV:
        return {mm.NUMSOPATH_HOV, mm.SONXZ_HOV, mm.SOPATH_HOV, mm.SOPOLICY_HOV};
      case kUEHOV:
        return {mm.NUMUEPATH_HOV, mm.UENXZ_HOV, mm.UEPATH_HOV, mm.UEPOLICY_HOV};
      case kSOLOV:
        break;
    }
    return {mm.NUMSOPATH_LOV, mm.SONXZ_LOV, mm.SOPATH_LOV, mm.SOPOLICY_LOV};
  }

  // A path of the (z, d) pool of one occupancy; its slot.
  int32_t pool(int32_t ioc, int32_t z, int32_t d, const std::vector<int32_t>& nodes) {
    int32_t sum = 0;
    for (int32_t n : nodes) sum += n;
    const int32_t slot =
        mucpool_add(m(), ioc, z, d, nodes.data(), static_cast<int32_t>(nodes.size()), sum);
    EXPECT_GE(slot, 1);
    return slot;
  }

  struct Entry {
    int32_t slot, numveh;
    float prob;
  };
  void cell(int member, int32_t z, int32_t d, int32_t t, int32_t vehicles,
            const std::vector<Entry>& entries) {
    Tables c = tables(member);
    c.num(z, d, t) = static_cast<int32_t>(entries.size());
    c.nxz(z, d, t) = vehicles;
    for (size_t e = 0; e < entries.size(); ++e) {
      const int32_t at = static_cast<int32_t>(e + 1);
      c.path(z, d, t, at) = entries[e].slot;
      c.policy(z, d, t, at).NUMVEH = entries[e].numveh;
      c.policy(z, d, t, at).PROB = entries[e].prob;
    }
  }

  // The member's call: the file opened as its routine opens it, written,
  // closed; the file's text.
  std::string write(int member, int unit, const std::string& file) {
    Model& mm = m();
    EXPECT_TRUE(mm.units.open(unit, file, OpenStatus::Unknown, UnitUse::Input));
    write_policy_iteration(mm, member, testpath);
    mm.units.close(unit);
    return dir.read(file);
  }

  FArray<int32_t, 1> testpath;
};

std::string text(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Integers a..b (as given by ext) right-aligned in w columns each.
template <class Ext>
std::string fields(int32_t a, int32_t b, int w, Ext ext) {
  std::string s;
  for (int32_t n = a; n <= b; ++n) {
    const std::string f = std::to_string(ext(n));
    s += std::string(static_cast<size_t>(w) - f.size(), ' ') + f;
  }
  return s;
}
const auto plain = [](int32_t n) { return n; };

const std::string kCell = " origin, # of paths and Veh";

// Checked by hand against the layout: " Time" and " Destination" with the
// number in 12 columns; per cell a separator and its header (zone in 12
// columns, entries and vehicles in 5 each: 27 + 12 + 5 + 5 = 49 columns);
// per entry its vehicles in 6 columns and probability as F8.4, then the
// count of interior nodes in 4 columns and their external numbers in 7, at
// most 150 a line, a continuation line beginning with one in 4 columns.
// Interval 1: zone 1 with three entries (two of them without vehicles, one
// on a path of origin and destination only); zone 2 without entries.
// Interval 2: zone 1 one entry on a path of 153 nodes, whose 151st interior
// node (external 10151) goes alone on the continuation line in 4 columns;
// zone 2 two entries in a cell of 200 vehicles (more than one byte holds).
TEST(PolicyOutput, WritesEveryCellsEntriesWithTheirPoolPaths) {
  PolicyFiles p(1, 2);
  const auto U = kUELOV;
  const int32_t a = p.pool(1, 1, 1, {201, 1, 2, 203});
  const int32_t b = p.pool(1, 1, 1, {201, 3, 203});
  const int32_t c = p.pool(1, 1, 1, {201, 203});
  std::vector<int32_t> long_path = {201};
  for (int32_t n = 1; n <= 151; ++n) long_path.push_back(n);
  long_path.push_back(203);
  const int32_t l = p.pool(1, 1, 1, long_path);
  const int32_t e = p.pool(1, 2, 1, {202, 4, 203});
  const int32_t f = p.pool(1, 2, 1, {202, 5, 6, 203});
  p.cell(U, 1, 1, 1, 3, {{a, 3, 0.75f}, {b, 0, 0.25f}, {c, 0, 0.0f}});
  p.cell(U, 1, 1, 2, 14, {{l, 14, 1.0f}});
  p.cell(U, 2, 1, 2, 200, {{e, 150, 0.75f}, {f, 50, 0.25f}});

  const std::vector<std::string> expected = {
      " Time           1",
      " Destination           1",
      " ---------",
      " origin, # of paths and Veh           1    3    3",
      "     3  0.7500",
      "   2    101    102",
      "     0  0.2500",
      "   1    103",
      "     0  0.0000",
      "   0",
      " ---------",
      " origin, # of paths and Veh           2    0    0",
      " Time           2",
      " Destination           1",
      " ---------",
      " origin, # of paths and Veh           1    1   14",
      "    14  1.0000",
      " 151" + fields(1, 150, 7, [](int32_t n) { return 100 + n; }),
      "****",
      " ---------",
      " origin, # of paths and Veh           2    2  200",
      "   150  0.7500",
      "   1    104",
      "    50  0.2500",
      "   2    105    106",
  };
  ASSERT_EQ(expected[3].size(), 49u);
  EXPECT_EQ(p.write(U, 158, "RPUELOV.dat"), text(expected));
  EXPECT_EQ(p.console->written, std::vector<std::string>{});
}

// Each member writes its own class's policies over its occupancy's pool,
// on the unit its call holds, from the start of whatever the file held.
// Units 158 and 159 each serve two members, one after the other. With two
// destinations every zone's cell shows under each.
TEST(PolicyOutput, EachMemberWritesItsClassOverItsPoolOnItsUnit) {
  struct Case {
    int member;
    int unit;
    const char* file;
    int32_t numveh;    // the class's vehicles on its entry
    const char* node;  // the pool path's interior node: 107 low, 108 high occupancy
  };
  const std::vector<Case> cases = {
      {kUELOV, 158, "RPUELOV.dat", 11, "    107"},
      {kSOHOV, 159, "RPSOHOV.dat", 12, "    108"},
      {kUEHOV, 159, "RPUEHOV.dat", 13, "    108"},
      {kSOLOV, 158, "RPSOLOV.dat", 14, "    107"},
  };
  PolicyFiles p(2, 1);
  // Slot 1 of each pool of zone 1 to destination 2.
  ASSERT_EQ(p.pool(1, 1, 2, {201, 7, 204}), 1);
  ASSERT_EQ(p.pool(2, 1, 2, {201, 8, 204}), 1);
  for (const Case& c : cases) {
    p.cell(c.member, 1, 2, 1, c.numveh, {{1, c.numveh, 1.0f}});
    p.dir.write(c.file, std::string(2000, 'x') + "\nthe last iteration's policies\n");
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string v = std::to_string(c.numveh);
    const std::vector<std::string> expected = {
        " Time           1",
        " Destination           1",
        " ---------",
        kCell + "           1    0    0",
        " ---------",
        kCell + "           2    0    0",
        " Destination           2",
        " ---------",
        kCell + "           1    1   " + v,
        "    " + v + "  1.0000",
        std::string("   1") + c.node,
        " ---------",
        kCell + "           2    0    0",
    };
    EXPECT_EQ(p.write(c.member, c.unit, c.file), text(expected));
  }
}

TEST(PolicyOutput, WithoutDestinationsOnlyTheIntervalsShow) {
  PolicyFiles p(0, 3);
  EXPECT_EQ(p.write(kSOHOV, 159, "RPSOHOV.dat"),
            text({" Time           1", " Time           2", " Time           3"}));
}

// The checks of an entry's path, each with the file's node line and the
// console lines they give; the entry is written in every case and the run
// goes on. Zone 1 to destination 1, one entry of 5 vehicles.
TEST(PolicyOutput, ChecksEachPolicyPathAndWritesItAllTheSame) {
  // A path of 1002 nodes: the virtual origin, real nodes 1..200 five times,
  // the destination's node. Its first 1000 fill the work
  // path: 201, then 1..200 four times and 1..199.
  std::vector<int32_t> over = {201};
  for (int32_t r = 0; r < 5; ++r)
    for (int32_t n = 1; n <= 200; ++n) over.push_back(n);
  over.push_back(203);
  ASSERT_EQ(over.size(), 1002u);
  const auto ext = [](int32_t n) { return n <= 150 ? 100 + n : 10000 + n; };
  // The console's listing of the work path: each value in 12 columns after
  // the line's blank.
  std::string listing = " " + fields(201, 201, 12, plain);
  for (int32_t r = 0; r < 4; ++r) listing += fields(1, 200, 12, plain);
  listing += fields(1, 199, 12, plain);
  // Its node lines: the 999 interior nodes it copied (positions 2..1000):
  // 150 on the first line, then 5 continuation lines of 151 and a last one
  // of 999 - 150 - 5 * 151 = 94. Position j holds node ((j - 2) mod 200) + 1.
  std::vector<std::string> over_lines;
  {
    std::vector<int32_t> nodes;
    for (int32_t j = 2; j <= 1000; ++j) nodes.push_back(ext((j - 2) % 200 + 1));
    auto put = [&](size_t from, size_t to, int w) {
      std::string s;
      for (size_t i = from; i < to; ++i) {
        std::string f = std::to_string(nodes[i]);
        s += f.size() > static_cast<size_t>(w)
                 ? std::string(static_cast<size_t>(w), '*')
                 : std::string(static_cast<size_t>(w) - f.size(), ' ') + f;
      }
      return s;
    };
    over_lines.push_back(" 999" + put(0, 150, 7));
    size_t i = 150;
    while (i < nodes.size()) {
      const size_t end = std::min(nodes.size(), i + 151);
      over_lines.push_back(put(i, i + 1, 4) + put(i + 1, end, 7));
      i = end;
    }
    ASSERT_EQ(over_lines.size(), 7u);
    ASSERT_EQ(over_lines.back().size(), 4u + 93u * 7u);
  }

  struct Case {
    const char* what;
    std::vector<int32_t> path;
    std::vector<std::string> node_lines;
    std::vector<std::string> console;
  };
  const std::vector<Case> cases = {
      {"real nodes only", {201, 1, 151, 203}, {"   2    101  10151"}, {}},
      {"another zone's virtual origin inside",
       {201, 1, 202, 2, 203},
       {"   3    101 800002    102"},
       {" error in testpath"}},
      {"a destination's virtual node inside, twice",
       {201, 204, 3, 204, 203},
       {"   3 900002    103 900002"},
       {" error in testpath", " error in testpath"}},
      {"numbers that are no node",
       {201, 0, 4, 205, -7, 203},
       {"   4      0    104      0      0"},
       {" error in testpath", " error in testpath", " error in testpath"}},
      {"ends are not checked", {0, 5, 205}, {"   1    105"}, {}},
      {"longer than the work path",
       over,
       over_lines,
       {" Eror in ueassign, path longer than maxnu_pa", listing}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PolicyFiles p;
    const int32_t k = p.pool(1, 1, 1, c.path);
    p.cell(kSOLOV, 1, 1, 1, 5, {{k, 5, 1.0f}});
    std::vector<std::string> expected = {" Time           1", " Destination           1",
                                         " ---------", kCell + "           1    1    5",
                                         "     5  1.0000"};
    expected.insert(expected.end(), c.node_lines.begin(), c.node_lines.end());
    expected.insert(expected.end(), {" ---------", kCell + "           2    0    0"});
    EXPECT_EQ(p.write(kSOLOV, 158, "RPSOLOV.dat"), text(expected));
    EXPECT_EQ(p.console->written, c.console);
    EXPECT_EQ(p.error_log(), std::vector<std::string>{});
  }
}

// The work path is cleared for each entry: a short path after a long one
// lists only its own nodes.
TEST(PolicyOutput, EachEntryStartsFromAClearedWorkPath) {
  PolicyFiles p;
  const int32_t a = p.pool(2, 1, 1, {201, 1, 2, 3, 4, 203});
  const int32_t b = p.pool(2, 1, 1, {201, 5, 203});
  p.testpath.fill(9);
  p.cell(kUEHOV, 1, 1, 1, 2, {{a, 1, 0.5f}, {b, 1, 0.5f}});
  EXPECT_EQ(
      p.write(kUEHOV, 159, "RPUEHOV.dat"),
      text({" Time           1", " Destination           1", " ---------",
            kCell + "           1    2    2", "     1  0.5000", "   4    101    102    103    104",
            "     1  0.5000", "   1    105", " ---------", kCell + "           2    0    0"}));
  // What the work path holds after the call: the last entry's path.
  EXPECT_EQ(p.testpath(1), 201);
  EXPECT_EQ(p.testpath(2), 5);
  EXPECT_EQ(p.testpath(3), 203);
  EXPECT_EQ(p.testpath(4), 0);
  EXPECT_EQ(p.testpath(1000), 0);
}

// Counts the tables can hold but no path can back: an entry naming no
// pool path (the slot 0 the storage starts with, a slot past the pool's
// count) is written with its vehicles and an empty node line; a negative
// count lists no entry; a count past the entries a cell has lists those it
// has; a vehicle count of six digits is written whole.
TEST(PolicyOutput, EntriesWithoutAPoolPathAndCountsOutOfRange) {
  PolicyFiles p;
  Model& m = p.m();
  const int32_t a = p.pool(1, 1, 1, {201, 1, 203});
  p.cell(kUELOV, 1, 1, 1, 4, {{0, 2, 0.5f}, {a + 1, 2, 0.5f}});
  m.NUMUEPATH_LOV(2, 1, 1) = -3;
  m.UENXZ_LOV(2, 1, 1) = 1;
  EXPECT_EQ(p.write(kUELOV, 158, "RPUELOV.dat"),
            text({" Time           1", " Destination           1", " ---------",
                  kCell + "           1    2    4", "     2  0.5000", "   0", "     2  0.5000",
                  "   0", " ---------", kCell + "           2   -3    1"}));

  // Four entries a cell (three iterations and the first run's).
  p.cell(kUELOV, 1, 1, 1, 4, {{a, 1, 0.25f}, {a, 1, 0.25f}, {a, 1, 0.25f}, {a, 1, 0.25f}});
  m.NUMUEPATH_LOV(1, 1, 1) = 6;
  m.NUMUEPATH_LOV(2, 1, 1) = 0;
  // A count too wide for its columns keeps every digit.
  m.UENXZ_LOV(2, 1, 1) = 123456;
  std::vector<std::string> expected = {" Time           1", " Destination           1",
                                       " ---------", kCell + "           1    6    4"};
  for (int i = 0; i < 4; ++i) expected.insert(expected.end(), {"     1  0.2500", "   1    101"});
  expected.insert(expected.end(), {" ---------", kCell + "           2    0 123456"});
  EXPECT_EQ(p.write(kUELOV, 158, "RPUELOV.dat"), text(expected));
  EXPECT_EQ(p.console->written, std::vector<std::string>{});
}

// A member whose class has no tables writes nothing: its file keeps what
// it held.
TEST(PolicyOutput, ClassWithoutTablesLeavesItsFileAlone) {
  AssignmentModel t;
  Model& m = t.m();
  m.UEFLAG = 1;
  m.SOFLAG = 0;
  m.VEH_TYPE.fill(0);
  m.VEH_TYPE(1) = 1;
  m.NOOFZONES = 1;
  m.NOOFDEST = 1;
  m.NOOFASSIGNINT = 1;
  m.MAXITERATIONS = 1;
  m.MUCPATHCAP_LOV = 10;
  m.MUCPATHCAP_HOV = 10;
  ALLOCATE_MUC_GPS(m);
  FArray<int32_t, 1> testpath;
  testpath.allocate(1000);
  struct Case {
    int member;
    int unit;
    const char* file;
  };
  for (const Case& c : {Case{kSOLOV, 158, "RPSOLOV.dat"}, Case{kUEHOV, 159, "RPUEHOV.dat"},
                        Case{kSOHOV, 159, "RPSOHOV.dat"}}) {
    const std::string file = c.file;
    t.dir.write(file, "as the last iteration left it\n");
    ASSERT_TRUE(m.units.open(c.unit, file, OpenStatus::Unknown, UnitUse::Input));
    write_policy_iteration(m, c.member, testpath);
    m.units.close(c.unit);
    EXPECT_EQ(t.dir.read(file), "as the last iteration left it\n");
  }
}

}  // namespace
}  // namespace mervalton::testing
