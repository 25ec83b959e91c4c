// Look-up tables of the movement capacities that green time and saturation
// flow alone do not give: permitted left turns at signals, four-way and
// two-way stops, and yield signs.
#include "core/fixed_layout.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_steps.h"
#include "input/input_tables_state.h"
#include "model/model.h"
#include "model/network_lookups.h"

namespace mervalton {

namespace {

// Class 1..5 of a green-to-cycle ratio 0.3 .. 0.7; 0 for any other value.
int32_t ratio_class(float x) {
  const float ratios[5] = {0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
  for (int c = 0; c < 5; ++c)
    if (x == ratios[c]) return c + 1;
  return 0;
}

[[noreturn]] void stop_leftcap(Model& m, int64_t line, const char* what, float value) {
  STOP_RUN(m, free_line("INPUT ERROR : leftcap.dat line", static_cast<int32_t>(line), what, value));
}
[[noreturn]] void stop_leftcap(Model& m, int64_t line, const char* what, int32_t value) {
  STOP_RUN(m, free_line("INPUT ERROR : leftcap.dat line", static_cast<int32_t>(line), what, value));
}

// A block header: the ratio and its class. A header that cannot be read
// keeps the ratio of the block before; one that is no ratio of the table
// has no place in it and stops the run.
int32_t read_header(Model& m, UnitFile& f, float& x) {
  static const FixedLayout header("(4X,F3.1)");
  {
    FixedRead r(f, header);
    r >> x;
  }
  const int32_t c = ratio_class(x);
  if (c == 0) stop_leftcap(m, f.line_number(), "green-to-cycle ratio", x);
  return c;
}

// One index of a row: false when the row could not be read so far (nothing
// more of it is stored); a value outside 1..hi stops the run.
bool row_index(Model& m, FixedRead& r, int32_t& v, int32_t hi, const char* what) {
  r >> v;
  if (!r.ok()) return false;
  if (v < 1 || v > hi) stop_leftcap(m, r.line_number(), what, v);
  return true;
}

void read_leftcap(Model& m) {
  static const FixedLayout row_wb("(I1,3X,7I5)");
  static const FixedLayout row_wob("(I1,I4,7I5)");
  UnitFile& f = m.units.at(LEFTCAP_UNIT);
  if (f.at_eof()) ERREADEOF(m, "leftcap.dat");

  // A line that cannot be read keeps what it did not transfer, and the
  // reading goes on with the next line.
  float x = 0.0f;
  int32_t k = 0, fc = 0;
  { FreeRead skip(f); }  // title of the table with a bay
  for (int b = 0; b < 5; ++b) {
    const int32_t c = read_header(m, f, x);
    for (int row = 0; row < 3; ++row) {
      FixedRead r(f, row_wb);
      if (!row_index(m, r, k, 3, "number of opposing lanes")) continue;
      for (int32_t j = 1; j <= 7; ++j) r >> m.LEFTCAPWB(c, k, j);
    }
  }

  { FreeRead skip(f); }  // title of the table without a bay
  for (int b = 0; b < 5; ++b) {
    const int32_t c = read_header(m, f, x);
    const int32_t n = 3 * static_cast<int32_t>((x + 0.001f) * 10.0f);
    for (int32_t row = 0; row < n; ++row) {
      FixedRead r(f, row_wob);
      if (!row_index(m, r, fc, 7, "approach flow class")) continue;
      if (!row_index(m, r, k, 3, "number of opposing lanes")) continue;
      for (int32_t j = 1; j <= 7; ++j) r >> m.LEFTCAPWOB(c, k, fc, j);
    }
    // The flow classes above the block's last one take its values.
    if (fc < 1) continue;
    for (int32_t q = fc + 1; q <= 7; ++q)
      for (int32_t kk = 1; kk <= 3; ++kk)
        for (int32_t j = 1; j <= 7; ++j) m.LEFTCAPWOB(c, kk, q, j) = m.LEFTCAPWOB(c, kk, fc, j);
  }
}

// A stop or yield table whose rows hold a key and then the row's values.
void read_keyed_table(Model& m, int unit, const char* name, int32_t rows, int32_t cols,
                      FArray<int32_t, 1>& keys, FArray<int32_t, 2>& table) {
  UnitFile& f = m.units.at(unit);
  for (int32_t r = 1; r <= rows; ++r) {
    if (f.at_eof()) ERREADEOF(m, name);
    FreeRead rd(f);
    rd >> keys(r);
    for (int32_t c = 1; c <= cols; ++c) rd >> table(r, c);
  }
}

}  // namespace

void input_capacity_tables(Model& m) {
  read_leftcap(m);

  static const FixedLayout four_way("(12X,5I7)");
  UnitFile& f4 = m.units.at(STOPCAP4W_UNIT);
  for (int32_t r = 1; r <= m.STOPCAP4W_ROWS; ++r) {
    if (f4.at_eof()) ERREADEOF(m, "StopCap4Way.dat");
    FixedRead rd(f4, four_way);
    for (int32_t c = 1; c <= m.STOPCAP4W_COLS; ++c) rd >> m.STOPCAP4W(r, c);
  }

  read_keyed_table(m, STOPCAP2W_UNIT, "StopCap2Way.dat", m.STOPCAP2W_ROWS, m.STOPCAP2W_COLS,
                   m.STOPCAP2WIND, m.STOPCAP2W);
  read_keyed_table(m, YIELDCAP_UNIT, "YieldCap.dat", m.YIELDCAP_ROWS, m.YIELDCAP_COLS,
                   m.YIELDCAPIND, m.YIELDCAP);
}

}  // namespace mervalton
