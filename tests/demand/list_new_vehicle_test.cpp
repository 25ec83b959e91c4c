// The list of new vehicles per generation link: order of creation, and the
// stop when one interval would list more vehicles than it holds.
#include <gtest/gtest.h>

#include "core/run_stop.h"
#include "demand/demand.h"
#include "paths/paths_fixture.h"

namespace mervalton::testing {
namespace {

TEST(ListNewVehicle, ListsInOrderAndStopsPastTheWidth) {
  PathTestModel t;
  Model& m = t.m();
  build_network(m, 3, {{1, 2}, {2, 3}});  // external nodes 101, 102, 103
  m.VLG.allocate(2);
  m.VLG_VHCID.allocate(2, 1000);
  list_new_vehicle(m, 1, 7, 0.0f);
  for (int32_t v = 1; v <= 1000; ++v) list_new_vehicle(m, 2, v, 1.5f);
  EXPECT_EQ(m.VLG(1), 1);
  EXPECT_EQ(m.VLG_VHCID(1, 1), 7);
  ASSERT_EQ(m.VLG(2), 1000);
  for (int32_t k = 1; k <= 1000; ++k) ASSERT_EQ(m.VLG_VHCID(2, k), k);

  const std::vector<std::string> msg = {
      " More than        1000 new vehicles wait to enter generation link         102 ->"
      "         103 in the interval starting at   1.500000     minutes"};
  try {
    list_new_vehicle(m, 2, 1001, 1.5f);
    FAIL() << "no stop";
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.lines(), msg);
  }
  m.units.close_all();
  EXPECT_EQ(t.dir.lines("ErrorLog.dat"), msg);
  EXPECT_EQ(m.VLG(2), 1000);
}

}  // namespace
}  // namespace mervalton::testing
