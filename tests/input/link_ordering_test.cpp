// The link ordering: the arrangement of the plain two-sweep exchange
// ordering (by upstream node, then by downstream node within each upstream
// node), parallel links included, reached without its quadratic cost.
#include <gtest/gtest.h>

#include <random>

#include "input/link_order.h"

namespace mervalton::input {
namespace {

// The exchange ordering exactly as the sweeps describe it.
std::vector<int32_t> two_sweeps(std::vector<int32_t> up, std::vector<int32_t> down) {
  const size_t n = up.size();
  std::vector<int32_t> pos(n);
  for (size_t k = 0; k < n; ++k) pos[k] = static_cast<int32_t>(k);
  auto swap_all = [&](size_t i, size_t j) {
    std::swap(up[i], up[j]);
    std::swap(down[i], down[j]);
    std::swap(pos[i], pos[j]);
  };
  for (size_t i = 0; i + 1 < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (up[j] < up[i]) swap_all(i, j);
  for (size_t i = 0; i + 1 < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      if (up[j] != up[i]) break;
      if (down[j] < down[i]) swap_all(i, j);
    }
  return pos;
}

TEST(LinkOrdering, WorkedArrangements) {
  // (3->5), (1->4), (3->2), (1->2) become (1->2), (1->4), (3->2), (3->5).
  EXPECT_EQ(link_order({3, 1, 3, 1}, {5, 4, 2, 2}), (std::vector<int32_t>{3, 1, 2, 0}));
  // Parallel links (2->9), (2->9), (1->5): the second 2->9 comes first.
  EXPECT_EQ(link_order({2, 2, 1}, {9, 9, 5}), (std::vector<int32_t>{2, 1, 0}));
  // Already in order: nothing moves.
  EXPECT_EQ(link_order({1, 1, 2, 3}, {2, 3, 1, 1}), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(LinkOrdering, SameArrangementAsTheSweepsOnRandomNetworks) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 1 + static_cast<int>(rng() % 60);
    const int nodes = 1 + static_cast<int>(rng() % 8);  // few nodes: many parallel links
    std::vector<int32_t> up(n), down(n);
    for (int k = 0; k < n; ++k) {
      up[k] = 1 + static_cast<int32_t>(rng() % nodes);
      down[k] = 1 + static_cast<int32_t>(rng() % nodes);
    }
    ASSERT_EQ(link_order(up, down), two_sweeps(up, down)) << "trial " << trial;
  }
}

}  // namespace
}  // namespace mervalton::input
