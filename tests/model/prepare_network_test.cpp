// The derived topology: successors, backward star and predecessors, checked
// on the worked example, on small special networks and against the literal
// all-links scan on random networks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/run_stop.h"
#include "model/model.h"
#include "model/storage.h"
#include "test_support.h"
#include "tiny_network.h"

namespace mervalton {
namespace {

using testing::TestModel;

// Link ends given in link order, in the topology tables as the link
// constructor makes them; the preparation under test derives the rest.
void make_network(Model& m, int32_t nodes, const std::vector<std::pair<int, int>>& links) {
  testing::TinyNetwork net{.nodes = nodes};
  for (const auto& [u, d] : links) net.links.push_back({.from = u, .to = d});
  testing::set_network_counts(m, net);
  testing::allocate_topology(m);
  // The link ends alone: node numbers are left 0, so that a stop names
  // the internal ones.
  for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
    m.IUNOD(l) = links[l - 1].first;
    m.IDNOD(l) = links[l - 1].second;
  }
}

std::vector<int32_t> row(const FArray<int32_t, 2>& t, int32_t l) {
  std::vector<int32_t> r;
  for (int32_t c = 1; c <= t(l, 12); ++c) r.push_back(t(l, c));
  return r;
}
template <class A>
std::vector<int32_t> all(const A& a) {
  return std::vector<int32_t>(a.begin(), a.end());
}

//   1 --1--> 2 --3--> 3
//   ^ <--2-- |        |
//   +---------4-------+   (link 4: 3 -> 1)
TEST(PrepareNetwork, WorkedExample) {
  TestModel t;
  Model& m = t.m();
  make_network(m, 3, {{1, 2}, {2, 1}, {2, 3}, {3, 1}});
  PREPARE_NETWORK(m);

  EXPECT_EQ(row(m.LLINK, 1), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(row(m.LLINK, 2), (std::vector<int32_t>{1}));
  EXPECT_EQ(row(m.LLINK, 3), (std::vector<int32_t>{4}));
  EXPECT_EQ(row(m.LLINK, 4), (std::vector<int32_t>{1}));
  EXPECT_EQ(all(m.TOPOCONT), (std::vector<int32_t>{0, 1, 0, 1}));
  EXPECT_EQ(all(m.BACKPOINTR), (std::vector<int32_t>{1, 3, 4, 5}));
  EXPECT_EQ(all(m.BACKTOFORLINK), (std::vector<int32_t>{2, 4, 1, 3}));
  EXPECT_EQ(all(m.UNODEOFBACKLINK), (std::vector<int32_t>{2, 3, 1, 2}));
  EXPECT_EQ(all(m.FORTOBACKLINK), (std::vector<int32_t>{3, 1, 4, 2}));
  EXPECT_EQ(row(m.INLINK, 1), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(row(m.INLINK, 2), (std::vector<int32_t>{1}));
  EXPECT_EQ(row(m.INLINK, 3), (std::vector<int32_t>{1}));
  EXPECT_EQ(row(m.INLINK, 4), (std::vector<int32_t>{3}));
  // Link 4 arrives at node 1 in approach slot 2.
  EXPECT_EQ(m.FORTOBACKLINK(4) - m.BACKPOINTR(1) + 1, 2);
  // The busiest node has two entering links: two approach slots and the
  // slot of paths that begin there.
  EXPECT_EQ(m.NOOFAPPROACH, 3);
  for (int32_t l = 1; l <= 4; ++l)
    for (int32_t c = m.LLINK(l, 12) + 1; c <= 11; ++c) EXPECT_EQ(m.LLINK(l, c), 0);
}

// Node 4 is a virtual origin with no inbound link; link 5 ends at node 5,
// which has no outbound link; links 2 and 3 run parallel from 2 to 3.
//   4 --1--> 2 ==2,3==> 3 --4--> 2,  3 --5--> 5
TEST(PrepareNetwork, SourcesSinksAndParallelLinks) {
  TestModel t;
  Model& m = t.m();
  make_network(m, 5, {{2, 3}, {2, 3}, {3, 2}, {3, 5}, {4, 2}});
  PREPARE_NETWORK(m);
  // Link 5 (4 -> 2) has no predecessor: node 4 has an empty backward star.
  EXPECT_EQ(m.BACKPOINTR(4), m.BACKPOINTR(5));
  EXPECT_EQ(m.INLINK(5, 12), 0);
  // Link 4 (3 -> 5) has no successor.
  EXPECT_EQ(m.LLINK(4, 12), 0);
  EXPECT_EQ(m.TOPOCONT(4), 0);
  // Both parallel links follow the link into node 2 and enter node 3.
  EXPECT_EQ(row(m.LLINK, 3), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(row(m.INLINK, 3), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(m.BACKPOINTR(6), 6);
}

// The literal rule: scan every link for every link and node.
struct Literal {
  std::vector<std::vector<int32_t>> succ, pred;
  std::vector<int32_t> topocont, backpointr, backtofor, unodeofback, fortoback;
};
Literal literal(const Model& m) {
  const int32_t a = m.NOOFARCS, n = m.NOOFNODES;
  Literal r;
  r.succ.resize(a + 1);
  r.pred.resize(a + 1);
  r.topocont.assign(a + 1, 0);
  r.backtofor.assign(a + 1, 0);
  r.unodeofback.assign(a + 1, 0);
  r.fortoback.assign(a + 1, 0);
  r.backpointr.assign(n + 2, 0);
  for (int32_t j = 1; j <= a; ++j)
    for (int32_t k = 1; k <= a; ++k)
      if (m.IUNOD(k) == m.IDNOD(j)) {
        r.succ[j].push_back(k);
        if (k < j) ++r.topocont[j];
      }
  int32_t p = 1;
  for (int32_t v = 1; v <= n; ++v) {
    r.backpointr[v] = p;
    for (int32_t k = 1; k <= a; ++k)
      if (m.IDNOD(k) == v) {
        r.unodeofback[p] = m.IUNOD(k);
        r.backtofor[p] = k;
        r.fortoback[k] = p++;
      }
  }
  r.backpointr[n + 1] = p;
  for (int32_t k = 1; k <= a; ++k) {
    const int32_t u = m.IUNOD(k);
    for (int32_t q = r.backpointr[u]; q < r.backpointr[u + 1]; ++q)
      r.pred[k].push_back(r.backtofor[q]);
  }
  return r;
}

TEST(PrepareNetwork, MatchesLiteralScanOnRandomNetworks) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 20; ++trial) {
    const int nodes = 2 + static_cast<int>(rng() % 30);
    std::vector<std::pair<int, int>> links;
    std::vector<int> outdeg(nodes + 1, 0), indeg(nodes + 1, 0);
    for (int tries = 0; tries < 4 * nodes; ++tries) {
      const int u = 1 + static_cast<int>(rng() % nodes), d = 1 + static_cast<int>(rng() % nodes);
      if (outdeg[u] == 11 || indeg[d] == 11) continue;
      ++outdeg[u];
      ++indeg[d];
      links.push_back({u, d});
    }
    std::sort(links.begin(), links.end());
    TestModel t;
    Model& m = t.m();
    make_network(m, nodes, links);
    PREPARE_NETWORK(m);
    // A second build over the same links changes nothing.
    PREPARE_NETWORK(m);
    const Literal r = literal(m);
    for (int32_t l = 1; l <= m.NOOFARCS; ++l) {
      ASSERT_EQ(row(m.LLINK, l), r.succ[l]) << "link " << l;
      ASSERT_EQ(row(m.INLINK, l), r.pred[l]) << "link " << l;
      ASSERT_EQ(m.TOPOCONT(l), r.topocont[l]);
      ASSERT_EQ(m.BACKTOFORLINK(l), r.backtofor[l]);
      ASSERT_EQ(m.UNODEOFBACKLINK(l), r.unodeofback[l]);
      ASSERT_EQ(m.FORTOBACKLINK(l), r.fortoback[l]);
    }
    for (int32_t v = 1; v <= nodes + 1; ++v) ASSERT_EQ(m.BACKPOINTR(v), r.backpointr[v]);
  }
}

// Twelve links leave (or enter) node 1, whose external number is 5001; the
// other ends are nodes 2..13.
TEST(PrepareNetwork, MoreThanElevenLinksAtANodeStop) {
  for (const bool outbound : {true, false}) {
    TestModel t;
    Model& m = t.m();
    m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
    std::vector<std::pair<int, int>> links;
    for (int k = 2; k <= 13; ++k) links.push_back(outbound ? std::pair{1, k} : std::pair{k, 1});
    std::sort(links.begin(), links.end());
    make_network(m, 13, links);
    for (int32_t v = 1; v <= 13; ++v) m.NODENUM(v) = 5000 + v;
    const std::string expected = std::string(" Node 5001 has 12 ") +
                                 (outbound ? "outbound" : "inbound") +
                                 " links; a node may have at most 11";
    try {
      PREPARE_NETWORK(m);
      FAIL() << "no stop";
    } catch (const RunStopped& e) {
      EXPECT_EQ(e.lines(), std::vector<std::string>{expected});
    }
    m.units.close_all();
    EXPECT_EQ(t.dir.lines("ErrorLog.dat"), std::vector<std::string>{expected});
    // Nothing was written before the stop.
    for (int32_t l = 1; l <= 12; ++l) EXPECT_EQ(m.LLINK(l, 12), 0);
  }
}

TEST(PrepareNetwork, EleventhLinkAtANodeIsAccepted) {
  TestModel t;
  Model& m = t.m();
  std::vector<std::pair<int, int>> links;
  for (int k = 2; k <= 12; ++k) links.push_back({1, k});
  for (int k = 2; k <= 12; ++k) links.push_back({k, 1});
  std::sort(links.begin(), links.end());
  make_network(m, 12, links);
  PREPARE_NETWORK(m);
  // Link 12 is 2 -> 1: its successors are the 11 links leaving node 1.
  EXPECT_EQ(m.LLINK(12, 12), 11);
  EXPECT_EQ(m.INLINK(1, 12), 11);
}

}  // namespace
}  // namespace mervalton
