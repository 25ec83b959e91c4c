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

TEST(FArray, AnOrderOfTheDimensionsMovesElementsButNotTheirIndices) {
  // (2, 3, 0:1) with the third index fastest, then the first, then the
  // second: element (i, j, k) lies at k + 2 (i - 1) + 4 (j - 1).
  FArray<int32_t, 3> a;
  EXPECT_FALSE(a.set_order({3, 1, 1}));
  EXPECT_FALSE(a.set_order({0, 1, 2}));
  ASSERT_TRUE(a.set_order({3, 1, 2}));
  ASSERT_TRUE(a.allocate(2, 3, dim(0, 1)));
  EXPECT_FALSE(a.set_order({1, 2, 3}));  // not while it exists
  EXPECT_EQ(a.stride(3), 1);
  EXPECT_EQ(a.stride(1), 2);
  EXPECT_EQ(a.stride(2), 4);
  for (int32_t i = 1; i <= 2; ++i)
    for (int32_t j = 1; j <= 3; ++j)
      for (int32_t k = 0; k <= 1; ++k) a(i, j, k) = 100 * i + 10 * j + k;
  EXPECT_EQ(a.data()[0], 110);
  EXPECT_EQ(a.data()[1], 111);
  EXPECT_EQ(a.data()[2], 210);
  EXPECT_EQ(a.data()[4], 120);
  EXPECT_EQ(a.data()[11], 231);
  // The order outlives a release: the next allocation uses it again.
  a.deallocate();
  ASSERT_TRUE(a.allocate(1, 1, dim(0, 1)));
  a(1, 1, 1) = 9;
  EXPECT_EQ(a.data()[1], 9);
}

TEST(FArray, LifeCycle) {
  FArray<float, 1> a;
  EXPECT_FALSE(a.allocated());
  EXPECT_FALSE(a.deallocate());
  ASSERT_TRUE(a.allocate(ext(-3)));  // a negative count gives an empty array that exists
  EXPECT_TRUE(a.allocated());
  EXPECT_EQ(a.size(), 0);
  EXPECT_FALSE(a.allocate(4));  // it still exists
  EXPECT_TRUE(a.deallocate());
  ASSERT_TRUE(a.allocate(4));
  EXPECT_EQ(a(4), 0.0f);  // value-initialised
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
