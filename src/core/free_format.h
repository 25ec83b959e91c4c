// Free-format records. Reading: values separated by blanks, tabs or
// commas; a read starts on a new line, continues on the next lines while it
// needs values and drops the rest of its last line; n*v repeats a value, an
// empty value leaves its variable as it was, a slash ends the read.
// Writing: a line begins with one blank and its items follow in fixed
// fields (integers in 12 columns, reals in 15). The trajectory files use a
// second form, FreeRecord, which starts in column 1 and wraps at 80.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/number_format.h"
#include "core/run_env.h"
#include "core/units.h"

namespace mervalton {

// Outcome of one read statement.
enum class ReadStatus {
  Ok,
  EndOfFile,  // the file ended before the read had all its values
  BadValue,   // a value that is not a number of the expected kind
};

// One free-format read statement on a unit. Items are taken one at a time,
// so a count read early in the statement can govern the rest. Variables
// keep their values from the first failure on.
class FreeRead {
 public:
  explicit FreeRead(UnitFile& f) : f_(f) {}
  FreeRead(const FreeRead&) = delete;
  ~FreeRead() { end(); }

  FreeRead& operator>>(int32_t& v);
  FreeRead& operator>>(int16_t& v);
  FreeRead& operator>>(int8_t& v);
  FreeRead& operator>>(int64_t& v);
  FreeRead& operator>>(float& v);
  FreeRead& operator>>(double& v);
  FreeRead& operator>>(bool& v);
  // A character value: quoted or not; the whole token.
  FreeRead& operator>>(std::string& v);

  // Ends the statement (the rest of its last line is dropped) and gives its
  // status. A statement that took no item consumes one line.
  ReadStatus end();
  bool ok() const { return status_ == ReadStatus::Ok; }
  ReadStatus status() const { return status_; }
  // A read with no status of its own: any failure stops the program with a
  // line naming the file, the record and what was expected, on the console
  // and in the error log.
  void end_or_stop(RunEnv& env, std::string_view expected);
  // Record number where the statement is (for messages).
  int64_t line_number() const { return f_.line_number(); }

 private:
  enum class Tok { Value, Null, Slash, End, Bad };
  Tok next_token(std::string_view& text);
  template <class I>
  FreeRead& take_int(I& v);
  template <class R>
  FreeRead& take_real(R& v);
  bool parse_int64(std::string_view t, int64_t& out);

  UnitFile& f_;
  std::string_view line_;
  size_t pos_ = 0;
  bool have_line_ = false;
  bool started_ = false;
  bool ended_ = false;
  bool slashed_ = false;
  bool last_was_comma_ = false;  // a separator comma seen since the last value
  bool at_record_start_ = true;
  int64_t repeat_left_ = 0;
  std::string_view repeat_text_;
  bool repeat_null_ = false;
  ReadStatus status_ = ReadStatus::Ok;
};

// A variable of a record that a read takes with its status not examined,
// and the words a warning names it by ("the number of incidents").
template <class T>
struct ReadField {
  std::string_view name;
  T& value;
};
template <class T>
ReadField(std::string_view, T&) -> ReadField<T>;

// One line in the warning log: a value of a record read with its status
// not examined could not be read, and its variable keeps `kept`.
void warn_unread_value(RunEnv& env, const UnitFile& f, int64_t line, std::string_view field,
                       std::string_view kept);
std::string kept_value_text(int64_t v);
std::string kept_value_text(float v);
std::string kept_value_text(double v);

// One free-format read of a record whose status is not examined, such as
// the first record of a file whose counts switch a feature on: from the
// first value that fails on, the variables keep what they held. A value
// that is there but is no number of its kind (a count beyond the 32-bit
// range, say) would so drop a feature without a word, so it writes one
// line to the warning log naming the file, the record and the field. A
// record that ends early is the file's own business and is not reported.
template <class... T>
void read_or_warn(RunEnv& env, UnitFile& f, ReadField<T>... fields) {
  FreeRead r(f);
  auto take = [&](auto& field) {
    if (!r.ok()) return;
    r >> field.value;
    if (r.status() != ReadStatus::BadValue) return;
    using V = std::remove_cvref_t<decltype(field.value)>;
    if constexpr (std::is_floating_point_v<V>)
      warn_unread_value(env, f, r.line_number(), field.name, kept_value_text(field.value));
    else
      warn_unread_value(env, f, r.line_number(), field.name,
                        kept_value_text(static_cast<int64_t>(field.value)));
  };
  (take(fields), ...);
  r.end();
}

// Builds one free-format output line.
class FreeLine {
 public:
  FreeLine() : s_(" ") {}

  FreeLine& operator<<(std::string_view t) {
    if (last_number_) s_.push_back(' ');
    s_.append(t);
    last_number_ = false;
    return *this;
  }
  FreeLine& operator<<(const char* t) { return *this << std::string_view(t); }
  FreeLine& operator<<(const std::string& t) { return *this << std::string_view(t); }
  FreeLine& operator<<(char c) { return *this << std::string_view(&c, 1); }
  FreeLine& operator<<(int32_t v) {
    return number([&] { append_free_int32(s_, v); });
  }
  FreeLine& operator<<(int16_t v) {
    return number([&] { append_free_int16(s_, v); });
  }
  FreeLine& operator<<(int8_t v) {
    return number([&] { append_free_int8(s_, v); });
  }
  FreeLine& operator<<(int64_t v) {
    return number([&] { append_free_int64(s_, v); });
  }
  FreeLine& operator<<(float v) {
    return number([&] { append_free_real32(s_, v); });
  }
  FreeLine& operator<<(double v) {
    return number([&] { append_free_real64(s_, v); });
  }
  FreeLine& operator<<(bool v) {
    return number([&] { append_free_logical(s_, v); });
  }

  const std::string& str() const { return s_; }
  operator std::string() const { return s_; }

 private:
  template <class F>
  FreeLine& number(F f) {
    f();
    last_number_ = true;
    return *this;
  }
  std::string s_;
  bool last_number_ = false;
};

// One free-format line of the given items.
template <class... A>
std::string free_line(const A&... items) {
  FreeLine l;
  ((l << items), ...);
  return l.str();
}

// Builds one free-form record of the trajectory files, which may span
// lines. Items follow one another from column 1: an integer right-aligned
// in 12 columns (8-bit 5, 16-bit 7), a real in 15 (fixed with 7
// significant digits and 4 blanks for 0.1 <= |x| < 1e7, else d.dddddddE+dd),
// a text unchanged with one blank before it when it starts a line or
// follows a number. A line holds at most 80 characters: an item that does
// not fit starts the next line, and a text longer than a line goes on over
// further lines, each begun with its blank. A record without items is a
// line of one blank. The lines are kept in a buffer of the caller's,
// separated by line feeds, so a record reused for every vehicle allocates
// nothing once the buffer has grown.
class FreeRecord {
 public:
  static constexpr size_t kLineLength = 80;

  explicit FreeRecord(std::string& buffer) : s_(buffer) { s_.clear(); }
  FreeRecord(const FreeRecord&) = delete;

  FreeRecord& operator<<(std::string_view t);
  FreeRecord& operator<<(const char* t) { return *this << std::string_view(t); }
  FreeRecord& operator<<(const std::string& t) { return *this << std::string_view(t); }
  FreeRecord& operator<<(int32_t v) {
    return number(12, [&] { append_free_int32(s_, v); });
  }
  FreeRecord& operator<<(int16_t v) {
    return number(7, [&] { append_free_int16(s_, v); });
  }
  FreeRecord& operator<<(int8_t v) {
    return number(5, [&] { append_free_int8(s_, v); });
  }
  FreeRecord& operator<<(float v) {
    return number(15, [&] { append_record_real32(s_, v); });
  }

  // The lines of the record, separated by line feeds.
  std::string_view text();
  // Writes the record's lines to a unit.
  void write_to(UnitFile& f);

 private:
  size_t line_length() const { return s_.size() - line_start_; }
  void new_line();
  template <class F>
  FreeRecord& number(size_t width, F append) {
    if (line_length() > 0 && line_length() + width > kLineLength) new_line();
    append();
    last_number_ = true;
    any_ = true;
    return *this;
  }

  std::string& s_;
  size_t line_start_ = 0;
  bool last_number_ = false;
  bool any_ = false;
};

// One free-form record of the given items, its lines separated by line
// feeds.
template <class... A>
std::string free_record(const A&... items) {
  std::string buffer;
  FreeRecord r(buffer);
  ((r << items), ...);
  return std::string(r.text());
}

}  // namespace mervalton
