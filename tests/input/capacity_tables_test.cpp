// The left-turn, stop and yield capacity tables: block order, the decimal
// digits of a header without a point, the completion of the higher flow
// classes, rows of the stop table that continue on a second line, and the
// stops for short files and values that have no place in the tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/run_stop.h"
#include "input/event_fixture.h"
#include "input/input_steps.h"
#include "input/input_tables_state.h"

namespace mervalton {
namespace {

using testing::TestModel;

std::string fmt(const char* f, int v) {
  char b[32];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

// Capacity of a cell, distinct for every index: with a bay c*1000+k*100+j,
// without a bay c*1000+k*100+f*10+j.
int wb(int c, int k, int j) {
  return c * 1000 + k * 100 + j;
}
int wob(int c, int k, int f, int j) {
  return c * 1000 + k * 100 + f * 10 + j;
}

// Table 1 in descending ratio order (the 0.3 header written "  3", no
// point); table 2 with all flow classes of each ratio except 0.3, whose
// block lists classes 1..3 only.
std::string leftcap(const std::string& bad_header = "", const std::string& bad_row = "") {
  std::string s = "left-turn capacity with bay\n";
  for (int c = 5; c >= 1; --c) {
    s += c == 1 ? "      3\n" : "    0." + std::to_string(c + 2) + "\n";
    for (int k = 1; k <= 3; ++k) {
      s += std::to_string(k) + "   ";
      for (int j = 1; j <= 7; ++j) s += fmt("%5d", wb(c, k, j));
      s += "\n";
    }
  }
  s += "without bay\n";
  for (int c = 1; c <= 5; ++c) {
    s += (c == 2 && !bad_header.empty()) ? bad_header : "    0." + std::to_string(c + 2) + "\n";
    const int classes = c + 2;  // rows = 3 x 10 x ratio
    for (int f = 1; f <= classes; ++f)
      for (int k = 1; k <= 3; ++k) {
        if (c == 5 && f == 7 && k == 3 && !bad_row.empty()) {
          s += bad_row;
          continue;
        }
        s += std::to_string(f) + fmt("%4d", k);
        for (int j = 1; j <= 7; ++j) s += fmt("%5d", wob(c, k, f, j));
        s += "\n";
      }
  }
  return s;
}

struct CapacityTables : ::testing::Test {
  TestModel t;
  Model& m = t.m();
  void SetUp() override {
    m.STOPCAP4W_ROWS = 2;
    m.STOPCAP4W_COLS = 7;
    m.STOPCAP2W_ROWS = 2;
    m.STOPCAP2W_COLS = 3;
    m.YIELDCAP_ROWS = 0;
    m.YIELDCAP_COLS = 3;
    testing::open_logs(m);
    testing::build_network(m);
    put(leftcap());
  }
  void put(const std::string& left,
           const std::string& two_way = "2 3\n0 400 500 600\n300, 350, 420, 480\n") {
    testing::put_file(t, LEFTCAP_UNIT, "leftcap.dat", left);
    // seven columns: five on the first line, two on the next, each after a 12-column label
    testing::put_after_counts(
        t, STOPCAP4W_UNIT, "StopCap4Way.dat",
        "2 7\nrow one     " + fmt("%7d", 11) + fmt("%7d", 12) + fmt("%7d", 13) + fmt("%7d", 14) +
            fmt("%7d", 15) + "\nlabel       " + fmt("%7d", 16) + fmt("%7d", 17) + "\nrow two     " +
            fmt("%7d", 21) + "\n            " + fmt("%7d", 26) + "\n");
    testing::put_after_counts(t, STOPCAP2W_UNIT, "StopCap2Way.dat", two_way);
    testing::put_after_counts(t, YIELDCAP_UNIT, "YieldCap.dat", "0 3\n");
  }
  std::vector<std::string> stop_lines() {
    EXPECT_THROW(input_capacity_tables(m), RunStopped);
    m.units.flush_all();
    return t.dir.lines("ErrorLog.dat");
  }
};

TEST_F(CapacityTables, ReadsEveryTable) {
  input_capacity_tables(m);
  for (int c = 1; c <= 5; ++c)
    for (int k = 1; k <= 3; ++k)
      for (int j = 1; j <= 7; ++j) ASSERT_EQ(m.LEFTCAPWB(c, k, j), wb(c, k, j)) << c << k << j;
  // ratio 0.3 lists classes 1..3: classes 4..7 repeat class 3
  EXPECT_EQ(m.LEFTCAPWOB(1, 2, 3, 5), wob(1, 2, 3, 5));
  for (int q = 4; q <= 7; ++q) EXPECT_EQ(m.LEFTCAPWOB(1, 2, q, 5), wob(1, 2, 3, 5));
  EXPECT_EQ(m.LEFTCAPWOB(2, 3, 4, 7), wob(2, 3, 4, 7));
  EXPECT_EQ(m.LEFTCAPWOB(2, 3, 7, 7), wob(2, 3, 4, 7));
  EXPECT_EQ(m.LEFTCAPWOB(5, 1, 7, 1), wob(5, 1, 7, 1));  // 0.7: 21 rows, nothing to complete
  EXPECT_EQ(m.STOPCAP4W(1, 1), 11);
  EXPECT_EQ(m.STOPCAP4W(1, 5), 15);
  EXPECT_EQ(m.STOPCAP4W(1, 6), 16);
  EXPECT_EQ(m.STOPCAP4W(1, 7), 17);
  EXPECT_EQ(m.STOPCAP4W(2, 1), 21);
  EXPECT_EQ(m.STOPCAP4W(2, 2), 0);  // blank fields
  EXPECT_EQ(m.STOPCAP4W(2, 6), 26);
  EXPECT_EQ(m.STOPCAP2WIND(2), 300);
  EXPECT_EQ(m.STOPCAP2W(1, 1), 400);
  EXPECT_EQ(m.STOPCAP2W(2, 3), 480);
}

TEST_F(CapacityTables, AnUnreadableRowKeepsWhatItHadAndReadingGoesOn) {
  put(leftcap("", "7   3  999  99x\n"));
  input_capacity_tables(m);
  EXPECT_EQ(m.LEFTCAPWOB(5, 3, 7, 1), 999);  // transferred before the bad field
  EXPECT_EQ(m.LEFTCAPWOB(5, 3, 7, 2), 0);
  EXPECT_EQ(m.STOPCAP4W(2, 6), 26);
}

TEST_F(CapacityTables, StopsOnShortFilesAndValuesOutsideTheTables) {
  put("");
  EXPECT_EQ(stop_lines(), (std::vector<std::string>{free_line("Error! End-of-file while reading"),
                                                    testing::eof_line("leftcap.dat")}));
}

TEST_F(CapacityTables, StopsOnARatioThatIsNotInTheTable) {
  put(leftcap("    0.8\n"));
  // title 1, table 1 lines 2-21, title 22, header 0.3 at 23 and its rows 24-32: line 33
  EXPECT_EQ(stop_lines(), (std::vector<std::string>{free_line("INPUT ERROR : leftcap.dat line", 33,
                                                              "green-to-cycle ratio", 0.8f)}));
}

TEST_F(CapacityTables, StopsOnALaneCountOutsideOneToThree) {
  put(leftcap("", "7   4    1    2\n"));
  const auto lines = stop_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind(" INPUT ERROR : leftcap.dat line", 0), 0u);
  EXPECT_NE(lines[0].find("number of opposing lanes"), std::string::npos);
}

TEST_F(CapacityTables, StopsWhenTheTwoWayTableIsShort) {
  put(leftcap(), "2 3\n0 400 500 600\n");
  EXPECT_EQ(stop_lines(), (std::vector<std::string>{free_line("Error! End-of-file while reading"),
                                                    testing::eof_line("StopCap2Way.dat")}));
}

}  // namespace
}  // namespace mervalton
