// The arrangement of the link ordering, apart from the model arrays, so it
// can be checked against the plain exchange ordering.
#pragma once

#include <cstdint>
#include <vector>

namespace mervalton::input {

// For links given by their upstream and downstream nodes (0-based
// positions), the position each ordered slot takes its link from.
std::vector<int32_t> link_order(const std::vector<int32_t>& up, const std::vector<int32_t>& down);

}  // namespace mervalton::input
