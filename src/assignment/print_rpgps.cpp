// The routing-policy files written after the last assignment iteration: per
// assignment interval, destination and origin zone, the distinct paths the
// cell's vehicles drive, with their vehicles, share and node numbers.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assignment/assignment.h"
#include "assignment/muc_classes.h"
#include "assignment/policy_file_lines.h"
#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/run_stop.h"

namespace mervalton {

namespace {

// Beyond this many distinct paths a cell is reported on the error log; its
// paths are still all listed, so its shares add up to 1.
constexpr int32_t kReportedPathLimit = 500;
// The cell header's counts are full 32-bit numbers.
constexpr int kCountWidth = 12;

// The distinct paths of one cell, reused from cell to cell, so the work of a
// cell follows its vehicles.
struct CellPaths {
  std::vector<int32_t> nodesum;
  std::vector<int32_t> numveh;
  std::vector<size_t> first_node;  // where each path's nodes start in nodes
  std::vector<int32_t> pathsize;
  std::vector<int32_t> nodes;  // external node numbers, path after path

  void clear() {
    nodesum.clear();
    numveh.clear();
    first_node.clear();
    pathsize.clear();
    nodes.clear();
  }
  int32_t count() const { return static_cast<int32_t>(nodesum.size()); }
};

// The path of vehicle v as its slot lists it: every stored position but the
// last, the destination node, in external numbers.
void add_path(Model& m, CellPaths& p, int32_t v, int32_t sum) {
  const int32_t size = m.VHCATT_ARRAY.contains(v) ? VHCATT_SIZE(m, v) : 0;
  const int32_t listed = std::max(size - 1, 0);
  p.nodesum.push_back(sum);
  p.numveh.push_back(0);
  p.first_node.push_back(p.nodes.size());
  p.pathsize.push_back(listed);
  for (int32_t j = 1; j <= listed; ++j)
    p.nodes.push_back(m.NODENUM(NINT(VHCATT_VALUE(m, v, j, 1))));
}

void write_cell(Model& m, const AssignmentClass& k, UnitFile& f, CellPaths& p, int32_t o, int32_t d,
                int32_t t) {
  const int32_t n = (m.*k.cells.count)(o, d, t);
  const CellLists& list = m.*k.cells.list;
  p.clear();
  for (int32_t kv = 1; kv <= n; ++kv) {
    const int32_t v = list.at(o, d, t, kv);
    const int32_t sum = m.VHCATT_ARRAY.contains(v) ? m.VHCATT_ARRAY(v).NODESUM : 0;
    int32_t i = 0;
    while (i < p.count() && p.nodesum[static_cast<size_t>(i)] != sum) ++i;
    if (i == p.count()) {
      if (p.count() + 1 > kReportedPathLimit)
        log_error(m, free_line(std::string("Max number of paths exceeds in print_RPGPS_") + k.word +
                               "!"));
      add_path(m, p, v, sum);
    }
    ++p.numveh[static_cast<size_t>(i)];
  }
  std::string line;
  write_policy_cell_header(f, line, o, p.count(), n, kCountWidth);
  if (p.count() == 0 || n == 0) return;
  for (int32_t i = 0; i < p.count(); ++i) {
    const size_t at = static_cast<size_t>(i);
    const float prob = static_cast<float>(p.numveh[at]) / static_cast<float>(n);
    write_policy_share_line(f, line, p.numveh[at], prob);
    write_policy_node_lines(f, line, p.nodes.data() + p.first_node[at], p.pathsize[at]);
  }
}

// Progress every fifty tenths of the horizon's assignment intervals, as
// the single-precision product shows it.
void console_progress(Model& m, const AssignmentClass& k, int32_t t) {
  const float y = static_cast<float>(m.ASSIGNINTERVAL * t) * 0.1f;
  if (std::fmod(y, 5.0f) != 0.0f) return;
  m.console(free_line(std::string("Output ") + k.word + " routing policies for time ", INT(y)));
}

void print_rpgps(Model& m, int c) {
  const AssignmentClass& k = assignment_class(c);
  // An absent class has no policies: its file stays as it is.
  if (!muc_class_present(m, c)) return;
  if (!m.units.open(k.unit, k.file, OpenStatus::Replace, UnitUse::Output))
    STOP_RUN(m, free_line(std::string("Error when opening ") + k.file));
  UnitFile& f = m.units.at(k.unit);
  CellPaths paths;
  write_policy_nesting(
      m, f, [&](int32_t t) { console_progress(m, k, t); },
      [&](int32_t o, int32_t d, int32_t t) { write_cell(m, k, f, paths, o, d, t); });
  m.units.close(k.unit);
}

}  // namespace

void PRINT_RPGPS_UELOV(Model& m) {
  print_rpgps(m, kUELOV);
}
void PRINT_RPGPS_UEHOV(Model& m) {
  print_rpgps(m, kUEHOV);
}
void PRINT_RPGPS_SOLOV(Model& m) {
  print_rpgps(m, kSOLOV);
}
void PRINT_RPGPS_SOHOV(Model& m) {
  print_rpgps(m, kSOHOV);
}

}  // namespace mervalton
