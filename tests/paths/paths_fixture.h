// Small hand-built networks for the path-search tests: the links given
// (numbered in the order given, which the tests keep sorted by upstream
// then downstream node) laid out by the shared builder, with the tables
// the search reads.
#pragma once

#include <utility>
#include <vector>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/model.h"
#include "paths/paths.h"
#include "test_support.h"
#include "tiny_network.h"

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

// The nodes 1..n (external 101, 102, ...) and the links given, with the
// link times and turn penalties of the search, and every node keeping the
// path tables' twelve approach slots.
inline void build_network(Model& m, int32_t n, const std::vector<LinkSpec>& links) {
  TinyNetwork net{.nodes = n};
  for (const LinkSpec& l : links) net.links.push_back({.from = l.from, .to = l.to, .type = l.type});
  set_network_counts(m, net);
  allocate_topology(m);
  lay_out_network(m, net);
  m.NOOFAPPROACH = 12;
  m.TTIMEOFBACKLINK.deallocate();
  m.TTIMEOFBACKLINK.allocate(m.NOOFARCS);
  m.PENALTY.deallocate();
  m.PENALTY.allocate(m.NOOFARCS, 11);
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
    return {m.PATHPOINTEROUT1(1, 1, 1, n, 1, k, a), m.successor_slot(1, 1, 1, n, 1, k, a),
            m.PATHPOINTEROUT3(1, 1, 1, n, 1, k, a), m.successor_interval(1, 1, 1, n, 1, k, a)};
  }
  std::vector<int32_t> ranks(int32_t n, int32_t a) {
    return {m.LABELPOINTEROUT(1, 1, 1, n, 1, 1, a), m.LABELPOINTEROUT(1, 1, 1, n, 1, 2, a)};
  }
};

}  // namespace mervalton::testing
