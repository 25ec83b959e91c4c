// The run's vehicles and paths in the layouts of the vehicle and path
// input files, so that a later run can replay them (loading mode 2). The
// vehicle file is read back by blanks, so every value must keep a blank in
// front of it; the path file by its columns.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/fortran_math.h"
#include "core/free_format.h"
#include "core/number_format.h"
#include "core/run_stop.h"
#include "model/call_trace.h"
#include "model/record_lists.h"
#include "model/unit_numbers.h"
#include "reports/reports.h"

namespace mervalton {

namespace {

constexpr int32_t kBusType = 7;
constexpr int kNodesPerPathLine = 280;
constexpr int kPathField = 7;

// A line of the vehicle file formed on the stack and handed to the file at
// once. A field takes at most kFieldRoom columns: its blank and a whole
// 64-bit integer, or a real number's 39 digits before the point, four after
// it and its sign, or the text of a value that is not a number; a line has
// at most fourteen fields.
class AlignedLine {
 public:
  static constexpr size_t kFieldRoom = 48;
  static constexpr size_t kRoom = 14 * kFieldRoom;

  void clear() { used_ = 0; }
  // A value shorter than its field is right-aligned in it; one that fills
  // or overflows it is written whole after one blank, so that a reader that
  // separates values by blanks never glues it to the value before.
  void int_field(int64_t v, int w);
  void fixed_field(float x, int w, int d, std::string& scratch);
  std::string_view text() const { return {line_, used_}; }

 private:
  char* take(size_t n) {
    if (n > kFieldRoom || used_ + n > kRoom) {
      std::fprintf(stderr, "vehicle file line of %zu characters overrun\n", kRoom);
      std::abort();
    }
    char* p = line_ + used_;
    used_ += n;
    return p;
  }
  // The common value leaves the first column of a field of its own width
  // blank, which is the value that fits one column less with a blank in
  // front of it: formed in place, it is done.
  static constexpr int kFastWidth = 24;
  bool fits_width(int w) const {
    return w >= 2 && w <= kFastWidth && used_ + static_cast<size_t>(w) <= kRoom;
  }

  char line_[kRoom];
  size_t used_ = 0;
};

void AlignedLine::int_field(int64_t v, int w) {
  if (fits_width(w)) {
    char* field = line_ + used_;
    put_int(field, v, w);
    if (field[0] == ' ') {
      used_ += static_cast<size_t>(w);
      return;
    }
  }
  // A blank and the whole value: every 64-bit integer fits 20 columns.
  constexpr int kWhole = 20;
  char whole[kWhole];
  put_int(whole, v, kWhole);
  int first = 0;
  while (first < kWhole - 1 && whole[first] == ' ') ++first;
  const auto len = static_cast<size_t>(kWhole - first);
  char* p = take(len + 1);
  *p = ' ';
  std::memcpy(p + 1, whole + first, len);
}

void AlignedLine::fixed_field(float x, int w, int d, std::string& scratch) {
  // As for the integers: a field whose first column stays blank holds the
  // value whole, the zero before the point included.
  if (fits_width(w)) {
    char* field = line_ + used_;
    put_fixed(field, x, w, d);
    if (field[0] == ' ') {
      used_ += static_cast<size_t>(w);
      return;
    }
  }
  scratch.clear();
  append_fixed(scratch, x, 0, d);
  const size_t len = scratch.size();
  const size_t pad = len >= static_cast<size_t>(w) ? 1 : static_cast<size_t>(w) - len;
  char* p = take(pad + len);
  std::memset(p, ' ', pad);
  std::memcpy(p + pad, scratch.data(), len);
}

void open_replaced(Model& m, int unit, const char* name) {
  m.units.close(unit);
  if (!m.units.open(unit, name, OpenStatus::Replace, UnitUse::Output))
    STOP_RUN(m, free_line(std::string("Error when opening ") + name));
}

int32_t external_node(const Model& m, int32_t n) {
  return n >= 1 && n <= m.NODENUM.ubound(1) ? m.NODENUM(n) : 0;
}

int32_t upstream_node(const Model& m, int32_t v) {
  const int32_t gen = m.ISEC(v);
  return gen >= 1 && gen <= m.IUNOD.ubound(1) ? external_node(m, m.IUNOD(gen)) : 0;
}
int32_t downstream_node(const Model& m, int32_t v) {
  const int32_t gen = m.ISEC(v);
  return gen >= 1 && gen <= m.IDNOD.ubound(1) ? external_node(m, m.IDNOD(gen)) : 0;
}

// The internal node at path position k of a path list (1 <= k <= the
// path's size, which never passes the list's).
int32_t path_node(const VhcAtt_1DArray& list, int32_t k) {
#ifdef MERVALTON_CHECK_BOUNDS
  if (k < 1 || k > list.PSize || static_cast<size_t>(k) > list.P.size()) {
    std::fprintf(stderr, "path position %d outside a list of %d\n", k, list.PSize);
    std::abort();
  }
#endif
  const int32_t n = list.P[static_cast<size_t>(k - 1)].PATHNODE;
  // The node read as a real number and rounded back, as the list's reader
  // gives it; a real number holds every whole number up to 2**24 exactly.
  constexpr int32_t kExact = 1 << 24;
  return n >= -kExact && n <= kExact ? n : NINT(static_cast<float>(n));
}
int32_t path_node(Model& m, int32_t v, int32_t k) {
  return path_node(m.VHCATT_ARRAY(v), k);
}

// The zone a single-destination vehicle heads for: its stop zone when that
// is a zone; otherwise the zone served by the last node before its
// destination node, the first of two, or the node's own zone.
int32_t single_stop_zone(Model& m, int32_t v, int32_t size) {
  const int32_t zone = m.INTDESTZONE(v, 1);
  if ((zone >= 1 && zone <= m.NOOFZONES) || size < 2) return zone;
  const int32_t n = path_node(m, v, size - 1);
  if (n < 1 || n > m.IZONE.ubound(1)) return zone;
  return m.ICONZONE(n, 2) > 0 ? m.ICONZONE(n, 2) : m.IZONE(n);
}

void write_vehicle(Model& m, UnitFile& vf, UnitFile& pf, int32_t v, int32_t number) {
  const int32_t size = VHCATT_SIZE(m, v);
  const int32_t type = m.VEHCLASS2(v) > 3 ? m.VEHCLASS2(v) - 3 : m.VEHCLASS2(v);
  const int32_t stops = m.NOOFINTDST(v);
  AlignedLine a;
  std::string& s = m.report_line;
  a.int_field(number, 7);
  a.int_field(upstream_node(m, v), 7);
  a.int_field(downstream_node(m, v), 7);
  a.fixed_field(m.STIME(v), 8, 2, s);
  a.int_field(m.VEHCLASS(v), 6);
  a.int_field(type, 6);
  a.int_field(m.IOC(v), 6);
  // A list without a node before its destination replays with a path the
  // reader computes itself: one number, the generation link's upstream node.
  a.int_field(std::max(size, 1), 6);
  a.int_field(stops, 6);
  a.int_field(m.INFO(v), 6);
  a.fixed_field(m.RIBF(v), 8, 4, s);
  a.fixed_field(m.COMPLIANCE(v), 8, 4, s);
  a.int_field(m.JORIGIN(v), 5);
  vf.write_line(a.text());

  for (int32_t k = 1; k <= stops; ++k) {
    a.clear();
    a.int_field(stops > 1 ? m.INTDESTZONE(v, k) : single_stop_zone(m, v, size), 12);
    a.fixed_field(m.INTDESTDWELL(v, k), 7, 2, s);
    vf.write_line(a.text());
  }

  // The path: the generation link's upstream node, then every node before
  // the destination node, 280 to a line, formed in one buffer sized for it.
  const int32_t values = std::max(size, 1);
  const int32_t lines = (values + kNodesPerPathLine - 1) / kNodesPerPathLine;
  s.resize(static_cast<size_t>(values) * kPathField + static_cast<size_t>(lines));
  char* at = s.data();
  const VhcAtt_1DArray& list = m.VHCATT_ARRAY(v);
  for (int32_t j = 1; j <= values; ++j) {
    const int32_t node = j == 1 ? upstream_node(m, v) : external_node(m, path_node(list, j - 1));
    put_int_sized<kPathField>(at, node);
    at += kPathField;
    if (j % kNodesPerPathLine == 0 || j == values) *at++ = '\n';
  }
  pf.write_lines(std::string_view(s.data(), static_cast<size_t>(at - s.data())), lines);
}

}  // namespace

void WRITE_VEHICLES(Model& m) {
  note_call(m, "WRITE_VEHICLES");
  open_replaced(m, VEHICLE_OUT_UNIT, "output_vehicle.dat");
  open_replaced(m, PATH_OUT_UNIT, "output_path.dat");
  UnitFile& vf = m.units.at(VEHICLE_OUT_UNIT);
  UnitFile& pf = m.units.at(PATH_OUT_UNIT);

  // Vehicle numbers past the vehicle arrays have no vehicle behind them.
  const int32_t n = std::min(m.NOOFGENERATED, m.MAXVEHICLES);
  // The header counts the lines that follow, so that a replay reads every
  // one of them whether or not every bus of the bus table was generated.
  int32_t written = 0;
  for (int32_t v = 1; v <= n; ++v)
    if (m.VEHCLASS2(v) != kBusType) ++written;
  vf.write_line(free_line(written, m.MAXINTDST, "   # of vehicles in the file, Max # of stops"));
  vf.write_line(
      free_line("     #   usec   dsec   stime usrcls vehtype ioc #ONode #IntDe info ribf comp OZ"));

  int32_t number = 0;
  for (int32_t v = 1; v <= n; ++v) {
    if (m.VEHCLASS2(v) == kBusType) continue;
    write_vehicle(m, vf, pf, v, ++number);
  }
  vf.write_line("     0");
}

}  // namespace mervalton
