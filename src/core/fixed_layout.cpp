// Parsing and running fixed-width layouts.
#include "core/fixed_layout.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/number_format.h"
#include "core/run_stop.h"

namespace mervalton {

namespace {

// Turns a layout text such as (I5,2(F8.2,3X)) into a flat list of items, then walks that list to
// cut fields out of records or to build records. Groups and repeat counts are expanded once, when
// the layout is constructed, so reader and writer need only an index into the items. Both go back
// to the reversion point when there are more values than fields. After a failure the reader skips
// the values that follow, while the writer fills a field of the wrong kind with asterisks. A
// malformed layout aborts the program.
[[noreturn]] void bad_layout(std::string_view src, const char* why) {
  std::fprintf(stderr, "malformed layout %.*s: %s\n", static_cast<int>(src.size()), src.data(),
               why);
  std::abort();
}

// Recursive descent over the layout without its outer parentheses: s is the text being parsed, p
// the next character, and src the whole layout, kept only for the failure message.
struct Parser {
  std::string_view s;
  size_t p = 0;
  std::string_view src;

  void skip() {
    while (p < s.size() && (s[p] == ' ' || s[p] == ',')) ++p;
  }
  bool digit() const { return p < s.size() && std::isdigit(static_cast<unsigned char>(s[p])); }
  // Needs a digit at the cursor, so a point with nothing after it, as in F8., aborts as malformed.
  int number() {
    int v = 0;
    if (!digit()) bad_layout(src, "number expected");
    while (digit()) v = v * 10 + (s[p++] - '0');
    return v;
  }

  // Parses items up to the closing parenthesis of the current group,
  // appending their expansion. Returns, for the top level, the start of the
  // expansion of the last group met.
  void group(std::vector<FixedLayout::Item>& out, bool top, size_t& last_group_start) {
    using K = FixedLayout::Kind;
    while (true) {
      skip();
      if (p >= s.size()) {
        if (top) return;
        bad_layout(src, "unclosed group");
      }
      char c = s[p];
      if (c == ')') {
        ++p;
        return;
      }
      if (c == '/') {
        ++p;
        out.push_back(FixedLayout::Item(K::NewRecord));
        continue;
      }
      if (c == '\'' || c == '"') {
        char q = c;
        ++p;
        std::string text;
        while (true) {
          if (p >= s.size()) bad_layout(src, "unclosed literal");
          // A doubled quote stands for one quote inside the literal, so 'don''t' gives don't; a
          // single one ends it.
          if (s[p] == q) {
            if (p + 1 < s.size() && s[p + 1] == q) {
              text.push_back(q);
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          text.push_back(s[p++]);
        }
        FixedLayout::Item it(K::Literal);
        it.text = std::move(text);
        out.push_back(std::move(it));
        continue;
      }
      // The number is read before its item is known, because its meaning depends on what follows:
      // a repeat for a group or a data item, a width for X.
      int repeat = 1;
      bool has_repeat = false;
      if (digit()) {
        repeat = number();
        has_repeat = true;
      }
      skip();
      if (p >= s.size()) bad_layout(src, "item expected");
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[p])));
      if (c == '(') {
        ++p;
        // The group is parsed once into its own list and copied as often as its repeat says, so
        // 2(F8.2,I3) becomes four items.
        std::vector<FixedLayout::Item> inner;
        size_t dummy = 0;
        group(inner, false, dummy);
        size_t start = out.size();
        for (int r = 0; r < repeat; ++r) out.insert(out.end(), inner.begin(), inner.end());
        // Only groups at the top level move the reversion point, and it marks the first
        // repetition. In (I5,2(F8.2,I3),A4) the expansion has six items and the reversion index is
        // 1.
        if (top) last_group_start = start;
        continue;
      }
      if (c == 'X') {
        ++p;
        FixedLayout::Item it(K::Skip);
        // 3X becomes one skip of three columns, not three items.
        it.w = has_repeat ? repeat : 1;
        out.push_back(it);
        continue;
      }
      if (c == 'P') {  // scale factors are not used by the model's layouts
        bad_layout(src, "scale factor");
      }
      ++p;
      FixedLayout::Item it(K::Int);
      switch (c) {
        case 'I':
          it.kind = K::Int;
          break;
        case 'F':
          it.kind = K::Fixed;
          break;
        case 'E':
        case 'D':
          it.kind = K::Exp;
          break;
        case 'G':
          it.kind = K::General;
          break;
        case 'A':
          it.kind = K::Text;
          break;
        case 'L':
          it.kind = K::Logical;
          break;
        default:
          bad_layout(src, "unknown descriptor");
      }
      if (digit()) it.w = number();
      if (p < s.size() && s[p] == '.') {
        ++p;
        it.d = number();
      }
      // Only a text item may go without a width. The logical output relies on this when it takes
      // one from the width.
      if (it.w == 0 && it.kind != K::Text) bad_layout(src, "width expected");
      for (int r = 0; r < repeat; ++r) out.push_back(it);
    }
  }
};

inline bool blank(char c) {
  return c == ' ';
}

// Integer field: blanks ignored, all blank is 0.
bool parse_int_field(std::string_view f, int64_t& out) {
  // Blanks are dropped wherever they stand, so "1 2" reads as 12. A sign counts only once and
  // before the first digit, and a lone sign gives 0.
  int64_t v = 0;
  bool neg = false, any = false, sign_seen = false;
  for (char c : f) {
    if (blank(c)) continue;
    if ((c == '+' || c == '-') && !any && !sign_seen) {
      neg = c == '-';
      sign_seen = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    // Tested before the multiplication, so v never passes the largest 64-bit value and its
    // negation always fits.
    if (v > (std::numeric_limits<int64_t>::max() - (c - '0')) / 10) return false;
    v = v * 10 + (c - '0');
    any = true;
  }
  out = neg ? -v : v;
  return true;
}

// The width of field that plain_real_field takes on the stack.
constexpr size_t kShortField = 32;

// A short field that holds, blanks aside, a sign or none, then digits with
// one point among them: the form nearly every real of a table takes, read
// without the general path's strings. False for any other field, which the
// general path reads; the digits it hands to the conversion are the same.
template <class R>
bool plain_real_field(std::string_view f, R& out, bool& ok) {
  // The buffer holds 32 characters, so a longer field must leave before the copy.
  if (f.size() > kShortField) return false;
  char buf[kShortField];
  size_t n = 0;
  for (char c : f)
    if (!blank(c)) buf[n++] = c;
  size_t i = 0;
  bool neg = false;
  if (n > 0 && (buf[0] == '+' || buf[0] == '-')) {
    neg = buf[0] == '-';
    i = 1;
  }
  size_t digits = 0, points = 0;
  for (size_t k = i; k < n; ++k) {
    const char c = buf[k];
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.')
      ++points;
    else
      return false;
  }
  // A field without a point is left to the general path, because its value depends on the layout's
  // decimals, which are not known here.
  if (digits == 0 || points != 1) return false;
  // The conversion starts after the sign, since from_chars accepts no leading plus; the sign is
  // put back below.
  R v{};
  const auto r = std::from_chars(buf + i, buf + n, v);
  // Without an exponent a value out of range is never a small one.
  ok = r.ec == std::errc() && r.ptr == buf + n;
  if (ok) out = neg ? -v : v;
  return true;
}

// Real field of Fw.d: blanks ignored, all blank is 0, no point means the
// last d digits of the mantissa are decimals.
template <class R>
bool parse_real_field(std::string_view f, int d, R& out) {
  // A true return means the field was handled here, and ok then tells whether it held a usable
  // value.
  if (bool ok = false; plain_real_field(f, out, ok)) return ok;
  std::string t;
  t.reserve(f.size());
  for (char c : f)
    if (!blank(c)) t.push_back(c);
  if (t.empty()) {
    out = 0;
    return true;
  }
  size_t i = 0;
  bool neg = false;
  if (t[i] == '+' || t[i] == '-') {
    neg = t[i] == '-';
    ++i;
  }
  std::string mant;
  bool point = false;
  // Stops at the first character that cannot belong to the mantissa. A second point stops it too
  // and is then refused as an exponent.
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9')
      mant.push_back(c);
    else if (c == '.' && !point) {
      mant.push_back(c);
      point = true;
    } else
      break;
  }
  std::string exp;
  if (i < t.size()) {
    char c = t[i];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
      // The exponent may come without its letter: in 1.5-3 the sign alone begins it, giving
      // 0.0015. That sign is left in place for the next step to take.
      ++i;
    } else if (c != '+' && c != '-') {
      return false;
    }
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) exp.push_back(t[i++]);
    size_t nd = 0;
    for (; i < t.size(); ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      exp.push_back(t[i]);
      ++nd;
    }
    if (nd == 0) return false;
  }
  size_t ndig = 0;
  for (char c : mant)
    if (c != '.') ++ndig;
  // With no digits only a lone sign passes, as 0; a point alone or a bare exponent such as E5 is
  // refused.
  if (ndig == 0) {
    if (!exp.empty() || point) return false;
    out = 0;  // a lone sign
    return true;
  }
  // With d = 2, 12345 becomes 123.45. A short mantissa is first filled with zeros to d + 1 digits,
  // so 5 becomes 005 and then 0.05. An exponent applies afterwards: 125E1 is 1.25e1, or 12.5.
  if (!point) {
    // Implied decimal point d digits from the right.
    if (static_cast<int>(mant.size()) <= d)
      mant.insert(0, static_cast<size_t>(d) - mant.size() + 1, '0');
    mant.insert(mant.size() - static_cast<size_t>(d), 1, '.');
  }
  std::string s = mant;
  if (!exp.empty()) {
    s.push_back('e');
    if (exp[0] == '+') exp.erase(0, 1);
    s += exp;
  }
  R v{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // Out of range with a negative exponent is taken as too small and reads as 0; otherwise the
  // value is too large and the field fails.
  if (r.ec == std::errc::result_out_of_range) {
    if (s.find("e-") == std::string::npos) return false;
    v = 0;
  } else if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
    return false;
  }
  out = neg ? -v : v;
  return true;
}

}  // namespace

FixedLayout::FixedLayout(std::string_view layout) : source_(layout) {
  std::string_view s = layout;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // Blanks around the layout are allowed, but the outer parentheses are required; source_ keeps
  // the text as given.
  if (s.size() < 2 || s.front() != '(' || s.back() != ')') bad_layout(layout, "parentheses");
  Parser p{s.substr(1, s.size() - 2), 0, layout};
  size_t last_group = 0;
  p.group(items_, true, last_group);
  // Stays 0 when the layout has no inner group, so a further record then starts from the first
  // item.
  reversion_ = last_group;
  for (const auto& it : items_)
    if (it.data()) has_data_ = true;
}

// ---------------------------------------------------------------- reading

bool FixedRead::new_record() {
  if (!f_.next_line(rec_)) {
    status_ = ReadStatus::EndOfFile;
    return false;
  }
  // Only the column goes back to the start. The item index is left alone, so a slash in mid-layout
  // goes on with the item after it.
  col_ = 0;
  return true;
}

// Finds the next data item and its characters, carrying out skips, literals and slashes on the
// way. Once the read has failed or ended it gives nothing more, so a chain of >> needs just one
// check at its end.
bool FixedRead::next_field(const FixedLayout::Item*& it, std::string_view& field) {
  if (ended_ || status_ != ReadStatus::Ok) return false;
  if (!lay_.has_data()) {
    status_ = ReadStatus::BadValue;
    return false;
  }
  // The first record is read only when the first value is asked for, or by end() when none was.
  if (!started_) {
    started_ = true;
    if (!new_record()) return false;
    idx_ = 0;
  }
  const auto& items = lay_.items();
  while (true) {
    if (idx_ >= items.size()) {
      // More items than the layout: a new record, from the reversion point.
      if (!new_record()) return false;
      idx_ = lay_.reversion();
      continue;
    }
    const auto& x = items[idx_++];
    using K = FixedLayout::Kind;
    if (x.kind == K::Skip) {
      // The column may pass the end of the record; the field test below allows for that.
      col_ += static_cast<size_t>(x.w);
    } else if (x.kind == K::NewRecord) {
      if (!new_record()) return false;
    } else if (x.kind == K::Literal) {
      // A literal is passed over by its length and not compared with the record.
      col_ += x.text.size();
    } else {
      it = &x;
      size_t w = static_cast<size_t>(x.w);
      // A field beyond the end of a short record is empty, and one that straddles it is cut.
      // Numbers ignore blanks, so both read as if the record were padded.
      if (col_ >= rec_.size())
        field = std::string_view();
      else
        field = rec_.substr(col_, std::min(w, rec_.size() - col_));
      // Moves by the full width even when the field was cut, to keep later fields in their
      // columns.
      col_ += w;
      return true;
    }
  }
}

// Stores into v only on success; after a failure v keeps its old value.
template <class I>
FixedRead& FixedRead::take_int(I& v) {
  const FixedLayout::Item* it = nullptr;
  std::string_view f;
  if (!next_field(it, f)) return *this;
  int64_t x = 0;
  bool ok;
  if (it->kind == FixedLayout::Kind::Int) {
    ok = parse_int_field(f, x);
  } else {
    ok = false;
  }
  // A number too large for the target is a bad value and does not wrap: 200 fails for an int8_t.
  if (!ok || x < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
      x > static_cast<int64_t>(std::numeric_limits<I>::max())) {
    status_ = ReadStatus::BadValue;
    return *this;
  }
  v = static_cast<I>(x);
  return *this;
}

template <class R>
FixedRead& FixedRead::take_real(R& v) {
  const FixedLayout::Item* it = nullptr;
  std::string_view f;
  if (!next_field(it, f)) return *this;
  using K = FixedLayout::Kind;
  R x{};
  bool ok = false;
  if (it->kind == K::Fixed || it->kind == K::Exp || it->kind == K::General) {
    ok = parse_real_field(f, it->d, x);
  } else if (it->kind == K::Int) {
    // A real may be read from an integer field, with no implied decimals: 125 under I5 is 125, but
    // under F5.2 it is 1.25.
    int64_t i = 0;
    ok = parse_int_field(f, i);
    x = static_cast<R>(i);
  }
  if (!ok) {
    status_ = ReadStatus::BadValue;
    return *this;
  }
  v = x;
  return *this;
}

FixedRead& FixedRead::operator>>(int32_t& v) {
  return take_int(v);
}
FixedRead& FixedRead::operator>>(int16_t& v) {
  return take_int(v);
}
FixedRead& FixedRead::operator>>(int8_t& v) {
  return take_int(v);
}
FixedRead& FixedRead::operator>>(int64_t& v) {
  return take_int(v);
}
FixedRead& FixedRead::operator>>(float& v) {
  return take_real(v);
}
FixedRead& FixedRead::operator>>(double& v) {
  return take_real(v);
}

FixedRead& FixedRead::operator>>(std::string& v) {
  const FixedLayout::Item* it = nullptr;
  std::string_view f;
  if (!next_field(it, f)) return *this;
  if (it->kind != FixedLayout::Kind::Text) {
    status_ = ReadStatus::BadValue;
    return *this;
  }
  std::string s(f);
  // Fills a cut field with blanks on the right, so AB at the end of a record read under A4 gives
  // four characters.
  if (it->w > 0) s.resize(static_cast<size_t>(it->w), ' ');
  v = s;
  return *this;
}

ReadStatus FixedRead::end() {
  if (ended_) return status_;
  // A read without any values still consumes one record.
  if (!started_) {
    started_ = true;
    new_record();
  }
  ended_ = true;
  return status_;
}

void FixedRead::end_or_stop(RunEnv& env, std::string_view expected) {
  if (end() == ReadStatus::Ok) return;
  std::string what(expected);
  int64_t line = f_.line_number();
  if (status_ == ReadStatus::EndOfFile) {
    // The line reported is one further on, where the missing record would have stood.
    what += " (the file ends first)";
    line += 1;
  }
  stop_read_error(env, f_.name(), line, what);
}

// ---------------------------------------------------------------- writing

void FixedWrite::pad() {
  // Skipped columns are held back until something is written after them, so a skip at the end of a
  // record leaves no trailing blanks.
  if (pending_blanks_) {
    cur_.append(pending_blanks_, ' ');
    pending_blanks_ = 0;
  }
}

// Writes literals, skips and record ends up to the next data field. At the
// end of the layout it either stops (no items left) or starts a new record
// at the reversion point.
void FixedWrite::emit_until_data(bool stop_at_end) {
  const auto& items = lay_.items();
  using K = FixedLayout::Kind;
  while (true) {
    if (idx_ >= items.size()) {
      // Taken when finishing: literals after the last value have been written, and the layout does
      // not start again.
      if (stop_at_end) return;
      done_.push_back(std::move(cur_));
      cur_.clear();
      pending_blanks_ = 0;
      idx_ = lay_.reversion();
      if (!lay_.has_data()) return;
      continue;
    }
    const auto& x = items[idx_];
    // Leaves the index on the data item; next_data takes it and moves on.
    if (x.data()) return;
    ++idx_;
    if (x.kind == K::Literal) {
      pad();
      cur_ += x.text;
    } else if (x.kind == K::Skip) {
      pending_blanks_ += static_cast<size_t>(x.w);
    } else if (x.kind == K::NewRecord) {
      done_.push_back(std::move(cur_));
      cur_.clear();
      // Blanks still pending belong to the record just closed and must not indent the next one.
      pending_blanks_ = 0;
    }
  }
}

// Brings the output up to the next field, including held-back blanks, and returns its item. A
// value for a layout without data items aborts, as there is nowhere to write it.
const FixedLayout::Item& FixedWrite::next_data() {
  if (!lay_.has_data()) bad_layout(lay_.source(), "no field for an item");
  emit_until_data(false);
  any_item_ = true;
  pad();
  return lay_.items()[idx_++];
}

FixedWrite& FixedWrite::put_int(int64_t v) {
  const auto& it = next_data();
  using K = FixedLayout::Kind;
  switch (it.kind) {
    case K::Int:
      // The zeros go in before the sign: under I5.3, 7 gives two blanks and 007, and -7 one blank
      // and -007. Under I3.3, -7 needs four characters and becomes three asterisks.
      if (it.d > 0) {
        // Iw.m: at least m digits.
        std::string digits = std::to_string(v < 0 ? -v : v);
        if (static_cast<int>(digits.size()) < it.d)
          digits.insert(0, static_cast<size_t>(it.d) - digits.size(), '0');
        if (v < 0) digits.insert(0, 1, '-');
        if (static_cast<int>(digits.size()) > it.w)
          cur_.append(static_cast<size_t>(it.w), '*');
        else
          cur_.append(static_cast<size_t>(it.w) - digits.size(), ' ').append(digits);
      } else {
        append_int(cur_, v, it.w);
      }
      break;
    case K::Fixed:
    case K::Exp:
    case K::General:
      // An integer item under a real field: the field is filled with
      // asterisks, never with a misleading number.
      cur_.append(static_cast<size_t>(it.w), '*');
      break;
    default:
      // A text item without a width still shows one asterisk.
      cur_.append(static_cast<size_t>(it.w > 0 ? it.w : 1), '*');
  }
  return *this;
}

FixedWrite& FixedWrite::put_real(double v) {
  const auto& it = next_data();
  using K = FixedLayout::Kind;
  switch (it.kind) {
    case K::Fixed:
      append_fixed(cur_, v, it.w, it.d);
      break;
    case K::Exp:
      append_exp(cur_, v, it.w, it.d);
      break;
    case K::General:
      append_general(cur_, v, it.w, it.d);
      break;
    // Unlike reading, writing does not mix kinds: a real under an integer item is asterisks.
    default:
      cur_.append(static_cast<size_t>(it.w > 0 ? it.w : 1), '*');
  }
  return *this;
}

FixedWrite& FixedWrite::operator<<(bool v) {
  const auto& it = next_data();
  if (it.kind == FixedLayout::Kind::Logical) {
    // Right-justified: L5 gives four blanks and the letter.
    cur_.append(static_cast<size_t>(it.w - 1), ' ');
    cur_.push_back(v ? 'T' : 'F');
  } else {
    cur_.append(static_cast<size_t>(it.w > 0 ? it.w : 1), '*');
  }
  return *this;
}

FixedWrite& FixedWrite::operator<<(std::string_view v) {
  const auto& it = next_data();
  if (it.kind != FixedLayout::Kind::Text) {
    cur_.append(static_cast<size_t>(it.w > 0 ? it.w : 1), '*');
    return *this;
  }
  if (it.w == 0) {
    cur_.append(v);
  } else {
    // A shorter text is set to the right, so AB under A4 is written after two blanks, whereas
    // reading fills on the right.
    size_t w = static_cast<size_t>(it.w);
    // A text wider than its field keeps its leftmost characters.
    if (v.size() >= w)
      cur_.append(v.substr(0, w));
    else
      cur_.append(w - v.size(), ' ').append(v);
  }
  return *this;
}

std::vector<std::string> FixedWrite::finish() {
  if (!finished_) {
    finished_ = true;
    emit_until_data(true);
    // The last record is added even when empty, so a slash at the end of the layout yields an
    // extra empty line. Later calls return the same records.
    done_.push_back(std::move(cur_));
    cur_.clear();
  }
  return done_;
}

void FixedWrite::write_to(UnitFile& f) {
  for (const auto& r : finish()) f.write_line(r);
}

}  // namespace mervalton
