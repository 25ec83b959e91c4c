// Buses on the network of event_fixture.h (node 20 is the destination node
// of zone 1, whose virtual destination node is internal node 5): the route
// lists with their final destination record, the starting links, the
// latest start, and one mutation per fatal path.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/run_stop.h"
#include "input/event_fixture.h"
#include "input/input_steps.h"
#include "input/input_tables_state.h"
#include "model/record_lists.h"

namespace mervalton {
namespace {

using testing::TestModel;

// Prepares one model with room for the given number of buses, so that read() can run input_buses
// on it, more than once if a test wants. t is declared before m because m refers into it.
struct Buses {
  TestModel t;
  Model& m = t.m();
  explicit Buses(int buses) {
    m.NOOFBUSES = buses;
    testing::open_logs(m);
    testing::build_network(m);
    // as the vehicle constructor makes them in the first run
    const Dim b = rows_or_one(buses);
    // rows_or_one leaves one row even when there are no buses, so the loop below always sets up at
    // least one.
    EXPECT_TRUE(m.BUSSTART.allocate(b) && m.BUSDWELL.allocate(b) && m.NOBUSNODE.allocate(b) &&
                m.BUSLINK.allocate(b));
    BUSATT_2DSETUP(m, static_cast<int32_t>(b.extent()));
    for (int32_t i = 1; i <= b.extent(); ++i) BUSATT_SETUP(m, i, 10);
  }
  void read(const std::string& body) {
    // The count becomes record 1, which put_after_counts consumes, so input_buses starts at the
    // first bus's own record.
    testing::put_after_counts(t, BUS_UNIT, "bus.dat", std::to_string(m.NOOFBUSES) + "\n" + body);
    input_buses(m);
  }
  // Pairs each route node with its stop code. The + 1 takes in the destination record that follows
  // the NOBUSNODE nodes given in the file.
  std::vector<std::pair<int, int>> route(int b) {
    std::vector<std::pair<int, int>> r;
    for (int k = 1; k <= m.NOBUSNODE(b) + 1; ++k)
      r.emplace_back(BUSPATH(m, b, k), BUSSTOP(m, b, k));
    return r;
  }
  std::vector<std::string> stop_lines(const std::string& body) {
    EXPECT_THROW(read(body), RunStopped);
    // The log is read back from disk, so buffered lines have to be written out first.
    m.units.flush_all();
    return t.dir.lines("ErrorLog.dat");
  }
};

// Three records a bus: starting link, start time, dwell and node count; then the nodes; then one
// stop code per node.
const std::string kTwoBuses =
    "40 20 5.0 0.5 3\n20 30 20\n0 2 1\n"  // a loop 20 -> 30 -> 20
    "10 20 30.0 1.0 1\n20\n1\n";

TEST(BusRoutes, ReadsRoutesStartsAndStartingLinks) {
  Buses b(2);
  b.read(kTwoBuses);
  // Nodes 20, 30, 20 are internal 2, 3, 2 with the file's codes 0, 2, 1; the closing {5, 0} is the
  // virtual destination.
  EXPECT_EQ(b.route(1), (std::vector<std::pair<int, int>>{{2, 0}, {3, 2}, {2, 1}, {5, 0}}));
  EXPECT_EQ(b.route(2), (std::vector<std::pair<int, int>>{{2, 1}, {5, 0}}));
  EXPECT_EQ(b.m.NOBUSNODE(1), 3);
  EXPECT_EQ(b.m.BUSLINK(1), 8);
  EXPECT_EQ(b.m.BUSLINK(2), 1);
  EXPECT_EQ(b.m.BUSDWELL(1), 0.5f);
  // The later of the two starts, 5.0 and 30.0.
  EXPECT_EQ(b.m.LASTBUSSTART, 30.0f);
}

// Both reads share one model, so the second meets the lists and the latest start left by the first
// and must end with the same values.
TEST(BusRoutes, ASecondRunReadsTheSameRoutes) {
  Buses b(2);
  b.read(kTwoBuses);
  const auto first = b.route(1);
  b.read(kTwoBuses);
  EXPECT_EQ(b.route(1), first);
  EXPECT_EQ(b.m.LASTBUSSTART, 30.0f);
}

TEST(BusRoutes, FatalPaths) {
  const std::string head = "INPUT ERROR : bus data file";
  struct Row {
    const char* name;
    std::string body;
    std::vector<std::string> log;
  };
  // Node 1000000 lies one past the 999999 entries of IDNUM, so it has to be refused before any
  // lookup.
  const std::vector<Row> rows = {
      {"unknown node",
       "40 20 5.0 0.5 2\n50 20\n0 1\n",
       {head, free_line("node", 50, " doesnot exist"), free_line("for bus number", 1)}},
      {"node out of range",
       "40 20 5.0 0.5 2\n20 1000000\n0 1\n",
       {head, free_line("node", 1000000, " doesnot exist"), free_line("for bus number", 1)}},
      {"missing link",
       "40 20 5.0 0.5 3\n20 40 30\n0 0 1\n",  // 40 -> 30 does not exist
       {head, free_line("link ", 40, "->", 30, " doesnot exist"), free_line(" for bus number", 1)}},
      {"final node",
       "40 20 5.0 0.5 2\n20 30\n0 1\n",
       {head, free_line("final node ", 30, "for bus number", 1, " is not a destination node")}},
      {"starting link",
       "30 10 5.0 0.5 1\n20\n1\n",
       {head, "check the starting link", free_line("for bus number", 1)}},
      {"no route nodes",
       "40 20 5.0 0.5 0\n\n\n",
       {free_line("INPUT ERROR : bus data file: number of route nodes", 0, "for bus number", 1,
                  "must be 1 to 1000")}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A new model for each row gives a new log, which is why the whole file can be compared.
    Buses b(1);
    EXPECT_EQ(b.stop_lines(row.body), row.log);
  }
}

}  // namespace
}  // namespace mervalton
