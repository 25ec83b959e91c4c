// Number formatting of the output files: fixed-width integer and real fields
// (a value too wide fills its field with asterisks) and the free-format
// fields. Written by hand because the large time-series outputs format
// millions of numbers and the rounding must be exact: halves away from zero.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mervalton {

// Appends an integer right-justified in w columns (w <= 0: as wide as needed).
void append_int(std::string& out, int64_t v, int w);

// Appends x as Fw.d: d decimals, right-justified in w columns; the zero
// before the point is dropped only when the field has no room for it.
void append_fixed(std::string& out, double x, int w, int d);

// The same two fields written into the w (>= 1) columns at `field`, for
// lines formed in a buffer sized beforehand.
void put_int(char* field, int64_t v, int w);
void put_fixed(char* field, double x, int w, int d);
// The same for a width and decimals fixed where the field is written, so
// that their tests are made once when the program is built; made for the
// fields of the per-vehicle records (integers in two, four and seven
// columns, reals in seven with two decimals) and of the link series (eight
// and ten columns, two decimals).
template <int W>
void put_int_sized(char* field, int64_t v);
template <int W, int D>
void put_fixed_sized(char* field, double x);

// Appends x as Ew.d: "0.ddddE+ee", right-justified in w columns.
void append_exp(std::string& out, double x, int w, int d);

// Appends x as Gw.d: fixed form with d significant digits followed by four
// blanks when 0.1 <= |x| < 10**d after rounding, Ew.d otherwise.
void append_general(std::string& out, double x, int w, int d);

// Appends x as ESw.d: one digit before the point, d after it, "d.ddddE+ee",
// right-justified in w columns.
void append_sci(std::string& out, double x, int w, int d);

// Gw.d as the trajectory files write their reals: the fixed form of
// append_general when 0.1 <= |x| < 10**d after rounding to d significant
// digits, otherwise (zero included) ESw.d.
void append_general_sci(std::string& out, double x, int w, int d);

// Free-format fields (one routine for the whole program).
inline void append_free_int32(std::string& out, int32_t v) {
  append_int(out, v, 12);
}
inline void append_free_int16(std::string& out, int16_t v) {
  append_int(out, v, 7);
}
inline void append_free_int8(std::string& out, int8_t v) {
  append_int(out, v, 5);
}
inline void append_free_int64(std::string& out, int64_t v) {
  append_int(out, v, 22);
}
inline void append_free_real32(std::string& out, float x) {
  append_general(out, x, 15, 7);
}
inline void append_free_real64(std::string& out, double x) {
  append_general(out, x, 25, 16);
}
inline void append_free_logical(std::string& out, bool b) {
  out += b ? " T" : " F";
}
// The fields of the free-form records that may span lines (FreeRecord):
// integers as above, reals in 15 columns with the scientific E form.
inline void append_record_real32(std::string& out, float x) {
  append_general_sci(out, x, 15, 7);
}

// The decimal digits of |x| rounded to d decimals, halves away from zero,
// as "123.45" (no sign); "0.50" for values below 1.
std::string fixed_digits(double x, int d);

}  // namespace mervalton
