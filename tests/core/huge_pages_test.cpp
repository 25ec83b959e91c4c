// Tables on their own huge-page mappings: the mapping must start on a huge-page
// boundary and hold the whole table, come zeroed, and a container growing past
// the threshold must keep its contents.
#include "core/huge_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/alloc.h"
#include "core/farray.h"
#include "core/run_env.h"

namespace mervalton {
namespace {

constexpr size_t kHuge = detail::kHugeTableBytes;

TEST(HugePages, TablesInTheScopeAreAlignedZeroedAndWholeOthersAsBefore) {
  // 2 MB + 12 bytes: one huge page and a tail that needs one more 4 KB page.
  const int64_t n = static_cast<int64_t>(kHuge / sizeof(int32_t)) + 3;
  RunEnv env;
  const auto made = [&env](FArray<int32_t, 1>& a, int64_t count) {
    return detail::try_allocate(env, a, "table", {ext(count)});
  };
  FArray<int32_t, 1> inside, outside, small;
  {
    const HugePageTables scope(env);
    ASSERT_TRUE(made(inside, n));
    ASSERT_TRUE(made(small, 1000));
  }
  ASSERT_TRUE(made(outside, n));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(inside.data()) % kHuge, 0u);
  for (auto* a : {&inside, &outside, &small}) {
    for (int64_t i = 1; i <= a->size(); ++i) ASSERT_EQ((*a)(i), 0) << i;
    for (int64_t i = 1; i <= a->size(); ++i) (*a)(i) = static_cast<int32_t>(i);
    EXPECT_EQ((*a)(a->size()), a->size());
  }
  // Made again after a release: zeroed afresh, not the old values.
  ASSERT_TRUE(inside.deallocate());
  {
    const HugePageTables scope(env);
    ASSERT_TRUE(made(inside, n));
  }
  EXPECT_EQ(inside(1), 0);
  EXPECT_EQ(inside(n), 0);
}

TEST(HugePages, AContainerGrowingPastAHugePageKeepsEveryElement) {
  std::vector<int64_t, HugePageAllocator<int64_t>> v;
  const size_t count = 3 * kHuge / sizeof(int64_t) + 7;  // growths on both sides
  for (size_t i = 0; i < count; ++i) v.push_back(static_cast<int64_t>(i) * 3);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(v.data()) % kHuge, 0u);
  for (size_t i = 0; i < count; ++i) ASSERT_EQ(v[i], static_cast<int64_t>(i) * 3) << i;
  v.resize(10);
  v.shrink_to_fit();  // back to the heap
  EXPECT_EQ(v[9], 27);
}

}  // namespace
}  // namespace mervalton
