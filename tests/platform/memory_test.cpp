// Pages given back to the system: what lies wholly within the block reads
// as zero afterwards, the parts of pages at either end keep their values.
#include "platform/memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace mervalton {
namespace {

TEST(GiveBackPages, WholePagesReadAsZeroAndTheEndsKeepTheirValues) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  auto* block = static_cast<unsigned char*>(std::aligned_alloc(page, 5 * page));
  ASSERT_NE(block, nullptr);
  std::memset(block, 7, 5 * page);
  // From a quarter into page 0 to a quarter into page 3: pages 1 and 2 lie
  // wholly within.
  give_back_pages(block + page / 4, 3 * page);
  for (size_t i = 0; i < 5 * page; ++i) {
    const bool whole = i >= page && i < 3 * page;
    ASSERT_EQ(block[i], whole ? 0 : 7) << i;
  }
  // A block within one page gives nothing back.
  std::memset(block, 7, 5 * page);
  give_back_pages(block + 1, page - 2);
  for (size_t i = 0; i < page; ++i) ASSERT_EQ(block[i], 7) << i;
  // Pages given back take memory afresh when written.
  block[page] = 3;
  EXPECT_EQ(block[page], 3);
  std::free(block);
}

}  // namespace
}  // namespace mervalton
