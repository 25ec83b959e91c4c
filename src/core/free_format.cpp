// Free-format reading.
#include "core/free_format.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/run_stop.h"

namespace mervalton {

namespace {

// Turns input lines into values for one read statement at a time, and builds wrapped text records
// for output. Each read operator asks next_token for the next piece of text, converts it, and
// assigns its variable only when the conversion succeeds. The scanner carries its line, position,
// pending repeats and status between items, so once a status is set later items get no token and
// keep their values. end closes the statement, and the scanner gives nothing after that. The
// writing half appends to the caller's buffer and measures the current line from line_start_, and
// write_to cuts the buffer at its line feeds.
inline bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
inline bool ends_token(char c) {
  return is_blank(c) || c == ',' || c == '/';
}

// Parses a real token: optional sign, digits with an optional point, an
// optional exponent (E or D). Anything else is not a number.
template <class R>
bool parse_real(std::string_view t, R& out) {
  // The token is rebuilt in a form from_chars accepts: the leading sign is taken off and applied
  // at the end, and a D exponent becomes e. For example "-1.5D-3" is converted as "1.5e-3" and
  // then negated.
  std::string s;
  s.reserve(t.size());
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    neg = t[i] == '-';
    ++i;
  }
  size_t digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      s.push_back(c);
      ++digits;
    } else if (c == '.' && !point) {
      s.push_back(c);
      point = true;
    } else {
      break;
    }
  }
  // A lone sign or point has no digit and is refused here, while "5." and ".5" both pass.
  if (digits == 0) return false;
  if (i < t.size()) {
    char c = t[i];
    if (c != 'e' && c != 'E' && c != 'd' && c != 'D') return false;
    s.push_back('e');
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
      if (t[i] == '-') s.push_back('-');
      ++i;
    }
    size_t ed = 0;
    for (; i < t.size(); ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      s.push_back(t[i]);
      ++ed;
    }
    if (ed == 0) return false;
  }
  R v{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars reports overflow and underflow with the same code and leaves v unset, so the
  // exponent's sign tells them apart: "1e-400" gives 0, "1e400" is refused.
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is not a value the model can hold.
    bool tiny = s.find("e-") != std::string::npos;
    if (!tiny) return false;
    v = 0;
  } else if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
    return false;
  }
  out = neg ? -v : v;
  return true;
}

}  // namespace

bool FreeRead::parse_int64(std::string_view t, int64_t& out) {
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    neg = t[i] == '-';
    ++i;
  }
  if (i == t.size()) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c < '0' || c > '9') return false;
    // Tested before multiplying, because signed overflow is undefined. With v = 922337203685477580
    // a next digit of 7 passes and gives the largest int64, while 8 is refused.
    if (v > (std::numeric_limits<int64_t>::max() - (c - '0')) / 10) return false;
    v = v * 10 + (c - '0');
  }
  out = neg ? -v : v;
  return true;
}

// Yields the next item and moves on to new lines as needed. End covers a finished, slashed or
// failed statement as well as the end of the file. Bad leaves status_ alone, so the caller must
// set it.
FreeRead::Tok FreeRead::next_token(std::string_view& text) {
  if (ended_ || slashed_ || status_ != ReadStatus::Ok) return Tok::End;
  // Pending repeats come before any scanning. repeat_text_ is a view into the current line, so no
  // further line may be fetched until they are used up.
  if (repeat_left_ > 0) {
    --repeat_left_;
    if (repeat_null_) return Tok::Null;
    text = repeat_text_;
    return Tok::Value;
  }
  if (!started_) {
    started_ = true;
    last_was_comma_ = true;  // a comma before any value is an empty value
  }
  while (true) {
    if (!have_line_ || pos_ >= line_.size()) {
      if (!f_.next_line(line_)) {
        status_ = ReadStatus::EndOfFile;
        return Tok::End;
      }
      have_line_ = true;
      pos_ = 0;
      continue;
    }
    char c = line_[pos_];
    if (is_blank(c)) {
      ++pos_;
      continue;
    }
    if (c == ',') {
      ++pos_;
      // The flag stays set, so each further comma is another empty value: "1,,2" gives 1, an empty
      // value, then 2.
      if (last_was_comma_) return Tok::Null;
      last_was_comma_ = true;
      continue;
    }
    if (c == '/') {
      slashed_ = true;
      return Tok::Slash;
    }
    // A value token, quoted or plain.
    size_t start = pos_;
    if (c == '\'' || c == '"') {
      char q = c;
      ++pos_;
      while (pos_ < line_.size()) {
        // A doubled quote belongs to the text and does not close it. Both characters stay in the
        // token, and the string reader reduces them to one. A quote left open ends with the line.
        if (line_[pos_] == q) {
          if (pos_ + 1 < line_.size() && line_[pos_ + 1] == q) {
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        ++pos_;
      }
    } else {
      while (pos_ < line_.size() && !ends_token(line_[pos_])) ++pos_;
    }
    text = line_.substr(start, pos_ - start);
    last_was_comma_ = false;
    // A following comma, with blanks around it, is this value's separator.
    size_t p = pos_;
    while (p < line_.size() && is_blank(line_[p])) ++p;
    // Taking the comma now keeps it from being counted as an empty value by the next call. A comma
    // that opens the following line is handled by the branch above.
    if (p < line_.size() && line_[p] == ',') {
      pos_ = p + 1;
      last_was_comma_ = true;
    }
    // r*v and r*: r copies of v, or r empty values.
    if (text.front() != '\'' && text.front() != '"') {
      size_t star = text.find('*');
      // For "3*7" this call returns 7 and leaves two repeats; "3*" gives three empty values. A
      // token that starts with the star is passed on as a plain value.
      if (star != std::string_view::npos && star > 0) {
        int64_t r = 0;
        if (!parse_int64(text.substr(0, star), r) || r < 1) return Tok::Bad;
        std::string_view rest = text.substr(star + 1);
        repeat_null_ = rest.empty();
        repeat_text_ = rest;
        repeat_left_ = r - 1;
        if (repeat_null_) return Tok::Null;
        text = rest;
      }
    }
    return Tok::Value;
  }
}

template <class I>
FreeRead& FreeRead::take_int(I& v) {
  std::string_view t;
  Tok k = next_token(t);
  if (k == Tok::Bad) {
    status_ = ReadStatus::BadValue;
  } else if (k == Tok::Value) {
    int64_t x = 0;
    // Reading at 64 bits first lets the target's range be checked before narrowing: 200 for an
    // 8-bit variable is a bad value, not a wrapped one.
    if (!parse_int64(t, x) || x < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
        x > static_cast<int64_t>(std::numeric_limits<I>::max())) {
      status_ = ReadStatus::BadValue;
    } else {
      v = static_cast<I>(x);
    }
  }
  return *this;
}

template <class R>
FreeRead& FreeRead::take_real(R& v) {
  std::string_view t;
  Tok k = next_token(t);
  if (k == Tok::Bad) {
    status_ = ReadStatus::BadValue;
  } else if (k == Tok::Value) {
    // Parsed directly in the target's precision, so a float is rounded once.
    R x{};
    if (!parse_real(t, x))
      status_ = ReadStatus::BadValue;
    else
      v = x;
  }
  return *this;
}

FreeRead& FreeRead::operator>>(int32_t& v) {
  return take_int(v);
}
FreeRead& FreeRead::operator>>(int16_t& v) {
  return take_int(v);
}
FreeRead& FreeRead::operator>>(int8_t& v) {
  return take_int(v);
}
FreeRead& FreeRead::operator>>(int64_t& v) {
  return take_int(v);
}
FreeRead& FreeRead::operator>>(float& v) {
  return take_real(v);
}
FreeRead& FreeRead::operator>>(double& v) {
  return take_real(v);
}

FreeRead& FreeRead::operator>>(bool& v) {
  std::string_view t;
  Tok k = next_token(t);
  if (k == Tok::Bad) {
    status_ = ReadStatus::BadValue;
  } else if (k == Tok::Value) {
    // Only the first letter after an optional point decides, so "T", "true" and ".TRUE." all read
    // as true.
    size_t i = (!t.empty() && t[0] == '.') ? 1 : 0;
    char c = i < t.size() ? t[i] : ' ';
    if (c == 'T' || c == 't')
      v = true;
    else if (c == 'F' || c == 'f')
      v = false;
    else
      status_ = ReadStatus::BadValue;
  }
  return *this;
}

FreeRead& FreeRead::operator>>(std::string& v) {
  std::string_view t;
  Tok k = next_token(t);
  if (k == Tok::Bad) {
    status_ = ReadStatus::BadValue;
  } else if (k == Tok::Value) {
    if (!t.empty() && (t.front() == '\'' || t.front() == '"')) {
      char q = t.front();
      std::string s;
      size_t i = 1;
      // The closing quote is left out only if it is there, so an unclosed text keeps its last
      // character. 'it''s' becomes it's.
      size_t stop = (t.size() >= 2 && t.back() == q) ? t.size() - 1 : t.size();
      for (; i < stop; ++i) {
        s.push_back(t[i]);
        if (t[i] == q && i + 1 < stop && t[i + 1] == q) ++i;
      }
      v = s;
    } else {
      v = std::string(t);
    }
  }
  return *this;
}

ReadStatus FreeRead::end() {
  // Repeated calls are harmless, which matters because the destructor calls this too and must not
  // consume a second line.
  if (ended_) return status_;
  if (!started_) {
    std::string_view skipped;
    if (!f_.next_line(skipped)) status_ = ReadStatus::EndOfFile;
  }
  ended_ = true;
  return status_;
}

void FreeRead::end_or_stop(RunEnv& env, std::string_view expected) {
  if (end() == ReadStatus::Ok) return;
  std::string what(expected);
  if (status_ == ReadStatus::EndOfFile) what += " (the file ends first)";
  int64_t line = f_.line_number();
  // At the end of the file the record that was wanted is the one after the last counted.
  if (status_ == ReadStatus::EndOfFile) line += 1;
  stop_read_error(env, f_.name(), line, what);
}

void warn_unread_value(RunEnv& env, const UnitFile& f, int64_t line, std::string_view field,
                       std::string_view kept) {
  std::string msg = "Warning: ";
  msg += f.name();
  msg += ", line ";
  msg += std::to_string(line);
  msg += ": ";
  msg += field;
  msg += " could not be read and is taken as ";
  msg += kept;
  log_warning(env, msg);
}

namespace {
template <class V>
std::string shortest_text(V v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

std::string kept_value_text(int64_t v) {
  return std::to_string(v);
}
std::string kept_value_text(float v) {
  return shortest_text(v);
}
std::string kept_value_text(double v) {
  return shortest_text(v);
}

// ---- free-form records of the trajectory files ----

void FreeRecord::new_line() {
  s_.push_back('\n');
  line_start_ = s_.size();
  last_number_ = false;
}

FreeRecord& FreeRecord::operator<<(std::string_view t) {
  bool blank = line_length() == 0 || last_number_;
  // The separating blank counts toward the limit: at column 72 a text of 8 fits after another
  // text, but after a number it needs 9 and moves to a new line.
  if (line_length() > 0 && line_length() + t.size() + (blank ? 1 : 0) > kLineLength) {
    new_line();
    blank = true;
  }
  // A text too long for the rest of the line fills it and goes on over
  // the next lines.
  for (;;) {
    if (blank) s_.push_back(' ');
    // Room is measured after the blank, so a text of 100 characters splits into 79 and 21.
    // Splitting happens only from a fresh line, since the test above has already moved any text
    // that did not fit.
    const size_t room = kLineLength - line_length();
    if (t.size() <= room) {
      s_.append(t);
      break;
    }
    s_.append(t.substr(0, room));
    t.remove_prefix(room);
    new_line();
    blank = true;
  }
  last_number_ = false;
  any_ = true;
  return *this;
}

std::string_view FreeRecord::text() {
  if (!any_) {
    s_.assign(1, ' ');  // the C-string form meets a false overlap warning of the compiler
    any_ = true;
  }
  return s_;
}

void FreeRecord::write_to(UnitFile& f) {
  std::string_view all = text();
  for (;;) {
    const size_t nl = all.find('\n');
    // On the last line nl is npos, and substr then takes all that remains, so that line is written
    // before the loop ends.
    f.write_line(all.substr(0, nl));
    if (nl == std::string_view::npos) break;
    all.remove_prefix(nl + 1);
  }
}

}  // namespace mervalton
