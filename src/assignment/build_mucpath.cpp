// The first run's policy paths: at the start of every assignment interval
// each zone's current best stored path to each destination is traced from
// the zone's virtual origin to the destination's virtual node, found in or
// added to the pair's pool, and made entry 1 of the interval's cells, so
// the iterations start from the paths the first run drove.
#include <algorithm>
#include <array>
#include <vector>

#include "assignment/assignment.h"
#include "assignment/policy_store.h"
#include "core/free_format.h"
#include "core/run_stop.h"

namespace mervalton {

namespace {

// The work path holds 1000 nodes and keeps a 0 after the last, so a path
// has at most 999.
constexpr int32_t kWorkPath = 1000;
constexpr int32_t kMostNodes = kWorkPath - 1;

// What one occupancy's twin works on.
struct Twin {
  int32_t ioc;  // second class subscript of the stored paths, and the pools
  int so;       // the two classes it seeds
  int ue;
};

// Positions 1..nnode of the work path hold the traced nodes.
struct Trace {
  std::array<int32_t, kWorkPath + 1> node{};
  int32_t nnode = 0;
  int32_t sum = 0;
  int32_t used = 0;  // positions written since the last clearing
};

void clear(Trace& w) {
  for (int32_t j = 1; j <= w.used; ++j) w.node[static_cast<size_t>(j)] = 0;
  w.used = 0;
  w.nnode = 0;
  w.sum = 0;
}

int32_t external(const Model& m, int32_t n) {
  return m.NODENUM.contains(n) ? m.NODENUM(n) : n;
}

void report_failed_trace(Model& m, int32_t d, int32_t z) {
  log_error(m, free_line("error in build muc path"));
  log_error(m, free_line("for vehicle", d));
  log_error(m, free_line("origin ", external(m, m.ORIGIN(z))));
  log_error(m, free_line("destination ", external(m, m.DESTINATION(d))));
}

// The rank-1 stored label at the zone's virtual origin, followed at path
// interval 1 from node to node to the destination node. False when the
// zone has no path to trace; a chain that breaks off (a successor below 1)
// or runs past the work path without reaching the destination (a cycle of
// successors, or a path too long) is reported and gives no path: a path
// that stops short of its destination would send vehicles nowhere.
bool trace_best_path(Model& m, const Twin& tw, int32_t slot, int32_t d, int32_t z, Trace& w) {
  clear(w);
  if (m.NOOFGENLINKSPERZONE(z) == 0) return false;
  int32_t n = m.ORIGIN(z);
  if (!m.BACKPOINTR.contains(n) || !m.BACKPOINTR.contains(n + 1)) return false;
  // The generation slot: one past the origin's entering links.
  int32_t a = m.BACKPOINTR(n + 1) - m.BACKPOINTR(n) + 1;
  if (!m.LABELPOINTEROUT.contains(1, tw.ioc, slot, n, 1, 1, a)) return false;
  int32_t k = m.LABELPOINTEROUT(1, tw.ioc, slot, n, 1, 1, a);
  if (k < 1) return false;
  const int32_t dest = m.DESTINATION(d);
  int32_t p = 1;
  while (n != dest) {
    if (p > kMostNodes - 1 || !m.PATHPOINTEROUT1.contains(1, tw.ioc, slot, n, 1, k, a)) {
      w.used = p - 1;
      report_failed_trace(m, d, z);
      return false;
    }
    w.sum += n;
    w.node[static_cast<size_t>(p)] = n;
    ++p;
    const int32_t a2 = m.PATHPOINTEROUT3(1, tw.ioc, slot, n, 1, k, a);
    const int32_t k2 = m.successor_slot(1, tw.ioc, slot, n, 1, k, a);
    const int32_t n2 = m.PATHPOINTEROUT1(1, tw.ioc, slot, n, 1, k, a);
    if (a2 < 1 || k2 < 1 || n2 < 1) {
      w.used = p - 1;
      report_failed_trace(m, d, z);
      return false;
    }
    n = n2, k = k2, a = a2;
  }
  w.node[static_cast<size_t>(p)] = n;
  w.sum += n;
  w.nnode = p;
  w.used = p;
  return true;
}

// Cuts every loop of the path: at the first node met again, the nodes
// after its first visit up to the repeat go, and the scan goes on from
// there. As scanning from the start after every cut finds the same repeats
// (the part before a cut has none), one pass with the position of each
// node kept does the same work. The node that would take the second
// position is never compared with the first.
void remove_cycles(Trace& w, std::vector<int32_t>& at) {
  int32_t out = 0;
  bool cut = false;
  for (int32_t j = 1; j <= w.nnode; ++j) {
    const int32_t x = w.node[static_cast<size_t>(j)];
    const int32_t i = out >= 2 ? at[static_cast<size_t>(x)] : 0;
    if (i > 0) {
      for (int32_t r = i + 1; r <= out; ++r) {
        const int32_t y = w.node[static_cast<size_t>(r)];
        if (at[static_cast<size_t>(y)] == r) at[static_cast<size_t>(y)] = 0;
      }
      out = i;
      cut = true;
      continue;
    }
    w.node[static_cast<size_t>(++out)] = x;
    if (at[static_cast<size_t>(x)] == 0) at[static_cast<size_t>(x)] = out;
  }
  for (int32_t r = 1; r <= out; ++r) at[static_cast<size_t>(w.node[static_cast<size_t>(r)])] = 0;
  for (int32_t r = out + 1; r <= w.nnode; ++r) w.node[static_cast<size_t>(r)] = 0;
  if (!cut) return;
  w.nnode = out;
  w.sum = 0;
  for (int32_t r = 1; r <= out; ++r) w.sum += w.node[static_cast<size_t>(r)];
}

void seed(Model& m, int c, int32_t z, int32_t d, int32_t k, int32_t t, const PATHATT& a) {
  FArray<int32_t, 3>& num = m.*assignment_class(c).policy.num;
  if (!num.contains(z, d, t)) return;
  num(z, d, t) = 1;
  pathout(m, c, z, d, k, t, a.NODESUM, a.NNODE);
}

void build_mucpath(Model& m, const Twin& tw, int32_t t, bool cut_cycles) {
  const bool so = m.SOFLAG == 1, ue = m.UEFLAG == 1;
  if (t == 1) {
    if (so) (m.*assignment_class(tw.so).policy.num).fill(0);
    if (ue) (m.*assignment_class(tw.ue).policy.num).fill(0);
  }
  const MucPool& pool = *muc_pool(tw.ioc);
  if (!(m.*pool.num).allocated()) return;
  // Under sequential loading the one slot holds the destination searched
  // last.
  const bool one_destination = m.SEQLOADFLAG == 1;
  Trace w;
  std::vector<int32_t> at;
  if (cut_cycles) at.assign(static_cast<size_t>(std::max(m.NOOFNODES, 0)) + 1, 0);
  for (int32_t slot = 1; slot <= m.NOOFDEST_KSP; ++slot) {
    const int32_t d = one_destination ? m.CURDEST : slot;
    if (d < 1 || d > m.NOOFDEST) continue;
    for (int32_t z = 1; z <= m.NOOFZONES; ++z) {
      if (!trace_best_path(m, tw, slot, d, z, w)) continue;
      if (cut_cycles) remove_cycles(w, at);
      int32_t k = mucpool_find(m, tw.ioc, z, d, w.sum);
      if (k == 0) k = mucpool_add(m, tw.ioc, z, d, w.node.data() + 1, w.nnode, w.sum);
      if (k == 0) continue;
      const PATHATT a = (m.*pool.att)(z, d, k);
      if (so) seed(m, tw.so, z, d, k, t, a);
      if (ue) seed(m, tw.ue, z, d, k, t, a);
    }
  }
}

}  // namespace

void BUILD_MUCPATH_LOV(Model& m, int32_t h) {
  build_mucpath(m, {1, kSOLOV, kUELOV}, h, false);
}

// High-occupancy paths are cut of their loops when one path is sought per
// destination.
void BUILD_MUCPATH_HOV(Model& m, int32_t h) {
  build_mucpath(m, {2, kSOHOV, kUEHOV}, h, m.NOOFKPATHS == 1);
}

}  // namespace mervalton
