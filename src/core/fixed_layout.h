// Fixed-width records described by a layout such as
// "(2I7,2I5,I7,I3,I7,2I4,2I6,I3,I4)": Iw integers, Fw.d, Ew.d and Gw.d
// reals, Aw texts, Lw logicals, nX skips, '/' new records, quoted literals,
// repeat counts and parenthesised groups. A layout is parsed once; when a
// statement has more items than the layout, it goes on in a new record from
// the last top-level group (or the start).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/free_format.h"
#include "core/run_env.h"
#include "core/units.h"

namespace mervalton {

class FixedLayout {
 public:
  enum class Kind : uint8_t { Int, Fixed, Exp, General, Text, Logical, Skip, NewRecord, Literal };
  struct Item {
    explicit Item(Kind k = Kind::Int) : kind(k) {}
    Kind kind;
    int w = 0;         // field width (Text: 0 = as long as the value)
    int d = 0;         // decimals, or minimum digits for Int
    std::string text;  // Literal
    bool data() const {
      return kind == Kind::Int || kind == Kind::Fixed || kind == Kind::Exp ||
             kind == Kind::General || kind == Kind::Text || kind == Kind::Logical;
    }
  };

  // Parses a layout; a malformed layout is a program fault and aborts.
  explicit FixedLayout(std::string_view layout);

  const std::vector<Item>& items() const { return items_; }
  size_t reversion() const { return reversion_; }
  const std::string& source() const { return source_; }
  bool has_data() const { return has_data_; }

 private:
  std::string source_;
  std::vector<Item> items_;
  size_t reversion_ = 0;
  bool has_data_ = false;
};

// One fixed-width read statement. Blanks in a numeric field are ignored, an
// all-blank field reads 0, a short record reads blanks past its end, and a
// real without a point takes its last d digits as decimals.
class FixedRead {
 public:
  FixedRead(UnitFile& f, const FixedLayout& layout) : f_(f), lay_(layout) {}
  FixedRead(const FixedRead&) = delete;
  ~FixedRead() { end(); }

  FixedRead& operator>>(int32_t& v);
  FixedRead& operator>>(int16_t& v);
  FixedRead& operator>>(int8_t& v);
  FixedRead& operator>>(int64_t& v);
  FixedRead& operator>>(float& v);
  FixedRead& operator>>(double& v);
  FixedRead& operator>>(std::string& v);

  ReadStatus end();
  bool ok() const { return status_ == ReadStatus::Ok; }
  ReadStatus status() const { return status_; }
  void end_or_stop(RunEnv& env, std::string_view expected);
  int64_t line_number() const { return f_.line_number(); }

 private:
  // Positions at the next data field, reading new records as the layout
  // says; false when the statement has already failed.
  bool next_field(const FixedLayout::Item*& it, std::string_view& field);
  bool new_record();
  template <class I>
  FixedRead& take_int(I& v);
  template <class R>
  FixedRead& take_real(R& v);

  UnitFile& f_;
  const FixedLayout& lay_;
  std::string_view rec_;
  size_t col_ = 0;
  size_t idx_ = 0;
  bool started_ = false;
  bool ended_ = false;
  ReadStatus status_ = ReadStatus::Ok;
};

// Builds the output lines of one fixed-width write statement. Numbers are
// right-justified; one too wide for its field fills it with asterisks.
class FixedWrite {
 public:
  explicit FixedWrite(const FixedLayout& layout) : lay_(layout) {}

  FixedWrite& operator<<(int32_t v) { return put_int(v); }
  FixedWrite& operator<<(int16_t v) { return put_int(v); }
  FixedWrite& operator<<(int8_t v) { return put_int(v); }
  FixedWrite& operator<<(int64_t v) { return put_int(v); }
  FixedWrite& operator<<(float v) { return put_real(v); }
  FixedWrite& operator<<(double v) { return put_real(v); }
  FixedWrite& operator<<(bool v);
  FixedWrite& operator<<(std::string_view v);
  FixedWrite& operator<<(const char* v) { return *this << std::string_view(v); }
  FixedWrite& operator<<(const std::string& v) { return *this << std::string_view(v); }

  // Finishes the statement: the literals that follow the last item are
  // written up to the next data field. Returns every record it made.
  std::vector<std::string> finish();
  // Finishes and writes the records to a unit.
  void write_to(UnitFile& f);

 private:
  const FixedLayout::Item& next_data();
  void emit_until_data(bool stop_at_end);
  FixedWrite& put_int(int64_t v);
  FixedWrite& put_real(double v);
  void pad();

  const FixedLayout& lay_;
  std::vector<std::string> done_;
  std::string cur_;
  size_t pending_blanks_ = 0;
  size_t idx_ = 0;
  bool any_item_ = false;
  bool finished_ = false;
};

// Writes one statement's records to a unit.
template <class... A>
void write_fixed(UnitFile& f, const FixedLayout& layout, const A&... items) {
  FixedWrite w(layout);
  ((w << items), ...);
  w.write_to(f);
}

// The records of one statement as text (for messages and tests).
template <class... A>
std::string fixed_line(const FixedLayout& layout, const A&... items) {
  FixedWrite w(layout);
  ((w << items), ...);
  auto recs = w.finish();
  std::string s;
  for (size_t i = 0; i < recs.size(); ++i) {
    if (i) s.push_back('\n');
    s += recs[i];
  }
  return s;
}

}  // namespace mervalton
