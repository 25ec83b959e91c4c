// The two-route network of the path-flow tests with the routing-policy
// tables of all four classes and both path pools made by hand (one origin
// zone with generation links, zone 2 without, one destination), policies
// and pool paths planted directly and labels planted per occupancy.
//
// Node sums over every node: path A 6,1,2,4,5 is 18, path B 6,1,3,4,5 is
// 19, the detour 6,1,3,2,4,5 is 21.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "assignment/policy_engine.h"
#include "assignment/policy_store.h"
#include "pathflow_fixture.h"

namespace mervalton::testing {

inline const std::vector<int32_t> kDetour = {6, 1, 3, 2, 4, 5};
constexpr int32_t kSumA = 18, kSumB = 19, kSumDetour = 21;

inline int32_t sum_of(const std::vector<int32_t>& nodes) {
  return std::accumulate(nodes.begin(), nodes.end(), 0);
}

// The four routing-policy members, in the order the tests' tables list them.
inline const std::vector<const AssignmentClass*> kMembers = {
    &assignment_class(kUELOV), &assignment_class(kSOHOV), &assignment_class(kUEHOV),
    &assignment_class(kSOLOV)};

struct PolicyNet : PathFlowNet {
  // maxit: MAXITERATIONS (entries 1..maxit + 1); nassign assignment
  // intervals; K label slots, NLT toll options, T path intervals.
  explicit PolicyNet(int32_t maxit = 3, int32_t nassign = 1, int32_t K = 2, int32_t NLT = 1,
                     int32_t T = 1)
      : PathFlowNet(1, K, NLT, T) {
    mm.GPSFLAG = 1;
    mm.MAXITERATIONS = maxit;
    mm.NOOFASSIGNINT = nassign;
    mm.MUCPATHCAP_LOV = 10;
    mm.MUCPATHCAP_HOV = 10;
    for (const AssignmentClass& k : kAssignmentClasses) {
      const PolicyTables& c = k.policy;
      (mm.*c.path).allocate(2, 1, nassign, maxit + 1);
      (mm.*c.policy).allocate(2, 1, nassign, maxit + 1);
      (mm.*c.nxz).allocate(2, 1, nassign);
      (mm.*c.num).allocate(2, 1, nassign);
      (mm.*c.accuprob).allocate(2, 1, nassign, maxit + 1);
    }
    for (int32_t ioc : {1, 2}) {
      const MucPool& p = *muc_pool(ioc);
      (mm.*p.num).allocate(2, 1);
      (mm.*p.att).allocate(2, 1, 10);
      (mm.*p.array).allocate(2, 1, 10);
    }
  }

  static const PolicyTables& tables(const AssignmentClass& k) { return k.policy; }

  // Adds the path to zone z's pool of occupancy ioc; returns its slot.
  int32_t pool_path(int32_t ioc, const std::vector<int32_t>& nodes, int32_t z = 1) {
    return mucpool_add(mm, ioc, z, 1, nodes.data(), static_cast<int32_t>(nodes.size()),
                       sum_of(nodes));
  }
  int32_t pool_count(int32_t ioc, int32_t z = 1) const { return (mm.*muc_pool(ioc)->num)(z, 1); }
  std::vector<int32_t> pool_nodes(int32_t ioc, int32_t slot, int32_t z = 1) const {
    const FArray<int32_t, 1>& p = (mm.*muc_pool(ioc)->array)(z, 1, slot).P;
    return std::vector<int32_t>(p.data(), p.data() + p.size());
  }

  // Entry e of class c's cell (z, 1, t) on pool slot `slot`, with its
  // probability and vehicles; the cell's count covers it.
  void entry(int c, int32_t e, int32_t slot, float prob, int32_t numveh, int32_t t = 1,
             int32_t z = 1) {
    const PolicyTables& k = assignment_class(c).policy;
    const PATHATT& a = (mm.*muc_pool(assignment_class(c).ioc)->att)(z, 1, slot);
    (mm.*k.path)(z, 1, t, e) = slot;
    POLICYENTRY& p = (mm.*k.policy)(z, 1, t, e);
    p.NNODE = a.NNODE;
    p.NODESUM = a.NODESUM;
    p.PROB = prob;
    p.NUMVEH = numveh;
    int32_t& n = (mm.*k.num)(z, 1, t);
    n = std::max(n, e);
  }
  // The cell's class vehicles.
  void vehicles(int c, int32_t n, int32_t t = 1, int32_t z = 1) {
    (mm.*assignment_class(c).policy.nxz)(z, 1, t) = n;
  }

  int32_t count(int c, int32_t t = 1, int32_t z = 1) const {
    return (mm.*assignment_class(c).policy.num)(z, 1, t);
  }
  const POLICYENTRY& at(int c, int32_t e, int32_t t = 1, int32_t z = 1) const {
    return (mm.*assignment_class(c).policy.policy)(z, 1, t, e);
  }
  int32_t slot_of(int c, int32_t e, int32_t t = 1, int32_t z = 1) const {
    return (mm.*assignment_class(c).policy.path)(z, 1, t, e);
  }
  // NUMVEH and PROB of entries 1..count.
  std::vector<std::pair<int32_t, float>> entries(int c, int32_t t = 1, int32_t z = 1) const {
    std::vector<std::pair<int32_t, float>> out;
    for (int32_t e = 1; e <= count(c, t, z); ++e)
      out.emplace_back(at(c, e, t, z).NUMVEH, at(c, e, t, z).PROB);
    return out;
  }
  std::vector<float> cumulative(int c, int32_t n, int32_t t = 1, int32_t z = 1) const {
    std::vector<float> out;
    const FArray<float, 4>& cumulative = mm.*assignment_class(c).policy.accuprob;
    for (int32_t e = 1; e <= n; ++e) out.push_back(cumulative(z, 1, t, e));
    return out;
  }

  // One cell step of member k on cell (z, 1, t), its work storage made as
  // the call makes it (which clears the class's cumulative probabilities).
  void step(const AssignmentClass& k, int32_t z = 1, int32_t t = 1) {
    PolicyCall call;
    make_policy_call(mm, k, call);
    policy_cell(mm, k, call, z, 1, t);
    release_policy_call(mm, k, call);
  }
};

}  // namespace mervalton::testing
