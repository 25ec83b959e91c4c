// Arrays with table bounds: layout, bounds, life cycle and the allocation
// helper's message on failure.
#include "core/farray.h"

#include <gtest/gtest.h>

#include "core/alloc.h"
#include "core/run_stop.h"
#include "test_support.h"

namespace mervalton {
namespace {

TEST(FArray, FirstIndexRunsFastestWithTableBounds) {
  FArray<int32_t, 2> a;
  ASSERT_TRUE(a.allocate(3, dim(0, 1)));
  EXPECT_EQ(a.size(), 6);
  EXPECT_EQ(a.size(1), 3);
  EXPECT_EQ(a.lbound(2), 0);
  EXPECT_EQ(a.ubound(2), 1);
  a(2, 0) = 5;
  a(1, 1) = 7;
  EXPECT_EQ(a.data()[1], 5);
  EXPECT_EQ(a.data()[3], 7);
}

TEST(FArray, LifeCycle) {
  FArray<float, 1> a;
  EXPECT_FALSE(a.allocated());
  EXPECT_FALSE(a.deallocate());
  ASSERT_TRUE(a.allocate(ext(-3)));  // a negative count gives an empty array that exists
  EXPECT_TRUE(a.allocated());
  EXPECT_EQ(a.size(), 0);
  EXPECT_FALSE(a.allocate(4));       // it still exists
  EXPECT_TRUE(a.deallocate());
  ASSERT_TRUE(a.allocate(4));
  EXPECT_EQ(a(4), 0.0f);             // value-initialised
  a.fill(2.5f);
  EXPECT_EQ(a(1), 2.5f);
}

TEST(FArray, OverflowingExtentsFail) {
  FArray<double, 3> a;
  EXPECT_FALSE(a.allocate(int64_t{1} << 40, int64_t{1} << 40, 4));
  EXPECT_FALSE(a.allocated());
}

TEST(FArray, ExtentHelpers) {
  EXPECT_EQ(ext(5).extent(), 5);
  EXPECT_EQ(ext(-1).extent(), 0);
  EXPECT_EQ(ext_plus1(3).extent(), 4);
  EXPECT_EQ(ext_plus1(-2).extent(), 0);
  EXPECT_EQ(rows_or_one(0).extent(), 1);
  EXPECT_EQ(rows_or_one(7).extent(), 7);
}

#ifdef MERVALTON_CHECK_BOUNDS
TEST(FArrayDeathTest, IndexOutsideItsBoundsAborts) {
  FArray<int32_t, 2> a;
  a.allocate(ext(10), ext(12));
  a.set_name("LLINK");
  EXPECT_DEATH(a(11, 1) = 1, "LLINK: index 11 of dimension 1 outside 1..10");
  EXPECT_DEATH(a(1, 0) = 1, "LLINK: index 0 of dimension 2 outside 1..12");
}
#endif

TEST(Alloc, WritesTheArrayMessageAndStops) {
  testing::TestModel t;
  Model& m = t.m();
  m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  struct {
    FArray<float, 2> INCI;
  } g;
  ALLOC(m, g.INCI, "allocate inci error - insufficient memory", rows_or_one(0), 4, 1.5f);
  EXPECT_EQ(g.INCI.size(1), 1);
  EXPECT_EQ(g.INCI(1, 4), 1.5f);
  EXPECT_EQ(g.INCI.name(), "INCI");
  // Asking for it again while it exists fails with its own message.
  EXPECT_THROW(ALLOC(m, g.INCI, "allocate inci error - insufficient memory", 1, 4, 0.0f),
               RunStopped);
  EXPECT_EQ(t.dir.read("ErrorLog.dat"), " allocate inci error - insufficient memory\n");
}

TEST(Alloc, InjectedFailure) {
  testing::TestModel t;
  Model& m = t.m();
  m.units.open(Units::ERROR_LOG, "ErrorLog.dat", OpenStatus::Unknown, UnitUse::Output);
  m.fail_allocation = [](std::string_view n) { return n == "ZDEM"; };
  FArray<float, 3> ZDEM;
  try {
    ALLOC(m, ZDEM, "allocate zdem error - insufficient memory", 2, 2, 2, 0.0f);
    FAIL();
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.lines(), std::vector<std::string>{" allocate zdem error - insufficient memory"});
  }
  EXPECT_FALSE(ZDEM.allocated());
}

}  // namespace
}  // namespace mervalton
