// The vehicle index allocator: lowest free index first, the capacity stop
// with its console and log lines, and the reports on broken counts.
#include "model/vehicle_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_stop.h"
#include "test_support.h"

namespace mervalton {
namespace {

// Each test gets its own model, scratch directory and scripted console. `m` refers into `t`, so
// `t` has to be declared first.
struct Allocator : ::testing::Test {
  testing::TestModel t;
  Model& m = t.m();
  void SetUp() override {
    m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  }
  // Reads the log back from disk, flushing first so that no line still held by a unit is missed.
  std::vector<std::string> log() {
    m.units.flush_all();
    return t.dir.lines("ErrorLog.dat");
  }
};

TEST_F(Allocator, HandsOutTheLowestFreeIndex) {
  VIA_ARRAY_SETUP(m, 10);
  EXPECT_EQ(GET_VEHICLEINDEX(m), 1);
  EXPECT_EQ(GET_VEHICLEINDEX(m), 2);
  EXPECT_EQ(m.VIA_End, 2);
  EXPECT_EQ(m.VIA_ActiveCount, 2);
  for (int32_t want = 3; want <= 5; ++want) EXPECT_EQ(GET_VEHICLEINDEX(m), want);
  // Freeing 4 before 2 tells the lowest free index from the one freed first: the next two calls
  // must give 2, then 4.
  FREEVEHICLEINDEX(m, 4);
  FREEVEHICLEINDEX(m, 2);
  EXPECT_EQ(m.VIA_ActiveCount, 3);
  // Index 5 is still in use, so the mark stays at 5 while the count drops to 3. The two holes are
  // filled before the mark moves to 6.
  EXPECT_EQ(m.VIA_End, 5);
  EXPECT_EQ(GET_INDEXACTIVESTATUS(m, 2), 0);
  EXPECT_EQ(GET_INDEXACTIVESTATUS(m, 3), 1);
  EXPECT_EQ(GET_INDEXACTIVESTATUS(m, 7), 0);  // above the high-water mark
  EXPECT_EQ(GET_VEHICLEINDEX(m), 2);
  EXPECT_EQ(GET_VEHICLEINDEX(m), 4);
  EXPECT_EQ(GET_VEHICLEINDEX(m), 6);
  EXPECT_EQ(GET_VIA_SIZE(m), 6);
  VIA_ARRAY_CLEAR(m);  // the end of a run keeps every index in use
  EXPECT_EQ(GET_VEHICLEINDEX(m), 7);
  EXPECT_TRUE(log().empty());
}

TEST_F(Allocator, CapacityExhaustedStopsWithConsoleAndLogLines) {
  const std::vector<std::string> lines{" Error in subroutine Get_VehicleIndex.",
                                       " VIA_End > ArrayCapacity"};
  // Capacity 3 hands out 1 to 3 and stops at the fourth call; 0 and -2 give an empty array and
  // stop at the first. Each capacity needs a fresh model, because console and log are compared
  // whole.
  for (int32_t capacity : {3, 0, -2}) {
    SCOPED_TRACE(capacity);
    testing::TestModel tm;
    Model& mm = tm.m();
    mm.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
    VIA_ARRAY_SETUP(mm, capacity);
    EXPECT_EQ(mm.VIA_ARRAY.size(1), capacity > 0 ? capacity : 0);
    for (int32_t i = 1; i <= capacity; ++i) EXPECT_EQ(GET_VEHICLEINDEX(mm), i);
    EXPECT_THROW(GET_VEHICLEINDEX(mm), RunStopped);
    EXPECT_EQ(tm.console->written, lines);
    mm.units.flush_all();
    EXPECT_EQ(tm.dir.lines("ErrorLog.dat"), lines);
  }
}

TEST_F(Allocator, FreeingAFreeIndexReportsPausesAndChangesNothing) {
  VIA_ARRAY_SETUP(m, 4);
  GET_VEHICLEINDEX(m);
  // The reply is queued before the call because the pause reads a line from the console.
  t.console->to_read = {""};
  FREEVEHICLEINDEX(m, 3);
  EXPECT_EQ(log(), std::vector<std::string>{" Error in subroutine FreeVehicleIndex. "});
  EXPECT_EQ(t.console->written.size(), 1u);  // the pause prompt
  EXPECT_TRUE(t.console->to_read.empty());   // the operator's empty line was taken
  EXPECT_EQ(m.VIA_ActiveCount, 1);
  EXPECT_EQ(GET_VEHICLEINDEX(m), 2);
}

TEST_F(Allocator, BrokenCountsStopTheSearchInsteadOfLooping) {
  VIA_ARRAY_SETUP(m, 4);
  GET_VEHICLEINDEX(m);
  GET_VEHICLEINDEX(m);
  // With the mark at 2 and a count of 1, the search expects a hole in 1 to 2 and finds none.
  // Capacity 4 is not reached, so the log gets no capacity line.
  m.VIA_ActiveCount = 1;  // says one index is free, but both are in use
  EXPECT_THROW(GET_VEHICLEINDEX(m), RunStopped);
  EXPECT_EQ(log(), std::vector<std::string>{" Error in subroutine Get_VehicleIndex."});
}

TEST_F(Allocator, SetUpFailureWritesItsLine) {
  // Only the allocation named VIA_ARRAY is made to fail, so the stop comes from the set-up itself.
  m.fail_allocation = [](std::string_view a) { return a == "VIA_ARRAY"; };
  EXPECT_THROW(VIA_ARRAY_SETUP(m, 5), RunStopped);
  EXPECT_EQ(log(), std::vector<std::string>{" allocate VIA_Array vectorerror"});
}

}  // namespace
}  // namespace mervalton
