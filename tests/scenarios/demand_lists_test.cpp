// The vehicles the demand tables give on the two examples, run whole in
// temporary copies. Both have 6-second steps (0.1 minute) and the same
// demand: zone 1 -> 2 80 and zone 2 -> 1 60 in minutes 0-10, 100 and 70 in
// minutes 10-20, all cars. So the expected cars per interval are 80 / 100
// = 0.8 and 0.6 in intervals 1-100 (slice 1 is read at t = 0.1), exactly
// 1.0 and 0.7 in intervals 101-200 (slice 2 is read when t = 10.1 passes
// 10.005), and 0 from interval 201 on. Zone 1 loads on 1->10, zone 2 on
// 50->40.
//
// No vehicle is tagged yet when it is listed, so the run would end as soon
// as the interval number passes the start of the statistics window plus 10
// intervals; the copies move the window to start at minute 25, and the runs
// go on to interval 261 (261 > 25 / 0.1 + 10).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "driver/driver.h"
#include "input/input_fixture.h"
#include "model/network_lookups.h"
#include "scenarios/example_run.h"
#include "test_support.h"

namespace mervalton::testing {
namespace {

// A listed vehicle: its number, origin, destination, class and type.
using Listed = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>;
// Per interval, per generation link, the listed vehicles in list order.
using Lists = std::map<int32_t, std::map<int32_t, std::vector<Listed>>>;

struct ExampleRun {
  Lists lists;
  int32_t last = 0;
  int32_t link_1_10 = 0, link_50_40 = 0;
};

ExampleRun run_example(const std::string& name) {
  ExampleRun out;
  TestModel t;
  copy_example(t, name);
  // Record 5 of "scenario.dat": the statistics window.
  auto lines = t.dir.lines("scenario.dat");
  EXPECT_EQ(lines.at(4), "0 30");
  lines[4] = "25 30";
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  t.dir.write("scenario.dat", text);

  Model& m = t.m();
  int32_t interval = 0;
  m.on_call = [&](Model& mm, const std::string& call) {
    if (call == "CHECK_CONTROL_UPDATE") ++interval;
    // The loader is the next step after generation and takes the lists.
    if (call.rfind("VEHICLE_LOADING(", 0) != 0) return;
    for (int32_t l = 1; l <= mm.NOOFARCS; ++l)
      for (int32_t k = 1; k <= mm.VLG(l); ++k) {
        const int32_t v = mm.VLG_VHCID(l, k);
        out.lists[interval][l].emplace_back(v, mm.JORIGIN(v), mm.JDEST(v), mm.VEHCLASS(v),
                                            mm.VEHCLASS2(v));
      }
  };
  EXPECT_EQ(run_program(m), 0) << t.dir.read("ErrorLog.dat");
  out.last = m.LASTSIMINT;
  out.link_1_10 = GETFLINKFROMNODE(m, m.IDNUM(1), m.IDNUM(10));
  out.link_50_40 = GETFLINKFROMNODE(m, m.IDNUM(50), m.IDNUM(40));
  return out;
}

TEST(DemandLists, EachIntervalListsTheCarsOfTheSliceInForce) {
  for (const char* name : {"small", "events"}) {
    SCOPED_TRACE(name);
    const ExampleRun r = run_example(name);
    EXPECT_EQ(r.last, 261);
    ASSERT_NE(r.link_1_10, 0);
    ASSERT_NE(r.link_50_40, 0);
    int32_t before = 0;  // vehicles are numbered as they are made
    for (const auto& [i, by_link] : r.lists) {
      SCOPED_TRACE("interval " + std::to_string(i));
      ASSERT_GE(i, 1);
      ASSERT_LE(i, 200) << "a vehicle after the last slice";
      for (const auto& [l, vehicles] : by_link) {
        ASSERT_TRUE(l == r.link_1_10 || l == r.link_50_40) << "link " << l;
        const int32_t zone = l == r.link_1_10 ? 1 : 2;
        // At most one a zone: the expected numbers are below 1 or exactly 1.
        ASSERT_EQ(vehicles.size(), 1u);
        const auto [v, origin, dest, vclass, type] = vehicles[0];
        EXPECT_EQ(origin, zone);
        EXPECT_EQ(dest, 3 - zone);  // the only zone it has demand to
        EXPECT_EQ(vclass, 1);       // every car is pre-specified
        EXPECT_EQ(type, 1);
        // Zone 1's car is made before zone 2's, and 1->10 comes first in
        // link order too.
        EXPECT_GT(v, before);
        before = v;
      }
    }
    // Zone 1 has exactly 1.0 car per interval in the second slice.
    for (int32_t i = 101; i <= 200; ++i)
      EXPECT_EQ(r.lists.count(i) ? r.lists.at(i).count(r.link_1_10) : 0u, 1u) << "interval " << i;
    // The same seed gives the same lists.
    EXPECT_EQ(run_example(name).lists, r.lists);
  }
}

}  // namespace
}  // namespace mervalton::testing
