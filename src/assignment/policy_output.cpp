// The closing step of every routing-policy member: the class's policies
// written cell by cell to its policy file, each entry's path taken from the
// zone pair's pool into the member's work path and checked on the way, so
// that a path through a virtual node shows on the console.
#include "assignment/policy_output.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "assignment/policy_file_lines.h"
#include "assignment/policy_store.h"
#include "core/free_format.h"
#include "core/run_stop.h"

namespace mervalton {

namespace {

// The entry and vehicle counts are 32-bit, but keep the columns of the
// one-byte counters they replace.
constexpr int kCountWidth = 5;

// Copies pool path k of (z, d) into the work path and gives its node count.
// An entry that names no path of the pool has none. A path longer than the
// work path is cut at its end, with the console told and shown what was
// copied.
int32_t load_test_path(Model& m, const MucPool& pool, int32_t z, int32_t d, int32_t k,
                       FArray<int32_t, 1>& testpath) {
  testpath.fill(0);
  const FArray<int32_t, 2>& held = m.*pool.num;
  if (!held.contains(z, d) || k < 1 || k > held(z, d)) return 0;
  const int32_t nnode = (m.*pool.att)(z, d, k).NNODE;
  const FArray<int32_t, 1>& nodes = (m.*pool.array)(z, d, k).P;
  const int32_t maxnu_pa = static_cast<int32_t>(testpath.size(1));
  for (int32_t j = 1; j <= nnode; ++j) {
    if (j > maxnu_pa) {
      m.console(free_line("Eror in ueassign, path longer than maxnu_pa"));
      FreeLine listing;
      for (int32_t i = 1; i <= maxnu_pa; ++i) listing << testpath(i);
      m.console(listing.str());
      break;
    }
    testpath(j) = nodes(j);
  }
  return nnode;
}

// The work path's positions that hold interior nodes of the path: 2 to the
// one before the destination's node, and never beyond what was copied.
int32_t last_interior(int32_t nnode, const FArray<int32_t, 1>& testpath) {
  return std::min(nnode - 1, static_cast<int32_t>(testpath.size(1)));
}

// Every interior node must be a node of the network file; a virtual node
// or a number that is no node is reported and written all the same, the
// latter as 0 since it has no external number.
void interior_nodes(Model& m, const FArray<int32_t, 1>& testpath, int32_t last,
                    std::vector<int32_t>& external) {
  external.clear();
  for (int32_t j = 2; j <= last; ++j) {
    const int32_t node = testpath(j);
    if (node < 1 || node > m.NOOFNODES_FILE) m.console(free_line("error in testpath"));
    external.push_back(m.NODENUM.contains(node) ? m.NODENUM(node) : 0);
  }
}

struct CellWriter {
  Model& m;
  const PolicyTables& c;
  const MucPool& pool;
  UnitFile& f;
  FArray<int32_t, 1>& testpath;
  std::string line;
  std::vector<int32_t> external;

  void operator()(int32_t z, int32_t d, int32_t t) {
    const int32_t n = (m.*c.num)(z, d, t);
    write_policy_cell_header(f, line, z, n, (m.*c.nxz)(z, d, t), kCountWidth);
    const FArray<int32_t, 4>& path = m.*c.path;
    // No entry lies beyond the table, whatever the count says.
    const int32_t entries = std::min(n, static_cast<int32_t>(path.ubound(4)));
    for (int32_t e = 1; e <= entries; ++e) {
      const int32_t nnode = load_test_path(m, pool, z, d, path(z, d, t, e), testpath);
      interior_nodes(m, testpath, last_interior(nnode, testpath), external);
      const POLICYENTRY& entry = (m.*c.policy)(z, d, t, e);
      write_policy_share_line(f, line, entry.NUMVEH, entry.PROB);
      write_policy_node_lines(f, line, external.data(), static_cast<int32_t>(external.size()));
    }
  }
};

}  // namespace

void write_policy_iteration(Model& m, int cls, FArray<int32_t, 1>& testpath) {
  if (!policy_class_present(m, cls)) return;
  const AssignmentClass& k = assignment_class(cls);
  UnitFile& f = m.units.at(k.routing.unit);
  // The file holds this iteration's policies alone.
  f.rewind();
  CellWriter cell{m, k.policy, *muc_pool(k.ioc), f, testpath, {}, {}};
  write_policy_nesting(
      m, f, [](int32_t) {}, cell);
}

}  // namespace mervalton
