// Free-format records. Reading: values separated by blanks, tabs or
// commas; a read starts on a new line, continues on the next lines while it
// needs values and drops the rest of its last line; n*v repeats a value, an
// empty value leaves its variable as it was, a slash ends the read.
// Writing: a line begins with one blank and its items follow in fixed
// fields (integers in 12 columns, reals in 15).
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
  // console line naming the file, the record and what was expected.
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
  FreeLine& operator<<(int32_t v) { return number([&] { append_free_int32(s_, v); }); }
  FreeLine& operator<<(int16_t v) { return number([&] { append_free_int16(s_, v); }); }
  FreeLine& operator<<(int8_t v) { return number([&] { append_free_int8(s_, v); }); }
  FreeLine& operator<<(int64_t v) { return number([&] { append_free_int64(s_, v); }); }
  FreeLine& operator<<(float v) { return number([&] { append_free_real32(s_, v); }); }
  FreeLine& operator<<(double v) { return number([&] { append_free_real64(s_, v); }); }
  FreeLine& operator<<(bool v) { return number([&] { append_free_logical(s_, v); }); }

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

}  // namespace mervalton
