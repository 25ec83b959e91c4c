// The demand slice in force, read from demand files written by each test:
// the model holds just what the input reader leaves (zone count, step,
// slice starts and multipliers, the three files connected and positioned
// after their two header lines, zero tables).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "demand/demand.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

// One origin's row in 10-column fields, six to a line.
std::string row(const std::vector<float>& cells) {
  std::string s;
  char b[32];
  for (size_t k = 0; k < cells.size(); ++k) {
    std::snprintf(b, sizeof b, "%10.4f", static_cast<double>(cells[k]));
    s += b;
    if (k % 6 == 5 || k + 1 == cells.size()) s += "\n";
  }
  return s;
}

// A slice block: its opening line and one row per origin.
std::string slice(float start, const std::vector<std::vector<float>>& rows) {
  char b[64];
  std::snprintf(b, sizeof b, "Start Time = %5.1f\n", static_cast<double>(start));
  std::string s = b;
  for (const auto& r : rows) s += row(r);
  return s;
}

struct Table {
  std::vector<float> starts;  // n + 1
  std::string blocks;
  float factor = 1.0f;
};

struct Slices : TestModel {
  explicit Slices(int32_t zones, float step = 0.1f) {
    Model& mm = m();
    mm.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
    mm.NOOFZONES = zones;
    mm.SIMINTERVAL = step;
    mm.KSPINTERVAL = 10;
    for (auto* a : {&mm.ZDEM, &mm.ZFDEM, &mm.ZDEMT, &mm.ZFDEMT, &mm.ZDEMH, &mm.ZFDEMH})
      EXPECT_TRUE(a->allocate(zones, zones));
    for (auto* a :
         {&mm.ZTDEMGEN, &mm.ZTDEMGENT, &mm.ZTDEMGENH, &mm.EXPGENZ, &mm.EXPGENZT, &mm.EXPGENZH})
      EXPECT_TRUE(a->allocate(zones));
    mm.VEH_TYPE(1) = 1;
    mm.DEM_FRAC(1) = 1.0f;
    main({{0.0f}, ""});
    trucks({{0.0f}, ""});
    hovs({{0.0f}, ""});
  }
  void put(int unit, const char* file, const Table& t, int32_t& n, float& factor,
           FArray<float, 1>& start) {
    n = static_cast<int32_t>(t.starts.size()) - 1;
    factor = t.factor;
    start.deallocate();
    EXPECT_TRUE(start.allocate(n + 1));
    std::string head = std::to_string(n) + " " + std::to_string(t.factor) + "\n";
    for (size_t k = 0; k < t.starts.size(); ++k) {
      start(static_cast<int64_t>(k + 1)) = t.starts[k];
      head += (k ? " " : "") + std::to_string(t.starts[k]);
    }
    dir.write(file, head + "\n" + t.blocks);
    Units& u = m().units;
    u.close(unit);
    EXPECT_TRUE(u.open(unit, file, OpenStatus::Old, UnitUse::Input));
    std::string_view line;
    u.at(unit).next_line(line);
    u.at(unit).next_line(line);
  }
  void main(const Table& t) { put(42, "demand.dat", t, m().NOOFDEMINT, m().DEMFACTOR, m().BEGINT); }
  // The truck and HOV files; the types take part only when a test sets
  // VEH_TYPE.
  void trucks(const Table& t, int32_t mode = 1, float frac = 0.0f) {
    m().DEM_MODE(2) = mode;
    m().DEM_FRAC(2) = frac;
    put(54, "demand_truck.dat", t, m().NOOFDEMINT_TRUCK, m().DEMFACTOR_TRUCK, m().BEGINTT);
  }
  void hovs(const Table& t, int32_t mode = 1, float frac = 0.0f) {
    m().DEM_MODE(3) = mode;
    m().DEM_FRAC(3) = frac;
    put(61, "demand_HOV.dat", t, m().NOOFDEMINT_HOV, m().DEMFACTOR_HOV, m().BEGINTH);
  }
  void run(int32_t from, int32_t to) {
    for (int32_t i = from; i <= to; ++i) DEMAND_GENERATION(m(), i);
  }
  std::vector<float> row_of(const FArray<float, 2>& a, int32_t i) {
    std::vector<float> out;
    for (int32_t j = 1; j <= m().NOOFZONES; ++j) out.push_back(a(i, j));
    return out;
  }
  std::vector<std::string> error_log() {
    m().units.flush_all();
    return dir.lines("ErrorLog.dat");
  }
};

// The interval at which a slice counter first reaches each value.
std::vector<int32_t> advances(Slices& s, int32_t last, int32_t Model::*counter) {
  std::vector<int32_t> at;
  int32_t seen = 0;
  for (int32_t i = 1; i <= last; ++i) {
    DEMAND_GENERATION(s.m(), i);
    while (s.m().*counter > seen) {
      at.push_back(i);
      ++seen;
    }
  }
  return at;
}

const std::vector<std::vector<float>> kTwoByTwo = {{0, 150}, {30, 0}};

TEST(DemandSlices, SlicesFollowTheClock) {
  struct Row {
    const char* name;
    float step;
    std::vector<float> starts;
    int32_t last;
    std::vector<int32_t> advanced_at;  // interval of each counter step
  };
  const std::vector<Row> rows = {
      // A start on an interval boundary is taken in the interval that
      // begins there: 15.0 in interval 151 (t = 15.1), not 150 (t = 15.0
      // is not above 15.005); the table is exhausted at 301 and then
      // advances at every call.
      {"0, 15, 30", 0.1f, {0, 15, 30}, 303, {1, 151, 301, 302, 303}},
      // 9.994 + 0.005 is below t = 10.0; 9.996 + 0.005 is not.
      {"start 9.994", 0.1f, {0, 9.994f, 20}, 101, {1, 100}},
      {"start 9.996", 0.1f, {0, 9.996f, 20}, 101, {1, 101}},
      // Two starts within one interval: the first slice now, the second
      // at the next call.
      {"two starts in one interval", 0.1f, {0, 0.02f, 0.04f}, 4, {1, 2, 3, 4}},
      // Before the first start nothing is read.
      {"first start at 5", 0.1f, {5, 10}, 52, {51}},
      // A table without slices is exhausted at its first call.
      {"no slice", 0.1f, {0}, 2, {1, 2}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Slices s(2, r.step);
    std::string blocks;
    for (size_t k = 0; k + 1 < r.starts.size(); ++k)
      blocks += slice(r.starts[k], {{0, 150.0f * static_cast<float>(k + 1)}, {30, 0}});
    s.main({r.starts, blocks});
    EXPECT_EQ(advances(s, r.last, &Model::CURDEMINT), r.advanced_at);
  }
}

// A row's fields written as given, right-aligned in 10 columns.
std::string fields(const std::vector<std::string>& f) {
  std::string s;
  for (const auto& x : f) s += std::string(10 - x.size(), ' ') + x;
  return s + "\n";
}

// What a slice leaves in the tables, and the reads that stop the run.
TEST(DemandSlices, TablesOfTheSliceInForce) {
  struct Row {
    const char* name;
    int32_t zones;
    float step;
    std::function<void(Slices&)> set;
    int32_t interval;               // called from 1 to here
    std::vector<std::string> stop;  // the log of a run that stops
    std::function<void(Slices&)> check;
  };
  const auto none = [](Slices&) {};
  const std::vector<Row> rows = {
      // 300 vehicles in a 15-minute slice of 0.1-minute steps, 80 percent
      // of them cars: 300 / 150 x 0.8 = 1.6 per interval.
      {"totals, shares and expected vehicles",
       3,
       0.1f,
       [](Slices& s) {
         s.m().DEM_FRAC(1) = 0.8f;
         s.main({{0, 15}, slice(0, {{100, 0, 200}, {1, 0, 3}, {0, 0, 0}})});
       },
       1,
       {},
       [](Slices& s) {
         Model& m = s.m();
         EXPECT_EQ(m.ZTDEMGEN(1), 300.0f);
         EXPECT_EQ(m.EXPGENZ(1), 1.6f);
         EXPECT_EQ(s.row_of(m.ZFDEM, 1), (std::vector<float>{1.0f / 3.0f, 1.0f / 3.0f, 1.0f}));
         EXPECT_EQ(m.ZTDEMGEN(2), 4.0f);
         EXPECT_EQ(s.row_of(m.ZFDEM, 2), (std::vector<float>{0.25f, 0.25f, 1.0f}));
         EXPECT_EQ(s.row_of(m.ZFDEM, 3), (std::vector<float>{0, 0, 0}));
         EXPECT_EQ(m.EXPGENZ(3), 0.0f);
         EXPECT_EQ(m.NEXTBEGINT, 15.0f);
       }},
      // The same per batch of 10 intervals: 16.
      {"batches under sequential loading",
       3,
       0.1f,
       [](Slices& s) {
         s.m().DEM_FRAC(1) = 0.8f;
         s.m().SEQLOADFLAG = 1;
         s.main({{0, 15}, slice(0, {{100, 0, 200}, {1, 0, 3}, {0, 0, 0}})});
       },
       1,
       {},
       [](Slices& s) { EXPECT_EQ(s.m().EXPGENZ(1), 16.0f); }},
      // 2.0 times 1.5 is 3.0 in the table, the total and the rate (3 over
      // the 20 half-minute intervals of 10 minutes).
      {"demand multiplier",
       2,
       0.5f,
       [](Slices& s) {
         s.main({{0, 10}, slice(0, {{2, 0}, {0, 0}}), 1.5f});
       },
       1,
       {},
       [](Slices& s) {
         EXPECT_EQ(s.m().ZDEM(1, 1), 3.0f);
         EXPECT_EQ(s.m().ZTDEMGEN(1), 3.0f);
         EXPECT_EQ(s.m().EXPGENZ(1), 0.15f);
       }},
      // 0.0004 is too small a total for car shares, not for truck shares.
      {"tiny totals",
       2,
       0.1f,
       [](Slices& s) {
         s.main({{0, 10}, slice(0, {{0.0004f, 0}, {0, 0}})});
         s.trucks({{0, 10}, slice(0, {{0.0004f, 0}, {0, 0}})});
         s.m().VEH_TYPE(2) = 1;
       },
       1,
       {},
       [](Slices& s) {
         Model& m = s.m();
         EXPECT_GT(m.EXPGENZ(1), 0.0f);
         EXPECT_EQ(s.row_of(m.ZFDEM, 1), (std::vector<float>{0, 0}));
         EXPECT_GT(m.EXPGENZT(1), 0.0f);
         EXPECT_EQ(s.row_of(m.ZFDEMT, 1), (std::vector<float>{1, 1}));
       }},
      // Eight zones: two lines per row. A field without a point has four
      // implied decimals; blank fields and fields past a short line's end
      // read 0.
      {"row layout",
       8,
       0.1f,
       [](Slices& s) {
         std::string b = "opening line\n";
         b += fields({"1500", "1500.0", "", "", "2.5E1"});
         b += fields({"7"});
         for (int i = 2; i <= 8; ++i) b += "\n\n";
         s.main({{0, 10}, b});
       },
       1,
       {},
       [](Slices& s) {
         EXPECT_EQ(s.row_of(s.m().ZDEM, 1),
                   (std::vector<float>{0.15f, 1500.0f, 0, 0, 25.0f, 0, 0.0007f, 0}));
         EXPECT_EQ(s.m().units.at(42).line_number(), 2 + 1 + 16);
       }},
      // Trucks as a fraction of the main slice: a tenth of its cells, its
      // shares and a tenth of its rate (150 / 20 x 0.1); no truck total.
      {"trucks as a fraction of the main table",
       2,
       0.5f,
       [](Slices& s) {
         s.main({{0, 10}, slice(0, kTwoByTwo)});
         s.trucks({{0}, ""}, 0, 0.1f);
         s.m().VEH_TYPE(2) = 1;
       },
       1,
       {},
       [](Slices& s) {
         Model& m = s.m();
         EXPECT_EQ(s.row_of(m.ZDEMT, 1), (std::vector<float>{0, 15.0f}));
         EXPECT_EQ(s.row_of(m.ZFDEMT, 1), (std::vector<float>{0, 1}));
         EXPECT_EQ(m.EXPGENZT(1), 0.75f);
         EXPECT_EQ(m.ZTDEMGENT(1), 0.0f);
       }},
      {"fraction trucks before the first main slice",
       2,
       0.1f,
       [](Slices& s) {
         s.main({{5, 10}, slice(5, kTwoByTwo)});
         s.trucks({{0}, ""}, 0, 0.1f);
         s.m().VEH_TYPE(2) = 1;
       },
       10,
       {},
       [](Slices& s) {
         EXPECT_EQ(s.m().CURDEMINT, 0);
         EXPECT_EQ(s.m().EXPGENZT(1), 0.0f);
         EXPECT_EQ(s.row_of(s.m().ZDEMT, 1), (std::vector<float>{0, 0}));
       }},
      // Own-file trucks keep their own clock: one 20-minute slice is over
      // at interval 201 whatever the main table does (150 over 300
      // intervals still). The last truck shares stay.
      {"own-file trucks exhausted",
       2,
       0.1f,
       [](Slices& s) {
         s.main({{0, 30}, slice(0, kTwoByTwo)});
         s.trucks({{0, 20}, slice(0, {{0, 40}, {20, 0}})});
         s.m().VEH_TYPE(2) = 1;
       },
       201,
       {},
       [](Slices& s) {
         Model& m = s.m();
         EXPECT_EQ(m.CURDEMINT_TRUCK, 2);
         EXPECT_EQ(m.EXPGENZT(1), 0.0f);
         EXPECT_EQ(s.row_of(m.ZDEMT, 1), (std::vector<float>{0, 0}));
         EXPECT_EQ(s.row_of(m.ZFDEMT, 1), (std::vector<float>{0, 1}));
         EXPECT_EQ(m.CURDEMINT, 1);
         EXPECT_EQ(m.EXPGENZ(1), 0.5f);
       }},
      // A type that is not present is never read, whatever its file holds.
      {"no trucks",
       2,
       0.1f,
       [](Slices& s) {
         s.main({{0, 10}, slice(0, kTwoByTwo)});
         s.trucks({{0, 10}, slice(0, {{0, 40}, {20, 0}})});
         s.m().ZDEMT(1, 2) = 7.0f;
       },
       3,
       {},
       [](Slices& s) {
         Model& m = s.m();
         EXPECT_EQ(m.CURDEMINT_TRUCK, 0);
         EXPECT_EQ(m.ZDEMT(1, 2), 7.0f);
         EXPECT_EQ(m.EXPGENZT(1), 0.0f);
         EXPECT_EQ(m.units.at(54).line_number(), 2);
       }},
      // 10 HOVs over the 50 intervals of 5 minutes.
      {"HOVs from their own file",
       2,
       0.1f,
       [](Slices& s) {
         s.main({{0, 10}, slice(0, kTwoByTwo)});
         s.hovs({{0, 5}, slice(0, {{0, 10}, {5, 5}})});
         s.m().VEH_TYPE(3) = 1;
       },
       1,
       {},
       [](Slices& s) {
         Model& m = s.m();
         EXPECT_EQ(m.EXPGENZH(1), 0.2f);
         EXPECT_EQ(s.row_of(m.ZFDEMH, 2), (std::vector<float>{0.5f, 1.0f}));
       }},
      {"letters in a car row",
       2,
       0.1f,
       [](Slices& s) {
         s.main({{0, 10}, "x\n" + fields({"1", "abc"}) + row({1, 1})});
       },
       1,
       {"Error when reading demand.dat"},
       none},
      {"a car file that ends inside a row",
       2,
       0.1f,
       [](Slices& s) {
         s.main({{0, 10}, "x\n" + row({1, 1})});
       },
       1,
       {"Error when reading demand.dat"},
       none},
      {"letters in a truck row",
       2,
       0.1f,
       [](Slices& s) {
         s.main({{0, 10}, slice(0, kTwoByTwo)});
         s.trucks({{0, 10}, "x\n" + row({1, 1}) + fields({"1.5", "2.5.5"})});
         s.m().VEH_TYPE(2) = 1;
       },
       1,
       {"Error in gen when reading demand_truck.dat"},
       none},
      {"letters in an HOV row",
       2,
       0.1f,
       [](Slices& s) {
         s.main({{0, 10}, slice(0, kTwoByTwo)});
         s.hovs({{0, 10}, "x\n" + fields({"HOV"}) + row({1, 1})});
         s.m().VEH_TYPE(3) = 1;
       },
       1,
       {"Error in gen when reading demand_HOV.dat"},
       none},
      // The second slice's opening line is missing.
      {"a file that ends before a slice",
       2,
       0.1f,
       [](Slices& s) {
         s.main({{0, 10, 20}, slice(0, kTwoByTwo)});
       },
       101,
       {free_line("Error! End-of-file while reading"), free_line("demand.dat          ")},
       none},
      {"a negative cell",
       2,
       0.1f,
       [](Slices& s) {
         s.main({{0, 10}, slice(0, {{0, 150}, {-3, 0}})});
       },
       1,
       {"Error! demand.dat",
        free_line("The demand of slice", 1, "from zone", 2, "to zone", 1, "is negative:", -3.0f)},
       none},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Slices s(r.zones, r.step);
    r.set(s);
    if (r.stop.empty()) {
      s.run(1, r.interval);
      r.check(s);
      EXPECT_TRUE(s.error_log().empty());
    } else {
      EXPECT_THROW(s.run(1, r.interval), RunStopped);
      EXPECT_EQ(s.error_log(), r.stop);
    }
  }
}

// After the last slice a table is cleared at every call; with the pattern
// step off nothing else writes it, and fraction copies change only when
// the main slice does. Such a run leaves exactly the tables of one in which
// the pattern step might rewrite them at every call (and so every clear
// and copy is done).
TEST(DemandSlices, CallsThatSkipUnchangedWorkLeaveTheSameTables) {
  auto setup = [](Slices& s, int32_t runmode) {
    s.m().RUNMODE = runmode;
    s.m().DEM_FRAC(1) = 0.7f;
    s.main({{0, 0.5f, 1.2f}, slice(0, {{0, 9}, {3, 1}}) + slice(0.5f, {{0, 4}, {2, 2}})});
    s.trucks({{0}, ""}, 0, 0.2f);
    s.hovs({{0.3f, 0.9f}, slice(0.3f, {{1, 1}, {0, 5}})});
    s.m().VEH_TYPE(2) = 1;
    s.m().VEH_TYPE(3) = 1;
  };
  Slices lean(2), full(2);
  setup(lean, 0);
  setup(full, 3);
  auto same = [](const auto& a, const auto& b) {
    return std::vector<float>(a.begin(), a.end()) == std::vector<float>(b.begin(), b.end());
  };
  for (int32_t i = 1; i <= 20; ++i) {
    SCOPED_TRACE(i);
    DEMAND_GENERATION(lean.m(), i);
    DEMAND_GENERATION(full.m(), i);
    Model& a = lean.m();
    Model& b = full.m();
    EXPECT_TRUE(same(a.ZDEM, b.ZDEM) && same(a.ZFDEM, b.ZFDEM) && same(a.ZTDEMGEN, b.ZTDEMGEN) &&
                same(a.EXPGENZ, b.EXPGENZ));
    EXPECT_TRUE(same(a.ZDEMT, b.ZDEMT) && same(a.ZFDEMT, b.ZFDEMT) &&
                same(a.ZTDEMGENT, b.ZTDEMGENT) && same(a.EXPGENZT, b.EXPGENZT));
    EXPECT_TRUE(same(a.ZDEMH, b.ZDEMH) && same(a.ZFDEMH, b.ZFDEMH) &&
                same(a.ZTDEMGENH, b.ZTDEMGENH) && same(a.EXPGENZH, b.EXPGENZH));
    EXPECT_EQ(a.CURDEMINT, b.CURDEMINT);
    EXPECT_EQ(a.CURDEMINT_HOV, b.CURDEMINT_HOV);
  }
  // Both ran past the last main and HOV slices.
  EXPECT_GT(lean.m().CURDEMINT, 3);
  EXPECT_GT(lean.m().CURDEMINT_HOV, 2);
}

}  // namespace
}  // namespace mervalton::testing
