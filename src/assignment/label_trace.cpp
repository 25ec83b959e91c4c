// Picking, tracing and cleaning a cell's cheapest path from the labels of
// the destination searched last (destination slot 1).
#include "assignment/label_trace.h"

#include <algorithm>
#include <string>

#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/number_format.h"
#include "core/run_stop.h"
#include "model/network_lookups.h"

namespace mervalton {

// An empty range, last below first, gives 0. The order of the nodes does not affect the result.
int32_t nodesum_of(const FArray<int32_t, 1>& path, int32_t first, int32_t last) {
  int32_t sum = 0;
  for (int32_t p = first; p <= last; ++p) sum = nodesum_add(sum, path(p));
  return sum;
}

int32_t cell_path_interval(const Model& m, int32_t t) {
  // The start of assignment interval t in simulation intervals, over the
  // length of a path interval; formed in double and rounded once.
  const float x = static_cast<float>(static_cast<double>(t - 1) * m.ASSIGNINTERVAL /
                                     static_cast<double>(m.AGGINTERVAL));
  // With ASSIGNINTERVAL 10 and AGGINTERVAL 4, t = 2 gives x = 2.5 and so interval 3; t = 3 gives x
  // = 5 and interval 6.
  const int32_t h = INT(x) + 1;
  return m.NOOFPATHINT >= 1 ? std::min(h, m.NOOFPATHINT) : h;
}

int32_t origin_approach_slot(const Model& m, int32_t o) {
  // Entering links at 7 to 9 (BACKPOINTR 7, then 10 for the next node) give slot 4.
  return m.BACKPOINTR(o + 1) - m.BACKPOINTR(o) + 1;
}

LabelPick cheapest_origin_label(const Model& m, int32_t ioc, int32_t o, int32_t h, int32_t a) {
  LabelPick best;
  best.cost = kLabelPickStart;
  // Only the first toll option and slot are tested here; the loops rely on the table reaching
  // NOOFLT and NOOFKPATHS.
  if (!m.LABELOUTCOST.contains(1, ioc, 1, o, h, 1, a)) return best;
  for (int32_t lt = 1; lt <= m.NOOFLT; ++lt)
    for (int32_t k = 1; k <= m.NOOFKPATHS; ++k) {
      const float x = m.LABELOUTCOST(lt, ioc, 1, o, h, k, a);
      if (x < best.cost) {
        best.found = true;
        best.cost = x;
        best.lt = lt;
        best.slot = k;
      }
    }
  return best;
}

int32_t trace_label_path(const Model& m, const LabelPick& pick, int32_t ioc, int32_t o, int32_t h,
                         int32_t a, int32_t dest, FArray<int32_t, 1>& path) {
  // The toll option stays fixed along the whole trace; node, interval, slot and approach change
  // together at each step.
  const int32_t lt = pick.lt;
  int32_t node = o, interval = h, slot = pick.slot, approach = a;
  int32_t p = 1;
  while (node != dest) {
    path(p) = node;
    ++p;
    // A failed trace leaves the nodes written so far in path, so callers must go by the returned
    // length.
    if (!m.PATHPOINTEROUT1.contains(lt, ioc, 1, node, interval, slot, approach)) return 0;
    const int32_t next_interval = m.successor_interval(lt, ioc, 1, node, interval, slot, approach);
    const int32_t next_approach = m.PATHPOINTEROUT3(lt, ioc, 1, node, interval, slot, approach);
    const int32_t next_slot = m.successor_slot(lt, ioc, 1, node, interval, slot, approach);
    const int32_t next_node = m.PATHPOINTEROUT1(lt, ioc, 1, node, interval, slot, approach);
    // p is already the next node's position, so the destination lands at 999 at the latest. This
    // limit also ends a trace whose successors run in a circle.
    if (p >= kWorkPathLength || next_interval == 0 || next_approach == 0 || next_slot == 0 ||
        next_node == 0)
      return 0;
    node = next_node;
    interval = next_interval;
    slot = next_slot;
    approach = next_approach;
  }
  path(p) = node;
  // data() counts from 0, so data() + p is position p + 1, the first after the destination.
  std::fill(path.data() + p, path.data() + path.size(), 0);
  return p;
}

namespace {

// The movement slot of link l1 towards the link out of the revisited node:
// the first successor of l1 that ends where l2 ends; 0 when none does or
// either link is missing.
int32_t joining_slot(const Model& m, int32_t l1, int32_t l2) {
  if (l1 == 0 || l2 == 0) return 0;
  const int32_t target = m.IDNOD(l2);
  for (int32_t s = 1; s <= m.LLINK(l1, TURN_COUNT); ++s)
    if (m.IDNOD(m.LLINK(l1, s)) == target) return s;
  return 0;
}

}  // namespace

int32_t cut_path_cycles(Model& m, FArray<int32_t, 1>& path, int32_t L, bool* cut) {
  if (cut) *cut = false;
  bool again = true;
  while (again) {
    again = false;
    for (int32_t i = 5; i <= L && !again; ++i)
      for (int32_t j = 3; j < i; ++j) {
        if (path(j) != path(i)) continue;
        const int32_t l1 = link_of_nodes(m, path(j - 1), path(j));
        // When i is L this reads position L + 1, which must exist in path.
        const int32_t l2 = link_of_nodes(m, path(j), path(i + 1));
        const int32_t s = joining_slot(m, l1, l2);
        if (s == 0) {
          // No movement to judge the cut by: the loop stays.
          m.console(free_line("error in removing cycle!"));
          console_pause(m, free_line("Press Enter to continue"));
          continue;
        }
        // A barred movement keeps this pair, and the scan goes on to the next j.
        if (m.SIGNALPREVENTFOR(l1, s) != 0 || m.GEOPREVENTFOR(l1, s) != 0) continue;
        const int32_t D = i - j;
        // For nodes 1 2 3 4 5 3 6, j = 3 and i = 6 give D = 3: positions 6 and 7 move to 3 and 4,
        // leaving 1 2 3 6 with L = 4. Copying upwards reads each node before it is overwritten.
        for (int32_t p = j; p <= L - D; ++p) path(p) = path(p + D);
        for (int32_t p = L - D + 1; p <= L; ++p) path(p) = 0;
        L -= D;
        if (cut) *cut = true;
        // The cut changes the link that follows position j, so a pair refused earlier may now be
        // allowed. Each cut shortens the path, so the rescans end.
        again = true;
        break;
      }
  }
  return L;
}

std::string warn_cell_without_path(Model& m, const char* phase_line, int32_t z, int32_t d,
                                   int32_t t) {
  // The texts are formed once and serve both the log and the returned line, so the two agree.
  const std::string phase = free_line(phase_line);
  std::string line = "origin";
  append_int(line, z, 4);
  line += " destination";
  append_int(line, d, 4);
  line += " time";
  append_int(line, t, 4);
  const std::string end = free_line("has no MUC path");
  log_warning(m, phase);
  log_warning(m, line);
  log_warning(m, end);
  return phase + " " + line + end;
}

}  // namespace mervalton
