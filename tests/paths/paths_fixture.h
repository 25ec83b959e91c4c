// Small hand-built networks for the path-search tests: the topology arrays
// are filled straight from a list of links, the way the network
// preparation derives them (links numbered in the order given, which the
// tests keep sorted by upstream then downstream node).
#pragma once

#include <utility>
#include <vector>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/model.h"
#include "paths/paths.h"
#include "test_support.h"

namespace mervalton::testing {

struct LinkSpec {
  int32_t from, to;
  int32_t type = 1;  // LINK_IDEN: below 99 a real link, 99/100 connectors
};

// A test model whose error log is connected, as the run's unit table does.
struct PathTestModel : TestModel {
  PathTestModel() {
    m().units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  }
};

// Fills the node and link topology of m for nodes 1..n and the links given.
inline void build_network(Model& m, int32_t n, const std::vector<LinkSpec>& links) {
  const int32_t L = static_cast<int32_t>(links.size());
  m.NOOFNODES = n;
  m.NOOFARCS = L;
  m.NOOFAPPROACH = 12;
  auto fresh = [](auto& a, auto... e) {
    a.deallocate();
    a.allocate(e...);
  };
  fresh(m.BACKPOINTR, n + 1);
  fresh(m.NODENUM, n);
  fresh(m.IUNOD, L);
  fresh(m.IDNOD, L);
  fresh(m.LINK_IDEN, L);
  fresh(m.FORTOBACKLINK, L);
  fresh(m.BACKTOFORLINK, L);
  fresh(m.UNODEOFBACKLINK, L);
  fresh(m.TTIMEOFBACKLINK, L);
  fresh(m.PENALTY, L, 11);
  fresh(m.LLINK, L, 12);
  fresh(m.INLINK, L, 12);
  for (int32_t i = 1; i <= n; ++i) m.NODENUM(i) = 100 + i;
  for (int32_t l = 1; l <= L; ++l) {
    m.IUNOD(l) = links[l - 1].from;
    m.IDNOD(l) = links[l - 1].to;
    m.LINK_IDEN(l) = links[l - 1].type;
  }
  // Backward star: the links entering each node in ascending link number.
  int32_t pos = 1;
  for (int32_t i = 1; i <= n; ++i) {
    m.BACKPOINTR(i) = pos;
    for (int32_t l = 1; l <= L; ++l)
      if (m.IDNOD(l) == i) {
        m.FORTOBACKLINK(l) = pos;
        m.BACKTOFORLINK(pos) = l;
        m.UNODEOFBACKLINK(pos) = m.IUNOD(l);
        ++pos;
      }
  }
  m.BACKPOINTR(n + 1) = pos;
  for (int32_t l = 1; l <= L; ++l) {
    int32_t c = 0;
    for (int32_t s = 1; s <= L; ++s)
      if (m.IUNOD(s) == m.IDNOD(l)) m.LLINK(l, ++c) = s;
    m.LLINK(l, 12) = c;
    c = 0;
    const int32_t u = m.IUNOD(l);
    for (int32_t p = m.BACKPOINTR(u); p < m.BACKPOINTR(u + 1); ++p) m.INLINK(l, ++c) = m.BACKTOFORLINK(p);
    m.INLINK(l, 12) = c;
  }
}

// The parameters a static simulation-run sizing reads.
inline void set_static_run(Model& m, int32_t K, int32_t ndest) {
  m.NOOFKPATHS = K;
  m.NOOFDEST = ndest;
  m.NOOFZONES = ndest;
  m.PATHINTMINUTES = 10.0f;
  m.SIMINTERVAL = 0.1f;
  m.DESTINATION.deallocate();
  m.DESTINATION.allocate(ndest);
  m.CONNECTIVITY.deallocate();
  m.CONNECTIVITY.allocate(m.NOOFARCS, ndest);
  m.CONNECTIVITY.fill(1);
}

// The sizing of an assignment iteration with P path intervals of pathint
// minutes each (one destination slot).
inline void allocate_intervals(Model& m, int32_t P, float pathint) {
  m.SIMHORIZON = static_cast<float>(P - 1);
  m.SIMINTERVAL = 1.0f;
  m.AGGINTERVAL = 1;
  m.PATHINTMINUTES = pathint;
  ALLOCATE_KSP(m, 1);
}

// Five nodes, destination 5, node 4 cut off:
//
//   1 --l1(1)--> 2 --l4(6)--> 5
//   |            |            ^
//   l2(5)       l3(1)         |
//   v            v            |
//   3 ---------------l5(2)----+
//
// Link times in brackets; the turn from l1 onto l4 at node 2 is prohibited
// (99999). K = 2, one path interval.
struct FiveNodes : ::testing::Test {
  PathTestModel tm;
  Model& m = tm.m();
  std::vector<int32_t> scans;

  void SetUp() override {
    build_network(m, 5, {{1, 2}, {1, 3}, {2, 3}, {2, 5}, {3, 5}});
    const float times[] = {1, 5, 1, 6, 2};
    for (int32_t l = 1; l <= 5; ++l) m.TTIMEOFBACKLINK(m.FORTOBACKLINK(l)) = times[l - 1];
    m.PENALTY.fill(0.0f);
    m.PENALTY(m.FORTOBACKLINK(4), 1) = 99999.0f;
    set_static_run(m, 2, 1);
    m.DESTINATION(1) = 5;
    ALLOCATE_KSP(m, 0);
    m.ksp_scan_trace = &scans;
    KSPCOST_MAIN(m, 0);
    m.ksp_scan_trace = nullptr;
  }
  float cost(int32_t n, int32_t k, int32_t a) { return m.LABELOUTCOST(1, 1, 1, n, 1, k, a); }
  float time(int32_t n, int32_t k, int32_t a) { return m.LABELOUT(1, 1, 1, n, 1, k, a); }
  std::vector<int32_t> succ(int32_t n, int32_t k, int32_t a) {
    return {m.PATHPOINTEROUT1(1, 1, 1, n, 1, k, a), m.PATHPOINTEROUT2(1, 1, 1, n, 1, k, a),
            m.PATHPOINTEROUT3(1, 1, 1, n, 1, k, a), m.PATHPOINTEROUT4(1, 1, 1, n, 1, k, a)};
  }
  std::vector<int32_t> ranks(int32_t n, int32_t a) {
    return {m.LABELPOINTEROUT(1, 1, 1, n, 1, 1, a), m.LABELPOINTEROUT(1, 1, 1, n, 1, 2, a)};
  }
};

}  // namespace mervalton::testing
