// The tiny networks drawn by hand in the tests: nodes, links with the
// attributes "network.dat" gives them, filled into a Model as the network
// reader leaves them, and the successors, backward star and predecessors
// derived by the network preparation, as a run derives them.
//
// The fixtures differ in the storage they make around a network (the
// storage constructors of a run, or only the tables their routines read),
// not in the network. Whole runs change the examples' input files instead
// (scenarios/two_roads.h): what they test is read from the files, so that
// is where their networks are drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/model.h"
#include "model/storage.h"

namespace mervalton::testing {

struct TinyLink {
  int32_t from = 0, to = 0;  // internal end nodes
  int32_t type = 3;          // LINK_IDEN: below 99 a real link, 99/100 connectors
  float miles = 0.25f;       // length S
  int8_t lanes = 1;          // NLANES
};

struct TinyNetwork {
  int32_t nodes = 0;
  // In link order, which the reader sorts by upstream, then downstream
  // node; the tests give them sorted.
  std::vector<TinyLink> links = {};
  // External numbers: node 1 is first_external, the others follow, unless
  // `external` lists each node's.
  int32_t first_external = 101;
  std::vector<int32_t> external = {};

  int32_t external_of(int32_t node) const {
    return external.empty() ? first_external + node - 1 : external[static_cast<size_t>(node - 1)];
  }
};

// The node and link counts of the network (the counts of "network.dat"
// alone, NOOFNODES_FILE and NOOFARCS_FILE, are the test's to set).
inline void set_network_counts(Model& m, const TinyNetwork& net) {
  m.NOOFNODES = net.nodes;
  m.NOOFARCS = static_cast<int32_t>(net.links.size());
}

// For a model the storage constructors have not sized: the tables of the
// topology, the node numbers and the link types, made afresh at the
// extents of the counts.
inline void allocate_topology(Model& m) {
  const int32_t a = m.NOOFARCS, n = m.NOOFNODES;
  auto fresh = [](auto& t, auto... extents) {
    t.deallocate();
    ASSERT_TRUE(t.allocate(extents...));
  };
  for (auto* t : {&m.IUNOD, &m.IDNOD, &m.TOPOCONT, &m.LINK_IDEN, &m.UNODEOFBACKLINK,
                  &m.BACKTOFORLINK, &m.FORTOBACKLINK})
    fresh(*t, a);
  fresh(m.LLINK, a, 12);
  fresh(m.INLINK, a, 12);
  fresh(m.BACKPOINTR, ext_plus1(n));
  fresh(m.NODENUM, n);
}

// What the network reader fills: the external node numbers (and the
// look-up from them, where made), the link ends, and each link's type,
// length, lanes and lane-miles where the model has those tables.
inline void place_network(Model& m, const TinyNetwork& net) {
  for (int32_t i = 1; i <= net.nodes; ++i) {
    m.NODENUM(i) = net.external_of(i);
    if (m.IDNUM.allocated()) m.IDNUM(net.external_of(i)) = i;
  }
  for (int32_t l = 1; l <= static_cast<int32_t>(net.links.size()); ++l) {
    const TinyLink& k = net.links[static_cast<size_t>(l - 1)];
    m.IUNOD(l) = k.from;
    m.IDNOD(l) = k.to;
    if (m.LINK_IDEN.allocated()) m.LINK_IDEN(l) = k.type;
    if (m.S.allocated()) m.S(l) = k.miles;
    if (m.NLANES.allocated()) m.NLANES(l) = k.lanes;
    const float lane_miles = k.miles * static_cast<float>(k.lanes);
    if (m.XL.allocated()) m.XL(l) = lane_miles;
    if (m.ORIGINAL_XL.allocated()) m.ORIGINAL_XL(l) = lane_miles;
  }
}

// The network placed and its topology derived.
inline void lay_out_network(Model& m, const TinyNetwork& net) {
  place_network(m, net);
  PREPARE_NETWORK(m);
}

}  // namespace mervalton::testing
