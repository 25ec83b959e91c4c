// A network drawn by hand in each test (tiny_network.h), with the model's
// storage made by its own constructors, so the loading routines run on the
// arrays a run gives them. Nodes are numbered 1..n internally and
// 101..100+n externally; links are numbered in the order given, which the
// tests keep sorted by upstream then downstream node.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/record_lists.h"
#include "model/storage.h"
#include "model/storage_fixture.h"
#include "paths/paths.h"
#include "test_support.h"
#include "tiny_network.h"

namespace mervalton::testing {

struct HandNetwork {
  TestModel t;
  Model& m = t.m();

  // zones: destination index z is zone z; dest_nodes[z - 1] its virtual
  // destination node.
  HandNetwork(int32_t nodes, const std::vector<TinyLink>& links,
              const std::vector<int32_t>& dest_nodes, int32_t vehicles, int32_t incidents = 0,
              int32_t workzones = 0) {
    open_run_units(m);
    m.units.open(Units::WARNING_LOG, "Warning.dat", OpenStatus::Unknown, UnitUse::Output);
    set_small_counts(m);
    const auto zones = static_cast<int32_t>(dest_nodes.size());
    m.NOOFZONES = zones;
    m.NOOFDEST = m.NOOFDEST_KSP = zones;
    const TinyNetwork net{.nodes = nodes, .links = links};
    set_network_counts(m, net);
    m.NOOFNODES_FILE = m.NOOFNODES;
    m.NOOFARCS_FILE = m.NOOFARCS;
    m.NOOFVMS = 0;
    m.NOOFRAMPS = 0;
    m.NOOFINCIDENTS = incidents;
    m.NOOFWORKZONES = workzones;
    m.NOOFBUSES = 0;
    m.NOOFVEHICLES = vehicles;
    m.MAXINTDST = 3;
    float most = 0.0f;
    for (const auto& l : links) most = std::max(most, l.miles * static_cast<float>(l.lanes));
    m.MAXLANEMILES = most;
    construct_all(m);

    lay_out_network(m, net);
    m.MAXDEN_L.fill(250);
    m.NOOFAPPROACH = 12;
    for (int32_t z = 1; z <= zones; ++z) {
      m.MASTERDEST(z) = z;
      m.DESTINATION(z) = dest_nodes[static_cast<size_t>(z - 1)];
    }
    m.SIMINTERVAL = 0.1f;
    m.ENTRYFLOWRATE = 2000.0f;
    m.MAXDENSITY = 250;
    m.MAXDENFLAG = 0;
    m.STATSTART = 0.0f;
    m.STATEND = 1000.0f;
    m.LOADINGMODE = 1;
    m.ITERATION = 0;
    m.PATHINDEXMODE = 1;
  }

  // The stored path tables for K label slots (and, with predict = 2, a
  // second path interval, which no label of put names).
  void allocate_tables(int32_t K, int32_t predict = 1) {
    m.NOOFKPATHS = K;
    m.PREDICTFLAG = predict > 1 ? 1 : 0;
    m.PREDICT_NOOFINT = predict;
    ALLOCATE_KSP(m, 0);
    m.KAY = K;
  }
  // The stored successor of a label at path interval 1 of destination
  // slot d: (node, slot, approach) -> (next node, next slot, next approach),
  // itself in interval 1 (0 with no successor, as in an empty slot).
  void put(int32_t node, int32_t slot, int32_t a, int32_t nnode, int32_t nslot, int32_t na,
           int32_t d = 1, int32_t ioc = 1) {
    m.PATHPOINTEROUT1(1, ioc, d, node, 1, slot, a) = nnode;
    // With one label per list (one interval) the slot (interval) follows
    // from the node and has no column.
    if (m.PATHPOINTEROUT2.allocated())
      m.PATHPOINTEROUT2(1, ioc, d, node, 1, slot, a) = static_cast<int8_t>(nslot);
    m.PATHPOINTEROUT3(1, ioc, d, node, 1, slot, a) = static_cast<int8_t>(na);
    if (m.PATHPOINTEROUT4.allocated())
      m.PATHPOINTEROUT4(1, ioc, d, node, 1, slot, a) = nnode == 0 ? 0 : 1;
  }
  void clear(int32_t node, int32_t slot, int32_t a) { put(node, slot, a, 0, 0, 0); }

  // Node fields of vehicle v's path records 1..PSize.
  std::vector<int32_t> records(int32_t v) const {
    std::vector<int32_t> out;
    for (const VhcAtt& r : m.VHCATT_ARRAY(v).P) out.push_back(r.PATHNODE);
    return out;
  }
  // Node fields of positions 1..NNPATH.
  std::vector<int32_t> path(int32_t v) const {
    std::vector<int32_t> out;
    for (int32_t k = 1; k <= m.NNPATH(v); ++k) out.push_back(m.VHCATT_ARRAY(v).P[k - 1].PATHNODE);
    return out;
  }
  std::vector<std::string> error_log() {
    m.units.flush_all();
    return t.dir.lines("ErrorLog.dat");
  }
  std::vector<std::string> warnings() {
    m.units.flush_all();
    return t.dir.lines("Warning.dat");
  }
};

}  // namespace mervalton::testing
