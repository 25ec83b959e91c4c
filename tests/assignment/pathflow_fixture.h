// A two-route network for the path-flow assignment, with stored labels
// planted by hand in destination slot 1 (no search), cell lists filled by
// hand and vehicles given their paths directly.
//
//            l1 (0.4 mi)     l4
//   6 --l9--> 1 -----> 2 ---------> 4 --l8--> 5 (destination 1)
//  (origin    |        ^ \         ^ |
//   zone 1)   | l2     |  \ l3     | | l7
//             | (0.6)  l5  v       | v
//             +------> 3 ----------+ 3
//                           l6
//
// Links in order: l1 1->2, l2 1->3, l3 2->3, l4 2->4, l5 3->2, l6 3->4,
// l7 4->3, l8 4->5 (destination connector), l9 6->1 (origin connector).
// Zone 1 enters by l1 or l2; zone 2 (origin node 7) has no generation link.
// Path A is 6,1,2,4,5 (node sum 2+4+5 = 11), path B 6,1,3,4,5 (12).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "assignment/assignment.h"
#include "assignment/label_trace.h"
#include "assignment/muc_classes.h"
#include "assignment/pathflow_engine.h"
#include "assignment_fixture.h"
#include "model/network_lookups.h"
#include "model/random.h"
#include "model/record_lists.h"
#include "paths/paths_fixture.h"

namespace mervalton::testing {

inline const std::vector<int32_t> kPathA = {6, 1, 2, 4, 5};
inline const std::vector<int32_t> kPathB = {6, 1, 3, 4, 5};

struct PathFlowNet : AssignmentModel {
  Model& mm = m();

  // K label slots, NLT toll options, T path intervals, vehicles 1..nveh.
  explicit PathFlowNet(int32_t nveh = 20, int32_t K = 2, int32_t NLT = 1, int32_t T = 1) {
    mm.units.open(Units::WARNING_LOG, "Warning.dat", OpenStatus::Unknown, UnitUse::Output);
    build_network(
        mm, 7, {{1, 2}, {1, 3}, {2, 3}, {2, 4}, {3, 2}, {3, 4}, {4, 3}, {4, 5, 99}, {6, 1, 100}});
    mm.S.allocate(9);
    mm.S.fill(0.5f);
    mm.S(1) = 0.4f;
    mm.S(2) = 0.6f;
    mm.SIGNALPREVENTFOR.allocate(9, 11);
    mm.GEOPREVENTFOR.allocate(9, 11);
    mm.NOOFZONES = 2;
    mm.NOOFDEST = 1;
    mm.ORIGIN.allocate(2);
    mm.ORIGIN(1) = 6, mm.ORIGIN(2) = 7;
    mm.DESTINATION.allocate(1);
    mm.DESTINATION(1) = 5;
    mm.NOOFGENLINKSPERZONE.allocate(2);
    mm.NOOFGENLINKSPERZONE(1) = 2, mm.NOOFGENLINKSPERZONE(2) = 0;

    mm.NOOFLT = NLT;
    mm.NOOFKPATHS = K;
    mm.NOOFPATHINT = T;
    mm.PATHPOINTEROUT1.allocate(NLT, 2, 1, 7, T, K, 12);
    mm.PATHPOINTEROUT4.allocate(NLT, 2, 1, 7, T, K, 12);
    for (auto* a : {&mm.PATHPOINTEROUT2, &mm.PATHPOINTEROUT3}) a->allocate(NLT, 2, 1, 7, T, K, 12);
    mm.LABELOUTCOST.allocate(NLT, 2, 1, 7, T, K, 12);
    mm.LABELOUTCOST.fill(3000000.0f);

    mm.NOOFASSIGNINT = 1;
    mm.ASSIGNINTERVAL = 1;
    mm.AGGINTERVAL = 1;
    mm.ITERATION = 1;
    mm.MUCTHRESHOLD = 0.0f;
    mm.TOTVIOLATION = 0.0f;
    mm.SEED_UELOV = 3, mm.SEED_SOLOV = 5, mm.SEED_UEHOV = 4, mm.SEED_SOHOV = 6;
    for (const AssignmentClass& c : kAssignmentClasses) {
      const CellTables& k = c.cells;
      (mm.*k.count).allocate(2, 1, 1);
      (mm.*k.list).OFFSET.allocate(2, 1, 1);
      (mm.*k.nodesum_mem).allocate(ODTK_MEM_SIZE);
      (mm.*k.numveh_mem).allocate(ODTK_MEM_SIZE);
    }

    mm.NOOFGENERATED = nveh;
    for (auto* a : {&mm.NNPATH, &mm.ISEC}) a->allocate(nveh);
    mm.XPAR.allocate(nveh);
    VHCATT_2DSETUP(mm, nveh);
    for (int32_t v = 1; v <= nveh; ++v) VHCATT_SETUP(mm, v, 10);  // as a loaded vehicle's list
  }

  // The vehicles of class c in each cell (zone, destination, interval), in
  // list order.
  using Cell = std::tuple<int32_t, int32_t, int32_t>;
  void cells(int c, const std::map<Cell, std::vector<int32_t>>& lists) {
    const CellTables& k = assignment_class(c).cells;
    FArray<int32_t, 3>& count = mm.*k.count;
    CellLists& list = mm.*k.list;
    count.fill(0);
    for (const auto& [cell, v] : lists)
      count(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell)) =
          static_cast<int32_t>(v.size());
    int64_t total = 0;
    for (int64_t i = 0; i < count.size(); ++i) {
      list.OFFSET.data()[i] = total;
      total += count.data()[i];
    }
    list.VEH.assign(static_cast<size_t>(total), 0);
    for (const auto& [cell, v] : lists)
      for (size_t q = 0; q < v.size(); ++q)
        list.at(std::get<0>(cell), std::get<1>(cell), std::get<2>(cell),
                static_cast<int64_t>(q) + 1) = v[q];
  }

  // Vehicle v drives the work path `path` (virtual origin first): its
  // records hold positions 3.. of it, with times in the other fields.
  void give(int32_t v, const std::vector<int32_t>& path) {
    int32_t sum = 0;
    for (size_t p = 2; p < path.size(); ++p) {
      const auto k = static_cast<int32_t>(p) - 1;
      VHCATT_INSERT(mm, v, k, 1, static_cast<float>(path[p]));
      VHCATT_INSERT(mm, v, k, 3, 10.0f * static_cast<float>(k));
      sum = nodesum_add(sum, path[p]);
    }
    mm.NNPATH(v) = static_cast<int32_t>(path.size()) - 2;
    mm.ISEC(v) = GETFLINKFROMNODE(mm, path[1], path[2]);
    mm.XPAR(v) = 0.0f;
    mm.VHCATT_ARRAY(v).NODESUM = sum;
  }

  // Plants the labels of a path from the origin (path[0]) at label slot k
  // and path interval h: the label at position p lies at approach slot p
  // (the origin's at its own start slot), so a path may pass a node twice.
  void plant(const std::vector<int32_t>& path, int32_t k, float cost, int32_t lt = 1,
             int32_t ioc = 1, int32_t h = 1) {
    const int32_t a0 = origin_approach_slot(mm, path[0]);
    mm.LABELOUTCOST(lt, ioc, 1, path[0], h, k, a0) = cost;
    for (size_t p = 0; p + 1 < path.size(); ++p) {
      const int32_t a = p == 0 ? a0 : static_cast<int32_t>(p) + 1;
      mm.PATHPOINTEROUT1(lt, ioc, 1, path[p], h, k, a) = path[p + 1];
      mm.PATHPOINTEROUT2(lt, ioc, 1, path[p], h, k, a) = static_cast<int8_t>(k);
      mm.PATHPOINTEROUT3(lt, ioc, 1, path[p], h, k, a) = static_cast<int8_t>(p + 2);
      mm.PATHPOINTEROUT4(lt, ioc, 1, path[p], h, k, a) = h;
    }
  }

  // Plants a chain of len labels at label slot 1 and approach slot 1 of
  // occupancy 1, the label at position p in path interval p leading to
  // node_at(p + 1) in interval p + 1, so a path may pass a node any
  // number of times.
  template <class NodeAt>
  void plant_chain(int32_t len, NodeAt node_at) {
    for (int32_t p = 1; p < len; ++p) {
      mm.PATHPOINTEROUT1(1, 1, 1, node_at(p), p, 1, 1) = node_at(p + 1);
      mm.PATHPOINTEROUT2(1, 1, 1, node_at(p), p, 1, 1) = 1;
      mm.PATHPOINTEROUT3(1, 1, 1, node_at(p), p, 1, 1) = 1;
      mm.PATHPOINTEROUT4(1, 1, 1, node_at(p), p, 1, 1) = p + 1;
    }
  }

  // Node fields of vehicle v's records 1..PSize.
  std::vector<int32_t> records(int32_t v) const {
    std::vector<int32_t> out;
    for (const VhcAtt& r : mm.VHCATT_ARRAY(v).P) out.push_back(r.PATHNODE);
    return out;
  }

  // Whether each of n draws of a fresh generator from seed moves a vehicle
  // at step s: the same stream the iteration draws from.
  static std::vector<bool> draws(int32_t seed, int32_t n, float s) {
    TestModel fresh;
    std::vector<bool> out;
    for (int32_t i = 0; i < n; ++i) out.push_back(RAN1(fresh.m(), seed) <= s);
    return out;
  }

  std::vector<std::string> warnings() {
    mm.units.flush_all();
    return dir.lines("Warning.dat");
  }
  std::vector<float> flows(int c, int32_t n) const {
    std::vector<float> out;
    for (int32_t q = 1; q <= n; ++q) out.push_back((mm.*assignment_class(c).cells.numveh_mem)(q));
    return out;
  }
  std::vector<int32_t> sums(int c, int32_t n) const {
    std::vector<int32_t> out;
    for (int32_t q = 1; q <= n; ++q) out.push_back((mm.*assignment_class(c).cells.nodesum_mem)(q));
    return out;
  }
  // One cell step of class k on cell (z, 1, 1).
  void step(const AssignmentClass& k, int32_t z = 1) {
    PathFlowCall call;
    call.path.allocate(kWorkPathLength);
    call.s = 1.0f / static_cast<float>(mm.ITERATION + 1);
    pathflow_cell(mm, k, call, z, 1, 1);
  }
};

}  // namespace mervalton::testing
