// Road pricing: the flat tolls in minutes, the link tolls with their
// periods, the exemption of paired toll types from the overlap rule, the
// rejected period counts, and one mutation per fatal path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_stop.h"
#include "input/event_fixture.h"
#include "input/input_steps.h"
#include "input/input_tables_state.h"

namespace mervalton {
namespace {

using testing::TestModel;

struct Tolls {
  TestModel t;
  Model& m = t.m();
  Tolls() {
    testing::open_logs(m);
    testing::build_network(m);
  }
  // May be called again on the same object to act as a later run: the new text replaces
  // pricing.dat while the model keeps its tables.
  void read(const std::string& file) {
    testing::put_file(t, PRICING_UNIT, "pricing.dat", file);
    input_tolls(m);
  }
  std::vector<std::string> log(const char* name) {
    m.units.flush_all();
    return t.dir.lines(name);
  }
};

// Link 10->20: a low-occupancy toll [0,60) and a type-3 period [30,90)
// that may overlap it, then [90,120); link 20->30: one period.
const std::string kLinks =
    "2\n1 10 20 3\n0 60 1 1.5\n30 90 3 0.5\n90 120 0 2.0\n"
    "2 20 30 1\n0 120 2 1.0\n";

TEST(Tolls, ReadsFlatAndLinkTolls) {
  Tolls p;
  p.read("1.0 2.0 3.0 12.0\n0.25 " + kLinks);
  Model& m = p.m;
  // A flat toll becomes minutes as toll x 60 / value of time. With a value of 12, the tolls 1, 2
  // and 3 give 5, 10 and 15.
  EXPECT_EQ(m.TOLLTIME_ALL, 5.0f);
  EXPECT_EQ(m.TOLLTIME_HOTLOV, 10.0f);
  EXPECT_EQ(m.TOLLTIME_HOTHOV, 15.0f);
  EXPECT_EQ(m.FREEWAYBIAS, 0.25f);
  EXPECT_EQ(m.TOLLFLAG, 1);
  // Two links are read but the table has three records; the extra one stays empty, as the check on
  // LINKTOLLS(3) shows.
  ASSERT_EQ(m.LINKTOLLS.size(1), 3);
  EXPECT_EQ(m.LINKTOLLS(1).TOLL_UNODE, 1);
  EXPECT_EQ(m.LINKTOLLS(1).TOLL_DNODE, 2);
  EXPECT_EQ(m.LINKTOLLS(1).TOLL_NOOFPERIODS, 3);
  // LINKTOLLS counts from 1 but TOLLS from 0, so TOLLS[1] is the second period, 30 to 90. It
  // overlaps the first, 0 to 60, and is accepted because the types are 1 and 3.
  EXPECT_EQ(m.LINKTOLLS(1).TOLLS[1].TOLL_TYPE, 3);
  EXPECT_EQ(m.LINKTOLLS(1).TOLLS[2].TOLL_START, 90.0f);
  EXPECT_EQ(m.LINKTOLLS(1).TOLLS[3].TOLL_END, 0.0f);  // not read
  EXPECT_EQ(m.LINKTOLLS(2).TOLLS[0].TOLL_AMOUNT, 1.0f);
  EXPECT_EQ(m.LINKTOLLS(3).TOLL_NOOFPERIODS, 0);  // never filled
  EXPECT_TRUE(p.log("Warning.dat").empty());
}

TEST(Tolls, NoTolledLinksLeavesTheTableAlone) {
  Tolls p;
  // Only the first toll is non-zero here, and the zero value of time is accepted. With 0.5 as the
  // third toll the same zero stops the run, as a row of FatalPaths shows.
  p.read("0.5 0 0 0\n1 0\n");
  EXPECT_EQ(p.m.TOLLFLAG, 0);
  EXPECT_FALSE(p.m.LINKTOLLS.allocated());
  EXPECT_EQ(p.m.VALUEOFTIME, 1.0f);    // a zero value of time works as 1
  EXPECT_EQ(p.m.TOLLTIME_ALL, 30.0f);  // 0.5 x 60 / 1
}

TEST(Tolls, RejectedPeriodCountsWarnAndLeaveTheRecordEmpty) {
  Tolls p;
  std::string many;
  for (int k = 0; k < 25; ++k)
    many += std::to_string(k * 10) + " " + std::to_string(k * 10 + 5) + " 0 1\n";
  // Link 1 announces no periods and link 2 announces 25; each is rejected with one warning and the
  // run goes on. The 25 period records must still be consumed, or the header of link 3 would be
  // looked for among them.
  p.read("0 0 0 1\n0 3\n1 10 20 0\n2 20 10 25\n" + many + "3 20 30 1\n0 10 0 1\n");
  EXPECT_EQ(p.log("Warning.dat"),
            (std::vector<std::string>{"input error: array bound exceeds in pricing",
                                      "input error: array bound exceeds in pricing"}));
  EXPECT_EQ(p.m.LINKTOLLS(1).TOLL_NOOFPERIODS, 0);
  EXPECT_EQ(p.m.LINKTOLLS(2).TOLL_NOOFPERIODS, 0);
  // the periods of the rejected link were passed over, not read as headers
  EXPECT_EQ(p.m.LINKTOLLS(3).TOLL_UNODE, 2);
  EXPECT_EQ(p.m.LINKTOLLS(3).TOLL_DNODE, 3);
}

TEST(Tolls, ALaterRunKeepsTheTableAndReadsTheFileAfresh) {
  Tolls p;
  p.read("1.0 2.0 3.0 12.0\n0.25 " + kLinks);
  // The address is compared after the second read to show that the table was reused and not
  // allocated anew. Link 1 then has to drop from three periods to 0, since a reused record still
  // holds the earlier values.
  const LINKTOLLS_REC* table = &p.m.LINKTOLLS(1);
  p.read("1.0 2.0 3.0 12.0\n0.25 2\n1 10 20 0\n2 20 30 1\n0 120 2 1.0\n");
  EXPECT_EQ(&p.m.LINKTOLLS(1), table);
  EXPECT_EQ(p.m.LINKTOLLS(1).TOLL_NOOFPERIODS, 0);  // rejected in this run, though filled before
  EXPECT_EQ(p.m.LINKTOLLS(2).TOLL_NOOFPERIODS, 1);
}

TEST(Tolls, FatalPaths) {
  const std::string bad = "Error in reading pricing.dat";
  struct Row {
    const char* name;
    std::string file;
    std::vector<std::string> log;
  };
  // In the row with a zero-length period, 30 to 30 lies strictly inside 0 to 60 and counts as an
  // overlap, and types 1 and 2 are not an exempt pair. Two periods of type 0 are not exempt
  // either.
  const std::vector<Row> rows = {
      {"negative value of time",
       "0 0 0 -1\n0 0\n",
       {bad, "Negative toll cost or value of time", "is not allowed in this version."}},
      {"bias above 1",
       "0 0 0 1\n1.01 0\n",
       {bad, "Freeway bias is greater than 1 or less than zero",
        "Freeway bias must be between  0 and 1"}},
      {"bias below 0",
       "0 0 0 1\n-0.1 0\n",
       {bad, "Freeway bias is greater than 1 or less than zero",
        "Freeway bias must be between  0 and 1"}},
      {"zero value of time",
       "0 0 0.5 0\n1 0\n",
       {"Error in Pricing.dat", "The time value cannot be zero!"}},
      {"end before start",
       "0 0 0 1\n0 1\n1 10 20 1\n60 30 0 1\n",
       {"End time of a link toll is earlier than its start time",
        free_line("Please check link:", 10, 20)}},
      {"negative amount",
       "0 0 0 1\n0 1\n1 10 20 1\n0 30 0 -1\n",
       {bad, "Negative toll cost is not allowed."}},
      {"overlap",
       "0 0 0 1\n0 1\n1 10 20 2\n0 60 0 1\n30 90 0 1\n",
       {"Overlapping toll periods are found in link", "      10->      20"}},
      {"zero-length inside",
       "0 0 0 1\n0 1\n1 10 20 2\n0 60 1 1\n30 30 2 1\n",
       {"Overlapping toll periods are found in link", "      10->      20"}},
      {"no link",
       "0 0 0 1\n0 1\n1 40 30 1\n0 60 0 1\n",
       {free_line("INPUT ERROR : pricing.dat: no link", 40, "->", 30, "for tolled link number",
                  1)}},
      {"allocation",
       "0 0 0 1\n0 1\n1 10 20 1\n0 60 0 1\n",
       {"allocate LinkTolls error-insufficient memory"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Tolls p;
    // The name is a plain char pointer, so it is wrapped in a string to compare text and not
    // addresses. The hook must be in place before the read, when the table is allocated.
    if (std::string(row.name) == "allocation")
      p.m.fail_allocation = [](std::string_view a) { return a == "LINKTOLLS"; };
    EXPECT_THROW(p.read(row.file), RunStopped);
    EXPECT_EQ(p.log("ErrorLog.dat"), row.log);
  }
}

TEST(Tolls, PeriodsThatOnlyTouchOrAreEmptyDoNotOverlap) {
  Tolls p;
  // On link 1 the second period starts at 60, just where the first ends. On link 2 both periods
  // run from 30 to 30; neither has any length, so they do not collide although they are equal.
  p.read("0 0 0 1\n0 2\n1 10 20 2\n0 60 0 1\n60 120 0 1\n2 20 30 2\n30 30 0 1\n30 30 0 1\n");
  EXPECT_EQ(p.m.LINKTOLLS(2).TOLL_NOOFPERIODS, 2);
}

// Each is a read error: its one line names file and record, in the error
// log as on the console.
TEST(Tolls, TruncatedOrBadRecordsAreReadErrors) {
  struct Row {
    std::string file;
    std::string line;
  };
  const Row rows[] = {
      {"1 2 3\n",
       "Read error in pricing.dat, line 2: expected three tolls and the value of time (the file "
       "ends first)"},
      {"0 0 0 1\n0 1\n1 10 20 2\n0 60 0 1\n",
       "Read error in pricing.dat, line 5: expected start, end, toll type and amount (the file "
       "ends first)"},
      {"0 0 0 1\nx 0\n",
       "Read error in pricing.dat, line 2: expected freeway bias and the number of tolled links"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    Tolls p;
    EXPECT_THROW(p.read(row.file), RunStopped);
    EXPECT_EQ(p.log("ErrorLog.dat"), std::vector<std::string>{row.line});
    // The console must hold this one line and nothing else, so a second message would fail the
    // test as well.
    EXPECT_EQ(p.t.console->written, std::vector<std::string>{row.line});
  }
}

}  // namespace
}  // namespace mervalton
