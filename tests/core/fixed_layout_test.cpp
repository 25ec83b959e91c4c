// Fixed-width layouts, read and written, with their traps: implied decimals,
// blanks ignored, short records, reversion and asterisks.
#include "core/fixed_layout.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace mervalton {
namespace {

using testing::TestModel;

// Reads `n` values of type T with `layout` from `text`.
template <class T>
std::vector<T> read_fixed(const std::string& text, const char* layout, int n, ReadStatus* st,
                          T init = T{}) {
  // Each call has a model and a directory of its own, so unit 41 and f.dat can be used again by
  // the next case.
  TestModel t;
  t.dir.write("f.dat", text);
  t.m().units.open(41, "f.dat", OpenStatus::Old, UnitUse::Input);
  FixedLayout lay(layout);
  // The vector starts filled with init, so a value the read never stores keeps it and can be told
  // from a stored zero.
  std::vector<T> v(static_cast<size_t>(n), init);
  FixedRead r(t.m().units.at(41), lay);
  // One FixedRead serves all n values, because the place in the layout carries over from item to
  // item; with more values than fields the layout reverts. The loop does not stop at a bad field,
  // and the status is taken once, after the last item.
  for (auto& x : v) r >> x;
  *st = r.end();
  return v;
}

// The length of expect sets how many values are read, also in the failing cases, where its
// contents serve only as a count.
struct IntRead {
  // The name becomes part of the gtest case name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  const char* layout;
  const char* text;
  std::vector<int32_t> expect;
  ReadStatus status;
  // gtest finds this function by its name and prints the case through it; without it a failure
  // would show the raw bytes of the struct.
  friend void PrintTo(const IntRead& c, std::ostream* os) { *os << c.name; }
};

class FixedReadInts : public ::testing::TestWithParam<IntRead> {};

TEST_P(FixedReadInts, Reads) {
  const auto& c = GetParam();
  ReadStatus st;
  // The fill of -99 proves that blank and missing columns store a zero: in short_record_padded the
  // second value must change from -99 to 0.
  auto v = read_fixed<int32_t>(c.text, c.layout, static_cast<int>(c.expect.size()), &st, -99);
  EXPECT_EQ(st, c.status);
  if (c.status == ReadStatus::Ok) {
    EXPECT_EQ(v, c.expect);
  }
}

// In blanks_ignored the five columns "  1 2" give 12 and the three columns "- 5" give -5. In
// reversion_to_last_group the first record gives 1, 2 and 3; the next starts at the group 2(I3),
// not at I2, and gives 4 and 5. In end_of_file the third value needs a second record, which the
// text does not have.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedReadInts,
    ::testing::Values(
        IntRead{"plain", "(2I5)", "    1    2\n", {1, 2}, ReadStatus::Ok},
        IntRead{"blanks_ignored", "(I5,I3)", "  1 2- 5\n", {12, -5}, ReadStatus::Ok},
        IntRead{"all_blank_is_zero", "(3I4)", "   7       9\n", {7, 0, 9}, ReadStatus::Ok},
        IntRead{"short_record_padded", "(2I5)", "    7\n", {7, 0}, ReadStatus::Ok},
        IntRead{"skip_columns", "(3X,I2,1X,I2)", "abc12x34\n", {12, 34}, ReadStatus::Ok},
        IntRead{"columns_after_layout_ignored", "(I2)", " 5 junk\n", {5}, ReadStatus::Ok},
        IntRead{"reversion_new_record", "(2I3)", "  1  2\n  3  4\n", {1, 2, 3, 4}, ReadStatus::Ok},
        IntRead{
            "reversion_repeats_skip", "(2X,2I3)", "xx  1  2\nyy  3\n", {1, 2, 3}, ReadStatus::Ok},
        IntRead{"reversion_to_last_group",
                "(I2,2(I3))",
                " 1  2  3\n  4  5\n",
                {1, 2, 3, 4, 5},
                ReadStatus::Ok},
        IntRead{"slash_new_record", "(I2,/,I2)", " 1 9\n 2\n", {1, 2}, ReadStatus::Ok},
        IntRead{"letter_in_field", "(I5)", "  1a \n", {0}, ReadStatus::BadValue},
        IntRead{"point_in_integer_field", "(I5)", "  1.0\n", {0}, ReadStatus::BadValue},
        IntRead{"tab_in_field", "(I5)", "  1\t2\n", {0}, ReadStatus::BadValue},
        IntRead{"end_of_file", "(2I3)", "  1  2\n", {1, 2, 3}, ReadStatus::EndOfFile}),
    [](const auto& info) { return std::string(info.param.name); });

// In the cases that are no number, expect is only a filler and is not compared.
struct RealRead {
  const char* layout;
  const char* text;
  float expect;
};

TEST(FixedRead, RealsWithImpliedDecimals) {
  // Without a written point the digits are divided by a power of ten: 100 under F10.4 is 100 /
  // 10000 = 0.01. These texts have no line end, so a last record that stops at the end of the file
  // must still be read.
  const RealRead cases[] = {
      {"(F10.4)", "       100", 0.01f},  // last four digits are decimals
      {"(F6.3)", "     1", 0.001f},
      {"(F8.2)", "    1500", 15.0f},
      {"(4X,F3.1)", "abcd  3", 0.3f},
      {"(F10.4)", "    1.5   ", 1.5f},  // a written point is taken as it stands
      {"(F10.2)", "   1.5E+02", 150.0f},
      {"(F10.2)", "          ", 0.0f},
      {"(F6.1)", " -12.5", -12.5f},
      {"(F5.2)", "1 2 5", 1.25f},  // blanks ignored, then two decimals
      {"(F6.2)", "  -0.5", -0.5f},
      {"(F5.1)", "   .5", 0.5f},
      {"(F4.1)", "  5.", 5.0f},
      {"(F6.2)", "+1 .25", 1.25f},
      {"(F40.1)", "                                    2.25", 2.25f},  // a wide field
  };
  for (const auto& c : cases) {
    ReadStatus st;
    auto v = read_fixed<float>(c.text, c.layout, 1, &st);
    EXPECT_EQ(st, ReadStatus::Ok) << c.layout << " [" << c.text << "]";
    // The comparison is exact: the field must give the very float that the compiler makes of the
    // literal, so an error in the last bit from scaling the digits would fail.
    EXPECT_EQ(v[0], c.expect) << c.layout << " [" << c.text << "]";
  }
}

TEST(FixedRead, RealsThatAreNoNumberAreBadValues) {
  // Each text breaks one rule: a second point, a letter after the number, a sign and point without
  // digits, an exponent without digits before it, and an exponent sign without digits after it.
  const RealRead cases[] = {
      {"(F6.1)", " 1.2.3", 0.0f}, {"(F6.1)", "  1.5x", 0.0f}, {"(F6.1)", "   -. ", 0.0f},
      {"(F6.1)", "  .e+2", 0.0f}, {"(F6.1)", " 1.5e+", 0.0f},
  };
  for (const auto& c : cases) {
    ReadStatus st;
    read_fixed<float>(c.text, c.layout, 1, &st);
    EXPECT_EQ(st, ReadStatus::BadValue) << c.layout << " [" << c.text << "]";
  }
}

TEST(FixedRead, ElevenPcesRevertToTheFirstField) {
  // "(F12.5,10F5.1)" with more than ten values: the eleventh comes from the
  // first twelve columns of the next record.
  ReadStatus st;
  // The first record is 12 + 10 * 5 = 62 columns wide and fills v[0] to v[10]; v[11] is the first
  // value after the reversion.
  auto v = read_fixed<float>(
      "     1.00000  1.0  2.0  3.0  4.0  5.0  6.0  7.0  8.0  9.0 10.0\n    11.50000\n",
      "(F12.5,10F5.1)", 12, &st);
  EXPECT_EQ(st, ReadStatus::Ok);
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[10], 10.0f);
  EXPECT_EQ(v[11], 11.5f);
}

TEST(FixedRead, EmptyReadSkipsOneRecord) {
  TestModel t;
  t.dir.write("f.dat", "title\n   42\n");
  t.m().units.open(41, "f.dat", OpenStatus::Old, UnitUse::Input);
  FixedLayout lay("(I5)");
  UnitFile& f = t.m().units.at(41);
  { FixedRead skip(f, lay); }
  int32_t n = 0;
  // If the title were still the current record, its letters in the I5 field would give BadValue,
  // so Ok and 42 show that exactly one record was passed. The place in the file belongs to the
  // unit, which both reads share.
  FixedRead r(f, lay);
  r >> n;
  EXPECT_EQ(r.end(), ReadStatus::Ok);
  EXPECT_EQ(n, 42);
}

// The text in got is formatted while the table is built; layout is only the label of a failure,
// and some rows put a name there.
struct WriteCase {
  const char* layout;
  std::string got;
  const char* expect;
};

TEST(FixedWrite, FieldsLiteralsAndAsterisks) {
  // A number too wide for its field becomes asterisks, but F3.2 first drops the zero before the
  // point, so 0.5 fits as .50. A value that rounds to zero loses its sign, as -0.04 does. Skipped
  // columns become blanks only when a later field follows. A5 sets a short text to the right,
  // while A2 keeps the first two letters of a longer one.
  const WriteCase cases[] = {
      {"(2I7,2I5)", fixed_line(FixedLayout("(2I7,2I5)"), 1, 2, 3, -4), "      1      2    3   -4"},
      {"(I3)", fixed_line(FixedLayout("(I3)"), 1000), "***"},
      {"(I3)", fixed_line(FixedLayout("(I3)"), -99), "-99"},
      {"(I4)", fixed_line(FixedLayout("(I4)"), -999), "-999"},
      {"(F6.1)", fixed_line(FixedLayout("(F6.1)"), 12.25f), "  12.3"},  // a half goes away from 0
      {"(F6.1)", fixed_line(FixedLayout("(F6.1)"), -12.25f), " -12.3"},
      {"(F6.2)", fixed_line(FixedLayout("(F6.2)"), 2.675), "  2.67"},  // 2.675 is 2.67499999...
      {"(F4.1)", fixed_line(FixedLayout("(F4.1)"), 100.0f), "****"},
      {"(F4.1)", fixed_line(FixedLayout("(F4.1)"), 99.94f), "99.9"},
      {"(F4.1)", fixed_line(FixedLayout("(F4.1)"), 99.96f), "****"},  // rounds to 100.0
      {"(F4.1)", fixed_line(FixedLayout("(F4.1)"), 0.5f), " 0.5"},
      {"(F3.2)", fixed_line(FixedLayout("(F3.2)"), 0.5f), ".50"},
      {"(F5.1)", fixed_line(FixedLayout("(F5.1)"), -0.04f), "  0.0"},
      {"(F10.4)", fixed_line(FixedLayout("(F10.4)"), 0.01f), "    0.0100"},
      {"(F15.3)", fixed_line(FixedLayout("(F15.3)"), 1234567.875), "    1234567.875"},
      {"(E12.4)", fixed_line(FixedLayout("(E12.4)"), 1234.5), "  0.1235E+04"},
      {"(E12.4)", fixed_line(FixedLayout("(E12.4)"), -0.000123456), " -0.1235E-03"},
      {"literals", fixed_line(FixedLayout("('Found zone',I4,' contains no destination')"), 7),
       "Found zone   7 contains no destination"},
      {"tolls", fixed_line(FixedLayout("(I8,'->',I8)"), 12, 345), "      12->     345"},
      {"trailing_skip", fixed_line(FixedLayout("(I2,3X)"), 5), " 5"},
      {"inner_skip", fixed_line(FixedLayout("(I2,3X,I2)"), 5, 6), " 5    6"},
      {"reversion", fixed_line(FixedLayout("(3I4)"), 1, 2, 3, 4, 5), "   1   2   3\n   4   5"},
      {"slash_at_end",
       fixed_line(FixedLayout("('AVG.IB-FRACTION =',F5.2,'   BOUND =',F5.2,/)"), 0.25f, 0.5f),
       "AVG.IB-FRACTION = 0.25   BOUND = 0.50\n"},
      {"literal_only", fixed_line(FixedLayout("('======')")), "======"},
      {"text", fixed_line(FixedLayout("(A5,A2,A)"), "ab", "xyz", "tail"), "   abxytail"},
      {"group_repeat", fixed_line(FixedLayout("(2(I2,'|'))"), 1, 2), " 1| 2|"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expect) << c.layout;
}

TEST(FixedWrite, ToUnit) {
  TestModel t;
  t.m().units.open(19, "out.dat", OpenStatus::Unknown, UnitUse::Output);
  write_fixed(t.m().units.at(19), FixedLayout("(2I5)"), 1, 2);
  // The third value does not fit the two fields, so it goes to a record of its own.
  write_fixed(t.m().units.at(19), FixedLayout("(2I5)"), 3, 4, 5);
  t.m().units.close(19);
  EXPECT_EQ(t.dir.read("out.dat"), "    1    2\n    3    4\n    5\n");
}

}  // namespace
}  // namespace mervalton
