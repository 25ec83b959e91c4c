// Free-format reads and lines: the cases a hand-written input file meets.
#include "core/free_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_stop.h"
#include "test_support.h"

namespace mervalton {
namespace {

using testing::TestModel;

struct IntCase {
  const char* name;
  const char* text;
  int count;                    // items read in one statement
  std::vector<int32_t> expect;  // after the read (initial values are 9)
  ReadStatus status;
  int32_t next;  // what the following one-item read gets (-1: end of file)
  friend void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }
};

class FreeReadInts : public ::testing::TestWithParam<IntCase> {};

TEST_P(FreeReadInts, ReadsAsTheConventionsSay) {
  const IntCase& c = GetParam();
  TestModel t;
  t.dir.write("data.dat", c.text);
  ASSERT_TRUE(t.m().units.open(41, "data.dat", OpenStatus::Old, UnitUse::Input));
  UnitFile& f = t.m().units.at(41);
  std::vector<int32_t> v(static_cast<size_t>(c.count), 9);
  {
    FreeRead r(f);
    for (auto& x : v) r >> x;
    EXPECT_EQ(r.end(), c.status);
  }
  EXPECT_EQ(v, c.expect);
  int32_t n = -1;
  FreeRead r2(f);
  r2 >> n;
  if (c.next < 0)
    EXPECT_EQ(r2.end(), ReadStatus::EndOfFile);
  else
    EXPECT_EQ(n, c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeReadInts,
    ::testing::Values(
        IntCase{"blanks", "1 2 3\n5\n", 3, {1, 2, 3}, ReadStatus::Ok, 5},
        IntCase{"commas_and_tabs", "1,2\t3\n5\n", 3, {1, 2, 3}, ReadStatus::Ok, 5},
        IntCase{"spans_lines_drops_rest", "1,2\n3 4\n5\n", 3, {1, 2, 3}, ReadStatus::Ok, 5},
        IntCase{"blank_lines_passed_over", "1\n\n  \n2 3\n5\n", 3, {1, 2, 3}, ReadStatus::Ok, 5},
        IntCase{"repeat", "3*7\n5\n", 3, {7, 7, 7}, ReadStatus::Ok, 5},
        IntCase{"repeat_of_nulls", "2*,4\n5\n", 3, {9, 9, 4}, ReadStatus::Ok, 5},
        IntCase{"null_between_commas", "1,,3\n5\n", 3, {1, 9, 3}, ReadStatus::Ok, 5},
        IntCase{"leading_comma", ",2,3\n5\n", 3, {9, 2, 3}, ReadStatus::Ok, 5},
        IntCase{"blanks_around_comma", "1 , 2 ,3\n5\n", 3, {1, 2, 3}, ReadStatus::Ok, 5},
        IntCase{"comma_at_line_end", "1,\n2,3\n5\n", 3, {1, 2, 3}, ReadStatus::Ok, 5},
        IntCase{"slash_ends_read", "1 / 4\n5\n", 3, {1, 9, 9}, ReadStatus::Ok, 5},
        IntCase{"not_a_number", "1 x 3\n5\n", 3, {1, 9, 9}, ReadStatus::BadValue, 5},
        IntCase{"real_for_integer", "1 1.5 3\n5\n", 3, {1, 9, 9}, ReadStatus::BadValue, 5},
        IntCase{"end_of_file_inside", "1 2", 3, {1, 2, 9}, ReadStatus::EndOfFile, -1},
        IntCase{"carriage_returns", "1 2\r\n3\r\n5\r\n", 3, {1, 2, 3}, ReadStatus::Ok, 5},
        IntCase{"signs", "+1 -2 -0\n5\n", 3, {1, -2, 0}, ReadStatus::Ok, 5},
        IntCase{"overflow", "99999999999 2\n5\n", 2, {9, 9}, ReadStatus::BadValue, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FreeRead, EmptyReadSkipsOneLine) {
  TestModel t;
  t.dir.write("d.dat", "label line 1 2\n42\n");
  t.m().units.open(41, "d.dat", OpenStatus::Old, UnitUse::Input);
  UnitFile& f = t.m().units.at(41);
  { FreeRead skip(f); }
  int32_t n = 0;
  FreeRead r(f);
  r >> n;
  EXPECT_EQ(r.end(), ReadStatus::Ok);
  EXPECT_EQ(n, 42);
}

TEST(FreeRead, EmptyReadAtEndOfFileFails) {
  TestModel t;
  t.dir.write("d.dat", "");
  t.m().units.open(41, "d.dat", OpenStatus::Old, UnitUse::Input);
  FreeRead r(t.m().units.at(41));
  EXPECT_EQ(r.end(), ReadStatus::EndOfFile);
}

TEST(FreeRead, RealsAndNarrowIntegers) {
  TestModel t;
  t.dir.write("d.dat", "1.5 2 -3e2 .5 1.0D1 7. 0.1\n127 300\n");
  t.m().units.open(41, "d.dat", OpenStatus::Old, UnitUse::Input);
  UnitFile& f = t.m().units.at(41);
  float a = 0, b = 0, c = 0, d = 0, e = 0, g = 0;
  double h = 0;
  {
    FreeRead r(f);
    r >> a >> b >> c >> d >> e >> g >> h;
    EXPECT_EQ(r.end(), ReadStatus::Ok);
  }
  EXPECT_EQ(a, 1.5f);
  EXPECT_EQ(b, 2.0f);
  EXPECT_EQ(c, -300.0f);
  EXPECT_EQ(d, 0.5f);
  EXPECT_EQ(e, 10.0f);
  EXPECT_EQ(g, 7.0f);
  EXPECT_EQ(h, 0.1);  // parsed straight to double, not through float
  int8_t x = 0, y = 5;
  FreeRead r(f);
  r >> x >> y;
  EXPECT_EQ(r.end(), ReadStatus::BadValue);  // 300 does not fit 8 bits
  EXPECT_EQ(x, 127);
  EXPECT_EQ(y, 5);
}

TEST(FreeRead, TextValues) {
  TestModel t;
  t.dir.write("d.dat", "yes 'a b' \"it''s\"\n");
  t.m().units.open(41, "d.dat", OpenStatus::Old, UnitUse::Input);
  std::string a, b, c;
  FreeRead r(t.m().units.at(41));
  r >> a >> b >> c;
  EXPECT_EQ(r.end(), ReadStatus::Ok);
  EXPECT_EQ(a, "yes");
  EXPECT_EQ(b, "a b");
  EXPECT_EQ(c, "it''s");  // only the quote that opened the text is doubled
}

TEST(FreeRead, NoStatusReadStopsWithFileAndLine) {
  TestModel t;
  t.m().units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  t.dir.write("scenario.dat", "1 2\nabc\n");
  t.m().units.open(43, "scenario.dat", OpenStatus::Old, UnitUse::Input);
  UnitFile& f = t.m().units.at(43);
  int32_t a = 0, b = 0, c = 0;
  {
    FreeRead r(f);
    r >> a >> b;
    r.end_or_stop(t.m(), "two counts");
  }
  try {
    FreeRead r(f);
    r >> c;
    r.end_or_stop(t.m(), "the seed");
    FAIL() << "no stop";
  } catch (const RunStopped& e) {
    EXPECT_STREQ(e.what(), "Read error in scenario.dat, line 2: expected the seed");
  }
  ASSERT_EQ(t.console->written.size(), 1u);
  EXPECT_EQ(t.console->written[0], "Read error in scenario.dat, line 2: expected the seed");
  // A batch user reads the log, not the console.
  EXPECT_EQ(t.dir.read("ErrorLog.dat"), "Read error in scenario.dat, line 2: expected the seed\n");
}

// A record read with its status not examined: from the first value that
// is no number of its kind on, the variables keep what they held, and that
// value is named in the warning log by file, line and field; a record that
// ends early is not reported.
struct UnexaminedCase {
  const char* text;
  int32_t count;
  float factor;
  const char* next;  // the record read next; none when the file has ended
  std::vector<std::string> warnings;
  friend void PrintTo(const UnexaminedCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class UnexaminedRead : public ::testing::TestWithParam<UnexaminedCase> {};

TEST_P(UnexaminedRead, NamesAValueThatCannotBeRead) {
  const UnexaminedCase& c = GetParam();
  TestModel t;
  t.m().units.open(Units::WARNING_LOG, "Warning.dat", OpenStatus::Unknown, UnitUse::Output);
  t.dir.write("counts.dat", c.text);
  t.m().units.open(47, "counts.dat", OpenStatus::Old, UnitUse::Input);
  UnitFile& f = t.m().units.at(47);
  int32_t count = -7;
  float factor = 2.5f;
  read_or_warn(t.m(), f, ReadField{"the number of things", count},
               ReadField{"the thing factor", factor});
  EXPECT_EQ(count, c.count);
  EXPECT_EQ(factor, c.factor);
  std::string_view l;
  if (c.next) {
    ASSERT_TRUE(f.next_line(l));
    EXPECT_EQ(l, c.next);
  } else {
    EXPECT_FALSE(f.next_line(l));
  }
  EXPECT_EQ(t.dir.lines("Warning.dat"), c.warnings);
  EXPECT_TRUE(t.console->written.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Records, UnexaminedRead,
    ::testing::Values(
        UnexaminedCase{"5 0.5\nnext\n", 5, 0.5f, "next", {}},
        UnexaminedCase{"2147483648 0.5\nnext\n",
                       -7,
                       2.5f,
                       "next",
                       {"Warning: counts.dat, line 1: the number of things could not be read "
                        "and is taken as -7"}},
        UnexaminedCase{"1e20\nnext\n",
                       -7,
                       2.5f,
                       "next",
                       {"Warning: counts.dat, line 1: the number of things could not be read "
                        "and is taken as -7"}},
        // The read goes on over the next lines while it needs values.
        UnexaminedCase{"\n4\n1e40 9\nnext\n",
                       4,
                       2.5f,
                       "next",
                       {"Warning: counts.dat, line 3: the thing factor could not be read and "
                        "is taken as 2.5"}},
        UnexaminedCase{"5\n", 5, 2.5f, nullptr, {}}));

// Free-format output: one blank, integers in 12 columns, reals in 15, a
// text after a number behind one blank, texts side by side.
TEST(FreeLine, FieldsAndSpacing) {
  EXPECT_EQ(free_line("Error! End-of-file while reading"), " Error! End-of-file while reading");
  EXPECT_EQ(free_line(12), "           12");
  EXPECT_EQ(free_line("link", 5, "to", -7), " link           5 to          -7");
  EXPECT_EQ(free_line("ab", "cd"), " abcd");
  EXPECT_EQ(free_line(1, 2), "            1           2");
  EXPECT_EQ(free_line(1.0f), "    1.000000    ");
  EXPECT_EQ(free_line(0.5f), "   0.5000000    ");
  EXPECT_EQ(free_line(-2.25f), "   -2.250000    ");
  EXPECT_EQ(free_line(1234567.0f), "    1234567.    ");
  EXPECT_EQ(free_line(0.0f), "    0.000000    ");
  // 0.01f is 0.0099999998: seven digits round up to 0.1000000E-01.
  EXPECT_EQ(free_line(0.01f), "   0.1000000E-01");
  EXPECT_EQ(free_line(static_cast<int8_t>(3)), "     3");
  EXPECT_EQ(free_line(true, false), "  T F");
  EXPECT_EQ(free_line(), " ");
}

// The free-form records of the trajectory files: from column 1, integers
// in 12 columns, reals in 15 with the d.dddddddE+dd form outside
// [0.1, 1e7) and for zero, a text behind one blank at a line start or after
// a number, 80 columns to a line. Expected lines counted by hand from that
// rule.
struct RecordCase {
  const char* name;
  std::string got;
  std::string expect;
};

class FreeRecordLines : public ::testing::TestWithParam<RecordCase> {};

TEST_P(FreeRecordLines, FollowTheRecordRule) {
  EXPECT_EQ(GetParam().got, GetParam().expect);
}

const std::string six_ones = std::string(11, ' ') + "1" + std::string(11, ' ') + "1" +
                             std::string(11, ' ') + "1" + std::string(11, ' ') + "1" +
                             std::string(11, ' ') + "1" + std::string(11, ' ') + "1";

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeRecordLines,
    ::testing::Values(
        RecordCase{"title", free_record("==>Node Exit Time Point"), " ==>Node Exit Time Point"},
        RecordCase{"leading_integer", free_record(12), "          12"},
        RecordCase{"text_number_text", free_record("link", 5, "to"), " link           5 to"},
        RecordCase{"texts_side_by_side", free_record("ab", "cd"), " abcd"},
        RecordCase{"narrow_integers", free_record(static_cast<int8_t>(3), static_cast<int16_t>(-4)),
                   "    3     -4"},
        RecordCase{"bus_line", free_record("Statistics for bus number  ", 3, 1.5f),
                   " Statistics for bus number             3   1.500000    "},
        RecordCase{"one_and_a_half", free_record(1.5f), "   1.500000    "},
        RecordCase{"zero", free_record(0.0f), "  0.0000000E+00"},
        RecordCase{"tenth", free_record(0.1f), "  0.1000000    "},
        RecordCase{"below_a_tenth", free_record(0.001f), "  1.0000000E-03"},
        RecordCase{"negative_small", free_record(-2.5e-5f), " -2.4999999E-05"},
        RecordCase{"largest_fixed", free_record(9999999.0f), "   9999999.    "},
        RecordCase{"ten_million", free_record(1.0e7f), "  1.0000000E+07"},
        // 4.25e9f is 4249999872: eight digits, the last rounded up
        RecordCase{"eight_digits_in_e_form", free_record(4.25e9f), "  4.2499999E+09"},
        RecordCase{"no_items", free_record(), " "},
        RecordCase{"six_integers_fill_a_line", free_record(1, 1, 1, 1, 1, 1), six_ones},
        RecordCase{"seventh_integer_wraps", free_record(1, 1, 1, 1, 1, 1, 2),
                   six_ones + "\n           2"},
        RecordCase{"text_that_fits_after_six", free_record(1, 1, 1, 1, 1, 1, "abc"),
                   six_ones + " abc"},
        RecordCase{"text_that_does_not", free_record(1, 1, 1, 1, 1, 1, "abcdefgh"),
                   six_ones + "\n abcdefgh"},
        RecordCase{"real_wraps", free_record(std::string(70, 'x'), 2.0f),
                   " " + std::string(70, 'x') + "\n   2.000000    "},
        RecordCase{"long_text", free_record(std::string(100, 'y')),
                   " " + std::string(79, 'y') + "\n " + std::string(21, 'y')}),
    [](const auto& info) { return std::string(info.param.name); });

// A record of more than one line reaches the unit line by line.
TEST(FreeRecord, WritesEveryLineToItsUnit) {
  TestModel t;
  ASSERT_TRUE(t.m().units.open(42, "out.dat", OpenStatus::Replace, UnitUse::Output));
  std::string buffer;
  FreeRecord r(buffer);
  for (int32_t i = 1; i <= 12; ++i) r << i;
  r.write_to(t.m().units.at(42));
  FreeRecord empty(buffer);
  empty.write_to(t.m().units.at(42));
  t.m().units.flush_all();
  const auto lines = t.dir.lines("out.dat");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 72u);
  EXPECT_EQ(lines[1], "           7           8           9          10          11          12");
  EXPECT_EQ(lines[2], " ");
}

}  // namespace
}  // namespace mervalton
