// Tables of compressed rows: each row keeps its own slots only, behind the
// subscripts of the full table.
#include "core/ragged_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace mervalton {
namespace {

// (c, n, t, a) with rows n of 0, 1, 3 and 12 slots (a node's entering
// links and the slot of trips that begin there; a link whose upstream
// node no link enters keeps none), laid out as the stored trees are: t
// within a cell, then the slots of a row, then the rows, c outermost.
struct Four : ::testing::Test {
  RaggedArray<int32_t, 4, 2, 4> a;
  std::shared_ptr<const RaggedRows> rows =
      std::make_shared<const RaggedRows>(std::vector<int32_t>{0, 1, 3, 12});
  void SetUp() override {
    ASSERT_TRUE(a.set_order({3, 4, 2, 1}));
    ASSERT_TRUE(a.allocate_dims({ext(2), ext(4), ext(5), ext(12)}, rows, "TABLE"));
  }
};

TEST_F(Four, EveryOwnSlotIsItsOwnElementAndNoOtherIsKept) {
  EXPECT_EQ(rows->cells(), 16);
  EXPECT_EQ(a.size(), 2 * 16 * 5);
  EXPECT_EQ(a.size(4), 12);
  EXPECT_EQ(a.ubound(4), 12);
  std::set<const int32_t*> seen;
  for (int32_t c = 1; c <= 2; ++c)
    for (int32_t n = 1; n <= 4; ++n) {
      EXPECT_EQ(a.slots(n), rows->slots(n));
      for (int32_t t = 1; t <= 5; ++t)
        for (int32_t s = 1; s <= 12; ++s) {
          const bool own = s <= rows->slots(n);
          EXPECT_EQ(a.contains(c, n, t, s), own) << c << n << t << s;
          if (!own) continue;
          const int32_t* e = &a(c, n, t, s);
          EXPECT_GE(e, a.data());
          EXPECT_LT(e, a.data() + a.size());
          EXPECT_TRUE(seen.insert(e).second) << c << n << t << s;
        }
    }
  EXPECT_EQ(static_cast<int64_t>(seen.size()), a.size());
  EXPECT_FALSE(a.contains(0, 1, 1, 1));
  EXPECT_FALSE(a.contains(1, 5, 1, 1));
  EXPECT_FALSE(a.contains(1, 4, 6, 1));
}

TEST_F(Four, ElementsLieInTheOrderGiven) {
  // Intervals side by side, a row's slots one after the other, the rows
  // one after the other, then the outer subscript.
  EXPECT_EQ(&a(1, 3, 2, 1) - &a(1, 3, 1, 1), 1);
  EXPECT_EQ(&a(1, 3, 1, 2) - &a(1, 3, 1, 1), 5);
  EXPECT_EQ(&a(1, 3, 1, 1) - &a(1, 2, 1, 1), 5);
  EXPECT_EQ(&a(1, 4, 1, 1) - &a(1, 3, 1, 1), 3 * 5);
  EXPECT_EQ(&a(2, 2, 1, 1) - &a(1, 2, 1, 1), 16 * 5);
  EXPECT_EQ(a.stride(3), 1);
  EXPECT_EQ(a.stride(4), 5);
  EXPECT_EQ(a.stride(1), 16 * 5);
  EXPECT_EQ(a.stride(2), 0);
  EXPECT_EQ(a.row_start(4), 4 * 5);
  EXPECT_EQ(a.data() + a.row_start(3), &a(1, 3, 1, 1));
  a(2, 4, 5, 12) = 7;
  EXPECT_EQ(a.data()[a.size() - 1], 7);
}

TEST_F(Four, FillsAndReleasesAsAnArrayDoes) {
  for (int32_t v : a) EXPECT_EQ(v, 0);
  a.fill(3);
  EXPECT_EQ(a(2, 3, 4, 3), 3);
  EXPECT_FALSE(a.allocate_dims({ext(2), ext(4), ext(5), ext(12)}, rows));
  EXPECT_TRUE(a.deallocate());
  EXPECT_FALSE(a.allocated());
  EXPECT_FALSE(a.contains(1, 4, 1, 1));
  EXPECT_FALSE(a.deallocate());
}

TEST(RaggedArray, RowsMustFitTheExtentsAndTheSlotsComeBeforeTheirRow) {
  RaggedArray<float, 3, 1, 3> a;
  EXPECT_FALSE(a.set_order({1, 2, 3}));  // the slots apart from their row
  EXPECT_TRUE(a.set_order({2, 3, 1}));
  const auto rows = std::make_shared<const RaggedRows>(std::vector<int32_t>{2, 4});
  EXPECT_FALSE(a.allocate_dims({ext(3), ext(1), ext(4)}, rows));  // three rows, two given
  EXPECT_FALSE(a.allocate_dims({ext(2), ext(1), ext(3)}, rows));  // a row wider than the table
  EXPECT_FALSE(a.allocated());
  EXPECT_TRUE(a.allocate_dims({ext(2), ext(1), ext(12)}, rows));
  EXPECT_EQ(a.size(), 6);
}

// Slots alike: every slot of a row reads and writes one element, while a
// slot the row does not have is still outside the table.
TEST(RaggedArray, SlotsAlikeShareOneElementARow) {
  RaggedArray<int8_t, 3, 2, 3> a;
  ASSERT_TRUE(a.set_order({1, 3, 2}));
  const auto rows = std::make_shared<const RaggedRows>(std::vector<int32_t>{1, 4, 2});
  ASSERT_TRUE(a.allocate_dims({ext(2), ext(3), ext(4)}, rows, "RANKS", false, RowSlots::Alike));
  EXPECT_TRUE(a.slots_alike());
  EXPECT_EQ(a.size(), 2 * 3);
  a(2, 2, 3) = 5;
  for (int32_t s = 1; s <= 4; ++s) EXPECT_EQ(a(2, 2, s), 5) << s;
  EXPECT_EQ(a(1, 2, 1), 0);
  EXPECT_EQ(&a(1, 3, 2) - &a(1, 3, 1), 0);
  EXPECT_EQ(&a(1, 3, 1) - &a(1, 2, 1), 2);
  EXPECT_TRUE(a.contains(1, 3, 2));
  EXPECT_FALSE(a.contains(1, 3, 3));
  EXPECT_FALSE(a.contains(1, 1, 2));
  std::set<const int8_t*> seen;
  for (int32_t c = 1; c <= 2; ++c)
    for (int32_t n = 1; n <= 3; ++n) seen.insert(&a(c, n, 1));
  EXPECT_EQ(static_cast<int64_t>(seen.size()), a.size());
#ifdef MERVALTON_CHECK_BOUNDS
  EXPECT_DEATH(a(1, 1, 2) = 1, "RANKS: index 2 of dimension 3 outside 1..1");
#endif
}

// Without rows every row keeps the whole slot extent: the table an FArray
// of those extents would be.
TEST(RaggedArray, WithoutRowsEveryRowIsWhole) {
  RaggedArray<int8_t, 7, 4, 7> a;
  ASSERT_TRUE(a.allocate(1, 2, 3, 5, 1, 2, 12));
  EXPECT_EQ(a.size(), 1 * 2 * 3 * 5 * 1 * 2 * 12);
  std::set<const int8_t*> seen;
  for (int32_t c = 1; c <= 2; ++c)
    for (int32_t d = 1; d <= 3; ++d)
      for (int32_t n = 1; n <= 5; ++n)
        for (int32_t k = 1; k <= 2; ++k)
          for (int32_t s = 1; s <= 12; ++s) {
            ASSERT_TRUE(a.contains(1, c, d, n, 1, k, s));
            seen.insert(&a(1, c, d, n, 1, k, s));
          }
  EXPECT_EQ(static_cast<int64_t>(seen.size()), a.size());
}

#ifdef MERVALTON_CHECK_BOUNDS
TEST_F(Four, ASlotTheRowDoesNotHaveAborts) {
  EXPECT_DEATH(a(1, 2, 1, 2) = 1, "TABLE: index 2 of dimension 4 outside 1..1");
  EXPECT_DEATH(a(1, 1, 1, 1) = 1, "TABLE: index 1 of dimension 4 outside 1..0");
  EXPECT_DEATH(static_cast<void>(a(1, 3, 1, 4)), "TABLE: index 4 of dimension 4 outside 1..3");
  EXPECT_DEATH(a(1, 5, 1, 1) = 1, "TABLE: index 5 of dimension 2 outside 1..4");
  EXPECT_DEATH(a(3, 4, 1, 1) = 1, "TABLE: index 3 of dimension 1 outside 1..2");
}
#endif

}  // namespace
}  // namespace mervalton
