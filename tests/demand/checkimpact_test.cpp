// The marking of incidents and work zones on a vehicle's path: which links
// of the path are compared, how marks are counted, and how a path that does
// not reach its destination ends the walk.
//
//   1 --L1--> 2 --L2--> 3 --L4--> 4 --L5--> 5 --L6--> 6 (destination node of zone 1)
//                       3 --L3--> 2
//
// Links are numbered by upstream then downstream node: L1 (1,2), L2 (2,3),
// L3 (3,2), L4 (3,4), L5 (4,5), L6 (5,6).
#include <gtest/gtest.h>

#include <vector>

#include "demand/demand.h"
#include "model/record_lists.h"
#include "paths/paths_fixture.h"

namespace mervalton::testing {
namespace {

constexpr int32_t L1 = 1, L2 = 2, L4 = 4, L6 = 6;

struct ImpactModel : TestModel {
  ImpactModel() {
    Model& mm = m();
    build_network(mm, 6, {{1, 2}, {2, 3}, {3, 2}, {3, 4}, {4, 5}, {5, 6}});
    mm.DESTINATION.allocate(1);
    mm.DESTINATION(1) = 6;
    mm.MASTERDEST.allocate(1);
    mm.MASTERDEST(1) = 1;
    mm.JDEST.allocate(1);
    mm.JDEST(1) = 1;
    mm.NNPATH.allocate(1);
    mm.IMPACTTYPE.allocate(1);
    VHCATT_2DSETUP(mm, 1);
    VHCATT_SETUP(mm, 1, 10);
  }
  void incidents(const std::vector<int32_t>& links) {
    Model& mm = m();
    mm.NOOFINCIDENTS = static_cast<int32_t>(links.size());
    mm.INCIL.allocate(mm.NOOFINCIDENTS);
    for (int32_t i = 1; i <= mm.NOOFINCIDENTS; ++i) mm.INCIL(i) = links[i - 1];
    mm.IMPACTTYPE(1).INCIMODE.allocate(mm.NOOFINCIDENTS + 1);
  }
  void work_zones(const std::vector<std::pair<int32_t, int32_t>>& ends) {
    Model& mm = m();
    mm.NOOFWORKZONES = static_cast<int32_t>(ends.size());
    mm.WORKZONE.allocate(mm.NOOFWORKZONES);
    for (int32_t w = 1; w <= mm.NOOFWORKZONES; ++w) {
      mm.WORKZONE(w).WZ_UNODE = ends[w - 1].first;
      mm.WORKZONE(w).WZ_DNODE = ends[w - 1].second;
    }
    mm.IMPACTTYPE(1).WZMODE.allocate(mm.NOOFWORKZONES + 1);
  }
  // The path as the loader hands it over: a 1000-position array, zero after
  // the last node.
  static FArray<int32_t, 1> path_array(const std::vector<int32_t>& nodes, int64_t extent = 1000) {
    FArray<int32_t, 1> p;
    p.allocate(extent);
    for (size_t k = 0; k < nodes.size(); ++k) p(static_cast<int64_t>(k) + 1) = nodes[k];
    return p;
  }
  void path_list(const std::vector<int32_t>& nodes, int32_t nnpath) {
    for (size_t k = 0; k < nodes.size(); ++k)
      VHCATT_INSERT(m(), 1, static_cast<int32_t>(k) + 1, 1, static_cast<float>(nodes[k]));
    m().NNPATH(1) = nnpath;
  }
  std::vector<int32_t> inci() const { return values(model->IMPACTTYPE(1).INCIMODE); }
  std::vector<int32_t> wz() const { return values(model->IMPACTTYPE(1).WZMODE); }
  static std::vector<int32_t> values(const FArray<int32_t, 1>& a) {
    std::vector<int32_t> out;
    for (int64_t k = a.lbound(1); k <= a.ubound(1); ++k) out.push_back(a(k));
    return out;
  }
};

const std::vector<int32_t> kStraight = {1, 2, 3, 4, 5, 6};

TEST(CheckImpact, MarksTheIncidentsOnThePath) {
  struct Case {
    const char* name;
    std::vector<int32_t> path;
    int32_t s;
    std::vector<int32_t> incident_links;
    std::vector<int32_t> expected;  // INCIMODE, the count last
  };
  const std::vector<Case> cases = {
      // The third link (third to fourth node) is compared.
      {"third link", kStraight, 0, {L4}, {2, 1}},
      // The link of positions 1-2 only starts the walk.
      {"first link", kStraight, 0, {L1}, {0, 0}},
      {"last link, into the destination", kStraight, 0, {L6}, {2, 1}},
      {"two nodes ending at the destination", {5, 6}, 0, {L6}, {0, 0}},
      // Every incident walks the path again; two on one link are both marked.
      {"several incidents", kStraight, 0, {L1, L4, L6, L4}, {0, 2, 2, 2, 3}},
      // L2 is used at positions 2-3 and again at 4-5.
      {"link used twice", {1, 2, 3, 2, 3, 4, 5, 6}, 0, {L2}, {2, 2}},
      // From start position 1 the link of positions 2-3 is the uncompared one.
      {"start position 1", kStraight, 1, {L2, L4}, {0, 2, 1}},
      // A pair of nodes no link joins ends the walk: L6 after it is not reached.
      {"gap in the path", {1, 2, 3, 5, 6}, 0, {L2, L6}, {2, 0, 1}},
      // Zeros where the destination should be: the walk ends at the first.
      {"path ends short", {1, 2, 3, 4}, 0, {L4, L6}, {2, 0, 1}},
      {"empty path", {}, 0, {L4}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImpactModel t;
    t.incidents(c.incident_links);
    CHECKIMPACT(t.m(), ImpactModel::path_array(c.path), 1, c.s);
    EXPECT_EQ(t.inci(), c.expected);
  }
}

// An array that ends before the path reaches its destination ends the walk
// at its last position.
TEST(CheckImpact, StopsAtTheEndOfThePathArray) {
  ImpactModel t;
  t.incidents({L4, L6});
  CHECKIMPACT(t.m(), ImpactModel::path_array({1, 2, 3, 4}, 4), 1, 0);
  EXPECT_EQ(t.inci(), (std::vector<int32_t>{2, 0, 1}));
}

TEST(CheckImpact, WorkZonesAloneLeaveTheIncidentMarks) {
  ImpactModel t;
  t.work_zones({{3, 4}, {3, 4}, {1, 2}});
  // No incident in the run: a record from elsewhere is not touched.
  t.m().IMPACTTYPE(1).INCIMODE.allocate(2);
  t.m().IMPACTTYPE(1).INCIMODE.fill(7);
  CHECKIMPACT(t.m(), ImpactModel::path_array(kStraight), 1, 0);
  EXPECT_EQ(t.wz(), (std::vector<int32_t>{2, 2, 0, 2}));
  EXPECT_EQ(t.inci(), (std::vector<int32_t>{7, 7}));
}

// The array walk adds to what the record holds; the path-list walk gives a
// new path its marks afresh.
TEST(CheckImpact, OnlyThePathListWalkClearsEarlierMarks) {
  for (bool list : {false, true}) {
    SCOPED_TRACE(list ? "path list" : "path array");
    ImpactModel t;
    t.incidents({L4, L1});
    t.work_zones({{4, 5}});
    Model& m = t.m();
    // Incident 2 was met en route on an earlier path; the work zone was on it.
    m.IMPACTTYPE(1).INCIMODE(2) = 1;
    m.IMPACTTYPE(1).INCIMODE(3) = 1;
    m.IMPACTTYPE(1).WZMODE(1) = 2;
    m.IMPACTTYPE(1).WZMODE(2) = 1;
    if (list) {
      t.path_list(kStraight, 6);
      mark_impacts_on_path(m, 1);
      EXPECT_EQ(t.inci(), (std::vector<int32_t>{2, 0, 1}));
      EXPECT_EQ(t.wz(), (std::vector<int32_t>{2, 1}));
    } else {
      CHECKIMPACT(m, ImpactModel::path_array(kStraight), 1, 0);
      EXPECT_EQ(t.inci(), (std::vector<int32_t>{2, 1, 2}));
      EXPECT_EQ(t.wz(), (std::vector<int32_t>{2, 2}));
    }
  }
}

// The path-list walk reads no record past NNPATH: records left over from a
// longer earlier path, an unset path (0) or a failed draw (-1) give no mark
// and no fault.
TEST(CheckImpact, PathListWalkStaysWithinNnpath) {
  struct Case {
    std::vector<int32_t> records;
    int32_t nnpath;
    std::vector<int32_t> expected;
  };
  const std::vector<Case> cases = {
      {kStraight, 6, {2, 2, 2}},
      // Positions 1-4: L2 and L4 compared, L5 and L6 beyond the path.
      {kStraight, 4, {2, 0, 1}},
      {kStraight, 2, {0, 0, 0}},
      {kStraight, 1, {0, 0, 0}},
      {kStraight, 0, {0, 0, 0}},
      {kStraight, -1, {0, 0, 0}},
      // A path list the path retrieval left empty.
      {{}, 6, {0, 0, 0}},
      // NNPATH beyond the list's records.
      {{1, 2, 3, 4}, 40, {2, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nnpath);
    ImpactModel t;
    t.incidents({L4, L6});
    t.m().IMPACTTYPE(1).INCIMODE.fill(5);
    t.path_list(c.records, c.nnpath);
    mark_impacts_on_path(t.m(), 1);
    EXPECT_EQ(t.inci(), c.expected);
  }
}

}  // namespace
}  // namespace mervalton::testing
